/*
 * Decodes sequential and progressive JFIF data into a bitmap. ReadImage goes from marker to
 * marker, and each segment's handler leaves tables, frame or scan state in the reader for later
 * ones, so a scan needs its frame and tables first. DecodeScan turns coded bits into samples, or
 * into stored coefficients when progressive. A sequential scan with all components becomes pixels
 * one MCU row at a time; otherwise UpdateImage converts at the end, also after an error. Bits and
 * bytes share one input buffer, and reading a byte drops any bits still held.
 */
#include "formats/jpeg_reader.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "formats/jpeg_colour.h"
#include "formats/jpeg_dct.h"
#include "formats/jpeg_markers.h"
#include "picture/picture.h"
#include "platform/large_blocks.h"

namespace {

constexpr size_t kBufferSize = 1 << 16;

// T.81 F.2.2.1: a value of s bits below 2^(s-1) stands for a negative number.
inline int32_t Extend(uint32_t v, int s) {
  // For s = 3, the bits 010 give 2 - 8 + 1 = -5, while 101 stays 5. s must be at least 1, because
  // the test shifts by s - 1.
  return v < (1u << (s - 1)) ? static_cast<int32_t>(v) - (1 << s) + 1 : static_cast<int32_t>(v);
}

// Damaged data can push a DC prediction past the 32-bit range; adding as unsigned wraps there,
// where signed overflow would be undefined.
inline int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

const char* MarkerName(uint8_t code) {
  switch (code) {
    case 0xC0: return "SOF0";
    case 0xC1: return "SOF1";
    case 0xC2: return "SOF2";
    case 0xC4: return "DHT";
    case 0xD8: return "SOI";
    case 0xD9: return "EOI";
    case 0xDA: return "SOS";
    case 0xDB: return "DQT";
    case 0xDD: return "DRI";
    case 0xFE: return "COM";
    default: return "APP";
  }
}

}  // namespace

void JpegDecoderComponent::Free() {
  samples.reset();
  reached.reset();
  coefficients.reset();
}

JpegReader::JpegReader() : buffer_(new uint8_t[kBufferSize]) {}

JpegReader::~JpegReader() = default;

// ---- Input ----

bool JpegReader::Refill() {
  // Unread bytes move to the front instead of being dropped, so FillBits can look at an 0xFF and
  // its follower even when they fall into two reads. A false result means that no byte was added;
  // the kept ones are still there.
  const size_t keep = bufferEnd_ - bufferPos_;
  if (keep != 0 && bufferPos_ != 0) std::memmove(buffer_.get(), buffer_.get() + bufferPos_, keep);
  bufferPos_ = 0;
  bufferEnd_ = keep;
  if (input_ == nullptr) return false;
  const int got = input_->Read(buffer_.get() + keep, static_cast<uint32_t>(kBufferSize - keep));
  if (got <= 0) return false;
  bufferEnd_ += static_cast<size_t>(got);
  return true;
}

bool JpegReader::AtEnd() { return bufferPos_ == bufferEnd_ && !Refill(); }

void JpegReader::ResetBits() {
  bits_ = 0;
  bitCount_ = 0;
  padBits_ = 0;
  bitsStopped_ = false;
}

// Changes from bits to bytes, discarding whatever the bit buffer still holds. FillBits stops in
// front of a marker, so after entropy-coded data the marker's 0xFF is still there to be read.
uint8_t JpegReader::ReadByte() {
  ResetBits();
  if (bufferPos_ == bufferEnd_ && !Refill()) throw EJpegBadData();
  return buffer_[bufferPos_++];
}

uint16_t JpegReader::ReadWord() {
  const uint8_t high = ReadByte();
  const uint8_t low = ReadByte();
  return static_cast<uint16_t>(high << 8 | low);
}

uint32_t JpegReader::ReadBits(int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 1 | GetBits(1);
  return v;
}

void JpegReader::FillBits() {
  // A byte is added only while 8 of the 64 bits are free, so the loop ends with at least 57 bits
  // held.
  while (bitCount_ <= 56) {
    if (bitsStopped_) {
      // Past the data, zero bits are supplied so that look-ups of a fixed width still work.
      // padBits_ counts them, which lets RegisterBits::Skip notice when a code really uses one.
      bits_ <<= 8;
      bitCount_ += 8;
      padBits_ += 8;
      continue;
    }
    if (bufferPos_ == bufferEnd_ && !Refill()) {
      bitsStopped_ = true;
      continue;
    }
    const uint8_t b = buffer_[bufferPos_];
    if (b == 0xFF) {
      // When the 0xFF is the last byte in the buffer, its follower must be fetched first; Refill
      // moves the 0xFF to the front and bufferPos_ with it. An 0xFF at the very end of the data
      // stops the bits like a marker.
      if (bufferPos_ + 1 == bufferEnd_ && !Refill()) {
        bitsStopped_ = true;
        continue;
      }
      // A marker ends the entropy data; the input stays at its 0xFF.
      if (buffer_[bufferPos_ + 1] != 0) {
        bitsStopped_ = true;
        continue;
      }
      // The pair 0xFF 0x00 stands for one data byte 0xFF, so two bytes are passed and one is
      // added.
      bufferPos_ += 2;
    } else {
      ++bufferPos_;
    }
    bits_ = bits_ << 8 | b;
    bitCount_ += 8;
  }
}

int JpegReader::DecodeSlow(const JpegHuffmanDecoder& table) {
  // Match needs a full 16 bits, even for a shorter code; only the length it finds is then
  // consumed.
  if (bitCount_ < 16) FillBits();
  int length = 0;
  const int symbol = table.Match(static_cast<uint32_t>(bits_ >> (bitCount_ - 16)) & 0xFFFF, length);
  if (symbol < 0) throw EJpegBadData();
  SkipBits(length);
  return symbol;
}

