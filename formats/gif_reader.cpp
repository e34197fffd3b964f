/*
 * Decodes the first image of a GIF stream into an 8-bit bitmap with a colour map. ReadImage checks
 * the signature, keeps the global colour table, lets ScanBlocks walk to the image separator, hands
 * the image to ReadImageBlock and scans on to the next separator or the trailer. DecodePixels
 * pulls codes through ReadCode, which refills from the sub-blocks, and GifCodeSequence decides
 * what each code means. Pixels collect in output_ in file order, counted by produced_, and
 * UpdateImage copies whole rows to the bitmap. Damage inside the pixel data leaves by exception
 * after the finished rows are stored.
 */
#include "formats/gif_reader.h"

#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "formats/gif_codes.h"
#include "formats/graphics_exceptions.h"
#include "formats/stream.h"

namespace {
constexpr uint32_t kMaxDimension = 32000;
constexpr unsigned kTableSize = GifCodeSequence::kTableSize;
}  // namespace

void GifReader::Reset() {
  globalTable_.clear();
  globalTable_.shrink_to_fit();
  stream_ = nullptr;
}

void GifReader::ReadByteOrThrow(uint8_t& byte) {
  if (stream_->Read(&byte, 1) != 1)
    throw EGifCorruptFile();
}

void GifReader::ReadImage(CStream& stream, CodecBitmap& bitmap) {
  stream_ = &stream;
  bitmap_ = &bitmap;
  rowsStored_ = 0;
  imageDone_ = false;
  try {
    uint8_t header[13];
    if (stream.Read(header, 6) != 6)
      throw EGifFileReadError();
    if (std::memcmp(header, "GIF", 3) != 0 || (std::memcmp(header + 3, "87a", 3) != 0 && std::memcmp(header + 3, "89a", 3) != 0))
      throw EGifNotAGifFile();
    if (stream.Read(header + 6, 7) != 7)
      throw EGifFileReadError();
    const uint8_t flags = header[10];
    if (flags & 0x80) {
      // The low three bits n stand for 2^(n+1) colours of three bytes each: n = 5 gives 3 << 6 =
      // 192 bytes for 64 colours.
      const size_t bytes = size_t(3) << ((flags & 7) + 1);
      globalTable_.resize(bytes);
      if (stream.Read(globalTable_.data(), int(bytes)) != int(bytes))
        throw EGifFileReadError();
    }
    ScanBlocks();
    ReadImageBlock();
    // Runs after the rows are in the bitmap, so a missing trailer throws here yet leaves them and
    // rowsStored_ in place.
    ScanBlocks();
  } catch (const std::bad_alloc&) {
    output_ = {};
    Reset();
    throw EGifCorruptFile();
  } catch (...) {
    output_ = {};
    Reset();
    throw;
  }
  output_ = {};
  if (!(keepOpen && imageFollows_))
    Reset();
}

void GifReader::SkipSubBlocks() {
  // The size is one byte, so 255 bytes can hold the largest sub-block. The end of the stream is
  // not reported here; ScanBlocks meets it at its next read and throws.
  uint8_t size = 0, data[255];
  while (stream_->Read(&size, 1) == 1 && size != 0) {
    if (stream_->Read(data, size) != size)
      return;
  }
}

void GifReader::ScanBlocks() {
  for (;;) {
    uint8_t byte = 0;
    if (stream_->Read(&byte, 1) != 1)
      throw EGifCorruptFile();
    switch (byte) {
      case 0:
        break;
      case 0x2C:
        imageFollows_ = true;
        return;
      case 0x3B:
        imageFollows_ = false;
        return;
      case 0x21: {
        uint8_t label = 0;
        ReadByteOrThrow(label);
        if (label == 0x01) {
          uint8_t fields[13];
          if (stream_->Read(fields, 13) != 13 || fields[0] != 12)
            throw EGifCorruptFile();
          SkipSubBlocks();
        } else if (label == 0xF9) {
          uint8_t control[5];
          if (stream_->Read(control, 5) != 5 || control[0] != 4)
            throw EGifCorruptFile();
          // Only the first image's control block sets the transparent index.
          if ((control[1] & 1) && !imageDone_)
            transparentIndex = control[4];
          uint8_t terminator = 1;
          ReadByteOrThrow(terminator);
          if (terminator != 0)
            throw EGifCorruptFile();
        } else if (label == 0xFE) {
          uint8_t size = 0, text[255];
          while (stream_->Read(&size, 1) == 1 && size != 0) {
            if (stream_->Read(text, size) != size)
              break;
            if (verbose)
              std::cout << std::string(reinterpret_cast<const char*>(text), size) << '\n';
          }
          if (verbose)
            std::cout << "}\n";
        } else if (label == 0xFF) {
          uint8_t fields[12];
          if (stream_->Read(fields, 12) != 12 || fields[0] != 11)
            throw EGifCorruptFile();
          SkipSubBlocks();
        } else {
          SkipSubBlocks();
        }
        break;
      }
      default:
        throw EGifCorruptFile();
    }
  }
}

