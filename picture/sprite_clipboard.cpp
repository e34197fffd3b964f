/*
 * Turns sprite trees into one flat byte block for the clipboard and back. Copying sizes the block
 * first, writes a head and then each tree depth first, and puts a flattened picture beside it for
 * readers of plain pictures. Pasting copies the block out of the clipboard, rebuilds sprites entry
 * by entry and hands them over as owned objects or rendered into one picture. The size, write and
 * read functions walk the same layout, so a change to one must be made in all three.
 */
#include "picture/sprite_clipboard.h"

#include <cstring>
#include <new>

#include "picture/byte_order.h"
#include "picture/clipboard_transfer.h"
#include "picture/native_records.h"
#include "picture/sprite.h"
#include "platform/ui_hooks.h"

namespace {

// Rebuilds one entry and its children, returning the bytes used, or 0 when the entry is refused.
// After a refusal the sprite may be partly filled, so callers drop it.
uint64_t ReadEntry(std::span<const uint8_t> source, CSprite* sprite, int depth) {
  if (depth > kMaxSpriteNesting || source.size() < static_cast<size_t>(kSpriteRecordHeaderSize)) return 0;
  SpriteRecordHeader header;
  if (DecodeSpriteRecordHeader(source.data(), &header) != 1) return 0;
  // Extra bytes lie between the header and the pixels or children, and are skipped. With 8 of
  // them, a 2 x 2 leaf has its 12 colour bytes at header size + 8 and its 4 alpha bytes after
  // those.
  uint64_t used = kSpriteRecordHeaderSize + uint64_t{header.extraBytes};
  if (used > source.size()) return 0;
  if (header.childCount == 0) {
    const int width = header.right - header.left, height = header.bottom - header.top;
    const uint64_t pixels = uint64_t{3} * width * height, alpha = uint64_t{1} * width * height;
    // The length is checked before Create, so no picture is allocated for pixels the data doesn't
    // hold.
    if (used + pixels + alpha > source.size() || !sprite->Create(width, height) || !sprite->HasAlpha()) return 0;
    const uint8_t* in = source.data() + used;
    for (int y = 0; y < height; ++y, in += 3 * width) std::memcpy(sprite->GetRow(y), in, 3u * width);
    std::memcpy(sprite->GetAlphaPlane(), in, alpha);
    used += pixels + alpha;
  } else {
    for (int i = 0; i < header.childCount; ++i) {
      // Until AddChild takes it, the child belongs to this pointer, so a refused child is freed on
      // return.
      auto child = std::make_unique<CSprite>(0, 0);
      child->SetSaveBackground(false);
      uint64_t read = ReadEntry(source.subspan(used), child.get(), depth + 1);
      if (read == 0) return 0;
      used += read;
      sprite->AddChild(child.release(), false);
    }
  }
  // The position comes last, so the range check sees the finished sprite where it will stay.
  sprite->MoveTo(header.left, header.top, false);
  return SpriteWithinCoordinateRange(sprite) ? used : 0;
}

}  // namespace

platform::ClipboardFormat RegisterSpriteClipboardFormat() { return platform::RegisterClipboardFormat("PellaxSprite"); }

// A leaf needs its header plus 4 bytes a pixel, 3 colour and 1 alpha: 10 x 5 gives 200. The 64-bit
// factor comes first to keep large products from overflowing int.
uint64_t SpriteBlockSize(const CSprite* sprite) {
  uint64_t size = kSpriteRecordHeaderSize;
  if (sprite->GetChildren().empty()) {
    SpriteRect box = sprite->GetBounds();
    return size + uint64_t{4} * (box.right - box.left) * (box.bottom - box.top);
  }
  for (const CSprite* child : sprite->GetChildren()) size += SpriteBlockSize(child);
  return size;
}

// The destination must have room for SpriteBlockSize(sprite) bytes, as nothing here checks the
// bounds.
uint64_t WriteSpriteToBlock(uint8_t* destination, const CSprite* sprite) {
  EncodeSpriteRecordHeader(sprite, destination);
  uint64_t written = kSpriteRecordHeaderSize;
  if (sprite->GetChildren().empty()) {
    const int width = sprite->GetWidth(), height = sprite->GetHeight();
    uint8_t* out = destination + written;
    for (int y = 0; y < height; ++y, out += 3 * width) std::memcpy(out, sprite->GetRow(y), 3u * width);
    const size_t alpha = static_cast<size_t>(width) * height;
    // The layout always has an alpha plane, so a leaf without one is written as fully opaque.
    if (sprite->HasAlpha())
      std::memcpy(out, sprite->GetAlphaPlane(), alpha);
    else
      std::memset(out, 255, alpha);
    return written + uint64_t{4} * width * height;
  }
  for (const CSprite* child : sprite->GetChildren()) written += WriteSpriteToBlock(destination + written, child);
  return written;
}

