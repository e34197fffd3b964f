// Helpers shared by the codec tests: running the outside tools, small files, reference pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/codec_bitmap.h"

namespace codec_tests {

// Runs a shell command; a failure (a missing tool included) fails the calling test with the command's output.
inline ::testing::AssertionResult Tool(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe)
    return ::testing::AssertionFailure() << "cannot run: " << command;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
    output.append(buffer, n);
  const int status = pclose(pipe);
  if (status != 0)
    return ::testing::AssertionFailure() << "command failed (" << status << "): " << command << "\n" << output;
  return ::testing::AssertionSuccess();
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A binary PGM (channels 1) or PPM (channels 3) of samples up to maxval (16-bit samples big-endian).
inline void WriteNetpbm(const std::string& path, int width, int height, int channels, int maxval,
                        const std::vector<uint16_t>& samples) {
  std::string header = std::string(channels == 1 ? "P5" : "P6") + "\n" + std::to_string(width) + " " +
                       std::to_string(height) + "\n" + std::to_string(maxval) + "\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  for (uint16_t s : samples) {
    if (maxval > 255)
      bytes.push_back(uint8_t(s >> 8));
    bytes.push_back(uint8_t(s));
  }
  WriteBytes(path, bytes);
}

// Writes a colour test picture (two ramps and a product pattern) as source.ppm in the folder; answers its
// path quoted for the shell.
inline std::string WriteTestPicture(const std::string& folder, int width, int height) {
  std::vector<uint16_t> samples;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      samples.insert(samples.end(), {uint16_t(x * 5 % 256), uint16_t(y * 8 % 256), uint16_t((x * y) % 256)});
  const std::string path = folder + "/source.ppm";
  WriteNetpbm(path, width, height, 3, 255, samples);
  return "'" + path + "'";
}

// The picture as ImageMagick reads it: 16-bit red, green, blue, alpha per pixel.
inline std::vector<uint16_t> ReferenceRgba16(const std::string& file, const std::string& folder) {
  const std::string raw = folder + "/reference.rgba";
  EXPECT_TRUE(Tool("convert '" + file + "' -depth 16 -endian MSB RGBA:'" + raw + "'"));
  const std::vector<uint8_t> bytes = ReadBytes(raw);
  std::vector<uint16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  return samples;
}

// Counts the pixels whose colour differs from the reference (its high bytes, alpha composited over black).
inline int CountMismatches(const CodecBitmap& bitmap, const std::vector<uint16_t>& reference) {
  if (reference.size() != size_t(bitmap.Width()) * bitmap.Height() * 4)
    return -1;
  int mismatches = 0;
  for (uint32_t y = 0; y < bitmap.Height(); ++y)
    for (uint32_t x = 0; x < bitmap.Width(); ++x) {
      const uint16_t* p = &reference[(size_t(y) * bitmap.Width() + x) * 4];
      const unsigned alpha = p[3] >> 8;
      uint8_t r, g, b;
      bitmap.GetPixel(y, x, r, g, b);
      if (r != (p[0] >> 8) * alpha / 255 || g != (p[1] >> 8) * alpha / 255 || b != (p[2] >> 8) * alpha / 255)
        ++mismatches;
    }
  return mismatches;
}

}  // namespace codec_tests
