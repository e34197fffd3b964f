// Shared by the writer tests: small source pictures, reading a written file back, and running the outside
// tools that judge the files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/format_test_support.h"
#include "picture/picture.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"

namespace alembic_test {

using formats_test::ExpectSamePixels;
using testsupport::ReadFileBytes;
using testsupport::ShellQuote;
using testsupport::TempFolder;

// A picture of 2^bits colours with that palette recorded: entry i is colour(i) given as red, green, blue;
// pixel (x, y) takes entry (3x + 5y + xy) mod 2^bits, so every entry is used.
template <class Colour>
void MakeIndexedPicture(CPicture& picture, int width, int height, int bits, Colour colour) {
  const int count = 1 << bits;
  ASSERT_TRUE(picture.Create(width, height));
  picture.SetPaletteSize(count);
  for (int i = 0; i < count; ++i) {
    const uint32_t rgb = colour(i);
    const uint8_t bgr[3] = {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)};
    picture.SetPaletteEntry(i, bgr);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::memcpy(picture.GetRow(y) + 3 * x, picture.GetPalette() + 3 * ((3 * x + 5 * y + x * y) % count), 3);
}

// A full-colour picture: testsupport's pattern.
inline void MakeColourPicture(CPicture& picture, int width, int height) {
  ASSERT_TRUE(testsupport::FillPattern(picture, width, height, false));
}

// Two pictures hold the same colours.
inline void ExpectSamePictures(const CPicture& expected, const CPicture& actual, const std::string& what) {
  ASSERT_EQ(expected.GetWidth(), actual.GetWidth()) << what;
  ASSERT_EQ(expected.GetHeight(), actual.GetHeight()) << what;
  int mismatches = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < expected.GetHeight(); ++y)
    for (int x = 0; x < expected.GetWidth(); ++x)
      if (std::memcmp(expected.GetRow(y) + 3 * x, actual.GetRow(y) + 3 * x, 3) != 0 && mismatches++ == 0)
        firstX = x, firstY = y;
  EXPECT_EQ(mismatches, 0) << what << ": first at (" << firstX << "," << firstY << ")";
}

// How many pixels of the picture are black.
inline int CountBlackPixels(const CPicture& picture) {
  int black = 0;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) black += picture.GetRow(y)[3 * x] == 0;
  return black;
}

// Runs a netpbm converter whose standard output is a netpbm image (`tool <options> file`) and keeps that
// output as a file in the folder, for ImageMagick to decode.
inline std::string RunNetpbmConverter(const TempFolder& folder, const std::string& tool, const std::string& path) {
  const std::string output = folder.File("netpbm-output.pnm");
  EXPECT_EQ(testsupport::RunTool(tool + " " + ShellQuote(path) + " > " + ShellQuote(output)), 0) << tool;
  return output;
}

// Decodes a picture file with Pillow (the Python imaging library) into RGB: ImageMagick 6 refuses indexed
// Photoshop files of one channel.
inline testsupport::RgbImage DecodeWithPillow(const std::string& path) {
  const std::string script =
      "import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('RGB'); "
      "sys.stdout.write('%d %d\\n' % im.size); sys.stdout.flush(); sys.stdout.buffer.write(im.tobytes())";
  const std::string output = testsupport::ToolOutput("/usr/bin/python3 -c " + ShellQuote(script) + " " + ShellQuote(path));
  testsupport::RgbImage image;
  const size_t lineEnd = output.find('\n');
  if (lineEnd == std::string::npos || std::sscanf(output.c_str(), "%d %d", &image.width, &image.height) != 2) {
    ADD_FAILURE() << "Pillow could not decode " << path;
    return image;
  }
  image.rgb.assign(output.begin() + lineEnd + 1, output.end());
  if (image.rgb.size() != 3u * image.width * image.height) ADD_FAILURE() << "Pillow decoded a short image: " << path;
  return image;
}

// The picture holds the colours of the decoded image.
inline void ExpectSamePixels(const CPicture& picture, const testsupport::RgbImage& image, const std::string& what) {
  ASSERT_EQ(picture.GetWidth(), image.width) << what;
  ASSERT_EQ(picture.GetHeight(), image.height) << what;
  int mismatches = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* rgb = image.Pixel(x, y);
      const uint8_t* bgr = picture.GetRow(y) + 3 * x;
      if ((bgr[0] != rgb[2] || bgr[1] != rgb[1] || bgr[2] != rgb[0]) && mismatches++ == 0) firstX = x, firstY = y;
    }
  EXPECT_EQ(mismatches, 0) << what << ": first at (" << firstX << "," << firstY << ")";
}

// The netpbm description of a file by pamfile, which fails on a damaged one.
inline std::string PamFileDescription(const std::string& path) {
  return testsupport::ToolOutput("pamfile " + ShellQuote(path));
}

// Writes a marker file at the path, to show that a failed save keeps it.
inline void PutPreviousFile(const std::string& path) { testsupport::WriteFileBytes(path, "previous contents"); }
inline void ExpectPreviousFile(const std::string& path) { EXPECT_EQ(ReadFileBytes(path), "previous contents"); }

// Progress tables: one that asks to stop at its first step, one that never does.
inline ProgressOps& StoppingProgress() { return formats_test::kCancellingProgress; }

}  // namespace alembic_test