uint64_t ReadSpriteFromBlock(std::span<const uint8_t> source, CSprite* sprite) { return ReadEntry(source, sprite, 0); }

int CopySpritesToClipboard(CSprite* const* sprites, int count, const uint8_t* background) {
  uint64_t size = kSpriteBlockHeadSize;
  for (int i = 0; i < count; ++i) size += SpriteBlockSize(sprites[i]);
  // A block the memory refuses is told where the command ends, before the clipboard is touched.
  std::vector<uint8_t> block(size, 0);
  std::memcpy(block.data(), kSpriteClipboardMagic, std::strlen(kSpriteClipboardMagic) + 1);
  // The field at byte 32 keeps its zero fill, which tells the reader that entries start right
  // after the head.
  WriteLe32(block.data() + 28, static_cast<uint32_t>(count));
  uint64_t at = kSpriteBlockHeadSize;
  for (int i = 0; i < count; ++i) at += WriteSpriteToBlock(block.data() + at, sprites[i]);

  // The flattened picture is made before the clipboard is touched: without the memory for it nothing is
  // placed (the refusal is noted for PictureRefusalWatch).
  const std::unique_ptr<CPicture> flat(RenderSpritesToPicture(sprites, count, background));
  if (!flat) return 0;
  {
    platform::WaitCursorScope waitCursor;
    platform::ClipboardSession session;
    if (!session.IsOpen()) return 0;
    platform::Clipboard().Empty();
    platform::Clipboard().Set(RegisterSpriteClipboardFormat(), block);
  }
  // Added only after the clipboard was emptied, which would otherwise drop it, and once the
  // session's scope has ended.
  AddClipboardPicture(flat.get());
  return 1;
}

// Keeps the sprites read before the first refused entry: a count of 3 with a damaged third entry
// gives two.
std::vector<std::unique_ptr<CSprite>> ReadSpritesFromBlock(std::span<const uint8_t> data) {
  std::vector<std::unique_ptr<CSprite>> sprites;
  if (data.size() < static_cast<size_t>(kSpriteBlockHeadSize)) return sprites;
  const uint32_t count = ReadLe32(data.data() + 28);
  uint64_t at = uint64_t{kSpriteBlockHeadSize} + ReadLe32(data.data() + 32);
  // Reading does not move on past a refused entry, so every later entry would fail the same way.
  for (uint32_t i = 0; i < count && at < data.size(); ++i) {
    auto sprite = std::make_unique<CSprite>(0, 0);
    sprite->SetSaveBackground(false);
    // The loop condition keeps the offset inside the data, as subspan requires.
    uint64_t read = ReadSpriteFromBlock(data.subspan(at), sprite.get());
    if (read == 0) break;
    at += read;
    sprites.push_back(std::move(sprite));
  }
  return sprites;
}

std::vector<std::unique_ptr<CSprite>> PasteSpritesFromClipboard() {
  std::optional<std::vector<uint8_t>> block;
  {
    platform::WaitCursorScope waitCursor;
    platform::ClipboardSession session;
    if (!session.IsOpen()) return {};
    // The bytes are copied out while the session is open, and decoded after it closes.
    block = platform::Clipboard().Get(RegisterSpriteClipboardFormat());
  }
  if (!block) return {};
  return ReadSpritesFromBlock(*block);
}

// The caller owns the result; null means nothing was pasted or memory ran out.
CPicture* PasteSpritesAsPicture() {
  std::vector<std::unique_ptr<CSprite>> pasted = PasteSpritesFromClipboard();
  if (pasted.empty()) return nullptr;
  std::vector<CSprite*> pointers;
  // These pointers only borrow, so the pasted sprites must outlive the rendering.
  for (auto& sprite : pasted) pointers.push_back(sprite.get());
  CSprite group(0, 0);
  group.SetSaveBackground(false);
  if (!RenderSpritesInto(&group, pointers.data(), static_cast<int>(pointers.size()))) return nullptr;
  auto picture = std::make_unique<CPicture>();
  if (!picture->Copy(&group)) return nullptr;
  return picture.release();
}
