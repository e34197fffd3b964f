/*
 * Decodes a PNG stream into a codec bitmap, one chunk at a time. ReadChunk gathers a chunk in
 * chunk_ and checks its CRC, and HandleChunk checks its place in the order and acts on it. At the
 * first IDAT, DecodeImage takes over: the inflater calls back for further chunks, so ReadChunk
 * refills the shared chunk_ while rows are unfiltered and stored. Faults leave by EPngError, as do
 * the header-only and first-row modes once they have their answer; rows stored before a fault stay
 * in the bitmap and are counted in rowsStored_.
 */
#include "formats/png_reader.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "formats/checksums.h"
#include "formats/graphics_exceptions.h"
#include "formats/inflate.h"
#include "formats/stream.h"

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint32_t kMaxDimension = 32000;
// Chunk data is read in pieces of at most this size, so that a length the file cannot hold fails on the
// short read instead of allocating its claim first.
constexpr uint32_t kChunkPiece = 1 << 20;

// The rows and columns that one interlace pass covers: where it starts and how far apart its
// pixels lie.
struct Adam7Pass {
  uint32_t rowStep, columnStep, firstRow, firstColumn;
};
constexpr Adam7Pass kPasses[7] = {{8, 8, 0, 0}, {8, 8, 0, 4}, {8, 4, 4, 0}, {4, 4, 0, 2},
                                  {4, 2, 2, 0}, {2, 2, 0, 1}, {2, 1, 1, 0}};

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. Ties must go
// to a, then b, as in the encoder, or the bytes come out different. For 10, 20 and 15 the estimate
// is 15, so c is chosen.
inline uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
  const int p = int(a) + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc)
    return a;
  return pb <= pc ? b : c;
}

bool TypeIs(const char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

}  // namespace

PngReader::PngReader() { InitCrc32Table(); }

PngReader::~PngReader() = default;

// Reads a big-endian 32-bit value. The offset is not checked here, so callers test chunkLength_
// first.
uint32_t PngReader::ChunkValue(size_t offset) const {
  const uint8_t* p = chunk_.data() + offset;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PngReader::ReadImage(CStream& stream, CodecBitmap& bitmap) {
  stream_ = &stream;
  bitmap_ = &bitmap;
  dataInProgress_ = idatSeen_ = ihdrSeen_ = iendSeen_ = plteSeen_ = false;
  paletteEntries_ = 0;
  rowsStored_ = 0;
  try {
    uint8_t signature[8];
    if (stream.Read(signature, 8) != 8 || std::memcmp(signature, kSignature, 8) != 0)
      throw EPngError();
    // IHDR must come first because it creates the bitmap and sets the colour type and depth that
    // the other handlers use.
    if (!ReadChunk() || !TypeIs(chunkType_, "IHDR"))
      throw EPngError();
    HandleChunk();
    // Data that ends without IEND is accepted, provided that an IDAT chunk was seen.
    while (!stream.AtEnd() && !iendSeen_) {
      if (!ReadChunk())
        break;
      HandleChunk();
    }
    if (!idatSeen_)
      throw EPngError();
  } catch (const std::bad_alloc&) {
    chunk_ = {};
    rowTouched_ = {};
    throw EPngError();
  } catch (...) {
    chunk_ = {};
    rowTouched_ = {};
    throw;
  }
  chunk_ = {};
  rowTouched_ = {};
}

// Answers false only when the four length bytes cannot be read in full; any later shortage or
// mismatch throws.
bool PngReader::ReadChunk() {
  uint8_t word[4];
  if (stream_->Read(word, 4) < 4)
    return false;
  chunkLength_ = uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 | word[3];
  if (chunkLength_ & 0x80000000u)
    throw EPngError();
  if (stream_->Read(chunkType_, 4) != 4)
    throw EPngError();
  uint32_t have = 0;
  while (have < chunkLength_) {
    const uint32_t piece = std::min(chunkLength_ - have, kChunkPiece);
    // chunk_ grows but does not shrink between chunks, so it can hold old bytes past the current
    // data. Handlers must go by chunkLength_, not by its size.
    if (chunk_.size() < size_t(have) + piece)
      chunk_.resize(size_t(have) + piece);
    if (stream_->Read(chunk_.data() + have, int(piece)) != int(piece))
      throw EPngError();
    have += piece;
  }
  if (stream_->Read(word, 4) != 4)
    throw EPngError();
  const uint32_t stored = uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 | word[3];
  // The CRC covers the type and the data but not the length. It starts with all bits set, runs on
  // through both calls and is inverted at the end.
  uint32_t crc = Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(chunkType_), 4);
  crc = Crc32Update(crc, chunk_.data(), chunkLength_) ^ 0xFFFFFFFFu;
  if (verbose)
    std::cout << "chunk " << chunkType_ << " length " << chunkLength_ << " crc " << std::hex << stored
              << " computed " << crc << std::dec << '\n';
  if (crc != stored)
    throw EPngError();
  // The check sits here because chunks fetched by the inflater do not go through HandleChunk; IDAT
  // chunks must follow one another without a break.
  if (dataInProgress_ && !TypeIs(chunkType_, "IDAT"))
    throw EPngError();
  return true;
}

