/*
 * Turns a picture into a PNM file: magic line, comment, size, a maximum of 255 unless it is a
 * bitmap, then the rows from row 0 on. WritePnmFile checks its arguments and runs EncodePnm as the
 * callback of SaveEncodedFile. Raw rows are packed into one reused buffer, while plain rows go
 * through a CPlainSamples that lives for the whole picture, so its line count runs on from row to
 * row.
 */
#include "modules/alembic/pnm_writer.h"

#include <charconv>
#include <string>
#include <vector>

#include "engine/pixel_ops.h"
#include "formats/byte_reader.h"
#include "formats/codec_adapters.h"
#include "formats/pnm_reader.h"
#include "formats/reader_support.h"
#include "modules/alembic/stream_fields.h"
#include "picture/picture.h"

namespace {

constexpr int kBlackBelow = 128;
// A line feed goes before a plain token once the tokens of the line, counted with two more characters
// each, reach this.
constexpr int kPlainLineLimit = 69;

// The division drops the remainder: a channel sum of 383 gives 127 and is black, 384 gives 128 and
// is white.
bool IsBlack(const uint8_t* bgr) { return (bgr[0] + bgr[1] + bgr[2]) / 3 < kBlackBelow; }

const char* Magic(int format, bool binary) {
  switch (format) {
    case kPnmBitmap: return binary ? "P4\n" : "P1\n";
    case kPnmGraymap: return binary ? "P5\n" : "P2\n";
    default: return binary ? "P6\n" : "P3\n";
  }
}

// Plain samples: each token followed by a blank, lines broken before a token as the running count asks.
class CPlainSamples {
 public:
  void Add(int value) {
    // Four characters are enough because the samples passed in are 0, 1 or a byte of at most 255.
    char digits[4];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const int length = static_cast<int>(end - digits);
    // The count adds one more than the digit and blank really written. Three-digit samples add 5
    // each: 13 make 65, the 14th makes 70 and goes to a new line.
    lineCount_ += length + 2;
    if (lineCount_ >= kPlainLineLimit) {
      text_ += '\n';
      // The token that opens the new line is not counted, so with equal tokens later lines hold
      // one more than the first.
      lineCount_ = 0;
    }
    text_.append(digits, end);
    text_ += ' ';
  }
  // Hands the text gathered so far to the stream.
  void Flush(CStream& out) {
    PutBytes(out, text_.data(), text_.size());
    text_.clear();
  }

 private:
  std::string text_;
  int lineCount_ = 0;
};

void PutRawRow(CStream& out, int format, const uint8_t* row, int width, std::vector<uint8_t>& buffer) {
  buffer.clear();
  if (format == kPnmBitmap) {
    // Starting from zeroed bytes leaves the padding bits 0: a width of 10 takes 2 bytes, and pixel
    // 9 sets 0x40 in the second.
    buffer.assign((width + 7) / 8, 0);
    for (int x = 0; x < width; ++x)
      if (IsBlack(row + 3 * x)) buffer[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  } else if (format == kPnmGraymap) {
    // Rows hold blue, green, red; one channel is enough here because EncodePnm has already made
    // the picture grey.
    for (int x = 0; x < width; ++x) buffer.push_back(row[3 * x + 2]);
  } else {
    for (int x = 0; x < width; ++x) buffer.insert(buffer.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  PutBytes(out, buffer.data(), buffer.size());
}

void AddPlainRow(CPlainSamples& samples, int format, const uint8_t* row, int width) {
  for (int x = 0; x < width; ++x, row += 3) {
    if (format == kPnmBitmap) {
      samples.Add(IsBlack(row) ? 1 : 0);
    } else if (format == kPnmGraymap) {
      samples.Add(row[2]);
    } else {
      samples.Add(row[2]);
      samples.Add(row[1]);
      samples.Add(row[0]);
    }
  }
}

int EncodePnm(CStream& out, int format, CPicture* picture, bool binary, ProgressOps* progress) {
  // This must come before the rows are written, since both row writers copy just the red byte of a
  // graymap pixel.
  if (format == kPnmGraymap) MakeGrayPicture(picture);
  const int width = picture->GetWidth(), height = picture->GetHeight();
  PutText(out, Magic(format, binary));
  PutText(out, "# Created by Brelix Alembic for Orvex Ky\n");
  PutText(out, (std::to_string(width) + " " + std::to_string(height) + "\n").c_str());
  if (format != kPnmBitmap) PutText(out, "255\n");

  CPlainSamples samples;
  std::vector<uint8_t> buffer;
  ReportRange(progress, 0, height);
  for (int y = 0; y < height; ++y) {
    if (y % 10 == 0 && !ReportStep(progress, y)) return 0;
    if (binary) {
      PutRawRow(out, format, picture->GetRow(y), width, buffer);
    } else {
      AddPlainRow(samples, format, picture->GetRow(y), width);
      samples.Flush(out);
    }
  }
  return 1;
}

}  // namespace

int WritePnmFile(int format, const char* path, CPicture* picture, int binary, ProgressOps* progress) {
  // The range check has to stay ahead of Magic, which would label any other index a pixmap.
  if (picture == nullptr || !picture->HasPixels() || format < kPnmBitmap || format > kPnmPixmap) return 0;
  return ReadWithoutThrowing([&] {
    return SaveEncodedFile(path, [&](CStream& out) { return EncodePnm(out, format, picture, binary, progress); });
  });
}
