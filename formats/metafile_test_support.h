// Shared by the metafile tests and benchmarks: writers of Windows metafiles and enhanced metafiles, record by
// record.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/byte_order.h"

namespace metafile_test {

inline std::string Word(int value) {
  uint8_t b[2];
  WriteLe16(b, static_cast<uint16_t>(value));
  return std::string(reinterpret_cast<char*>(b), 2);
}
inline std::string Dword(uint32_t value) {
  uint8_t b[4];
  WriteLe32(b, value);
  return std::string(reinterpret_cast<char*>(b), 4);
}

// Builds the records of a Windows metafile.
class CWmfWriter {
 public:
  CWmfWriter& Record(int function, const std::vector<int>& words) {
    largest_ = std::max(largest_, static_cast<uint32_t>(3 + words.size()));
    records_ += Dword(static_cast<uint32_t>(3 + words.size())) + Word(function);
    for (int w : words) records_ += Word(w);
    return *this;
  }
  // A record whose parameters are bytes, padded to a whole word.
  CWmfWriter& Bytes(int function, std::string bytes) {
    if (bytes.size() % 2) bytes += '\0';
    largest_ = std::max(largest_, static_cast<uint32_t>(3 + bytes.size() / 2));
    records_ += Dword(static_cast<uint32_t>(3 + bytes.size() / 2)) + Word(function) + bytes;
    return *this;
  }
  // A font record: height, width, escapement, orientation, weight, italic and the other bytes, the face name.
  CWmfWriter& Font(int height, int escapement, int weight, const std::string& face) {
    std::string bytes =
        Word(height) + Word(0) + Word(escapement) + Word(escapement) + Word(weight) + std::string(8, '\0');
    return Bytes(0x02FB, bytes + face + std::string(32 - face.size(), '\0'));
  }
  CWmfWriter& TextOut(int x, int y, const std::string& text) {
    std::string bytes = Word(static_cast<int>(text.size())) + text;
    if (bytes.size() % 2) bytes += '\0';
    return Bytes(0x0521, bytes + Word(y) + Word(x));
  }
  CWmfWriter& Pen(int style, int width, uint32_t colour) {
    return Record(0x02FA, {style, width, 0, static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16)});
  }
  CWmfWriter& Brush(int style, uint32_t colour, int hatch = 0) {
    return Record(0x02FC, {style, static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16), hatch});
  }
  CWmfWriter& Points(int function, const std::vector<std::pair<int, int>>& points) {
    std::vector<int> words{static_cast<int>(points.size())};
    for (auto [x, y] : points) words.push_back(x), words.push_back(y);
    return Record(function, words);
  }
  // A region object of the rectangles (left, top, right, bottom), one scan each.
  CWmfWriter& Region(const std::vector<std::array<int, 4>>& rectangles) {
    std::vector<int> words{0, 6, 0, 0, 0, static_cast<int>(rectangles.size()), 2, 0, 0, 0, 0};
    for (const auto& [left, top, right, bottom] : rectangles)
      words.insert(words.end(), {2, top, bottom, left, right, 2});
    return Record(0x06FF, words);
  }
  // The plain file: header, records and the end record.
  std::string Plain() const {
    const std::string body = records_ + Dword(3) + Word(0);
    const uint32_t words = static_cast<uint32_t>((18 + body.size()) / 2);
    return Word(1) + Word(9) + Word(0x300) + Dword(words) + Word(8) + Dword(std::max<uint32_t>(largest_, 40)) + Word(0) +
           body;
  }
  // With a placeable header in front.
  std::string Placeable(int left, int top, int right, int bottom, int inch) const {
    std::string header =
        Dword(0x9AC6CDD7) + Word(0) + Word(left) + Word(top) + Word(right) + Word(bottom) + Word(inch) + Dword(0);
    uint16_t checksum = 0;
    for (int i = 0; i < 10; ++i) checksum ^= ReadLe16(reinterpret_cast<const uint8_t*>(header.data()) + 2 * i);
    return header + Word(checksum) + Plain();
  }

 private:
  std::string records_;
  uint32_t largest_ = 3;  // words of the largest record
};

// Builds an enhanced metafile: header record with the given bounds, then records, then the end record.
class CEmfWriter {
 public:
  CEmfWriter& Record(uint32_t type, const std::vector<int32_t>& fields) {
    std::string bytes;
    for (int32_t f : fields) bytes += Dword(static_cast<uint32_t>(f));
    return Raw(type, bytes);
  }
  // A record of any bytes, padded to a multiple of four.
  CEmfWriter& Raw(uint32_t type, std::string bytes) {
    bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
    records_ += Dword(type) + Dword(static_cast<uint32_t>(8 + bytes.size())) + bytes;
    ++count_;
    return *this;
  }
  std::string File(int left, int top, int right, int bottom) const {
    std::string header = Dword(1) + Dword(88) + Dword(left) + Dword(top) + Dword(right) + Dword(bottom);
    // The frame in hundredths of a millimetre for a 96-dpi reference device of 1920 x 1080 pixels.
    const double perPixel = 508.0 / 1920.0 * 100.0;
    header += Dword(static_cast<uint32_t>(left * perPixel)) + Dword(static_cast<uint32_t>(top * perPixel)) +
              Dword(static_cast<uint32_t>(right * perPixel)) + Dword(static_cast<uint32_t>(bottom * perPixel));
    const std::string end = Dword(14) + Dword(20) + Dword(0) + Dword(0) + Dword(20);
    header += Dword(0x464D4520) + Dword(0x10000) + Dword(static_cast<uint32_t>(88 + records_.size() + end.size())) +
              Dword(static_cast<uint32_t>(count_ + 2)) + Word(8) + Word(0) + Dword(0) + Dword(0) + Dword(0) +
              Dword(1920) + Dword(1080) + Dword(508) + Dword(286);
    return header + records_ + end;
  }

 private:
  std::string records_;
  int count_ = 0;
};

}  // namespace metafile_test