void PngReader::HandleChunk() {
  const char* t = chunkType_;
  const uint32_t n = chunkLength_;
  if (TypeIs(t, "IHDR")) {
    ReadHeader();
  } else if (TypeIs(t, "PLTE")) {
    ReadPalette();
  } else if (TypeIs(t, "IDAT")) {
    // DecodeImage consumes the whole run of IDAT chunks itself, so one that arrives here
    // afterwards is an error. Indexed pixels also need their palette first.
    if (idatSeen_ || (colorType_ == 3 && !plteSeen_))
      throw EPngError();
    DecodeImage();
  } else if (TypeIs(t, "IEND")) {
    iendSeen_ = true;
  } else if (TypeIs(t, "bKGD")) {
    ReadBackground();
  } else if (TypeIs(t, "gAMA")) {
    if (plteSeen_ || idatSeen_ || n < 4)
      throw EPngError();
    // The chunk stores gamma times 100000, so 45455 becomes 0.45455.
    gamma_ = ChunkValue(0) * 0.00001;
  } else if (TypeIs(t, "cHRM")) {
    if (plteSeen_ || idatSeen_ || n != 32)
      throw EPngError();
  } else if (TypeIs(t, "hIST")) {
    if (!plteSeen_ || idatSeen_ || n != 2 * paletteEntries_)
      throw EPngError();
  } else if (TypeIs(t, "sBIT")) {
    // Bytes needed for each colour type, with 0 for types that do not exist. The test against 6
    // must come before the table is indexed.
    static const uint32_t kNeeded[7] = {1, 0, 3, 3, 2, 0, 4};
    if (plteSeen_ || idatSeen_ || colorType_ > 6 || kNeeded[colorType_] == 0 || n < kNeeded[colorType_])
      throw EPngError();
  } else if (TypeIs(t, "tRNS")) {
    if (idatSeen_ || (colorType_ == 3 && !plteSeen_))
      throw EPngError();
  } else if (TypeIs(t, "pHYs")) {
    if (idatSeen_ || n != 9 || chunk_[8] > 1)
      throw EPngError();
  } else if (TypeIs(t, "tIME")) {
    if (n != 7)
      throw EPngError();
  } else if (TypeIs(t, "tEXt") || TypeIs(t, "zTXt")) {
    // The keyword must end with a zero byte within the first 80 bytes; an empty chunk has none and
    // is refused.
    const size_t limit = std::min<size_t>(n, 80);
    if (std::memchr(chunk_.data(), 0, limit) == nullptr)
      throw EPngError();
  } else if (!(t[0] & 0x20)) {
    // A clear bit 0x20 in the first letter means upper case, which marks a chunk that a decoder
    // must understand. Unknown lower-case chunks are passed over.
    throw EPngError();  // an unknown critical chunk
  }
  if (verbose)
    Describe();
}

void PngReader::Describe() const {
  if (TypeIs(chunkType_, "IHDR"))
    std::cout << "  " << width_ << " x " << height_ << ", depth " << int(bitDepth_) << ", colour type "
              << colorType_ << ", interlace " << int(interlace_) << '\n';
  else if (TypeIs(chunkType_, "PLTE"))
    std::cout << "  " << paletteEntries_ << " entries\n";
  else if (TypeIs(chunkType_, "gAMA"))
    std::cout << "  gamma " << gamma_ << '\n';
  else if (TypeIs(chunkType_, "tEXt"))
    std::cout << "  " << std::string(reinterpret_cast<const char*>(chunk_.data()), chunkLength_) << '\n';
}

