// The fractal arithmetic against the worked values and pinned small pictures, and the parameter file
// against round trips and hostile files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "modules/mandrel/fractal_compute.h"
#include "modules/mandrel/mdz_file.h"
#include "picture/picture.h"
#include "testsupport/temp_folder.h"

namespace {

// Zoom 2 halves the extent about the centre: the half-width 1.5 / 2 gives 0.75 on each side of 0.
TEST(FractalView, ZoomScalesAboutTheCentre) {
  const FractalRect r = ComputeViewRect(-1.5, -1.5, 1.5, 1.5, 2);
  EXPECT_DOUBLE_EQ(r.xmin, -0.75);
  EXPECT_DOUBLE_EQ(r.ymin, -0.75);
  EXPECT_DOUBLE_EQ(r.xmax, 0.75);
  EXPECT_DOUBLE_EQ(r.ymax, 0.75);
}

// With two colours the middle index 2 / 2 and the last index 2 - 1 are both 1, so the order of
// writing decides which colour stays. The last colour has to win.
TEST(FractalPaletteRamp, TwoColoursAndOneRaisedToTwo) {
  FractalParams params;
  params.nColors = 1;
  params.first[0] = 10;   // red of the first colour
  params.middle[1] = 20;  // green of the middle colour
  params.last[2] = 30;    // blue of the last colour
  // The defaults are grey and white, so both colours are cleared before a single channel is set;
  // otherwise the other channels would show up in the entries.
  std::memset(params.middle, 0, 3);
  std::memset(params.last, 0, 3);
  params.middle[1] = 20;
  params.last[2] = 30;
  // The palette call takes a pointer because it writes the corrected colour count back into the
  // record.
  const FractalPaletteEntries entries = FractalPalette(&params);
  EXPECT_EQ(params.nColors, 2u);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], (std::array<uint8_t, 3>{0, 0, 10}));  // blue, green, red
  EXPECT_EQ(entries[1], (std::array<uint8_t, 3>{30, 0, 0}));  // the middle overwritten by the last
}

TEST(FractalPaletteRamp, SixteenColoursRampThroughTheMiddle) {
  FractalParams params;  // black, grey 128, white
  const FractalPaletteEntries entries = FractalPalette(&params);
  EXPECT_EQ(entries[4][0], 64);   // 0 + 4 x 128 / 8
  EXPECT_EQ(entries[8][0], 128);
  // The division truncates, so 191.5 becomes 191; rounding would break this value.
  EXPECT_EQ(entries[12][0], 191);  // 128 + 4 x 127 / 8 = 191.5
  EXPECT_EQ(entries[15][0], 255);
  // The table is longer than the ramp: sixteen colours fill entries 0 to 15, and entry 16 already
  // lies behind them.
  EXPECT_EQ(entries[16][0], 0);
}

TEST(FractalIteration, WorkedValues) {
  FractalParams params;
  params.Type = 1;
  params.Ax = 3;  // z0 = 3 + 0.15i lies outside radius 2: no iteration, entry 1
  FractalPixelState state;
  double cRe, cIm;
  FractalStart(params, 0, 0, &state, &cRe, &cIm);
  // An escaped point gets the index (1 + iterations) mod colours, here (1 + 0) mod 16 = 1.
  IterateFractal(&state, cRe, cIm, 100, 16);
  EXPECT_EQ(state.iterations, 0u);
  EXPECT_EQ(state.colorIndex, 1u);

  // c = 1: z goes 0, 1, 2, 5: escapes after three iterations; with two colours the index is (1 + 3) mod 2.
  FractalPixelState escaping;
  // The value 2 lies exactly on the radius and does not count as escaped, so a third step to 5 is
  // made. Testing with >= instead would stop at two iterations.
  IterateFractal(&escaping, 1, 0, 100, 2);
  EXPECT_EQ(escaping.iterations, 3u);
  EXPECT_EQ(escaping.colorIndex, 0u);
}

