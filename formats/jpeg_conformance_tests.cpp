// The JPEG codec against libjpeg-turbo's tools: their files decode here like djpeg decodes them, and our
// files decode there cleanly and close to the source.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "formats/graphics_exceptions.h"
#include "formats/jpeg_test_support.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace jpeg_conformance_tests {

using jpegtest::Bytes;
using testsupport::ShellQuote;

namespace {

// Reads through the raw stream buffer, so bytes that look like whitespace survive. A file that
// can't be opened gives an empty result and no error at this point.
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream closes when the function returns, so a tool started next sees the complete file.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The largest error of a single colour sample, and the signal-to-noise ratio in decibels. When
// Compare gives up early the ratio stays 0, which fails a lower bound such as 40.
struct Difference {
  int maximum = 0;
  double psnr = 0;
};

// Compares a decoded bitmap (grey or BGR) with an RGB raster.
Difference Compare(const CodecBitmap& bitmap, const testsupport::RgbImage& image) {
  Difference d;
  // The loops below index both pictures by the raster's size, so unequal sizes have to stop here.
  if (image.width != static_cast<int>(bitmap.Width()) || image.height != static_cast<int>(bitmap.Height())) {
    ADD_FAILURE() << "sizes differ";
    return d;
  }
  double squares = 0;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = bitmap.Row(static_cast<uint32_t>(y));
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* rgb = image.Pixel(x, y);
      for (int c = 0; c < 3; ++c) {
        // A grey bitmap's single byte is held against all three raster channels. In a BGR row,
        // channel c sits at 2 - c: for x = 4, red (c = 0) is byte 14 and blue (c = 2) is byte 12.
        const int ours = bitmap.BitCount() == 8 ? row[x] : row[3 * x + 2 - c];
        const int e = ours - rgb[c];
        d.maximum = std::max(d.maximum, std::abs(e));
        squares += e * e;
      }
    }
  }
  const double mse = squares / (3.0 * image.width * image.height);
  // An exact match would divide by zero, so it counts as 99 dB. A mean squared error of 6.5025
  // gives 10 * log10(65025 / 6.5025) = 40 dB.
  d.psnr = mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
  return d;
}

class JpegConformanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = folder_.File("source.ppm");
    // Neither side is a multiple of 8 (75 = 9 * 8 + 3, 53 = 6 * 8 + 5), so the files have partly
    // filled blocks at the right and bottom edges. A failed ASSERT in SetUp keeps the test body
    // from running.
    ASSERT_EQ(0, testsupport::RunTool("convert -size 75x53 -seed 5 plasma:fractal -blur 0x1 " + ShellQuote(source_)));
  }

  // Decodes a file here and with djpeg (float transform, no smoothing) and compares the two.
  Difference DecodeBoth(const std::string& jpeg) {
    CodecBitmap ours;
    jpegtest::Decode(ReadBytes(jpeg), ours);
    const std::string reference = jpeg + ".pnm";
    // With -nosmooth djpeg repeats chroma samples, as JpegConvertLine does; its default
    // interpolation would differ at colour edges. ASSERT can't be used in a function that returns
    // a value.
    EXPECT_EQ(0, testsupport::RunTool("djpeg -dct float -nosmooth -outfile " + ShellQuote(reference) + " " + ShellQuote(jpeg)));
    return Compare(ours, testsupport::DecodeWithImageMagick(reference));
  }

  testsupport::TempFolder folder_;
  std::string source_;
};

}  // namespace

TEST_F(JpegConformanceTest, CjpegFilesDecodeLikeDjpeg) {
  // One component per line makes one scan per component. The temporary stream closes at the end of
  // this statement, before cjpeg reads the script.
  std::ofstream(folder_.File("scans.txt")) << "0;\n1;\n2;\n";
  const std::pair<const char*, std::string> variants[] = {
      {"default 4:2:0", "cjpeg"},
      {"4:4:4", "cjpeg -sample 1x1"},
      {"4:2:2", "cjpeg -sample 2x1"},
      {"grey", "cjpeg -grayscale"},
      {"grey 2x2", "cjpeg -grayscale -sample 2x2"},
      {"restart every row", "cjpeg -restart 1"},
      {"progressive", "cjpeg -progressive"},
      {"progressive 4:4:4", "cjpeg -progressive -sample 1x1"},
      {"non-interleaved scans", "cjpeg -scans " + ShellQuote(folder_.File("scans.txt"))},
      {"quality 95", "cjpeg -quality 95"},
  };
  int n = 0;
  for (const auto& [name, command] : variants) {
    const std::string jpeg = folder_.File("v" + std::to_string(n++) + ".jpg");
    ASSERT_EQ(0, testsupport::RunTool(command + " -outfile " + ShellQuote(jpeg) + " " + ShellQuote(source_))) << name;
    const Difference d = DecodeBoth(jpeg);
    EXPECT_LE(d.maximum, 4) << name;
    EXPECT_GT(d.psnr, 40.0) << name;
  }
  const std::string progressive = folder_.File("jpegtran.jpg");
  // jpegtran recodes the coefficients of v0, the default 4:2:0 file, without going through
  // samples, so the picture is unchanged and the same bounds apply.
  ASSERT_EQ(0, testsupport::RunTool("jpegtran -progressive -outfile " + ShellQuote(progressive) + " " +
                                   ShellQuote(folder_.File("v0.jpg"))));
  const Difference d = DecodeBoth(progressive);
  EXPECT_LE(d.maximum, 4);
  EXPECT_GT(d.psnr, 40.0);
}

