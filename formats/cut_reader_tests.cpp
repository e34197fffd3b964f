/*
 * Builds CUT and palette files byte by byte, writes them to a temporary folder and runs the
 * reader's load and information calls on them. One test reloads the same picture file while the
 * palette file beside it is missing, then accepted, then foreign. The other feeds the reader files
 * that each break one rule of the row coding or the size limit.
 */
#include <gtest/gtest.h>

#include "formats/cut_reader.h"
#include "formats/format_test_support.h"
#include "picture/byte_order.h"
#include "testsupport/picture_fixtures.h"

using testsupport::TempFolder;

namespace {

std::string Le16(int value) {
  uint8_t b[2];
  WriteLe16(b, static_cast<uint16_t>(value));
  return std::string(reinterpret_cast<char*>(b), 2);
}

// A CUT file of rows of indices: runs of equal indices become run packets, the rest literal packets.
std::string MakeCut(const std::vector<std::vector<uint8_t>>& rows) {
  std::string file = Le16(static_cast<int>(rows[0].size())) + Le16(static_cast<int>(rows.size())) + Le16(0);
  for (const auto& row : rows) {
    std::string packets;
    for (size_t x = 0; x < row.size();) {
      size_t run = 1;
      while (x + run < row.size() && run < 127 && row[x + run] == row[x]) ++run;
      // Two equal indices stay in a literal packet. The row 5 5 7 7 7 becomes 02 05 05, then 83
      // 07, and with the end byte its count is 6.
      if (run >= 3) {
        packets += static_cast<char>(0x80 | run);
        packets += static_cast<char>(row[x]);
      } else {
        // A literal stretch stops where three equal indices begin, or at 127, the most a packet's
        // low seven bits can hold.
        size_t literal = 0;
        while (x + literal < row.size() && literal < 127 &&
               !(x + literal + 2 < row.size() && row[x + literal] == row[x + literal + 1] &&
                 row[x + literal] == row[x + literal + 2]))
          ++literal;
        run = std::max<size_t>(literal, 1);
        packets += static_cast<char>(run);
        packets.append(reinterpret_cast<const char*>(row.data() + x), run);
      }
      x += run;
    }
    packets += '\0';
    // The count takes in the end byte but not its own two bytes; the reader refuses a row whose
    // count differs.
    file += Le16(static_cast<int>(packets.size())) + packets;
  }
  return file;
}

// The palette file this suite's CUT saver writes beside a CUT file, entry i being (i, 255 - i, i / 2).
std::string MakeHaloPalette() {
  std::string file = "AH" + Le16(227) + Le16(0) + std::string("\x0A\x00", 2) + Le16(0) + Le16(0);
  for (int i = 0; i < 4; ++i) file += Le16(255);
  file += std::string(20, '\0');
  for (int i = 0; i < 256; ++i) {
    // The 40-byte header and 78 six-byte entries end at 508, so four bytes of padding put entry 78
    // at 512. After that 85 entries fill 510 bytes of a page, which leaves two before entries 163
    // and 248.
    if (i == 78) file += std::string(4, '\0');
    if (i == 163 || i == 248) file += std::string(2, '\0');
    file += Le16(i) + Le16(255 - i) + Le16(i / 2);
  }
  return file;
}

// The left half of a row is one index and the right half steps by 13 modulo 251, so neighbours
// there always differ. At width 300 each half is 150 pixels and needs two packets, 127 and 23.
std::vector<std::vector<uint8_t>> SampleRows(int width, int height) {
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height), std::vector<uint8_t>(static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[y][x] = static_cast<uint8_t>(x < width / 2 ? y * 7 : (x * 13 + y) % 251);
  return rows;
}

}  // namespace

TEST(CutReader, LoadsIndicesThroughThePaletteFileBesideIt) {
  TempFolder folder;
  const auto rows = SampleRows(300, 23);  // runs longer than one packet and literal stretches
  std::string path = folder.File("picture.cut");
  testsupport::WriteFileBytes(path, MakeCut(rows));

  CPicture grey;
  ASSERT_EQ(LoadCutFile(path.c_str(), &grey, nullptr), 1);  // no palette file: grey levels
  // ImageMagick reads a CUT file without its palette as grey levels too.
  formats_test::ExpectSamePixels(grey, path);

  testsupport::WriteFileBytes(folder.File("picture.pal"), MakeHaloPalette());
  CPicture picture;
  ASSERT_EQ(LoadCutFile(path.c_str(), &picture, nullptr), 1);
  EXPECT_EQ(picture.GetFormatName(), "CUT - Dr. Halo CUT");
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 300; ++x) {
      const uint8_t* p = picture.GetRow(y) + 3 * x;
      const int i = rows[y][x];
      // Pixels are stored blue first, so p[2] is the red level.
      ASSERT_EQ(std::vector<int>({p[2], p[1], p[0]}), std::vector<int>({i, 255 - i, i / 2})) << x << "," << y;
    }

  // A palette file with text in its identifier is foreign: grey levels stay.
  std::string foreign = MakeHaloPalette();
  // Offset 20 is the identifier's first byte, and the reader compares all 40 header bytes.
  foreign[20] = 'X';
  testsupport::WriteFileBytes(folder.File("picture.pal"), foreign);
  ASSERT_EQ(LoadCutFile(path.c_str(), &picture, nullptr), 1);
  EXPECT_TRUE(testsupport::SamePixels(picture, grey));

  int width = 0, height = 0, bits = 0;
  char name[256] = {};
  ASSERT_EQ(GetCutInfo(path.c_str(), &width, &height, &bits, name), 1);
  EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(path));
  EXPECT_EQ(bits, 8);
  EXPECT_STREQ(name, "CUT - Dr. Halo CUT");
  // Progress is reported at every tenth row, starting with row 0, so a short picture can be
  // cancelled too.
  EXPECT_EQ(LoadCutFile(path.c_str(), &picture, &formats_test::kCancellingProgress), 0);
}

TEST(CutReader, RefusesDamagedRowsAndOversizedPictures) {
  TempFolder folder;
  const std::string good = MakeCut(SampleRows(20, 3));
  std::string countTooLarge = good;
  countTooLarge[6] = static_cast<char>(countTooLarge[6] + 1);  // first row's byte count one more than its bytes
  std::string lastRowCut = good.substr(0, good.size() - 2);
  std::string tooWide = Le16(30001) + good.substr(2);
  // The counts of these two rows are right, so only the packets are at fault: 0x84 runs four
  // pixels in a row of three, and 0x82 covers two before the end byte.
  std::string runTooLong = Le16(3) + Le16(1) + Le16(0) + Le16(3) + std::string("\x84\x01\x00", 3);
  std::string endsEarly = Le16(3) + Le16(1) + Le16(0) + Le16(3) + std::string("\x82\x01\x00", 3);
  for (const std::string& bytes : {countTooLarge, lastRowCut, tooWide, runTooLong, endsEarly}) {
    std::string path = folder.File("bad.cut");
    testsupport::WriteFileBytes(path, bytes);
    CPicture picture;
    EXPECT_EQ(GetCutInfo(path.c_str(), nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(LoadCutFile(path.c_str(), &picture, nullptr), 0);
  }
}