void JpegReader::Progress(int percent) {
  // A cancel travels as an exception, which ReadImage catches to keep the decoded rows and then
  // throws on.
  if (ReportProgress(percent)) throw EJpegAbort();
}

void JpegReader::Dump(const char* text) const {
  if (verbose) std::cout << text << '\n';
}

// ---- Image ----

void JpegReader::CountScans() {
  // Counts scans by looking for their marker codes in the raw bytes, without parsing segments. The
  // total only scales the progress percentages, so a chance match inside a segment does not affect
  // decoding. The position is put back at the end because ReadImage then reads from the same
  // stream.
  const long start = input_->Tell();
  std::vector<uint8_t> chunk(kBufferSize);
  bool afterFF = false;
  bool done = false;
  while (!done) {
    const int got = input_->Read(chunk.data(), static_cast<uint32_t>(chunk.size()));
    if (got <= 0) break;
    const uint8_t* const end = chunk.data() + got;
    for (const uint8_t* p = chunk.data(); p < end && !done; ++p) {
      if (!afterFF) {
        // Straight to the next 0xFF: only a marker's code byte counts.
        p = static_cast<const uint8_t*>(std::memchr(p, 0xFF, static_cast<size_t>(end - p)));
        if (p == nullptr) break;
        afterFF = true;
        continue;
      }
      // A run of 0xFF bytes is fill, so the byte after the last of them is the code.
      if (*p == 0xFF) continue;
      afterFF = false;
      if (*p == 0xDA) ++scanCount_;
      if (*p == 0xD9) done = true;
    }
  }
  input_->Seek(start);
}

void JpegReader::FreeComponents() {
  for (auto& c : components_) c.Free();
  flat_.reset();
}

void JpegReader::ReadImage(std::istream& /*input*/, CodecBitmap& /*bitmap*/) {}

void JpegReader::ReadImage(CStream& input, CodecBitmap& bitmap) {
  scansDone_ = 0;
  scanCount_ = 0;
  rowsStored_ = 0;
  // Clears sampling factors and row counts as well as buffers: a zero h marks a component that the
  // frame has not declared, and a zero horizontalFactor makes PrepareComponent work out the sizes.
  for (auto& c : components_) c = JpegDecoderComponent{};
  streamed_ = bufferPending_ = false;
  streamedRows_ = bufferRow_ = rowLines_ = 0;
  flat_.reset();
  input_ = &input;
  bitmap_ = &bitmap;
  bufferPos_ = bufferEnd_ = 0;
  ResetBits();
  // Must come before the first buffered read, since it moves the stream itself. Without a progress
  // callback the total stays 0, which is why the percentages divide by scanCount_ + 1.
  if (progress != nullptr) CountScans();
  restartInterval_ = 0;
  try {
    bitmap.Clear();
    endOfImage_ = 0;
    frameSeen_ = 0;
    ReadStartOfFile();
    while (!endOfImage_) {
      const int code = NextJpegMarker([this] { return AtEnd() ? -1 : int{ReadByte()}; });
      if (code < 0) throw EJpegBadData();
      ReadMarker(static_cast<uint8_t>(code));
    }
  } catch (...) {
    // Whatever was decoded reaches the bitmap, on a cancel too, so that a caller can show a partial
    // picture; RowsStored() tells it whether there is anything to show. The bitmap of a first-row decode
    // holds no rows.
    try {
      if (!firstRowOnly) UpdateImage();
    } catch (...) {
    }
    FreeComponents();
    // Input and bitmap belong to the caller, so neither pointer is kept beyond the call.
    bitmap_ = nullptr;
    input_ = nullptr;
    throw;
  }
  try {
    UpdateImage();
    if (!endOfImage_) throw EJpegBadData();
  } catch (...) {
    FreeComponents();
    bitmap_ = nullptr;
    input_ = nullptr;
    throw;
  }
  // Trailing line ends after EOI belong to the file; leave the stream just past what was read.
  while (bufferPos_ < bufferEnd_ || Refill()) {
    const uint8_t b = buffer_[bufferPos_];
    if (b != 0x0D && b != 0x0A) break;
    ++bufferPos_;
  }
  // The buffer reads ahead of the decoder. If 65536 bytes were read and 536 are still unread, the
  // stream goes back by 536.
  input_->Seek(input_->Tell() - static_cast<long>(bufferEnd_ - bufferPos_));
  bufferPos_ = bufferEnd_ = 0;
  FreeComponents();
  bitmap_ = nullptr;
  input_ = nullptr;
}

void JpegReader::ReadStartOfFile() {
  static const uint8_t kStart[4] = {0xFF, 0xD8, 0xFF, 0xE0};
  for (uint8_t expected : kStart)
    if (ReadByte() != expected) throw EJpegBadData();
  uint8_t header[16];
  // These 16 bytes begin with the segment's length: bytes 0 and 1 are the length, 2 to 5 the JFIF
  // letters, 7 and 8 the version, 9 the density unit and 10 to 13 the two densities.
  for (auto& b : header) b = ReadByte();
  const unsigned length = header[0] << 8 | header[1];
  if (std::memcmp(header + 2, "JFIF", 4) != 0) throw EJpegBadData();
  if (verbose)
    std::cout << "APP0 JFIF length " << length << " version " << int{header[7]} << '.' << int{header[8]}
              << " units " << int{header[9]} << " density " << (header[10] << 8 | header[11]) << 'x'
              << (header[12] << 8 | header[13]) << '\n';
  // The length counts its own two bytes, so a segment of length 16 is already finished and one of
  // length 20 has 4 bytes left to pass over.
  for (unsigned i = 16; i < length; ++i) ReadByte();
}