void GifReader::ReadImageBlock() {
  if (!imageFollows_)
    throw EGifNoMoreImages();
  uint8_t d[9];
  if (stream_->Read(d, 9) != 9)
    throw EGifFileReadError();
  // Width and height are little-endian: the bytes 2C 01 give 44 + 256 = 300. They are set before
  // the header-only exit below, so that caller finds them despite the exception, though the range
  // check has not run yet.
  imageWidth = d[4] | d[5] << 8;
  imageHeight = d[6] | d[7] << 8;
  width_ = uint32_t(imageWidth);
  height_ = uint32_t(imageHeight);
  interlaced_ = (d[8] & 0x40) != 0;
  if (headerOnly)
    throw EGifFileReadError();
  if (width_ < 1 || width_ > kMaxDimension || height_ < 1 || height_ > kMaxDimension)
    throw EGifCorruptFile();

  if (d[8] & 0x80) {
    const uint32_t entries = 1u << ((d[8] & 7) + 1);
    uint8_t table[768];
    if (stream_->Read(table, int(entries * 3)) != int(entries * 3))
      throw EGifFileReadError();
    // The image's own table takes the place of the global one. The bitmap is made before decoding,
    // so that damaged data has rows to be stored into.
    bitmap_->Create(entries, 8, width_, firstRowOnly ? 1 : height_);
    for (uint32_t i = 0; i < entries; ++i) {
      uint8_t* e = bitmap_->ColorMapEntry(i);
      e[0] = table[3 * i + 2], e[1] = table[3 * i + 1], e[2] = table[3 * i];
    }
  } else {
    if (globalTable_.empty())
      throw EGifCorruptFile();
    const uint32_t entries = uint32_t(globalTable_.size() / 3);
    bitmap_->Create(entries, 8, width_, firstRowOnly ? 1 : height_);
    for (uint32_t i = 0; i < entries; ++i) {
      uint8_t* e = bitmap_->ColorMapEntry(i);
      e[0] = globalTable_[3 * i + 2], e[1] = globalTable_[3 * i + 1], e[2] = globalTable_[3 * i];
    }
  }

  try {
    DecodePixels();
    imageDone_ = true;
    ProgressOrAbort(100);
  } catch (const EGraphicsAbort&) {
    // A cancel ends the image quietly; the scan goes on from where the data stopped.
    imageDone_ = true;
    output_ = {};
    return;
  } catch (const EGraphicsException&) {
    // Damaged data: keep the rows that were complete before it.
    UpdateImage();
    imageDone_ = true;
    throw;
  }
  // The pixels can be complete before an end code is read. The sub-block in use is already wholly
  // in block_, so the stream stands at the next size byte and skipping can start there.
  if (!terminatorRead_)
    SkipSubBlocks();
}

void GifReader::ReadCodeBlock() {
  uint8_t size = 0;
  if (stream_->Read(&size, 1) != 1 || size == 0)
    throw EGifFileReadError();
  if (stream_->Read(block_, size) != size)
    throw EGifFileReadError();
  blockSize_ = size;
  blockPos_ = 0;
}

unsigned GifReader::ReadCode() {
  while (bitCount_ < codeSize_) {
    if (blockPos_ == blockSize_)
      ReadCodeBlock();
    // Codes are packed from the lowest bit up and may cross bytes and sub-blocks. At 3 bits, the
    // byte 8C (10001100) gives 4, then 1, and its last two bits, 10, become the low bits of the
    // next code.
    bits_ |= uint32_t(block_[blockPos_++]) << bitCount_;
    bitCount_ += 8;
  }
  const unsigned code = bits_ & ((1u << codeSize_) - 1);
  bits_ >>= codeSize_;
  bitCount_ -= codeSize_;
  return code;
}

