/*
 * Encodes a bitmap as a PNG stream, choosing between grey, palette, RGB and RGBA output from the
 * bitmap's depth, its colour map and the optional alpha plane. WriteImage emits the signature and
 * the small chunks, then hands control to the deflater, which pulls filtered rows from Scanlines
 * and pushes compressed bytes into ChunkWriter. Scanlines can be restarted, because the deflater
 * reads the image in more than one pass, and progress is divided into thirds accordingly. Bad
 * input, running out of memory and a failed stream are reported as EPngError; output written
 * before an error stays in the stream.
 */
#include "formats/png_writer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "formats/checksums.h"
#include "formats/deflate.h"
#include "formats/graphics_exceptions.h"
#include "formats/stream.h"

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr size_t kChunkCapacity = 8192;
// WriteImage pairs these with texts by index, so the order here decides which keyword a text gets.
const char* const kKeywords[9] = {"Title", "Author", "Description", "Copyright", "Software",
                                  "Disclaimer", "Warning", "Source", "Comment"};

void PutBigEndian(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// Serves as a cheap sign that a filtered row will compress well. Five equal neighbouring bytes are
// enough; rows shorter than five bytes give false.
bool HasRunOfFive(const uint8_t* bytes, size_t count) {
  unsigned run = 1;
  for (size_t i = 1; i < count; ++i) {
    run = bytes[i] == bytes[i - 1] ? run + 1 : 1;
    if (run >= 5)
      return true;
  }
  return false;
}

}  // namespace

// Assembles chunks in an 8192-byte buffer; the zlib stream flows into IDAT chunks as it is produced.
class PngWriter::ChunkWriter : public CDeflateOutput {
 public:
  explicit ChunkWriter(CStream& stream) : stream_(stream) {}

  // Nothing reaches the stream until End, because the length that precedes the data is not known
  // before then. The type is four bytes without a terminator.
  void Begin(const char* type) {
    std::memcpy(type_, type, 4);
    used_ = 0;
  }
  void Append(const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (size) {
      // Fullness is tested only when more data waits, so 8192 bytes stay one chunk and 8193 become
      // two. Image data may continue in a further IDAT, but other chunk types cannot be split, so
      // overflowing one throws.
      if (used_ == kChunkCapacity) {
        if (std::memcmp(type_, "IDAT", 4) != 0)
          throw EPngError();
        End();
        Begin("IDAT");
      }
      const size_t n = std::min(size, kChunkCapacity - used_);
      std::memcpy(buffer_ + used_, bytes, n);
      used_ += n;
      bytes += n;
      size -= n;
    }
  }
  // Leaves used_ as it is; the next Begin resets it, so each End needs its own Begin.
  void End() {
    uint8_t word[4];
    PutBigEndian(word, uint32_t(used_));
    stream_.Write(word, 4, 1);
    stream_.Write(type_, 4, 1);
    stream_.Write(buffer_, uint32_t(used_), 1);
    uint32_t crc = Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(type_), 4);
    PutBigEndian(word, Crc32Update(crc, buffer_, used_) ^ 0xFFFFFFFFu);
    stream_.Write(word, 4, 1);
  }
  void Write(const uint8_t* data, size_t size) override { Append(data, size); }

 private:
  CStream& stream_;
  char type_[4] = {};
  uint8_t buffer_[kChunkCapacity];
  size_t used_ = 0;
};

// Produces the image as PNG scanlines (filter byte, then the filtered row, 24-bit pixels as red, green,
// blue, or red, green, blue, alpha when an alpha plane is given) and reports progress by rows for both
// passes.
class PngWriter::Scanlines : public CDeflateInput {
 public:
  Scanlines(PngWriter& writer, const CodecBitmap& bitmap, uint32_t filterMask, const uint8_t* alpha)
      : writer_(writer), bitmap_(bitmap), filterMask_(filterMask), alpha_(alpha) {
    if (alpha_ != nullptr) {
      rowBytes_ = 4 * size_t(bitmap.Width());
      distance_ = 4;
    } else {
      // Packed rows round up to whole bytes: nine 1-bit pixels take (9 + 7) / 8 = 2.
      rowBytes_ = bitmap.BitCount() == 24 ? 3 * size_t(bitmap.Width()) : (size_t(bitmap.BitCount()) * bitmap.Width() + 7) / 8;
      // The distance is how far back the left neighbour lies for the filters. PNG uses one byte
      // when pixels are smaller than that.
      distance_ = bitmap.BitCount() == 24 ? 3 : 1;
    }
    raw_.assign(rowBytes_, 0);
    previous_.assign(rowBytes_, 0);
    for (int type = 1; type <= 4; ++type)
      if (filterMask_ & (1u << type))
        filtered_[type].assign(rowBytes_ + 1, 0);
    line_.assign(rowBytes_ + 1, 0);
  }

