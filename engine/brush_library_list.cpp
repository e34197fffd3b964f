#include "engine/brush_library_list.h"

#include <algorithm>
#include <cstring>

#include "engine/brush_dabs.h"
#include "engine/paint_host.h"

namespace {

const char kReleaseText[] = "Orvex Ky R1.2";

void SetDocumentFields(BrushMessage& message) {
  CPaintDocument* document = ActivePictureDocument;
  message.target = document ? document->GetWorkingPicture() : nullptr;
  message.documentPicture = document ? document->GetDocumentPicture() : nullptr;
}

}  // namespace

BrushLibraryList::BrushLibraryList() {
  std::memset(&message, 0, sizeof(message));
  message.versionMajor = 1;
  message.versionMinor = 2;
  message.releaseText = kReleaseText;
}

BrushEntry* BrushLibraryList::Current() const {
  if (current < 0 || static_cast<size_t>(current) >= brushes.size()) return nullptr;
  return brushes[static_cast<size_t>(current)];
}

int BrushLibraryList::CallCurrent() {
  BrushEntry* entry = Current();
  if (entry == nullptr || entry->procedure == nullptr) return 0;
  return entry->procedure(&message);
}

int BrushLibraryList::SendStrokeCode(int32_t code) {
  message.code = code;
  SetDocumentFields(message);
  return CallCurrent();
}

int BrushLibraryList::SendSegment(int x1, int y1, int x2, int y2, int painting) {
  message.code = kBrushSegment;
  message.x0 = x1;
  message.y0 = y1;
  message.x1 = x2;
  message.y1 = y2;
  SetDocumentFields(message);
  message.selection = ActivePictureDocument ? ActivePictureDocument->GetSelection() : nullptr;
  message.painting = painting;
  const CPaintBrush& brush = GetCurrentPaintBrush();
  const int halfWidth = (brush.GetWidth() + 1) / 2, halfHeight = (brush.GetHeight() + 1) / 2;
  message.left = std::min(x1, x2) - halfWidth;
  message.top = std::min(y1, y2) - halfHeight;
  message.right = std::max(x1, x2) + halfWidth;
  message.bottom = std::max(y1, y2) + halfHeight;
  return CallCurrent();
}

BrushLibraryList& GetBrushLibraryList() {
  static BrushLibraryList list;
  return list;
}