// Lossless, hierarchical and arithmetic-coded frames end in an exception. EOI only sets the flag
// that ends the loop in ReadImage, and an SOI between segments is passed over.
void JpegReader::ReadMarker(uint8_t code) {
  switch (code) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
      ReadFrameHeader(code);
      return;
    case 0xC3: throw EJpegBadData();
    case 0xC4:
      ReadHuffmanTables();
      return;
    case 0xC5: throw EJpegBadData();
    case 0xC6: throw EJpegBadData();
    case 0xC7: throw EJpegBadData();
    case 0xC9:
    case 0xCA:
    case 0xCB:
    case 0xCD:
    case 0xCE:
    case 0xCF: throw EJpegBadData();
    case 0xD8:
      Dump("SOI");
      return;
    case 0xD9:
      Dump("EOI");
      endOfImage_ = 1;
      return;
    case 0xDA:
      ReadScanHeader();
      return;
    case 0xDB:
      ReadQuantTables();
      return;
    case 0xDD:
      ReadRestartInterval();
      return;
    case 0xDE: throw EJpegBadData();
    default:
      if ((code >= 0xE0 && code <= 0xEF) || code == 0xFE) {
        ReadApplicationSegment(code);
        return;
      }
      ReadByte();
      throw EJpegBadData();
  }
}

void JpegReader::ReadApplicationSegment(uint8_t code) {
  const unsigned length = ReadWord();
  // A length below 2 counts as an empty payload, since the unsigned subtraction would otherwise
  // wrap to a huge one.
  const unsigned payload = length >= 2 ? length - 2 : 0;
  std::string identifier;
  unsigned i = 0;
  // The identifier ends at a zero byte or after 512 bytes. i counts the bytes consumed, the zero
  // included, so the next loop skips exactly the rest.
  for (; i < payload && i < 512; ++i) {
    const uint8_t b = ReadByte();
    if (b == 0) {
      ++i;
      break;
    }
    identifier.push_back(static_cast<char>(b));
  }
  for (; i < payload; ++i) ReadByte();
  if (verbose)
    std::cout << MarkerName(code) << (code == 0xFE ? "" : std::to_string(code - 0xE0)) << " length " << length
              << " identifier \"" << identifier << "\"\n";
}

void JpegReader::ReadHuffmanTables() {
  const unsigned length = ReadWord();
  if (length < 2) throw EJpegBadData();
  unsigned remaining = length - 2;
  while (remaining != 0) {
    const uint8_t tableByte = ReadByte();
    --remaining;
    const unsigned index = tableByte & 0x0F;
    if (index > 3) throw EJpegBadData();
    JpegHuffmanDecoder& table = (tableByte >> 4) != 0 ? acTables_[index] : dcTables_[index];
    const unsigned used = table.Read(*this);
    if (verbose)
      std::cout << "DHT " << ((tableByte >> 4) != 0 ? "AC" : "DC") << ' ' << index << " symbols " << used - 16
                << '\n';
    // Tested before the subtraction, because remaining is unsigned and would wrap instead of
    // reaching zero.
    if (used > remaining) throw EJpegBadData();
    remaining -= used;
  }
}

void JpegReader::ReadQuantTables() {
  const unsigned length = ReadWord();
  // One segment may hold several tables: a length of 132 is 2 + 2 * 65, two tables of one selector
  // byte and 64 entries each. The count is signed so that a length too short for its table goes
  // negative and ends the loop.
  int32_t remaining = static_cast<int32_t>(length) - 2;
  while (remaining > 0) {
    const uint8_t tableByte = ReadByte();
    --remaining;
    const unsigned index = tableByte & 0x0F;
    if (index > 3) throw EJpegBadData();
    const unsigned precision = tableByte >> 4;
    remaining -= precision == 0 ? 64 : 128;
    quantTables_[index].Read(*this, precision);
    if (verbose) {
      std::cout << "DQT table " << index << '\n';
      quantTables_[index].Print(std::cout);
    }
  }
}

void JpegReader::ReadRestartInterval() {
  const unsigned length = ReadWord();
  restartInterval_ = ReadWord();
  if (verbose) std::cout << "DRI length " << length << " interval " << restartInterval_ << '\n';
}

void JpegReader::ReadFrameHeader(uint8_t type) {
  // A file holds one image; a second frame would re-create the bitmap under the decoded components.
  if (frameSeen_) throw EJpegBadData();
  progressive_ = type == 0xC2;
  const unsigned length = ReadWord();
  const uint8_t precision = ReadByte();
  if (precision != 8) throw EJpegBadData();
  height = ReadWord();
  width = ReadWord();
  const unsigned count = ReadByte();
  bitsPerPixel = static_cast<int32_t>(8 * count);
  if (verbose)
    std::cout << MarkerName(type) << " length " << length << " precision 8 size " << width << 'x' << height
              << " components " << count << '\n';
  // A header-only read leaves by this exception once width, height and bitsPerPixel are set,
  // before any bitmap is made.
  if (headerOnly) throw EJpegError();
  frameWidth_ = width;
  frameHeight_ = height;
  componentCount_ = count;
  if (count != 1 && count != 3) throw EJpegBadData();
  // Two bytes of length, one of precision, four of size and one of count make 8, and each
  // component adds 3: a colour frame has length 17.
  if (length != 8 + 3 * count) throw EJpegBadData();
  // Lines given later by a DNL segment are not supported; an empty picture has nothing to decode.
  if (frameWidth_ == 0 || frameHeight_ == 0) throw EJpegBadData();
  // Larger pictures are refused before any buffer is sized by them.
  if (frameWidth_ > kMaxPictureSide || frameHeight_ > kMaxPictureSide) throw EJpegBadData();
  maximumH_ = maximumV_ = 0;
  for (unsigned i = 0; i < count; ++i) {
    const uint8_t id = ReadByte();
    if (strictIdentifiers && id != i + 1) throw EJpegBadData();
    // Components are stored under their identifier byte; this array keeps the frame's order, which
    // later decides which plane serves as Y, Cb and Cr.
    frameOrder_[i] = id;
    JpegDecoderComponent& component = components_[id];
    const uint8_t sampling = ReadByte();
    component.h = sampling >> 4;
    component.v = sampling & 0x0F;
    if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4) throw EJpegValueOutOfRange();
    const uint8_t selector = ReadByte();
    if (selector >= 4) throw EJpegBadData();
    // Points at the table's slot, which may still be empty here. ReadScanHeader checks that it is
    // defined, so the table may come between frame and scan.
    component.quantTable = &quantTables_[selector];
    maximumH_ = std::max(maximumH_, component.h);
    maximumV_ = std::max(maximumV_, component.v);
    if (verbose)
      std::cout << "  component " << int{id} << " sampling " << component.h << 'x' << component.v
                << " table " << int{selector} << '\n';
  }
  // The planes of all components must line up sample for sample after replication.
  for (unsigned i = 0; i < count; ++i) {
    const JpegDecoderComponent& component = components_[frameOrder_[i]];
    // Replication needs whole factors: a component sampled 2 times beside a maximum of 3 is
    // refused.
    if (maximumH_ % component.h != 0 || maximumV_ % component.v != 0) throw EJpegValueOutOfRange();
  }
  // Rounds up so that a partial MCU at the edge counts: 35 lines with a maximum vertical sampling
  // of 2 give (35 + 15) / 16 = 3 MCU rows.
  mcuRows_ = (frameHeight_ + 8 * maximumV_ - 1) / (8 * maximumV_);
  mcuColumns_ = (frameWidth_ + 8 * maximumH_ - 1) / (8 * maximumH_);
  const uint32_t rows = firstRowOnly ? 1 : height;
  if (count == 1) {
    bitmap_->Create(256, 8, width, rows);
    for (unsigned i = 0; i < 256; ++i) {
      uint8_t* entry = bitmap_->ColorMapEntry(i);
      entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
    }
  } else {
    bitmap_->Create(0, 24, width, rows);
  }
  frameSeen_ = 1;
}

