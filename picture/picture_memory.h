// Whether the machine can hold a picture. A picture larger than the memory the machine has available is
// refused where it would be made, before any of it is allocated: the system would hand out the addresses
// and end the program when the pixels were touched. A picture the check lets through may still be refused
// by the system itself (an address-space limit, memory taken meanwhile); its maker notes that refusal the
// same way. Whoever tells the user of a refusal watches for it and names the refused picture's size.
#pragma once

#include <cstdint>
#include <optional>

// A picture that was not made for want of memory.
struct RefusedPicture {
  int width = 0;
  int height = 0;
  std::uint64_t bytes = 0;      // what it would have taken
  std::uint64_t available = 0;  // what the machine had; 0 when the system refused the allocation itself
  bool operator==(const RefusedPicture&) const = default;
};

// The memory a width x height picture takes: its 24-bit rows and its alpha plane.
std::uint64_t PictureMemoryBytes(int width, int height);

// Whether a width x height picture fits in the memory the machine has available. A picture that does not
// is noted by every PictureRefusalWatch alive on this thread.
bool PictureFitsMemory(int width, int height);

// Notes a width x height picture whose memory the system would not give, for every PictureRefusalWatch
// alive on this thread.
void NoteFailedPictureAllocation(int width, int height);

// Notes a refusal made elsewhere (by an add-on, which has its own copy of the picture code) for every
// PictureRefusalWatch alive on this thread.
void NoteRefusedPicture(const RefusedPicture& refused);

// Notes the first picture refused on this thread while it lives.
class PictureRefusalWatch {
 public:
  PictureRefusalWatch();
  ~PictureRefusalWatch();
  PictureRefusalWatch(const PictureRefusalWatch&) = delete;
  PictureRefusalWatch& operator=(const PictureRefusalWatch&) = delete;

  const std::optional<RefusedPicture>& Refused() const { return refused_; }
  // Whoever tells the user of the refusal marks it told, for this watch and those around it: a refusal is
  // told once, by the innermost teller.
  bool Told() const { return told_; }
  void MarkTold();

 private:
  friend void NoteRefusedPicture(const RefusedPicture& refused);
  void Note(const RefusedPicture& refused);

  PictureRefusalWatch* outer_;
  std::optional<RefusedPicture> refused_;
  bool told_ = false;
};
