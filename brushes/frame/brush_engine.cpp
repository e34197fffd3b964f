/*
 * Keeps a library's single engine, whose stroke state lasts from BeginStroke to EndStroke and
 * includes a done map allocated on demand.
 */
#include "brushes/frame/brush_engine.h"

#include <new>

#include "picture/picture.h"

BrushMessage* CurrentBrushMessage = nullptr;

CBrushEngine& BrushEngine() {
  static CBrushEngine engine;
  return engine;
}

void CBrushEngine::BuildMask(int size, int transparency, int fuzziness) {
  if (mask.BuildRound(size, size, transparency, fuzziness)) EndStroke();
}

void CBrushEngine::BeginStroke(CPicture* document, bool spaced) {
  if (spaced) {
    // -1, -1 tells WalkSpacedDabs to start from the segment's first end.
    mask.lastX = mask.lastY = -1;
    return;
  }
  EndStroke();
  document_ = document;
}

void CBrushEngine::EndStroke() {
  done_.clear();
  done_.shrink_to_fit();
  document_ = nullptr;
}

uint8_t* CBrushEngine::DoneMap() {
  if (document_ == nullptr) return nullptr;
  const size_t size = static_cast<size_t>(document_->GetWidth()) * document_->GetHeight();
  // EndStroke empties the map, so the first call of a stroke allocates it zeroed and later calls
  // keep its marks.
  if (done_.size() != size) {
    try {
      done_.assign(size, 0);
    } catch (const std::bad_alloc&) {
      done_.clear();
      return nullptr;
    }
  }
  return done_.data();
}
