/*
 * Checks the palette file functions against real files in a temporary folder. Ramp builds tables
 * with predictable entries, and PaletteBytes builds file images by hand, so the layout is tested
 * independently of the writer. The tests cover the round trip, refused files that must leave the
 * table alone, and a write stopped halfway by a file size limit.
 */
#include "picture/palette_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "testsupport/temp_folder.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Entry i is stored as blue 7, green 3 * i, red i, the last two wrapping at 256; entry 5 gives the
// bytes 7, 15, 5.
CColorTable Ramp(int count) {
  CColorTable table;
  table.SetSize(count);
  for (int i = 0; i < count; ++i) table.SetColor(i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), 7);
  return table;
}

// A header with the given magic, version and count, followed by `entryBytes` bytes of entries.
std::string PaletteBytes(std::uint16_t version, std::int32_t count, std::size_t entryBytes,
                         const char* magic = "palette%orvexky") {
  std::string bytes(40, '\0');
  std::copy(magic, magic + std::char_traits<char>::length(magic), bytes.begin());
  bytes[26] = static_cast<char>(version & 0xFF);
  bytes[27] = static_cast<char>(version >> 8);
  for (int i = 0; i < 4; ++i) bytes[32 + i] = static_cast<char>((static_cast<std::uint32_t>(count) >> (8 * i)) & 0xFF);
  return bytes + std::string(entryBytes, '\x11');
}

TEST(PaletteFileTest, WritesTheLayoutAndReadsItBack) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("ramp.oip");
  const CColorTable table = Ramp(256);
  ASSERT_EQ(WritePaletteFile(path, table), 1);
  const std::string bytes = ReadFileBytes(path);
  // 40 header bytes and 256 entries of 3 bytes make 808.
  ASSERT_EQ(bytes.size(), 808u);
  EXPECT_EQ(bytes.substr(0, 40), PaletteBytes(1, 256, 0));
  EXPECT_EQ(bytes.substr(40 + 3 * 5, 3), std::string("\x07\x0F\x05", 3)) << "entries in blue, green, red order";

  CColorTable loaded;
  // Starting with three entries shows that reading resizes the table.
  loaded.SetSize(3);
  ASSERT_EQ(ReadPaletteFile(path, loaded), 1);
  ASSERT_EQ(loaded.GetCount(), 256);
  EXPECT_TRUE(std::equal(loaded.GetEntries().begin(), loaded.GetEntries().end(), table.GetEntries().begin()));

  // An empty table writes a header alone, which no reader takes back as a palette.
  ASSERT_EQ(WritePaletteFile(path, CColorTable()), 1);
  EXPECT_EQ(ReadFileBytes(path).size(), 40u);
  EXPECT_EQ(ReadPaletteFile(path, loaded), -2);
  EXPECT_EQ(loaded.GetCount(), 256);
}

TEST(PaletteFileTest, RefusesBadFilesAndLeavesTheTableAlone) {
  testsupport::TempFolder folder;
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  } cases[] = {
      {"newer version", PaletteBytes(2, 1, 3), -3},
      {"other magic", PaletteBytes(1, 1, 3, "palette%orvexkY"), -2},
      {"header cut inside the magic", "palette%orv", -2},
      {"empty file", "", -2},
      {"negative count", PaletteBytes(1, -1, 3), -2},
      {"count beyond the file", PaletteBytes(1, 3, 8), -2},
      {"huge count", PaletteBytes(1, 0x7FFFFFFF, 30), -2},
      {"no entries", PaletteBytes(1, 0, 0), -2},
      {"32001 entries, all present", PaletteBytes(1, 32001, 3 * 32001), -2},
  };
  // A fresh four-entry table for each case shows any change a refused read makes; its last entry
  // is blue 7, green 9, red 3.
  for (const Case& c : cases) {
    WriteFileBytes(folder.File("bad.oip"), c.bytes);
    CColorTable table = Ramp(4);
    EXPECT_EQ(ReadPaletteFile(folder.File("bad.oip"), table), c.result) << c.what;
    EXPECT_EQ(table.GetCount(), 4) << c.what;
    EXPECT_EQ(table.GetEntries()[3], (PaletteEntry{7, 9, 3})) << c.what;
  }
  CColorTable table;
  EXPECT_EQ(ReadPaletteFile(folder.File("missing.oip"), table), -1);
  // Version 0 is accepted, because the reader refuses only versions above 1.
  WriteFileBytes(folder.File("v0.oip"), PaletteBytes(0, 1, 3));
  EXPECT_EQ(ReadPaletteFile(folder.File("v0.oip"), table), 1);
  EXPECT_EQ(table.GetEntries()[0], (PaletteEntry{0x11, 0x11, 0x11}));
  WriteFileBytes(folder.File("widest.oip"), PaletteBytes(1, 32000, 3 * 32000));
  EXPECT_EQ(ReadPaletteFile(folder.File("widest.oip"), table), 1);
  EXPECT_EQ(table.GetCount(), 32000);
}

TEST(PaletteFileTest, AFailedWriteReportsAndKeepsThePreviousFile) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("kept.oip");
  ASSERT_EQ(WritePaletteFile(path, Ramp(2)), 1);
  const std::string before = ReadFileBytes(path);

  // Files may grow to 100 bytes only, so the 808-byte palette cannot be written.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with an error that WritePaletteFile can report.
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = WritePaletteFile(path, Ramp(256));
  // The limit holds for the whole process, so it is lifted before the checks, whose own output
  // might go to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(result, -1);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary file left";
  // The folder in this path does not exist, so the write cannot succeed.
  EXPECT_EQ(WritePaletteFile(folder.File("no-folder/x.oip"), Ramp(1)), -1);
}

}  // namespace