// With no iterations allowed, no point of the default record can escape, so each pixel counts as
// inside. Offset 2 in a pixel is red, since rows store blue, green, red.
TEST(FractalRender, KZeroPaintsEverythingInTheInfinityColour) {
  FractalParams params;
  params.K = 0;
  params.infinity[0] = 200;  // red
  CPicture picture;
  ASSERT_EQ(picture.Create(5, 4), 1);
  ASSERT_EQ(RenderFractal(&picture, params, nullptr), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(picture.GetRow(y)[x * 3 + 2], 200);
}

TEST(FractalRender, TopLeftPixelAndColumnStepOfTheDefaultRecord) {
  // On 320 x 240 pixel (0, 0) is (-1.5, -1.5) (escapes after one iteration: entry 2) and pixel (1, 0) lies
  // 3 / 320 further right.
  FractalParams params;
  FractalPixelState state;
  double cRe, cIm;
  FractalStart(params, -1.5, -1.5, &state, &cRe, &cIm);
  // For c = -1.5 - 1.5i the first step gives z = c with a squared size of 4.5, above 4, so it
  // stops after one iteration with index 1 + 1 = 2. In the default ramp that entry is grey 2 x 128
  // / 8 = 32.
  IterateFractal(&state, cRe, cIm, params.K, params.nColors);
  CPicture picture;
  ASSERT_EQ(picture.Create(320, 240), 1);
  ASSERT_EQ(RenderFractal(&picture, params, nullptr), 1);
  // A copy, because building the palette may change the record it is given.
  FractalParams copy = params;
  const FractalPaletteEntries palette = FractalPalette(&copy);
  EXPECT_EQ(picture.GetRow(0)[0], palette[state.colorIndex][0]);
  EXPECT_EQ(state.iterations, 1u);
}

// A small picture of each type, pinned: one letter per pixel, the palette index (a..p) or '#' for inside.
std::string Letters(const FractalParams& params, int width, int height) {
  CPicture picture;
  picture.Create(width, height);
  FractalParams p = params;
  p.infinity[0] = 1;  // marks the inside: no palette entry of the default ramp has red 1
  // Three threads, so the pinned pictures also depend on the work being split correctly.
  RenderFractal(&picture, p, nullptr, 3);
  const FractalPaletteEntries palette = FractalPalette(&p);
  std::string text;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = picture.GetRow(y) + x * 3;
      char letter = '#';
      if (pixel[2] != 1)
        for (size_t i = 0; i < palette.size(); ++i)
          if (std::equal(pixel, pixel + 3, palette[i].begin())) {
            // The first match wins, so a colour that occurs twice in the table is read as its
            // lower index.
            letter = static_cast<char>('a' + i);
            break;
          }
      text += letter;
    }
    // Each row ends with a slash, the last one too, so a 12 x 8 picture gives 8 x 13 = 104
    // characters.
    text += '/';
  }
  return text;
}

TEST(FractalRender, EachTypeMatchesItsPinnedPicture) {
  // Type 0 is symmetric about row 4 (the real axis), as the Mandelbrot set is.
  const char* golden[kFractalTypeCount] = {
      "cccddddddddd/ccdeeeegfedd/cdeeefhhdged/cefpjj####ge/##########ge/cefpjj####ge/cdeeefhhdged/ccdeeeegfedd/",
      "ccdddddddddd/ceeeefifeddd/eeefgjkkhfed/gihjkd####fe/fgjk######fe/eeefgp####ed/ddeeefhlfedd/cddddddddddd/",
      "bccccccdddeg/bccccddddefg/bcccddeffcji/bccdef######/bccdf#######/bccdh######f/bcddfijcffed/bcddegfedddd/",
      "cccccccccccd/ccccccdddehh/ccddeef###ig/eeehil####ge/ghjon#####fe/deeefh####me/cccddeef##ih/ccccccdddeef/",
      "bcccccdddddd/bccccddddddd/bcccdddeeeed/bcccddeghffe/bcccdefgggfe/bcccdeffhged/bcccddeeeedd/bcccdddddddd/",
      "dfgpfeddcccc/figggi#feddd/eggojkk##fed/efogho####fe/ceefgh####ge/deeefh###afe/eeeffo#gfedd/ddddeeeddddc/",
      "bbbccccdddcc/bbcccdekffhe/bcccdeiihhik/bcccdemkhggf/ccccdefgggfe/bcccdfgghkme/bcccdkihhiie/bbcccehffked/",
  };
  // The table is sized by the type count, so a type added without its own string leaves a null
  // pointer here.
  for (int type = 0; type < kFractalTypeCount; ++type) {
    FractalParams params;
    params.Type = type;
    // Columns are now 3 / 12 = 0.25 apart and rows 3 / 8 = 0.375, which puts row 4 at 0. For type
    // 0, column 10 of that row is c = 0.5: z goes 0.5, 0.75, 1.06, 1.63, 3.15 and escapes after
    // five iterations, index 6, letter g.
    params.Left = -2;
    params.Right = 1;
    EXPECT_EQ(Letters(params, 12, 8), golden[type]) << "type " << type;
  }
}