void GifReader::DecodePixels() {
  const uint64_t total = uint64_t(width_) * height_;
  // The output grows as pixels arrive, so that a small damaged file cannot claim a huge buffer up front.
  output_.assign(256 + std::min<uint64_t>(total, 1 << 20), 0);
  // Each root code's string is the single byte at its own index, so root codes are copied from
  // this buffer like longer strings.
  for (unsigned i = 0; i < 256; ++i)
    output_[i] = uint8_t(i);
  produced_ = 0;
  terminatorRead_ = false;
  bits_ = bitCount_ = blockPos_ = blockSize_ = 0;

  uint8_t minimum = 0;
  if (stream_->Read(&minimum, 1) != 1)
    throw EGifFileReadError();
  if (minimum < 2 || minimum > 8)
    throw EGifCorruptFile();
  const unsigned clear = 1u << minimum;
  GifCodeSequence codes(minimum);
  ReadCodeBlock();

  // Each table entry is (start, length) of its string where it already stands in the output.
  struct Entry {
    uint32_t start;
    uint16_t length;
  };
  std::vector<Entry> table(kTableSize);
  for (unsigned i = 0; i < clear; ++i)
    table[i] = {i, 1};
  int previous = -1;
  uint8_t* out = output_.data();
  const uint64_t end = 256 + total;
  uint64_t pos = 256;
  const uint64_t progressStep = 10 * uint64_t(width_);
  uint64_t nextProgress = progressStep;
  ProgressOrAbort(0);

  while (pos < end) {
    // The width has to be known before the code is read, and Next() asked before Take(), which
    // moves it on.
    codeSize_ = codes.Width();
    const unsigned code = ReadCode();
    const unsigned defined = codes.Next();
    const GifCodeSequence::Kind kind = codes.Take(code);
    if (kind == GifCodeSequence::Kind::kClear) {
      previous = -1;
      continue;
    }
    if (kind == GifCodeSequence::Kind::kEnd) {
      // The end code must be followed by the block terminator; an image that ends early keeps the rest 0.
      uint8_t terminator = 1;
      if (stream_->Read(&terminator, 1) != 1 || terminator != 0)
        throw EGifCorruptFile();
      terminatorRead_ = true;
      break;
    }
    if (kind == GifCodeSequence::Kind::kRefused)
      throw EGifCorruptFile();
    const uint64_t before = pos;
    // Keeps room for the longest string. Entries hold offsets, not pointers, so they outlive a
    // move of the buffer; only out has to be fetched again.
    if (output_.size() < end && pos + kTableSize + 1 > output_.size()) {
      output_.resize(std::min<uint64_t>(end, 2 * output_.size() + kTableSize));
      out = output_.data();
    }
    if (kind == GifCodeSequence::Kind::kFirst) {
      out[pos++] = uint8_t(code);
    } else {
      // The index is valid here: at the start and after a clear code the sequence lets only a
      // first code through, and that sets previous.
      const Entry prior = table[previous];
      if (kind == GifCodeSequence::Kind::kKnown) {
        const Entry e = table[code];
        const uint64_t n = std::min<uint64_t>(e.length, end - pos);
        std::memcpy(out + pos, out + e.start, n);
        pos += n;
      } else {
        // The string is not defined yet: the previous string followed by its own first byte.
        const uint64_t n = std::min<uint64_t>(prior.length, end - pos);
        std::memcpy(out + pos, out + prior.start, n);
        pos += n;
        if (pos < end)
          out[pos++] = out[prior.start];
      }
      // The new entry is the previous string plus the first byte of this one, which already stand
      // side by side in the output. With minimum 2 and codes 4, 1, 6: code 1 writes byte 256, code
      // 6 writes 257 and 258, and entry 6 becomes start 256, length 2.
      if (defined < kTableSize && before >= prior.length)
        table[defined] = {uint32_t(before - prior.length), uint16_t(prior.length + 1)};
    }
    previous = int(code);
    produced_ = pos - 256;
    if (firstRowOnly && produced_ >= width_) {
      produced_ = width_;  // the first row alone, which the handler of the error stores
      throw EGifCorruptFile();
    }
    // Reports about every ten rows: at width 41 the step is 410, and 900 pixels set the next
    // report at 1230.
    if (pos - 256 >= nextProgress) {
      ProgressOrAbort(int((pos - 256) * 100 / total));
      nextProgress = (pos - 256) / progressStep * progressStep + progressStep;
    }
  }
  produced_ = pos - 256;
  UpdateImage();
  output_ = {};
}

void GifReader::UpdateImage() {
  if (!bitmap_ || output_.size() < 256 || width_ == 0)
    return;
  // Only whole rows count: 100 pixels at width 41 make 2 rows.
  const uint32_t fileRows = uint32_t(std::min<uint64_t>(std::min<uint64_t>(produced_, output_.size() - 256) / width_, height_));
  const uint8_t* pixels = output_.data() + 256;
  // Interlaced rows arrive in four passes. For a height of 10 the file's order is 0, 8, then 4,
  // then 2, 6, then 1, 3, 5, 7, 9.
  static const uint32_t kFirst[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  uint32_t fileRow = 0;
  const int passes = interlaced_ ? 4 : 1;
  for (int pass = 0; pass < passes && fileRow < fileRows; ++pass) {
    const uint32_t first = interlaced_ ? kFirst[pass] : 0, step = interlaced_ ? kStep[pass] : 1;
    for (uint32_t y = first; y < height_ && fileRow < fileRows; y += step, ++fileRow)
      std::memcpy(bitmap_->Row(y), pixels + uint64_t(fileRow) * width_, width_);
  }
  // Counts rows in file order, so in a partly decoded interlaced image they are not simply the top
  // ones.
  rowsStored_ = fileRows;
}