TEST_F(JpegConformanceTest, ArithmeticAndCmykFilesAreRefused) {
  const std::string arithmetic = folder_.File("arith.jpg");
  ASSERT_EQ(0, testsupport::RunTool("cjpeg -arithmetic -outfile " + ShellQuote(arithmetic) + " " + ShellQuote(source_)));
  CodecBitmap bitmap;
  EXPECT_THROW(jpegtest::Decode(ReadBytes(arithmetic), bitmap), EJpegBadData);

  const std::string cmyk = folder_.File("cmyk.jpg");
  ASSERT_EQ(0, testsupport::RunTool("convert " + ShellQuote(source_) + " -colorspace CMYK " + ShellQuote(cmyk)));
  Bytes file = ReadBytes(cmyk);
  EXPECT_THROW(jpegtest::Decode(file, bitmap), EJpegBadData);  // not JFIF
  // Even behind a JFIF header, four components are refused.
  const Bytes jfif = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  // Offset 2 is just behind the two-byte start marker. The segment's length field, 0x0010 = 16,
  // counts itself but not the marker FF E0, hence 18 bytes in all.
  file.insert(file.begin() + 2, jfif.begin(), jfif.end());
  EXPECT_THROW(jpegtest::Decode(file, bitmap), EJpegBadData);
}

TEST_F(JpegConformanceTest, OurFilesDecodeCleanlyInDjpeg) {
  const testsupport::RgbImage source = testsupport::DecodeWithImageMagick(source_);
  ASSERT_GT(source.width, 0);
  CodecBitmap bitmap;
  bitmap.Create(0, 24, static_cast<uint32_t>(source.width), static_cast<uint32_t>(source.height));
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) {
      const uint8_t* p = source.Pixel(x, y);
      // SetPixel takes the row before the column, the reverse of Pixel(x, y).
      bitmap.SetPixel(static_cast<uint32_t>(y), static_cast<uint32_t>(x), p[0], p[1], p[2]);
    }
  struct Variant {
    const char* name;
    std::function<void(JpegWriter&)> setUp;
    double minimumPsnr;
  };
  const Variant variants[] = {
      {"sequential", [](JpegWriter&) {}, 38.0},
      {"progressive", [](JpegWriter& w) { w.SetProgressive(1); }, 38.0},
      {"progressive with refinement", jpegtest::SetRefinementScript, 38.0},
      {"4:2:0",
       [](JpegWriter& w) {
         w.components[1].SetHorizontalFrequency(2);
         w.components[1].SetVerticalFrequency(2);
       },
       30.0},
      {"separate scans",
       [](JpegWriter& w) {
         w.scanScript[0].componentSet = 2;
         // As bit masks, 2 (bit 1) and 12 (bits 2 and 3) have no bit in common.
         w.scanScript[1].componentSet = 12;
       },
       38.0},
  };
  int n = 0;
  for (const Variant& v : variants) {
    const std::string jpeg = folder_.File("ours" + std::to_string(n++) + ".jpg");
    WriteBytes(jpeg, jpegtest::Encode(bitmap, v.setUp));
    const std::string decoded = jpeg + ".ppm";
    // The picture goes to -outfile and stderr is merged into the captured text, so a single djpeg
    // warning makes the output non-empty and fails the check.
    EXPECT_EQ(testsupport::ToolOutput("djpeg -outfile " + ShellQuote(decoded) + " " + ShellQuote(jpeg) + " 2>&1"), "")
        << v.name;
    EXPECT_EQ(0, testsupport::RunTool("jpegtran -copy none " + ShellQuote(jpeg) + " > /dev/null")) << v.name;
    const testsupport::RgbImage back = testsupport::DecodeWithImageMagick(decoded);
    double squares = 0;
    for (size_t i = 0; i < back.rgb.size() && i < source.rgb.size(); ++i) {
      const double e = double(back.rgb[i]) - source.rgb[i];
      squares += e * e;
    }
    // The same formula as in Compare, with the sample count in place of 3 * width * height. A
    // perfect match gives infinity, which passes the bound.
    const double psnr = 10 * std::log10(255.0 * 255.0 * static_cast<double>(source.rgb.size()) / squares);
    EXPECT_GT(psnr, v.minimumPsnr) << v.name;
    // And our own reader agrees with djpeg on our file.
    const Difference d = DecodeBoth(jpeg);
    EXPECT_LE(d.maximum, 4) << v.name;
  }
}

}  // namespace jpeg_conformance_tests