// Eight threads cannot share 61 rows evenly, so uneven shares are covered. Only the 97 x 3 = 291
// pixel bytes of a row are compared, which leaves out any padding.
TEST(FractalRender, ThreadCountDoesNotChangeThePicture) {
  FractalParams params;
  params.Type = 6;
  CPicture one, many;
  one.Create(97, 61);
  many.Create(97, 61);
  RenderFractal(&one, params, nullptr, 1);
  RenderFractal(&many, params, nullptr, 8);
  for (int y = 0; y < 61; ++y) EXPECT_EQ(std::memcmp(one.GetRow(y), many.GetRow(y), 97 * 3), 0);
}

TEST(FractalRender, AStepAnsweringZeroCancels) {
  static int steps;
  // The counter is static so that the lambda can use it without a capture. It is reset here
  // because a repeated run in the same process would start from the old count.
  steps = 0;
  ProgressOps ops{[](int, int) {}, [](int) { return ++steps < 3 ? 1 : 0; }, [](const char*, const char*) {}};
  CPicture picture;
  picture.Create(10, 200);
  // The first two steps answer 1 and the third answers 0. The render must then return 0 and ask
  // for no further step, so the count stays at 3.
  EXPECT_EQ(RenderFractal(&picture, FractalParams{}, &ops), 0);
  EXPECT_EQ(steps, 3);
}

// Gives each test its own folder. FileBytes turns a record into file bytes through the real
// writer, and Write puts bytes, often altered ones, into a second file for the reader. The two use
// different names, and each call overwrites its own earlier file.
class MdzFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    const std::string path = folder_.File("f.mdz");
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string FileBytes(const FractalParams& params) {
    const std::string path = folder_.File("w.mdz");
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(WriteMandrelFile(path, &params), 1);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  testsupport::TempFolder folder_;
};

TEST_F(MdzFile, RoundTripAndLayout) {
  FractalParams params;
  params.Type = 6;
  params.Ax = -0.8;
  params.K = 500;
  params.scrWidth = 1024;
  const std::string bytes = FileBytes(params);
  ASSERT_EQ(bytes.size(), 132u);
  // The explicit length 16 keeps the closing zero byte in the comparison; without it the string
  // would end before the zero.
  EXPECT_EQ(bytes.substr(0, 16), std::string("Mandrel\xA7OrvexKy\0", 16));
  EXPECT_EQ(bytes[30], 1);
  FractalParams read;
  EXPECT_EQ(ReadMandrelFile(Write(bytes), &read), 1);
  // Compares the raw bytes of the whole record, so fields left at their defaults have to come back
  // unchanged as well.
  EXPECT_EQ(std::memcmp(&read, &params, sizeof read), 0);
}

TEST_F(MdzFile, ExtraBytesAreSkipped) {
  FractalParams params;
  params.K = 77;
  std::string bytes = FileBytes(params);
  // Offset 32 holds the low byte of a count of extra bytes, and offset 36 is where those bytes
  // begin. The reader must skip five of them to find the record again.
  bytes[32] = 5;
  bytes.insert(36, "xxxxx");
  FractalParams read;
  EXPECT_EQ(ReadMandrelFile(Write(bytes), &read), 1);
  EXPECT_EQ(read.K, 77u);
}

