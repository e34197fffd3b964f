// Damaged files of every format must end in a codec error or a picture, never in a crash, a hang or a read
// outside the data (the sanitizer build checks the last).
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "formats/bmp_reader.h"
#include "formats/checksums.h"
#include "formats/codec_test_support.h"
#include "formats/gif_reader.h"
#include "formats/graphics_exceptions.h"
#include "formats/png_reader.h"
#include "formats/stream.h"
#include "testsupport/temp_folder.h"

namespace damaged_files_tests {

using namespace codec_tests;

namespace {

using Bytes = std::vector<uint8_t>;

// Changes a few bytes at random and sometimes cuts the end off. For PNG the chunk CRCs are made right
// again, so that the damage reaches the chunk contents and the compressed data.
Bytes Damage(Bytes file, std::mt19937& random, bool fixPngCrcs) {
  const int changes = 1 + int(random() % 4);
  for (int i = 0; i < changes; ++i) {
    const size_t at = random() % file.size();
    file[at] = random() % 3 == 0 ? uint8_t(file[at] ^ (1u << (random() % 8))) : uint8_t(random());
  }
  if (random() % 4 == 0)
    file.resize(random() % file.size());
  if (fixPngCrcs) {
    for (size_t at = 8; at + 12 <= file.size();) {
      const uint32_t n = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3];
      if (n > file.size() - at - 12)
        break;
      const uint32_t crc = Crc32Update(0xFFFFFFFFu, file.data() + at + 4, n + 4) ^ 0xFFFFFFFFu;
      for (int k = 0; k < 4; ++k)
        file[at + 8 + n + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
      at += 12 + n;
    }
  }
  return file;
}

template <class Decode>
void SurvivesDamage(const Bytes& original, bool fixPngCrcs, Decode decode) {
  std::mt19937 random(2024);
  for (int round = 0; round < 400; ++round) {
    const Bytes file = Damage(original, random, fixPngCrcs);
    CodecBitmap bitmap;
    try {
      decode(file, bitmap);
    } catch (const EGraphicsException&) {
    }
  }
}

Bytes MakeWithTool(const testsupport::TempFolder& folder, const std::string& command, const std::string& name) {
  // A command ending in a format prefix ("PNG8:") takes the path right after it.
  EXPECT_TRUE(Tool(command + (command.back() == ':' ? "'" : " '") + folder.File(name) + "'"));
  return ReadBytes(folder.File(name));
}

}  // namespace

TEST(DamagedFilesTest, PngGifAndBmpDecodersFailCleanly) {
  testsupport::TempFolder folder;
  const std::string source = WriteTestPicture(folder.Path().string(), 33, 21);

  const std::vector<Bytes> pngs = {
      MakeWithTool(folder, "pnmtopng -interlace " + source + " >", "interlaced.png"),
      MakeWithTool(folder, "convert " + source + " -colors 7 PNG8:", "palette.png"),
      MakeWithTool(folder, "convert " + source + " -alpha set -channel A -fx 'i/w' PNG64:", "rgba16.png"),
  };
  for (const Bytes& png : pngs)
    SurvivesDamage(png, true, [](const Bytes& file, CodecBitmap& bitmap) {
      CStream stream;
      stream.OpenMemory(file.data(), uint32_t(file.size()));
      PngReader reader;
      reader.ReadImage(stream, bitmap);
    });

  const std::vector<Bytes> gifs = {
      MakeWithTool(folder, "convert " + source + " -colors 16 -interlace GIF", "interlaced.gif"),
      MakeWithTool(folder, "convert " + source + " -colors 3", "three.gif"),
  };
  for (const Bytes& gif : gifs)
    SurvivesDamage(gif, false, [](const Bytes& file, CodecBitmap& bitmap) {
      CStream stream;
      stream.OpenMemory(file.data(), uint32_t(file.size()));
      GifReader reader;
      reader.ReadImage(stream, bitmap);
    });

  const std::vector<Bytes> bmps = {
      MakeWithTool(folder, "convert " + source + " -colors 40 -type Palette -compress RLE BMP3:", "rle8.bmp"),
      MakeWithTool(folder, "convert " + source + " -type TrueColor BMP3:", "true.bmp"),
      MakeWithTool(folder, "convert " + source + " -colors 16 -type Palette BMP2:", "os2.bmp"),
  };
  for (const Bytes& bmp : bmps)
    SurvivesDamage(bmp, false, [](const Bytes& file, CodecBitmap& bitmap) {
      std::istringstream input(std::string(file.begin(), file.end()));
      BmpReader reader;
      reader.ReadImage(input, bitmap);
    });
}

}  // namespace damaged_files_tests