// Called for each component of each scan, but sizes and buffers are made only the first time, so
// later scans add to what earlier ones left.
void JpegReader::PrepareComponent(JpegDecoderComponent& c, bool streaming) {
  if (c.horizontalFactor == 0) {
    c.verticalFactor = maximumV_ / c.v;
    c.horizontalFactor = maximumH_ / c.h;
    if (c.verticalFactor == 0 || c.horizontalFactor == 0) throw EJpegValueOutOfRange();
    // Block rows cover the picture alone, while stored rows are padded to whole MCUs. For 35 lines
    // and a maximum sampling of 2, a component with v = 2 has 5 block rows and 6 stored ones.
    c.blockRows = (frameHeight_ + 8 * c.verticalFactor - 1) / (8 * c.verticalFactor);
    c.blockColumns = (frameWidth_ + 8 * c.horizontalFactor - 1) / (8 * c.horizontalFactor);
    c.storedRows = mcuRows_ * c.v;
    c.storedColumns = mcuColumns_ * c.h;
  }
  const size_t blocks = size_t{c.storedRows} * c.storedColumns;
  if (progressive_) {
    if (!c.coefficients) {
      // Zeroed memory is required: refinement scans add to the old values and treat zero as not
      // yet coded, and blocks that no scan reaches must stay zero.
      c.coefficients.reset(static_cast<int16_t*>(platform::AllocateZeroedBlock(blocks * 64 * sizeof(int16_t))));
      if (!c.coefficients) throw std::bad_alloc();
    }
  } else if (!c.samples) {
    // A streamed scan needs just one MCU row in memory, which is v block rows when interleaved and
    // one for a lone component. Otherwise the whole component is kept until UpdateImage.
    c.bufferRows = !streaming ? c.storedRows : scanComponentCount_ > 1 ? c.v : 1;
    const size_t buffered = size_t{c.bufferRows} * c.storedColumns;
    c.samples.reset(new uint8_t[buffered * 64]);
    c.reached.reset(new uint8_t[buffered]());
  }
}

void JpegReader::ReadScanHeader() {
  if (!frameSeen_) throw EJpegBadData();
  const unsigned length = ReadWord();
  const unsigned ns = ReadByte();
  if (ns < 1 || ns > 3) throw EJpegBadData();
  scanComponentCount_ = ns;
  for (unsigned i = 0; i < ns; ++i) {
    const uint8_t id = ReadByte();
    JpegDecoderComponent& c = components_[id];
    // A zero sampling factor means that the frame never declared this identifier.
    if (c.h == 0) throw EJpegBadData();
    const uint8_t selectors = ReadByte();
    const unsigned dc = selectors >> 4, ac = selectors & 0x0F;
    if (dc > 3 || ac > 3) throw EJpegBadData();
    c.dcTable = &dcTables_[dc];
    c.acTable = &acTables_[ac];
    scanComponents_[i] = &c;
  }
  const unsigned ss = ReadByte();
  const unsigned se = ReadByte();
  const uint8_t approximation = ReadByte();
  const unsigned ah = approximation >> 4, al = approximation & 0x0F;
  if (verbose)
    std::cout << "SOS length " << length << " components " << ns << " Ss " << ss << " Se " << se << " Ah " << ah
              << " Al " << al << '\n';
  // Spectral limits outside the block, or successive approximation beyond what 16-bit coefficients hold.
  if (ss > se || se > 63 || ah > 13 || al > 13) throw EJpegBadData();
  if (!progressive_ && (ss != 0 || se != 63)) throw EJpegBadData();
  // In a sequential frame a scan that codes every component (the usual single scan) goes to the bitmap
  // MCU row by MCU row; nothing may be coded after it.
  bool streaming = false;
  if (!progressive_) {
    if (streamed_) throw EJpegBadData();
    if (scansDone_ == 0 && ns == componentCount_ && (ns > 1 || componentCount_ == 1)) {
      streaming = true;
      // Equal counts are not enough, because a scan may name a component twice: 1, 1, 2 has three
      // entries but leaves component 3 out, and such a scan is not streamed.
      for (unsigned f = 0; f < componentCount_; ++f)
        streaming = streaming && std::find(scanComponents_.begin(), scanComponents_.begin() + ns,
                                           &components_[frameOrder_[f]]) != scanComponents_.begin() + ns;
    }
  }
  for (unsigned i = 0; i < ns; ++i) {
    JpegDecoderComponent& c = *scanComponents_[i];
    if (!c.quantTable->defined) throw EJpegError();
    // A progressive scan codes either DC or AC values, so it may arrive before the other kind of
    // table is defined.
    const bool needDc = !progressive_ || ss == 0;
    const bool needAc = !progressive_ || ss > 0;
    if (needDc && !c.dcTable->defined) throw EJpegFatal();
    if (needAc && !c.acTable->defined) throw EJpegError();
    PrepareComponent(c, streaming);
  }
  ++scansDone_;
  // Set only after the buffers of all the scan's components exist; UpdateImage takes a true value
  // to mean that rows went through them.
  streamed_ = streaming;
  DecodeScan(ss, se, ah, al);
  Progress(static_cast<int>(100 * (scansDone_ + 1) / (scanCount_ + 1)));
}

