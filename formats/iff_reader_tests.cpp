#include <gtest/gtest.h>

#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "formats/iff_reader.h"
#include "picture/byte_order.h"

using testsupport::ShellQuote;
using testsupport::TempFolder;

namespace {

std::string Be(uint32_t value, int bytes) {
  uint8_t b[4];
  WriteBe32(b, value);
  return std::string(reinterpret_cast<char*>(b) + 4 - bytes, static_cast<size_t>(bytes));
}

std::string Chunk(const char* id, const std::string& data) {
  return id + Be(static_cast<uint32_t>(data.size()), 4) + data;
}

std::string Bmhd(int width, int height, int planes, int compression, int size = 20) {
  std::string data = Be(width, 2) + Be(height, 2) + Be(0, 4) + static_cast<char>(planes) + '\0' +
                     static_cast<char>(compression) + std::string(9, '\0');
  return Chunk("BMHD", data.substr(0, static_cast<size_t>(size)));
}

std::string Form(const std::string& chunks) {
  return "FORM" + Be(static_cast<uint32_t>(chunks.size() + 4), 4) + "ILBM" + chunks;
}

// Loads bytes written to a file; the picture's first row as red levels, or nothing when the load fails.
std::vector<int> FirstRowReds(const TempFolder& folder, const std::string& bytes, int* result) {
  std::string path = folder.File("case.iff");
  testsupport::WriteFileBytes(path, bytes);
  CPicture picture;
  *result = LoadIlbmFile(path.c_str(), &picture, nullptr);
  std::vector<int> reds;
  if (*result == 1)
    for (int x = 0; x < picture.GetWidth(); ++x) reds.push_back(picture.GetRow(0)[3 * x + 2]);
  return reds;
}

bool Shell(const std::string& commandLine) { return testsupport::RunTool("sh -c " + ShellQuote(commandLine)) == 0; }

}  // namespace

TEST(IffReader, NetpbmFilesOfEightAndTwentyFourPlanesLoadWithTheirPixels) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 64, 40);
  std::string ppm = folder.File("source.ppm"), quantised = folder.File("quantised.ppm");
  ASSERT_TRUE(Shell("pngtopnm " + ShellQuote(source) + " > " + ShellQuote(ppm)));
  ASSERT_TRUE(Shell("pnmquant 256 " + ShellQuote(ppm) + " > " + ShellQuote(quantised) + " 2>/dev/null"));
  const struct {
    std::string options;
    const std::string& reference;
    const char* file;
    int bits;
    const char* compression;
  } cases[] = {
      {"-maxplanes 8", quantised, "eight.lbm", 8, "Run Length Encoding."},
      {"-maxplanes 8 -nocompress", quantised, "eight-raw.iff", 8, "None."},
      {"-24force", ppm, "true.iff", 24, "Run Length Encoding."},
      {"-24force -nocompress", ppm, "true-raw.lbm", 24, "None."},
  };
  for (const auto& c : cases) {
    std::string path = folder.File(c.file);
    ASSERT_TRUE(
        Shell("ppmtoilbm " + c.options + " " + ShellQuote(c.reference) + " > " + ShellQuote(path) + " 2>/dev/null"));
    const FormatEntry* entry = FindFormatByExtension(path.substr(path.size() - 3).c_str());
    CPicture picture;
    ASSERT_EQ(entry->load(path.c_str(), &picture, nullptr), 1) << c.file;
    formats_test::ExpectSamePixels(picture, c.reference);
    int width = 0, height = 0, bits = 0;
    char name[256] = {};
    ASSERT_EQ(entry->info(path.c_str(), &width, &height, &bits, name), 1);
    EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(c.reference));
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(std::string(name),
              std::string("IFF - LBM : AMIGA Interchange File Format. Compression : ") + c.compression);
    EXPECT_EQ(picture.GetFormatName(), name);
  }
}

