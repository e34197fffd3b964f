// How the LZW codes of a GIF image follow one another, as its decoder reads them: the width of each code as
// the string table grows, and which codes the decoder takes. Shared by the decoder and the check that
// measures the data it takes.
#pragma once

class GifCodeSequence {
 public:
  static constexpr unsigned kTableSize = 4096;

  enum class Kind {
    kClear,    // starts the table again
    kEnd,      // ends the image's data
    kFirst,    // a root code after a clear code: one pixel, no entry made
    kKnown,    // a string in the table; the entry Next() named before is made
    kNew,      // the entry Next() named before, defined by this very code
    kRefused,  // a code the table cannot hold
  };

  // `minimum` is the image's minimum code size, 2 to 8.
  explicit GifCodeSequence(unsigned minimum) : minimum_(minimum), clear_(1u << minimum) {}

  // The width of the next code: one more bit once the table's entries fill the width, up to 12.
  unsigned Width() {
    if (next_ == (1u << width_) && width_ < 12) ++width_;
    return width_;
  }
  // The entry the next code (after a first one) makes; kTableSize once the table is full.
  unsigned Next() const { return next_; }
  // Takes a code read at Width() bits and tells what it is.
  Kind Take(unsigned code) {
    if (code == clear_) {
      width_ = minimum_ + 1;
      next_ = clear_ + 2;
      first_ = true;
      return Kind::kClear;
    }
    if (code == clear_ + 1) return Kind::kEnd;
    if (first_) {
      first_ = false;
      return code < clear_ ? Kind::kFirst : Kind::kRefused;
    }
    const Kind kind = code < next_ ? Kind::kKnown : code == next_ && next_ < kTableSize ? Kind::kNew : Kind::kRefused;
    if (kind != Kind::kRefused && next_ < kTableSize) ++next_;
    return kind;
  }

 private:
  unsigned minimum_;
  unsigned clear_;
  unsigned width_ = minimum_ + 1;
  unsigned next_ = clear_ + 2;
  bool first_ = true;
};