void JpegReader::ReadRestartMarker() {
  // Whole bytes left unread before the marker are data the scan did not account for.
  if (bitCount_ - padBits_ >= 8) throw EJpegBadData();
  uint8_t b = ReadByte();
  if (b != 0xFF) throw EJpegBadData();
  while (b == 0xFF) b = ReadByte();
  if (b < 0xD0 || b > 0xD7) throw EJpegBadData();
  // Restart codes run from 0xD0 to 0xD7 and start over, so a marker out of turn shows lost or
  // repeated data.
  if ((b & 7) != nextRestart_) throw EJpegBadData();
  nextRestart_ = (nextRestart_ + 1) & 7;
}

// Walks the blocks of one scan in coded order, by MCU when interleaved and by the component's own
// blocks otherwise. Predictions and end-of-band runs start from zero here and again after each
// restart marker, because neither carries over.
void JpegReader::DecodeScan(unsigned ss, unsigned se, unsigned ah, unsigned al) {
  nextRestart_ = 0;
  for (unsigned i = 0; i < scanComponentCount_; ++i) {
    scanComponents_[i]->dcPrediction = 0;
    scanComponents_[i]->eobRun = 0;
  }
  ResetBits();
  const bool acScan = progressive_ && ss > 0;
  const bool interleaved = scanComponentCount_ > 1 && !acScan;
  // A scan of one component codes just the blocks that cover the picture, without the padding
  // blocks of an interleaved scan, so the two kinds have different limits.
  const unsigned rows = interleaved ? mcuRows_ : scanComponents_[0]->blockRows;
  const unsigned columns = interleaved ? mcuColumns_ : scanComponents_[0]->blockColumns;
  unsigned sinceRestart = 0;
  alignas(16) int16_t block[64];

  // `bufferRow` is the block row's place in the component's sample buffer (row % bufferRows), known to the
  // loops below without a division.
  auto decodeBlock = [&](JpegDecoderComponent& c, uint32_t row, uint32_t column, uint32_t bufferRow) {
    if (!progressive_) {
      std::memset(block, 0, sizeof block);
      DecodeSequentialBlock(c, block);
      InverseDct(c.BlockSamples(bufferRow, column), static_cast<ptrdiff_t>(c.SampleStride()), block,
                 *c.quantTable);
      c.reached[size_t{bufferRow} * c.storedColumns + column] = 1;
    } else {
      int16_t* coefficients = c.coefficients.get() + (size_t{row} * c.storedColumns + column) * 64;
      if (ss == 0) {
        if (ah == 0) {
          if (se != 0) throw EJpegBadData();
          DecodeDcFirst(c, coefficients, al);
        } else {
          DecodeDcRefine(coefficients, al);
        }
      } else if (ah == 0) {
        DecodeAcFirst(c, coefficients, ss, se, al);
      } else {
        DecodeAcRefine(c, coefficients, ss, se, al);
      }
    }
    // Raised after the block has been decoded, so a row whose first block fails does not count.
    // UpdateImage derives the number of rows to show from it.
    c.rowsDecoded = std::max(c.rowsDecoded, row + 1);
    // A decoded block gives the picture its first rows.
    if (firstRowOnly) {
      rowsStored_ = 1;
      throw EJpegError();
    }
  };

  rowLines_ = interleaved ? 8 * maximumV_ : 8;
  Plane planes[3] = {};
  for (unsigned row = 0; row < rows; ++row) {
    // scansDone_ already includes this scan: with one scan in the file, its first row reports 50
    // and its middle 75.
    Progress(static_cast<int>((100 * row / rows + 100 * scansDone_) / (scanCount_ + 1)));
    if (streamed_) {
      bufferRow_ = row;
      bufferPending_ = true;
      for (unsigned i = 0; i < scanComponentCount_; ++i) {
        JpegDecoderComponent& c = *scanComponents_[i];
        // The same buffers serve every MCU row. Without clearing the marks, a row cut short by an
        // error would show samples of the row above as its own.
        std::memset(c.reached.get(), 0, size_t{c.bufferRows} * c.storedColumns);
      }
    }
    for (unsigned column = 0; column < columns; ++column) {
      if (restartInterval_ != 0) {
        // Tested before an MCU rather than after it, so no marker is expected behind the last one.
        // With an interval of 4, the first marker is read ahead of the fifth MCU.
        if (sinceRestart == restartInterval_) {
          for (unsigned i = 0; i < scanComponentCount_; ++i) {
            scanComponents_[i]->dcPrediction = 0;
            scanComponents_[i]->eobRun = 0;
          }
          ReadRestartMarker();
          sinceRestart = 0;
        }
        ++sinceRestart;
      }
      // A streamed scan's buffers hold one MCU row; the others hold every stored row.
      if (!interleaved) {
        decodeBlock(*scanComponents_[0], row, column, streamed_ ? 0 : row);
        continue;
      }
      for (unsigned i = 0; i < scanComponentCount_; ++i) {
        JpegDecoderComponent& c = *scanComponents_[i];
        for (uint32_t y = 0; y < c.v; ++y)
          for (uint32_t x = 0; x < c.h; ++x)
            decodeBlock(c, row * c.v + y, column * c.h + x, streamed_ ? y : row * c.v + y);
      }
    }
    if (streamed_) {
      for (unsigned f = 0; f < componentCount_; ++f) {
        const JpegDecoderComponent& c = components_[frameOrder_[f]];
        // The line number tells ConvertRows where in the component this one-row buffer begins: for
        // row 3 with v = 2 it is 3 * 2 * 8 = 48.
        planes[f] = PlaneOf(c, row * c.bufferRows * 8);
      }
      const uint32_t end = std::min(frameHeight_, (row + 1) * rowLines_);
      ConvertRows(row * rowLines_, end, planes);
      streamedRows_ = end;
      bufferPending_ = false;
    }
  }
}