void PngReader::ReadHeader() {
  if (ihdrSeen_ || chunkLength_ != 13)
    throw EPngError();
  ihdrSeen_ = true;
  width_ = ChunkValue(0);
  height_ = ChunkValue(4);
  bitDepth_ = chunk_[8];
  colorType_ = chunk_[9];
  const uint8_t compression = chunk_[10], filter = chunk_[11];
  interlace_ = chunk_[12];
  // Hands out the sizes before any of them is validated and before the bitmap is touched, then
  // leaves by the exception. The mask keeps the values from turning negative.
  if (headerOnly) {
    headerWidth = int32_t(width_ & 0x7FFFFFFF);
    headerHeight = int32_t(height_ & 0x7FFFFFFF);
    headerBitDepth = bitDepth_;
    headerColorType = colorType_;
    throw EPngError();
  }
  const unsigned d = bitDepth_;
  const bool depthOk = d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
  const bool typeOk = colorType_ == 0 || ((colorType_ == 2 || colorType_ == 4 || colorType_ == 6) && d >= 8) ||
                      (colorType_ == 3 && d <= 8);
  if (compression != 0 || filter != 0 || interlace_ > 1 || !depthOk || !typeOk)
    throw EPngError();
  if (width_ < 1 || width_ > kMaxDimension || height_ < 1 || height_ > kMaxDimension)
    throw EPngError();

  const bool grey = colorType_ == 0 || colorType_ == 4;
  // StoreRow stops at the first row in this mode, so the bitmap needs no more than one.
  const uint32_t rows = firstRowOnly ? 1 : height_;
  // These choices must match StoreRow. Samples of 16 bits and grey with alpha are reduced to one
  // byte per pixel; interlaced and 2-bit pixels are spread to a byte each; the remaining depths
  // keep their packed form and are copied whole.
  if (colorType_ == 2 || colorType_ == 6) {
    bitmap_->Create(0, 24, width_, rows);
  } else if (d == 16 || colorType_ == 4) {
    bitmap_->Create(256, 8, width_, rows);
  } else if (interlace_ || d == 2) {
    bitmap_->Create(1u << d, 8, width_, rows);
  } else {
    bitmap_->Create(1u << d, d, width_, rows);
  }
  if (grey) {
    const uint32_t entries = bitmap_->ColorCount();
    for (uint32_t i = 0; i < entries; ++i) {
      // Spreads the levels over 0 to 255: depth 2 gives 0, 85, 170 and 255. Above depth 4 the map
      // has 256 entries and the index is the level.
      const uint8_t level = d <= 4 ? uint8_t(i * 255 / ((1u << d) - 1)) : uint8_t(i);
      uint8_t* entry = bitmap_->ColorMapEntry(i);
      entry[0] = entry[1] = entry[2] = level;
    }
  }
  // One flag for each row of the full height, because StoreRow indexes it by picture row.
  rowTouched_.assign(height_, 0);
}

void PngReader::ReadPalette() {
  if (!ihdrSeen_ || plteSeen_ || colorType_ == 0 || colorType_ == 4 || chunkLength_ % 3 != 0 || chunkLength_ > 768)
    throw EPngError();
  plteSeen_ = true;
  paletteEntries_ = chunkLength_ / 3;
  // For true colour the palette is only a suggestion, so it is checked and counted but not stored.
  if (colorType_ != 3)
    return;
  for (uint32_t i = 0; i < paletteEntries_; ++i) {
    uint8_t* entry = bitmap_->ColorMapEntry(i);
    // The file stores red, green, blue; the colour map holds blue, green, red.
    entry[0] = chunk_[3 * i + 2];
    entry[1] = chunk_[3 * i + 1];
    entry[2] = chunk_[3 * i];
  }
}

void PngReader::ReadBackground() {
  const uint32_t n = chunkLength_;
  // Background samples take two bytes each. Depth 16 keeps the high byte, while smaller depths
  // have their value in the low one.
  auto level = [&](size_t offset) { return bitDepth_ == 16 ? chunk_[offset] : chunk_[offset + 1]; };
  switch (colorType_) {
    case 0:
    case 4:
      // Refuses a level that does not fit the depth: at depth 4 a value of 16 leaves 1 after the
      // shift.
      if (n < 2 || (bitDepth_ < 16 && ((uint32_t(chunk_[0]) << 8 | chunk_[1]) >> bitDepth_) != 0))
        throw EPngError();
      backgroundGrey_ = level(0);
      break;
    case 2:
    case 6:
      if (n < 6)
        throw EPngError();
      backgroundRed_ = level(0);
      backgroundGreen_ = level(2);
      backgroundBlue_ = level(4);
      break;
    case 3: {
      if (n < 1 || (chunk_[0] >> bitDepth_) != 0)
        throw EPngError();
      const uint8_t* entry = bitmap_->ColorMapEntry(chunk_[0]);
      backgroundBlue_ = entry[0];
      backgroundGreen_ = entry[1];
      backgroundRed_ = entry[2];
      break;
    }
    default:
      throw EPngError();
  }
}