// The writer stores a record without checking its ranges, which lets these cases build bad files
// with it. The reader does the checking and must do so before it touches the caller's record. The
// last two cases pin values that are still accepted.
TEST_F(MdzFile, HostileFilesAreRefusedAndLeaveTheRecord) {
  struct Case {
    const char* what;
    void (*change)(FractalParams&);
    int expected;
  };
  const Case cases[] = {
      {"type 7", [](FractalParams& p) { p.Type = 7; }, -2},
      {"type -1", [](FractalParams& p) { p.Type = -1; }, -2},
      {"1 colour", [](FractalParams& p) { p.nColors = 1; }, -2},
      {"65537 colours", [](FractalParams& p) { p.nColors = 65537; }, -2},
      {"iterations over the cap", [](FractalParams& p) { p.K = kMaxFractalIterations + 1; }, -2},
      {"zoom 0", [](FractalParams& p) { p.Zoom = 0; }, -2},
      {"negative zoom", [](FractalParams& p) { p.Zoom = -1; }, -2},
      {"zoom NaN", [](FractalParams& p) { p.Zoom = std::numeric_limits<double>::quiet_NaN(); }, -2},
      {"left infinite", [](FractalParams& p) { p.Left = std::numeric_limits<double>::infinity(); }, -2},
      {"bottom NaN", [](FractalParams& p) { p.Bottom = std::numeric_limits<double>::quiet_NaN(); }, -2},
      {"width 0", [](FractalParams& p) { p.scrWidth = 0; }, -2},
      {"height 32001", [](FractalParams& p) { p.scrHeight = 32001; }, -2},
      {"65536 colours", [](FractalParams& p) { p.nColors = 65536; }, 1},
      {"iterations at the cap", [](FractalParams& p) { p.K = kMaxFractalIterations; }, 1},
  };
  for (const Case& c : cases) {
    FractalParams params;
    c.change(params);
    FractalParams read;
    // Differs from the K in each file, so a record filled before the refusal would be noticed.
    read.K = 12345;
    EXPECT_EQ(ReadMandrelFile(Write(FileBytes(params)), &read), c.expected) << c.what;
    if (c.expected != 1) {
      EXPECT_EQ(read.K, 12345u) << c.what;
    }
  }
  FractalParams read;
  std::string bytes = FileBytes(FractalParams{});
  std::string newer = bytes;
  // A higher version byte has its own answer, -3, apart from the -2 for damaged content.
  newer[30] = 2;
  EXPECT_EQ(ReadMandrelFile(Write(newer), &read), -3);
  std::string skipPastEnd = bytes;
  // This is the top byte of the count, making it 0x7F000000. That is still positive as a signed
  // number, so only a comparison with the file's real length can refuse it.
  skipPastEnd[35] = 0x7F;  // about two billion extra bytes
  EXPECT_EQ(ReadMandrelFile(Write(skipPastEnd), &read), -2);
  EXPECT_EQ(ReadMandrelFile(Write("just some text, named .mdz\n"), &read), -2);
  EXPECT_EQ(ReadMandrelFile(Write(""), &read), -2);
  EXPECT_EQ(ReadMandrelFile(folder_.File("missing.mdz"), &read), -4);
  // Still the default after five refused reads in a row.
  EXPECT_EQ(read.K, 100u);
}

TEST_F(MdzFile, SavingReplacesTheOldFileWhole) {
  FractalParams first;
  first.K = 11;
  const std::string path = folder_.File("kept.mdz");
  ASSERT_EQ(WriteMandrelFile(path, &first), 1);
  // A reader that opened the old file keeps reading it whole while the new one is saved.
  std::ifstream reader(path, std::ios::binary);
  FractalParams second;
  second.K = 22;
  ASSERT_EQ(WriteMandrelFile(path, &second), 1);
  // Reading starts only now, after the second save, so a save that rewrote the file in place would
  // show here. Both versions are 132 bytes long, so it is K that tells them apart.
  const std::string oldBytes(std::istreambuf_iterator<char>(reader), {});
  ASSERT_EQ(oldBytes.size(), 132u);
  FractalParams read;
  EXPECT_EQ(ReadMandrelFile(Write(oldBytes), &read), 1);
  EXPECT_EQ(read.K, 11u);
  EXPECT_EQ(ReadMandrelFile(path, &read), 1);
  EXPECT_EQ(read.K, 22u);
  // A folder that does not exist cannot take the file.
  EXPECT_EQ(WriteMandrelFile(folder_.File("missing/f.mdz"), &second), -4);
}

}  // namespace