// The entropy decoder's bit buffer held in locals, which the compiler keeps in registers, for the length of
// one block. `window` holds the unread bits of the reader's buffer at its top, so that a look-up needs one
// shift and consuming bits another; the reader's count is brought up to date around the calls that refill
// the buffer or search for long codes, and when the block is done (its buffer only changes in a refill).
struct JpegReader::RegisterBits {
  JpegReader& reader;
  uint64_t window = 0;
  int count = 0;
  int pad = 0;

  explicit RegisterBits(JpegReader& r) : reader(r) { Load(); }
  // Runs on an exception too, so the reader's count matches what was consumed when an error leaves
  // the block.
  ~RegisterBits() { Store(); }
  RegisterBits(const RegisterBits&) = delete;
  RegisterBits& operator=(const RegisterBits&) = delete;

  // The count alone is written back: consuming bits never changes the reader's buffer, only how
  // many of its low bits are still unread.
  void Store() { reader.bitCount_ = count; }
  void Load() {
    count = reader.bitCount_;
    pad = reader.padBits_;
    // With no bits held the shift would be by 64, which C++ leaves undefined, hence the separate
    // case.
    window = count == 0 ? 0 : reader.bits_ << (64 - count);
  }
  void Refill() {
    Store();
    reader.EnsureBits();
    Load();
  }
  // The next kLookBits bits; at least 32 bits are buffered after Refill (zeros past the data).
  uint32_t Look() {
    if (count < 32) [[unlikely]]
      Refill();
    return static_cast<uint32_t>(window >> (64 - JpegHuffmanDecoder::kLookBits));
  }
  void Skip(int n) {
    window <<= n;
    count -= n;
    // Fewer bits left than were padded means that a code used supplied zeros, so the data ended
    // too early. With 20 bits held and 16 of them padding, taking 5 throws.
    if (count < pad) throw EJpegBadData();
  }
  // The next n bits (1..16).
  uint32_t Get(int n) {
    if (count < n) [[unlikely]]
      Refill();
    const uint32_t v = static_cast<uint32_t>(window >> (64 - n));
    Skip(n);
    return v;
  }
  int Symbol(const JpegHuffmanDecoder& table) {
    const uint16_t entry = table.lookahead[Look()];
    if (entry != 0) [[likely]] {
      Skip(entry >> 8);
      return entry & 0xFF;
    }
    // DecodeSlow works on the reader's own count and changes it, so the locals are written out
    // before the call and loaded again after it.
    Store();
    const int symbol = reader.DecodeSlow(table);
    Load();
    return symbol;
  }
  // A DC difference: its size symbol and value bits.
  int32_t Difference(const JpegHuffmanDecoder& table) {
    const int s = Symbol(table);
    if (s > 16) throw EJpegBadData();
    return s == 0 ? 0 : Extend(Get(s), s);
  }
};

// Writes only the coefficients that are coded, so the caller must pass a zeroed block.
void JpegReader::DecodeSequentialBlock(JpegDecoderComponent& c, int16_t coefficients[64]) {
  RegisterBits in(*this);
  c.dcPrediction = WrappingAdd(c.dcPrediction, in.Difference(*c.dcTable));
  coefficients[0] = static_cast<int16_t>(c.dcPrediction);
  const JpegHuffmanDecoder& ac = *c.acTable;
  for (int k = 1; k < 64; ++k) {
    const int32_t fast = ac.fastAc[in.Look()];
    if (fast != 0) [[likely]] {
      // A short code and its value bits in one look-up.
      k += (fast >> 8) & 15;
      // The run comes from the file, so the index is checked before it reaches the order table.
      if (k > 63) throw EJpegFatal();
      in.Skip(fast & 0xFF);
      coefficients[kJpegNaturalOrder[k]] = static_cast<int16_t>(fast >> 16);
      continue;
    }
    const int rs = in.Symbol(ac);
    const int r = rs >> 4, size = rs & 15;
    if (size != 0) {
      k += r;
      if (k > 63) throw EJpegFatal();
      coefficients[kJpegNaturalOrder[k]] = static_cast<int16_t>(Extend(in.Get(size), size));
    } else {
      // Size 0 ends the block unless the run is 15, which stands for 16 zeros: 15 are added here
      // and the loop adds the last.
      if (r != 15) break;
      k += 15;
    }
  }
}

void JpegReader::DecodeDcFirst(JpegDecoderComponent& c, int16_t* block, unsigned al) {
  RegisterBits in(*this);
  c.dcPrediction = WrappingAdd(c.dcPrediction, in.Difference(*c.dcTable));
  // The shift applies to the stored value alone; the prediction stays unshifted for the next
  // difference. A prediction of 5 with al = 1 stores 10.
  block[0] = static_cast<int16_t>(static_cast<uint32_t>(c.dcPrediction) << al);
}

