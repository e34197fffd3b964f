// Shared by the format tests: sample pictures made by ImageMagick and pixel comparison with its decoding.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/format_table.h"
#include "include/progress_ops.h"
#include "picture/byte_order.h"
#include "picture/picture.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace formats_test {

// A colourful source picture of the given size, made by ImageMagick, as PNG in the folder.
inline std::string MakeSource(const testsupport::TempFolder& folder, int width, int height) {
  std::string path = folder.File("source.png");
  EXPECT_EQ(testsupport::RunTool("convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                 " -seed 11 plasma:red-blue -depth 8 " + testsupport::ShellQuote(path)), 0);
  return path;
}

// Converts a file with ImageMagick: `convert source <options> target`.
inline std::string Convert(const testsupport::TempFolder& folder, const std::string& source,
                           const std::string& options, const std::string& target) {
  std::string path = folder.File(target.substr(target.find(':') + 1));
  EXPECT_EQ(testsupport::RunTool("convert " + testsupport::ShellQuote(source) + " " + options + " " +
                                 testsupport::ShellQuote(target.substr(0, target.find(':') + 1) + path)), 0);
  return path;
}

// Rewrites the words at 12 and 14 of a PCX file to hold the picture's size, as this suite's writer does, so
// that the reader takes a file of the standard layout.
inline void StoreSizeWords(const std::string& path) {
  std::string bytes = testsupport::ReadFileBytes(path);
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  WriteLe16(p + 12, static_cast<uint16_t>(ReadLe16(p + 8) - ReadLe16(p + 4) + 1));
  WriteLe16(p + 14, static_cast<uint16_t>(ReadLe16(p + 10) - ReadLe16(p + 6) + 1));
  testsupport::WriteFileBytes(path, bytes);
}

// The picture holds exactly the pixels ImageMagick decodes from the file.
inline void ExpectSamePixels(const CPicture& picture, const std::string& path) {
  testsupport::RgbImage expected = testsupport::DecodeWithImageMagick(path);
  ASSERT_EQ(picture.GetWidth(), expected.width) << path;
  ASSERT_EQ(picture.GetHeight(), expected.height) << path;
  int mismatches = 0;
  std::string first;
  for (int y = 0; y < expected.height; ++y) {
    const uint8_t* row = picture.GetRow(y);
    for (int x = 0; x < expected.width; ++x) {
      const uint8_t* rgb = expected.Pixel(x, y);
      const uint8_t* bgr = row + 3 * x;
      if (bgr[0] != rgb[2] || bgr[1] != rgb[1] || bgr[2] != rgb[0]) {
        if (mismatches++ == 0)
          first = "(" + std::to_string(x) + "," + std::to_string(y) + ") ours " + std::to_string(bgr[2]) + "," +
                  std::to_string(bgr[1]) + "," + std::to_string(bgr[0]) + " theirs " + std::to_string(rgb[0]) +
                  "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << path << ": first at " << first;
}

// Writes the bytes to `path` and opens them through the table row: with `levels` empty, load and probe refuse
// them; else both take them and the picture's blue, green and red bytes, rows top first, are `levels`.
inline void ExpectOpensWithLevels(const FormatEntry& entry, const std::string& path, const std::string& bytes,
                                  const std::string& levels) {
  SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 48)) + " of " + std::to_string(bytes.size()) + " bytes");
  testsupport::WriteFileBytes(path, bytes);
  CPicture picture;
  const int loaded = entry.load(path.c_str(), &picture, nullptr);
  EXPECT_EQ(entry.info(path.c_str(), nullptr, nullptr, nullptr, nullptr), loaded);
  ASSERT_EQ(loaded, levels.empty() ? 0 : 1);
  std::string pixels;
  for (int y = 0; y < picture.GetHeight(); ++y)
    pixels.append(reinterpret_cast<const char*>(picture.GetRow(y)), 3u * picture.GetWidth());
  EXPECT_EQ(testing::PrintToString(pixels), testing::PrintToString(levels));
}

// The picture's alpha plane holds what ImageMagick reads as the file's alpha.
inline void ExpectSameAlpha(const CPicture& picture, const std::string& path) {
  ASSERT_TRUE(picture.HasAlpha()) << path;
  std::vector<uint8_t> alpha = testsupport::AlphaWithImageMagick(path);
  ASSERT_EQ(alpha.size(), static_cast<size_t>(picture.GetWidth()) * picture.GetHeight());
  EXPECT_EQ(0, std::memcmp(alpha.data(), picture.GetAlphaPlane(), alpha.size())) << path;
}

// A progress table that asks to stop at its first step.
inline int StopAtOnce(int) { return 0; }
inline void IgnoreRange(int, int) {}
inline void IgnoreText(const char*, const char*) {}
inline ProgressOps kCancellingProgress = {IgnoreRange, StopAtOnce, IgnoreText};

}  // namespace formats_test
