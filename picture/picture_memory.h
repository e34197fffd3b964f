// Whether the machine can hold a picture. A picture larger than the memory the machine has available is
// refused where it would be made, before any of it is allocated: the system would hand out the addresses
// and end the program when the pixels were touched. Whoever tells the user of the refusal watches for it
// and names the refused picture's size.
#pragma once

#include <cstdint>
#include <optional>

// A picture that was not made for want of memory.
struct RefusedPicture {
  int width = 0;
  int height = 0;
  std::uint64_t bytes = 0;      // what it would have taken
  std::uint64_t available = 0;  // what the machine had
  bool operator==(const RefusedPicture&) const = default;
};

// The memory a width x height picture takes: its 24-bit rows and its alpha plane.
std::uint64_t PictureMemoryBytes(int width, int height);

// Whether a width x height picture fits in the memory the machine has available. A picture that does not
// is noted by every PictureRefusalWatch alive on this thread.
bool PictureFitsMemory(int width, int height);

// Notes the first picture refused on this thread while it lives.
class PictureRefusalWatch {
 public:
  PictureRefusalWatch();
  ~PictureRefusalWatch();
  PictureRefusalWatch(const PictureRefusalWatch&) = delete;
  PictureRefusalWatch& operator=(const PictureRefusalWatch&) = delete;

  const std::optional<RefusedPicture>& Refused() const { return refused_; }
  // Notes a refusal made elsewhere (by an add-on, which has its own copy of the picture code).
  void Note(const RefusedPicture& refused);

 private:
  PictureRefusalWatch* outer_;
  std::optional<RefusedPicture> refused_;
};