void JpegReader::DecodeDcRefine(int16_t* block, unsigned al) {
  if (GetBits(1)) block[0] = static_cast<int16_t>(block[0] | (1 << al));
}

void JpegReader::DecodeAcFirst(JpegDecoderComponent& c, int16_t* block, unsigned ss, unsigned se, unsigned al) {
  // This block lies inside an end-of-band run begun earlier, so no bits belong to it.
  if (c.eobRun > 0) {
    --c.eobRun;
    return;
  }
  RegisterBits in(*this);
  const JpegHuffmanDecoder& ac = *c.acTable;
  for (unsigned k = ss; k <= se;) {
    const int rs = in.Symbol(ac);
    const unsigned r = static_cast<unsigned>(rs) >> 4;
    const int s = rs & 15;
    if (s != 0) {
      if (k + r > 63) throw EJpegBadData();
      k += r;
      block[kJpegNaturalOrder[k]] = static_cast<int16_t>(static_cast<uint32_t>(Extend(in.Get(s), s)) << al);
      ++k;
    } else if (r == 15) {
      k += 16;
    } else {
      // The run covers 2^r blocks plus the value of r extra bits, this one included. For r = 3 and
      // extra bits 5, 7 + 5 = 12 further blocks are empty.
      c.eobRun = (1u << r) - 1;
      if (r != 0) c.eobRun += in.Get(static_cast<int>(r));
      break;
    }
  }
}

void JpegReader::DecodeAcRefine(JpegDecoderComponent& c, int16_t* block, unsigned ss, unsigned se,
                                unsigned al) {
  const int p1 = 1 << al;
  const int m1 = -p1;
  RegisterBits in(*this);
  // A correction bit moves a coefficient that lacks this bit one step away from zero; computed without a
  // branch, since the bits follow no pattern.
  auto refine = [&](int16_t& coefficient) {
    const int bit = static_cast<int>(in.Get(1));
    // The negated condition is a mask of all ones or zero, so the step is kept or becomes 0. With
    // al = 1, -4 and a set bit give -6, while -6 already has the bit and stays.
    const int step = (coefficient >= 0 ? p1 : m1) & -(bit & static_cast<int>((coefficient & p1) == 0));
    coefficient = static_cast<int16_t>(coefficient + step);
  };
  unsigned k = ss;
  if (c.eobRun == 0) {
    const JpegHuffmanDecoder& ac = *c.acTable;
    for (; k <= se; ++k) {
      const int rs = in.Symbol(ac);
      int r = rs >> 4;
      const int s = rs & 15;
      int value = 0;
      if (s != 0) {
        if (s != 1) throw EJpegBadData();
        // The sign bit comes before the correction bits of the coefficients passed over, so it
        // must be read before the loop below.
        value = in.Get(1) ? p1 : m1;
      } else if (r != 15) {
        // Not reduced by one as in DecodeAcFirst: the rest of this block is still refined below,
        // and the run is counted down there.
        c.eobRun = 1u << r;
        if (r != 0) c.eobRun += in.Get(r);
        break;
      }
      // Skip r coefficients that are still zero, refining the non-zero ones passed on the way.
      for (;;) {
        if (k > se) throw EJpegBadData();
        int16_t& coefficient = block[kJpegNaturalOrder[k]];
        if (coefficient != 0) {
          refine(coefficient);
        } else {
          if (r == 0) break;
          --r;
        }
        ++k;
      }
      // Still 0 after a run of 15: the loop then stopped at the sixteenth zero coefficient, which
      // stays zero and is passed by the outer loop.
      if (value != 0) block[kJpegNaturalOrder[k]] = static_cast<int16_t>(value);
    }
  }
  if (c.eobRun > 0) {
    // Inside an end-of-band run no new coefficients appear, but those already non-zero still have
    // a correction bit each.
    for (; k <= se; ++k) {
      int16_t& coefficient = block[kJpegNaturalOrder[k]];
      if (coefficient != 0) refine(coefficient);
    }
    --c.eobRun;
  }
}

// ---- Pixels ----

JpegReader::Plane JpegReader::PlaneOf(const JpegDecoderComponent& c, uint32_t firstLine) const {
  return Plane{c.samples.get(), c.SampleStride(), c.horizontalFactor, c.verticalFactor, firstLine};
}

// Gives blocks that were never decoded the mid value 128, since the sample buffer is allocated
// without being cleared.
void JpegReader::FillUnreached(JpegDecoderComponent& c) {
  for (uint32_t row = 0; row < c.bufferRows; ++row)
    for (uint32_t column = 0; column < c.storedColumns; ++column) {
      if (c.reached[size_t{row} * c.storedColumns + column]) continue;
      uint8_t* dst = c.BlockSamples(row, column);
      for (int y = 0; y < 8; ++y) std::memset(dst + y * c.SampleStride(), 128, 8);
    }
}