  // Must run before the first Produce of a pass. Setting lineAt_ to the end of the line marks it
  // as used up, so Produce builds row 0 first. The pass number also indexes endReported_, so it
  // must lie within 0 to 2.
  void Restart(int pass) override {
    pass_ = pass;
    row_ = 0;
    lineAt_ = line_.size();
    std::fill(previous_.begin(), previous_.end(), 0);
  }

  // Copies may start and stop in the middle of a row, with lineAt_ keeping the place. A result
  // below capacity means that the image has ended, and further calls return 0.
  size_t Produce(uint8_t* dest, size_t capacity) override {
    size_t given = 0;
    while (given < capacity) {
      if (lineAt_ == line_.size()) {
        if (row_ == bitmap_.Height()) {
          if (!endReported_[pass_]) {
            endReported_[pass_] = true;
            writer_.ReportProgress((pass_ * 100 + 100) / 3);
          }
          break;
        }
        MakeLine();
      }
      const size_t n = std::min(capacity - given, line_.size() - lineAt_);
      std::memcpy(dest + given, line_.data() + lineAt_, n);
      lineAt_ += n;
      given += n;
    }
    return given;
  }

  // Takes bytes as a running total, not an increment, and reports progress for the last third. One
  // call may pass several rows: with 40 rows, row 10 reports (25 + 200) / 3 = 75.
  void Replayed(uint64_t bytes) override {
    const uint64_t rows = bytes / (rowBytes_ + 1);
    while (replayedRow_ < bitmap_.Height() && replayedRow_ <= rows) {
      if (replayedRow_ % 10 == 0)
        writer_.ReportProgress(int((uint64_t(replayedRow_) * 100 / bitmap_.Height() + 200) / 3));
      ++replayedRow_;
    }
    // The loop above already counts the last row when that row begins, so the second condition
    // holds back the 100 until its bytes have passed too.
    if (replayedRow_ == bitmap_.Height() && rows >= bitmap_.Height() && !endReported_[2]) {
      endReported_[2] = true;
      writer_.ReportProgress(100);
    }
  }

 private:
  void MakeLine() {
    const uint32_t y = row_;
    if (y % 10 == 0)
      writer_.ReportProgress(int((uint64_t(y) * 100 / bitmap_.Height() + pass_ * 100) / 3));
    const uint8_t* source = bitmap_.Row(y);
    if (alpha_ != nullptr) {
      const uint32_t width = bitmap_.Width();
      const uint8_t* a = alpha_ + size_t(y) * width;
      uint8_t* out = raw_.data();
      if (bitmap_.BitCount() == 24) {
        for (uint32_t x = 0; x < width; ++x, source += 3, out += 4) {
          out[0] = source[2];
          out[1] = source[1];
          out[2] = source[0];
          out[3] = a[x];
        }
      } else {
        for (uint32_t x = 0; x < width; ++x, out += 4) {
          // GetPixel resolves the packed index through the colour map, since a PNG with an alpha
          // channel cannot have palette pixels.
          bitmap_.GetPixel(y, x, out[0], out[1], out[2]);
          out[3] = a[x];
        }
      }
    } else if (bitmap_.BitCount() == 24) {
      // The bitmap stores blue, green, red and PNG wants red, green, blue.
      for (size_t x = 0; x < rowBytes_; x += 3) {
        raw_[x] = source[x + 2];
        raw_[x + 1] = source[x + 1];
        raw_[x + 2] = source[x];
      }
    } else {
      std::memcpy(raw_.data(), source, rowBytes_);
    }
    int chosen = 0;
    // Tries the allowed filters from 4 down to 1 and keeps the first whose output has a run of
    // five; without one the row goes out unfiltered as type 0. Types 2 to 4 look at the row above,
    // so row 0 skips them.
    for (int type = 4; type >= 1; --type) {
      if (!(filterMask_ & (1u << type)) || (type >= 2 && y == 0))
        continue;
      Filter(type, filtered_[type].data());
      if (HasRunOfFive(filtered_[type].data(), rowBytes_)) {
        chosen = type;
        break;
      }
    }
    line_[0] = uint8_t(chosen);
    std::memcpy(line_.data() + 1, chosen ? filtered_[chosen].data() : raw_.data(), rowBytes_);
    // The unfiltered row becomes the row above for the next line, since PNG predicts from
    // unfiltered bytes. This has to follow the copy into line_, which may read raw_.
    std::swap(raw_, previous_);
    lineAt_ = 0;
    ++row_;
  }