TEST(IffReader, ColourMapsOfFewPlanesAreStoredWithShiftedLevels) {
  TempFolder folder;
  int result = 0;
  // One plane, 16 columns: index 1 in the first eight, 0 after; the map holds 0x0F for index 1.
  std::string one = Form(Bmhd(16, 1, 1, 0) + Chunk("CMAP", std::string("\x00\x00\x00\x0F\x0F\x0F", 6)) +
                         Chunk("BODY", std::string("\xFF\x00", 2)));
  std::vector<int> reds = FirstRowReds(folder, one, &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(reds[0], 0xF0);
  EXPECT_EQ(reds[8], 0);
  // Four planes, index 15 everywhere (a ByteRun1 run that passes the row's end), map entry 15 is 0xF0.
  std::string map(48, '\0');
  map.replace(45, 3, "\xF3\xF3\xF3");
  std::string four = Form(Bmhd(5, 1, 4, 1) + Chunk("CMAP", map) + Chunk("BODY", std::string("\xF9\xFF", 2)));
  reds = FirstRowReds(folder, four, &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(reds, std::vector<int>(5, 0xF0));
  // An odd-sized chunk padded as the standard asks is passed over.
  std::string padded =
      Form(Chunk("ANNO", "abc") + '\0' + Bmhd(16, 1, 1, 0) + Chunk("CMAP", std::string("\x00\x00\x00\xFF\xFF\xFF", 6)) +
           Chunk("BODY", std::string("\x80\x00", 2)));
  reds = FirstRowReds(folder, padded, &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(reds[0], 0xFF);
  EXPECT_EQ(reds[1], 0);
}

TEST(IffReader, RefusesBadHeadersMapsAndShortBodies) {
  TempFolder folder;
  const std::string map256(768, '\x40');
  const std::string body(16 * 8 / 8, '\0');
  const std::string cases[] = {
      Form(Bmhd(8, 1, 8, 0) + Chunk("CMAP", std::string(384, '\x40')) + Chunk("BODY", std::string(16, '\0'))),
      Form(Bmhd(8, 1, 25, 0) + Chunk("BODY", std::string(50, '\0'))),                             // more than 24 planes
      Form(Bmhd(8, 1, 8, 0, 18) + Chunk("CMAP", map256) + Chunk("BODY", std::string(16, '\0'))),  // short BMHD
      Form(Bmhd(0, 1, 8, 0) + Chunk("CMAP", map256) + Chunk("BODY", std::string(16, '\0'))),
      Form(Bmhd(32001, 1, 24, 0) + Chunk("BODY", std::string(16, '\0'))),
      Form(Bmhd(8, 1, 8, 0) + Chunk("CMAP", map256)),                                          // no BODY
      "FORM" + Be(100, 4) + "PBM " + Bmhd(8, 1, 8, 0),
  };
  for (const std::string& bytes : cases) {
    int result = -1;
    FirstRowReds(folder, bytes, &result);
    EXPECT_EQ(result, 0) << testing::PrintToString(bytes.substr(0, 40));
  }
  // A 24-plane header without a colour map is described once its body follows; without a body, which its
  // reading refuses, no size is told.
  std::string path = folder.File("true.iff");
  testsupport::WriteFileBytes(path, Form(Bmhd(7, 3, 24, 1) + Chunk("BODY", std::string(3 * 24 * 2, '\0'))));
  int width = 0, height = 0, bits = 0;
  EXPECT_EQ(GetIlbmInfo(path.c_str(), &width, &height, &bits, nullptr), 1);
  EXPECT_EQ(std::vector<int>({width, height, bits}), std::vector<int>({7, 3, 24}));
  testsupport::WriteFileBytes(path, Form(Bmhd(7, 3, 24, 1)));
  EXPECT_EQ(GetIlbmInfo(path.c_str(), nullptr, nullptr, nullptr, nullptr), 0);
  // A wrong-sized map after the header: outputs already written, result 0.
  testsupport::WriteFileBytes(path, Form(Bmhd(9, 4, 8, 0) + Chunk("CMAP", std::string(384, '\0'))));
  width = 0;
  EXPECT_EQ(GetIlbmInfo(path.c_str(), &width, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(width, 9);
}

// A body cut short, by the end of the file or by its own size, opens with the rows it holds, a cut literal
// run's held bytes among them, and never with bytes of the chunk behind it; what it lacks is 0: colour 0 of
// a palette picture. Where the picture would take more than a cut file may make, load and probe refuse it.
TEST(IffReader, CutBodiesOpenWithTheRowsTheyHoldWhileThePictureFitsTheFile) {
  TempFolder folder;
  const std::string path = folder.File("cut.iff");
  // One plane: colour 0 is stored 12 34 56 with its halves exchanged, colour 1 white.
  const std::string map = Chunk("CMAP", std::string("\x12\x34\x56\xFF\xFF\xFF", 6));
  const std::string whole = Form(Bmhd(2, 2, 1, 0) + map + Chunk("BODY", std::string("\x80\0\x40\0", 4)));
  const std::string colour0 = "\x65\x43\x21", white = "\xFF\xFF\xFF";
  std::string colours0;
  for (int x = 0; x < 15; ++x) colours0 += colour0;
  struct Case {
    std::string bytes;
    std::string levels;  // the picture's blue, green, red bytes, top row first; empty: refused
  } cases[] = {
      {whole.substr(0, whole.size() - 2), white + colour0 + colour0 + colour0},
      // A literal run of two whose second byte lies behind the body, in the next chunk.
      {Form(Bmhd(16, 1, 1, 1) + map + Chunk("BODY", "\x01\x80") + Chunk("ANNO", "AAAA")), white + colours0},
      {Form(Bmhd(2, 1, 1, 1) + map + Chunk("BODY", "\x81")), colour0 + colour0},  // a run without its value
      {"FORM" + Be(0xFFFFFF00u, 4) + "ILBM" + Bmhd(32000, 32000, 24, 0) + "BODY" + Be(0x7FFFFFFFu, 4) +
           std::string(100, '\x33'),
       ""},
      {whole.substr(0, whole.size() - 4), ""},  // no byte of the body
  };
  for (const Case& c : cases) formats_test::ExpectOpensWithLevels(kFormatTable[kFormatIff], path, c.bytes, c.levels);
}