void JpegReader::UpdateImage() {
  if (bitmap_ == nullptr) throw EJpegError();
  if (!frameSeen_) return;
  for (unsigned f = 0; f < componentCount_; ++f) {
    const JpegDecoderComponent& c = components_[frameOrder_[f]];
    // Block rows become picture lines: 3 rows at a vertical factor of 2 reach 48 lines, cut to the
    // frame's height. The factor is still 0 for a component that no scan prepared, so 1 stands in
    // for it.
    const uint64_t rows = uint64_t{c.rowsDecoded} * 8 * std::max(c.verticalFactor, 1u);
    rowsStored_ = std::max(rowsStored_, static_cast<uint32_t>(std::min<uint64_t>(rows, frameHeight_)));
  }
  // With nothing decoded there is no picture to show: the bitmap keeps its untouched zero pages, so that a
  // cut file claiming a huge picture fails without paying for it.
  if (rowsStored_ == 0) return;
  // Rows of 128 stand in for a component that no scan reached.
  if (!flat_) {
    flat_.reset(new uint8_t[size_t{mcuColumns_} * maximumH_ * 8]);
    std::memset(flat_.get(), 128, size_t{mcuColumns_} * maximumH_ * 8);
  }
  // A stride of 0 makes every line read the same row, so one row of 128 serves as a whole plane.
  const Plane flat{flat_.get(), 0, 1, 1, 0};
  Plane planes[3] = {flat, flat, flat};

  if (streamed_) {
    if (bufferPending_) {
      // An error interrupted this MCU row before it was converted. Its missing blocks are filled
      // first, and only this row is then turned into pixels, as the earlier ones are already in
      // the bitmap.
      for (unsigned f = 0; f < componentCount_; ++f) {
        JpegDecoderComponent& c = components_[frameOrder_[f]];
        FillUnreached(c);
        planes[f] = PlaneOf(c, bufferRow_ * c.bufferRows * 8);
      }
      const uint32_t end = std::min(frameHeight_, (bufferRow_ + 1) * rowLines_);
      ConvertRows(streamedRows_, end, planes);
      streamedRows_ = end;
      bufferPending_ = false;
      planes[0] = planes[1] = planes[2] = flat;
    }
    FillUndecodedRows(streamedRows_);
    streamedRows_ = frameHeight_;
    return;
  }

  if (progressive_) {
    // The coefficients become samples one MCU row at a time, in buffers of one MCU row per component that
    // are turned into pixels before the next row.
    for (unsigned f = 0; f < componentCount_; ++f) {
      JpegDecoderComponent& c = components_[frameOrder_[f]];
      if (c.coefficients && !c.samples) {
        c.bufferRows = c.v;
        c.samples.reset(new uint8_t[size_t{c.v} * c.storedColumns * 64]);
      }
    }
    const uint32_t rowLines = 8 * maximumV_;
    // Rounded up to whole MCU rows, because the loop transforms and converts one MCU row at a
    // time.
    const uint32_t decodedRows = (rowsStored_ + rowLines - 1) / rowLines;
    for (uint32_t row = 0; row < decodedRows; ++row) {
      for (unsigned f = 0; f < componentCount_; ++f) {
        JpegDecoderComponent& c = components_[frameOrder_[f]];
        // A component without coefficients was in no scan and keeps its flat plane.
        if (!c.coefficients) continue;
        for (uint32_t blockRow = row * c.v; blockRow < (row + 1) * c.v; ++blockRow)
          for (uint32_t column = 0; column < c.storedColumns; ++column)
            InverseDct(c.BlockSamples(blockRow, column), static_cast<ptrdiff_t>(c.SampleStride()),
                       c.coefficients.get() + (size_t{blockRow} * c.storedColumns + column) * 64, *c.quantTable);
        planes[f] = PlaneOf(c, row * c.bufferRows * 8);
      }
      ConvertRows(row * rowLines, std::min(frameHeight_, (row + 1) * rowLines), planes);
    }
    FillUndecodedRows(std::min(frameHeight_, decodedRows * rowLines));
    return;
  }
  for (unsigned f = 0; f < componentCount_; ++f) {
    JpegDecoderComponent& c = components_[frameOrder_[f]];
    if (c.samples && c.bufferRows == c.storedRows) {
      // A one-row buffer made for a streamed scan whose header then failed holds nothing yet, and is too
      // short to be read as the whole component.
      FillUnreached(c);
      planes[f] = PlaneOf(c, 0);
    }
  }
  ConvertRows(0, rowsStored_, planes);
  FillUndecodedRows(rowsStored_);
}

void JpegReader::FillUndecodedRows(uint32_t first) {
  // No component reached these rows: every sample is the mid-grey 128, and so is every channel of their
  // pixels (grey, or Y 128 with Cb and Cr 128).
  const size_t bytes = size_t{frameWidth_} * (componentCount_ == 1 ? 1 : 3);
  for (uint32_t y = first; y < frameHeight_; ++y) std::memset(bitmap_->Row(y), 128, bytes);
}

void JpegReader::ConvertRows(uint32_t first, uint32_t end, const Plane* planes) {
  uint8_t* pixels = bitmap_->Pixels();
  const size_t stride = bitmap_->Stride();
  const uint32_t w = frameWidth_, h = frameHeight_;
  auto line = [](const Plane& p, uint32_t y) {
    return p.samples + size_t{y / p.vf - p.firstLine} * p.stride;
  };
  if (componentCount_ == 1) {
    for (uint32_t y = first; y < end; ++y) std::memcpy(pixels + size_t{h - 1 - y} * stride, line(planes[0], y), w);
    return;
  }
  const Plane& py = planes[0];
  const Plane& pb = planes[1];
  const Plane& pr = planes[2];
  for (uint32_t y = first; y < end; ++y) {
    uint8_t* dst = pixels + size_t{h - 1 - y} * stride;
    const uint8_t* yl = line(py, y);
    const uint8_t* bl = line(pb, y);
    const uint8_t* rl = line(pr, y);
    // The line converter takes one factor for both chroma planes and full-width luma; other
    // samplings go through the loop below.
    if (py.hf == 1 && pb.hf == pr.hf) {
      JpegConvertLine(dst, yl, bl, rl, w, pb.hf);
      continue;
    }
    for (uint32_t x = 0; x < w; ++x) {
      // Dividing the column repeats samples: at a factor of 2, columns 4 and 5 both read sample 2.
      const int luma = yl[x / py.hf], cb = bl[x / pb.hf], cr = rl[x / pr.hf];
      dst[3 * x] = YCbCrToBlue(luma, cb, cr);
      dst[3 * x + 1] = YCbCrToGreen(luma, cb, cr);
      dst[3 * x + 2] = YCbCrToRed(luma, cb, cr);
    }
  }
}
