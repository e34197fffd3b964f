/*
 * Copies pictures and length-prefixed byte blocks to and from the system clipboard. A session is
 * opened and checked before the clipboard is read or changed, and it ends with the function's
 * scope, so an early return closes it too. Both picture writers go through PutPicture and differ
 * in their format and in whether older contents are emptied.
 */
#include "picture/clipboard_transfer.h"

#include <memory>
#include <new>

#include "picture/byte_order.h"
#include "picture/picture.h"
#include "picture/picture_memory.h"
#include "platform/ui_hooks.h"

namespace {

// Both paths to this copy check HasPixels first, so there is a DIB to read.
std::vector<uint8_t> DibBytes(const CPicture* picture) {
  const uint8_t* dib = picture->GetDib();
  return std::vector<uint8_t>(dib, dib + picture->GetInfo().dibSize);
}

// Puts the picture's DIB on the open clipboard, emptied first when asked. 0, the refusal noted for the
// picture's size, when there is no memory for the bytes or the clipboard's copy of them.
int PutPicture(const CPicture* picture, platform::ClipboardFormat format, bool emptyFirst) {
  try {
    // Copied before the clipboard is emptied: if this allocation fails, the old contents are still
    // there.
    std::vector<uint8_t> bytes = DibBytes(picture);
    if (emptyFirst) platform::Clipboard().Empty();
    platform::Clipboard().Set(format, bytes);
    return 1;
  } catch (const std::bad_alloc&) {
    NoteFailedPictureAllocation(picture->GetWidth(), picture->GetHeight());
    return 0;
  }
}

}  // namespace

CPicture* GetClipboardPicture(bool emptyAfter, platform::ClipboardFormat format) {
  platform::WaitCursorScope waitCursor;
  platform::ClipboardSession session;
  if (!session.IsOpen()) return nullptr;
  std::optional<std::vector<uint8_t>> dib = platform::Clipboard().Get(format);
  // The bytes are already in `dib`, a vector of its own, so emptying does not touch them.
  if (emptyAfter) platform::Clipboard().Empty();
  if (!dib) return nullptr;
  auto picture = std::make_unique<CPicture>();
  // On refusal the unique_ptr deletes the half-made picture; on success release() hands it to the
  // caller, who must delete it.
  if (!picture->LoadDib(dib->data(), dib->size())) return nullptr;
  return picture.release();
}

int SetClipboardPicture(const CPicture* picture, platform::ClipboardFormat format) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  platform::WaitCursorScope waitCursor;
  platform::ClipboardSession session;
  if (!session.IsOpen()) return 0;
  return PutPicture(picture, format, true);
}

int AddClipboardPicture(const CPicture* picture) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  platform::WaitCursorScope waitCursor;
  platform::ClipboardSession session;
  if (!session.IsOpen()) return 0;
  return PutPicture(picture, platform::kClipboardDib, false);
}

int SetClipboardBlock(std::span<const uint8_t> data, platform::ClipboardFormat format) {
  // The count field has 32 bits, and a larger size would be cut short by the cast below.
  if (data.size() > UINT32_MAX) return 0;
  std::vector<uint8_t> block(4 + data.size());
  WriteLe32(block.data(), static_cast<uint32_t>(data.size()));
  std::copy(data.begin(), data.end(), block.begin() + 4);
  platform::WaitCursorScope waitCursor;
  platform::ClipboardSession session;
  if (session.IsOpen()) {
    platform::Clipboard().Empty();
    platform::Clipboard().Set(format, block);
  }
  return 1;
}

std::optional<std::vector<uint8_t>> GetClipboardBlock(platform::ClipboardFormat format) {
  platform::WaitCursorScope waitCursor;
  platform::ClipboardSession session;
  if (!session.IsOpen()) return std::nullopt;
  std::optional<std::vector<uint8_t>> block = platform::Clipboard().Get(format);
  // The size is tested first because size() - 4 is unsigned and would wrap for a shorter block.
  if (!block || block->size() < 4) return std::nullopt;
  uint32_t count = ReadLe32(block->data());
  // Eight stored bytes with a count of 1000 fail here, as 1000 > 4. Bytes beyond the count are
  // accepted and dropped.
  if (count > block->size() - 4) return std::nullopt;
  return std::vector<uint8_t>(block->begin() + 4, block->begin() + 4 + count);
}

int ClipboardLacksPicture() {
  platform::ClipboardSession session;
  if (!session.IsOpen()) return 1;
  auto& clipboard = platform::Clipboard();
  return clipboard.Has(platform::kClipboardDib) || clipboard.Has(platform::kClipboardBitmap) ? 0 : 1;
}

int ClipboardLacksFormats(std::span<const platform::ClipboardFormat> formats) {
  platform::ClipboardSession session;
  if (!session.IsOpen()) return 1;
  for (platform::ClipboardFormat format : formats)
    if (platform::Clipboard().Has(format)) return 0;
  // An empty list of formats also ends here.
  return 1;
}
