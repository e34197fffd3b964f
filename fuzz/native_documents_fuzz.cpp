// The suite's own documents: the input's first byte chooses a composition file, a sprite file or a
// clipboard entry of sprites, the rest being its bytes. What is read is drawn into a small picture, moved to
// the far corners of the coordinate range and back, and drawn again; every picture read is judged by the
// input's bytes.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "picture/composition.h"
#include "picture/native_records.h"
#include "picture/sprite.h"
#include "picture/sprite_clipboard.h"

namespace {

// Sprite pictures are stored in runs; a run's two bytes code at most this many pixels and rows code more.
constexpr uint64_t kSpritePixelsPerByte = fuzz::kRunLengthPixelsPerByte;
constexpr int kCanvasSide = 64;

void CheckLeaves(const CSprite& sprite, size_t size) {
  if (sprite.GetChildCount() == 0) fuzz::CheckPictureCost(sprite, size, kSpritePixelsPerByte, "sprite record");
  for (const CSprite* child : sprite.GetChildren()) CheckLeaves(*child, size);
}

// Draws each sprite into a small canvas where it lies, moves it to the range's corners and to where it
// was, and draws it again.
void DrawAndMove(const std::vector<CSprite*>& sprites) {
  CPicture canvas;
  if (!canvas.Create(kCanvasSide, kCanvasSide)) return;
  for (CSprite* sprite : sprites) {
    const int x = sprite->GetX(), y = sprite->GetY();
    sprite->Draw(&canvas, x, y);
    for (const int corner : {kMaxSpriteCoordinate, -kMaxSpriteCoordinate}) {
      sprite->MoveTo(corner, corner, false);
      sprite->Draw(&canvas, sprite->GetX(), sprite->GetY());
    }
    sprite->MoveTo(x, y, false);
    sprite->Draw(&canvas, kCanvasSide / 2, kCanvasSide / 2);
  }
}

void ReadComposition(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile(data, size, "input.ovc");
  CComposition composition;
  if (ReadCompositionFile(path, &composition, nullptr) != 1) return;
  if (const CPicture* background = composition.GetBackground())
    fuzz::CheckPictureCost(*background, size, kSpritePixelsPerByte, "composition background");
  for (const CSprite* sprite : composition.GetSprites()) CheckLeaves(*sprite, size);
  composition.RenderAll();
  DrawAndMove(composition.GetSprites());
  composition.RenderAll();
}

void ReadSprite(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile(data, size, "input.ovs");
  CSprite sprite(0, 0);
  sprite.SetSaveBackground(false);
  if (ReadSpriteFile(path, &sprite, nullptr) != 1) return;
  CheckLeaves(sprite, size);
  DrawAndMove({&sprite});
}

void ReadClipboardEntry(const uint8_t* data, size_t size) {
  const std::vector<std::unique_ptr<CSprite>> read = ReadSpritesFromBlock(std::span(data, size));
  std::vector<CSprite*> sprites;
  for (const auto& sprite : read) {
    CheckLeaves(*sprite, size);
    sprites.push_back(sprite.get());
  }
  DrawAndMove(sprites);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  switch (data[0] % 3) {
    case 0: ReadComposition(data + 1, size - 1); break;
    case 1: ReadSprite(data + 1, size - 1); break;
    default: ReadClipboardEntry(data + 1, size - 1); break;
  }
  return 0;
}