  void Filter(int type, uint8_t* out) const {
    const uint8_t* r = raw_.data();
    const uint8_t* up = previous_.data();
    const size_t n = rowBytes_, d = distance_;
    for (size_t i = 0; i < n; ++i) {
      // Neighbours left of the first pixel count as 0, as PNG requires; a is to the left, b above
      // and c above left.
      const int a = i >= d ? r[i - d] : 0, b = up[i], c = i >= d ? up[i - d] : 0;
      int predicted = 0;
      switch (type) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        // The sum is an int and cannot wrap at 256: 200 and 100 average to 150.
        case 3: predicted = (a + b) / 2; break;
        default: {
          // Paeth takes the neighbour closest to a + b - c, with ties going to a, then b. For a =
          // 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b is used.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
      }
      // The difference wraps modulo 256, so 5 - 10 is stored as 251, and the decoder's addition
      // wraps back.
      out[i] = uint8_t(r[i] - predicted);
    }
  }

  PngWriter& writer_;
  const CodecBitmap& bitmap_;
  uint32_t filterMask_;
  // Borrowed from the caller, one byte per pixel in row order; null when no alpha channel is
  // written.
  const uint8_t* alpha_;
  size_t rowBytes_ = 0;
  size_t distance_ = 1;
  std::vector<uint8_t> raw_, previous_, line_;
  std::vector<uint8_t> filtered_[5];
  size_t lineAt_ = 0;
  uint32_t row_ = 0;
  int pass_ = 1;
  uint32_t replayedRow_ = 0;
  bool endReported_[3] = {};
};

PngWriter::PngWriter() { InitCrc32Table(); }

PngWriter::~PngWriter() = default;

// A level outside 0 to 3 throws and leaves the previous one in force.
void PngWriter::SetLevel(int level) {
  if (level < 0 || level > 3)
    throw EPngError();
  level_ = level;
}

// Grey (0) is possible only without a colour map or with a full map that is an exact ramp from
// black to white. A partial, inverted or coloured map yields palette (3), which keeps its colours.
int PngWriter::ColorTypeFor(const CodecBitmap& bitmap) {
  if (bitmap.BitCount() == 24)
    return 2;
  const uint32_t count = bitmap.ColorCount();
  if (count == 0)
    return 0;
  const uint32_t depth = bitmap.BitCount();
  if (count != (1u << depth))
    return 3;
  for (uint32_t i = 0; i < count; ++i) {
    // These are the levels a PNG reader assumes for grey samples. At depth 4, entry 5 must be 5 *
    // 255 / 15 = 85.
    const uint8_t level = depth == 8 ? uint8_t(i) : uint8_t(i * 255 / (count - 1));
    const uint8_t* e = bitmap.ColorMap() + 3 * i;
    if (e[0] != level || e[1] != level || e[2] != level)
      return 3;
  }
  return 0;
}

// A tRNS chunk holds one alpha per palette entry, so this succeeds only if all pixels sharing an
// index share their alpha. The plane must hold width times height bytes, which WriteImage checks
// beforehand.
bool PngWriter::PaletteAlpha(const CodecBitmap& bitmap, const std::vector<uint8_t>& alpha,
                             std::vector<uint8_t>& entries) {
  const uint32_t depth = bitmap.BitCount();
  if (depth == 24 || depth == 0 || depth > 8)
    return false;
  const uint32_t count = std::min(bitmap.ColorCount(), 1u << depth);
  std::vector<int> seen(count, -1);
  const uint32_t width = bitmap.Width(), mask = (1u << depth) - 1;
  for (uint32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.Row(y);
    const uint8_t* a = alpha.data() + size_t(y) * width;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t bit = x * depth;
      // The leftmost pixel sits in the highest bits. At depth 2, pixel 1 has bit = 2 and a shift
      // of 4, so byte 0x1B gives index 1.
      const uint32_t index = (row[bit / 8] >> (8 - depth - bit % 8)) & mask;
      if (index >= count)
        return false;
      if (seen[index] == -1)
        seen[index] = a[x];
      else if (seen[index] != a[x])
        return false;
    }
  }
  // Entries that no pixel uses become opaque, which lets the caller trim them from the end.
  entries.assign(count, 255);
  for (uint32_t i = 0; i < count; ++i)
    if (seen[i] != -1)
      entries[i] = uint8_t(seen[i]);
  return true;
}