// Bytes of one row without its filter byte. The types with several samples have depth 8 or 16 and
// divide evenly; the default rounds up, so 9 pixels of depth 1 take 2 bytes.
uint64_t PngReader::RowBytesFor(uint32_t columns) const {
  const uint64_t d = bitDepth_;
  switch (colorType_) {
    case 2: return d * columns * 3 / 8;
    case 4: return d * columns / 4;
    case 6: return d * columns / 2;
    default: return (d * columns + 7) / 8;
  }
}

void PngReader::DecodeImage() {
  idatSeen_ = true;
  dataInProgress_ = true;
  pieceGiven_ = false;
  CInflater inflater([this](const uint8_t*& data, size_t& size) {
    // The first call hands over the chunk that HandleChunk was given. Later calls overwrite chunk_
    // with the next one, so the inflater must have finished with the earlier piece.
    if (pieceGiven_) {
      if (stream_->AtEnd() || !ReadChunk())
        return false;
    }
    pieceGiven_ = true;
    data = chunk_.data();
    size = chunkLength_;
    return true;
  });
  inflater.ReadHeader();

  // Two buffers, each the filter byte and then the row.
  const size_t bufferBytes = size_t(RowBytesFor(width_)) + 1;
  // Sized for the full width, which also holds the narrower rows of the interlace passes.
  std::vector<uint8_t> rows(2 * bufferBytes);
  uint8_t* current = rows.data();
  uint8_t* previous = rows.data() + bufferBytes;

  const int passCount = interlace_ ? 7 : 1;
  for (int pass = 0; pass < passCount; ++pass) {
    const Adam7Pass p = interlace_ ? kPasses[pass] : Adam7Pass{1, 1, 0, 0};
    // A pass without pixels has no bytes in the stream, not even filter bytes, so reading for it
    // would shift everything after it.
    if (p.firstRow >= height_ || p.firstColumn >= width_)
      continue;
    // Counts the pass's pixels in a row, rounding up: width 20 with first column 4 and step 8
    // gives 23 / 8 = 2, columns 4 and 12.
    const uint32_t columns = (width_ + p.columnStep - p.firstColumn - 1) / p.columnStep;
    const size_t rowBytes = size_t(RowBytesFor(columns));
    // The row above a pass's first row counts as zero, so the last row of the previous pass must
    // not remain.
    std::memset(rows.data(), 0, rows.size());
    // The last interlace pass has only odd rows, which never meet the test on multiples of 10
    // below, so this is its only report.
    ProgressOrAbort(0);
    for (uint32_t y = p.firstRow; y < height_; y += p.rowStep) {
      if (y % 10 == 0)
        ProgressOrAbort(int(uint64_t(y) * 100 / height_));
      inflater.Read(current, rowBytes + 1);
      // UnfilterRow has no case for other values and would leave the row as it is.
      if (current[0] > 4)
        throw EPngError();
      UnfilterRow(current + 1, previous + 1, rowBytes, current[0]);
      StoreRow(current + 1, y, p.firstColumn, p.columnStep, columns);
      // The next row is predicted from the restored bytes of this one, so the swap follows the
      // unfiltering.
      std::swap(current, previous);
    }
  }
  inflater.Finish();
  // Cleared only after Finish, so a chunk fetched up to then must still be IDAT.
  dataInProgress_ = false;
}

