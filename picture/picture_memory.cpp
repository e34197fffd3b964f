#include "picture/picture_memory.h"

#include "platform/available_memory.h"

namespace {

// Pictures up to this size are made without asking the system: every machine the program runs on has that
// much, and reading the system's figure for every small picture (previews, undo steps) would cost.
constexpr std::uint64_t kAlwaysFits = std::uint64_t{32} << 20;

thread_local PictureRefusalWatch* t_innermostWatch = nullptr;

}  // namespace

std::uint64_t PictureMemoryBytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const auto w = static_cast<std::uint64_t>(width), h = static_cast<std::uint64_t>(height);
  const std::uint64_t stride = (3 * w + 3) / 4 * 4;  // 24-bit rows are whole 32-bit words
  return stride * h + w * h;
}

bool PictureFitsMemory(int width, int height) {
  const std::uint64_t bytes = PictureMemoryBytes(width, height);
  if (bytes <= kAlwaysFits) return true;
  const std::uint64_t available = platform::AvailableMemoryBytes();
  if (bytes <= available) return true;
  NoteRefusedPicture({width, height, bytes, available});
  return false;
}

void NoteFailedPictureAllocation(int width, int height) {
  NoteRefusedPicture({width, height, PictureMemoryBytes(width, height), 0});
}

void NoteRefusedPicture(const RefusedPicture& refused) {
  if (t_innermostWatch != nullptr) t_innermostWatch->Note(refused);
}

PictureRefusalWatch::PictureRefusalWatch() : outer_(t_innermostWatch) { t_innermostWatch = this; }

PictureRefusalWatch::~PictureRefusalWatch() { t_innermostWatch = outer_; }

void PictureRefusalWatch::MarkTold() {
  for (PictureRefusalWatch* watch = this; watch != nullptr; watch = watch->outer_) watch->told_ = true;
}

void PictureRefusalWatch::Note(const RefusedPicture& refused) {
  if (!refused_) refused_ = refused;
  if (outer_ != nullptr) outer_->Note(refused);
}