void PngWriter::WriteImage(CStream& stream, CodecBitmap& bitmap) {
  if (bitmap.Empty() || bitmap.Width() == 0 || bitmap.Height() == 0 || (filterMask & 31) == 0)
    throw EPngError();
  // An alpha plane that is empty or entirely 255 counts as opaque, and its size is then not
  // checked.
  const bool transparent = std::any_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a != 255; });
  if (transparent && alpha.size() != size_t(bitmap.Width()) * bitmap.Height())
    throw EPngError();
  try {
    int colorType = ColorTypeFor(bitmap);
    // Transparency: a tRNS chunk where the palette can carry it, else an alpha channel.
    std::vector<uint8_t> paletteAlpha;
    bool alphaChannel = false;
    if (transparent) {
      // Even an exact grey ramp switches to palette output here, because tRNS can give each entry
      // its own alpha only in a palette image.
      if (colorType != 2 && bitmap.ColorCount() != 0 && PaletteAlpha(bitmap, alpha, paletteAlpha)) {
        colorType = 3;
        // PNG treats entries beyond the end of tRNS as opaque, so {0, 255, 128, 255, 255} shrinks
        // to three bytes.
        while (!paletteAlpha.empty() && paletteAlpha.back() == 255)
          paletteAlpha.pop_back();
      } else {
        colorType = 6;
        alphaChannel = true;
      }
    }
    auto chunks = std::make_unique<ChunkWriter>(stream);
    stream.Write(kSignature, 8, 1);

    uint8_t header[13];
    PutBigEndian(header, bitmap.Width());
    PutBigEndian(header + 4, bitmap.Height());
    // With an alpha channel packed pixels are expanded to 8 bits per sample, whatever the bitmap's
    // own depth.
    header[8] = uint8_t(bitmap.BitCount() == 24 || alphaChannel ? 8 : bitmap.BitCount());
    header[9] = uint8_t(colorType);
    header[10] = header[11] = header[12] = 0;
    chunks->Begin("IHDR");
    chunks->Append(header, 13);
    chunks->End();

    for (size_t i = 0; i < texts.size(); ++i) {
      if (!texts[i])
        continue;
      const std::string& text = *texts[i];
      const size_t keyword = std::strlen(kKeywords[i]);
      // Keyword, separator and text must fit one chunk, as tEXt cannot be split: "Title" leaves
      // room for 8186 bytes of text.
      if (keyword > 79 || keyword + 1 + text.size() > kChunkCapacity)
        throw EPngError();
      chunks->Begin("tEXt");
      // The extra byte copies the terminating zero, which PNG uses to separate keyword and text.
      chunks->Append(kKeywords[i], keyword + 1);
      chunks->Append(text.data(), text.size());
      chunks->End();
    }

    if (colorType == 3) {
      // A palette holds at most as many entries as the depth can index.
      const uint32_t entries = std::min(bitmap.ColorCount(), 1u << bitmap.BitCount());
      chunks->Begin("PLTE");
      for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = bitmap.ColorMap() + 3 * i;
        const uint8_t rgb[3] = {e[2], e[1], e[0]};
        chunks->Append(rgb, 3);
      }
      chunks->End();
      if (!paletteAlpha.empty()) {
        chunks->Begin("tRNS");
        chunks->Append(paletteAlpha.data(), paletteAlpha.size());
        chunks->End();
      }
    }

    Scanlines scanlines(*this, bitmap, filterMask & 31, alphaChannel ? alpha.data() : nullptr);
    CDeflater deflater(level_);
    // The chunk must be open before compression starts, because the deflater's output is appended
    // to it. The End after Compress writes the last, partly filled IDAT.
    chunks->Begin("IDAT");
    deflater.Compress(scanlines, *chunks);
    chunks->End();
    chunks->Begin("IEND");
    chunks->End();
  } catch (const std::bad_alloc&) {
    throw EPngError();
  }
  // Results of single writes are not looked at, so this check is what reports a stream failure.
  if (stream.WriteFailed())
    throw EPngError();
}