void PngReader::UnfilterRow(uint8_t* row, const uint8_t* prior, size_t bytes, unsigned filter) const {
  const unsigned d = bitDepth_;
  // The distance in bytes to the same sample of the pixel on the left: 6 for 16-bit true colour, 4
  // for 8-bit colour with alpha, and 1 where pixels are smaller than a byte.
  const size_t left = colorType_ == 2 ? d * 3 / 8 : colorType_ == 4 ? d / 4 : colorType_ == 6 ? d / 2 : d == 16 ? 2 : 1;
  switch (filter) {
    case 0:
      break;
    case 1:
      // Runs upwards because each byte needs its left neighbour already restored; the first pixel
      // has none and stays as read.
      for (size_t i = left; i < bytes; ++i)
        row[i] = uint8_t(row[i] + row[i - left]);
      break;
    case 2:
      for (size_t i = 0; i < bytes; ++i)
        row[i] = uint8_t(row[i] + prior[i]);
      break;
    case 3:
      for (size_t i = 0; i < left && i < bytes; ++i)
        row[i] = uint8_t(row[i] + (prior[i] >> 1));
      // The sum is an int and does not wrap before it is halved: 200 and 100 give 150.
      for (size_t i = left; i < bytes; ++i)
        row[i] = uint8_t(row[i] + ((row[i - left] + prior[i]) >> 1));
      break;
    case 4:
      // Without a left pixel a and c are zero, and Paeth then picks the byte above.
      for (size_t i = 0; i < left && i < bytes; ++i)
        row[i] = uint8_t(row[i] + prior[i]);
      for (size_t i = left; i < bytes; ++i)
        row[i] = uint8_t(row[i] + Paeth(row[i - left], prior[i], prior[i - left]));
      break;
  }
}

void PngReader::StoreRow(const uint8_t* row, uint32_t y, uint32_t firstColumn, uint32_t step, uint32_t columns) {
  // Reached once the first row has been inflated and unfiltered, which is all this mode needs to
  // prove; no pixel is written.
  if (firstRowOnly) {
    rowsStored_ = 1;
    throw EPngError();
  }
  uint8_t* out = bitmap_->Row(y);
  const unsigned d = bitDepth_;
  switch (colorType_) {
    case 0:
    case 3:
      if (d == 16) {
        for (uint32_t k = 0; k < columns; ++k)
          out[firstColumn + k * step] = row[2 * k];
      } else if (!interlace_ && d != 2) {
        // The bitmap has the file's depth here, so the packed bytes fit as they are.
        std::memcpy(out, row, size_t(RowBytesFor(columns)));
      } else {
        const unsigned perByte = 8 / d, mask = (1u << d) - 1;
        for (uint32_t k = 0; k < columns; ++k) {
          // Pixels are packed from the high bits down: at depth 2, pixel 1 gets a shift of 4 and
          // so bits 5 and 4.
          const unsigned shift = 8 - d * (k % perByte + 1);
          out[firstColumn + k * step] = uint8_t(row[k / perByte] >> shift & mask);
        }
      }
      break;
    case 2: {
      const unsigned s = d / 8;  // bytes per sample; the first is the high byte
      for (uint32_t k = 0; k < columns; ++k) {
        const uint8_t* px = row + 3 * s * k;
        uint8_t* o = out + 3 * size_t(firstColumn + k * step);
        o[2] = px[0];
        o[1] = px[s];
        o[0] = px[2 * s];
      }
      break;
    }
    case 4: {
      const unsigned s = d / 8;
      const unsigned bg = backgroundGrey_;
      for (uint32_t k = 0; k < columns; ++k) {
        const unsigned grey = row[2 * s * k], alpha = row[2 * s * k + s];
        // Blends over the background, since the bitmap keeps no alpha: grey 200 at alpha 128 over
        // 0 gives 25600 / 255 = 100.
        out[firstColumn + k * step] = uint8_t((bg * (255 - alpha) + grey * alpha) / 255);
      }
      break;
    }
    case 6: {
      const unsigned s = d / 8;
      const unsigned bgR = backgroundRed_, bgG = backgroundGreen_, bgB = backgroundBlue_;
      for (uint32_t k = 0; k < columns; ++k) {
        const uint8_t* px = row + 4 * s * k;
        const unsigned alpha = px[3 * s], rest = 255 - alpha;
        uint8_t* o = out + 3 * size_t(firstColumn + k * step);
        o[2] = uint8_t((px[0] * alpha + bgR * rest) / 255);
        o[1] = uint8_t((px[s] * alpha + bgG * rest) / 255);
        o[0] = uint8_t((px[2 * s] * alpha + bgB * rest) / 255);
      }
      break;
    }
  }
  // Interlace passes return to the same row, so each row counts once. After the first pass over 16
  // rows the count is 2, for rows 0 and 8; it does not say that those rows are complete.
  if (!rowTouched_[y]) {
    rowTouched_[y] = 1;
    ++rowsStored_;
  }
}
