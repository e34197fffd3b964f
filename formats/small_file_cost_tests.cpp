// Files of a few bytes to a few dozen kilobytes whose headers claim far larger pictures than their data fills,
// or that change their clipping area record after record: each opens or is refused, by its reader and by its
// probe, within a second of processor time and 200 MB of memory, measured in a forked child.
#include <gtest/gtest.h>

#include <string>

#include "formats/claim_test_files.h"
#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "testsupport/child_cost.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' unoptimised build with its checks and shadow memory costs what it costs: there the files
// are only read, for the faults the sanitizers find.
constexpr bool kMeasured = false;
#else
constexpr bool kMeasured = true;
#endif
constexpr double kCpuSeconds = 1.0;
constexpr long kPeakKilobytes = 200 * 1024;

// The probe's and the load's results (1 each, or 0) and the picture's size, measured in a child.
struct Outcome {
  int info = -1;
  int load = -1;
  bool emptyOnFailure = false;  // a refused load left the picture without pixels
  testsupport::ChildCost cost;
};

Outcome ProbeAndLoad(FormatId id, const std::string& path) {
  Outcome outcome;
  outcome.cost = testsupport::RunInChild([&] {
    int width = 0, height = 0, bits = 0;
    char name[256];
    const int known = kFormatTable[id].info(path.c_str(), &width, &height, &bits, name);
    CPicture picture;
    const int loaded = kFormatTable[id].load(path.c_str(), &picture, nullptr);
    return known + 2 * loaded + (loaded == 0 && !picture.HasPixels() ? 4 : 0);
  });
  outcome.info = outcome.cost.result & 1;
  outcome.load = (outcome.cost.result >> 1) & 1;
  outcome.emptyOnFailure = (outcome.cost.result & 4) != 0;
  return outcome;
}

}  // namespace

TEST(SmallFileCost, FilesClaimingHugePicturesAreRefusedOrOpenCheaply) {
  testsupport::TempFolder folder;
  using formats_test::ClaimingBmp;
  struct Case {
    const char* name;
    std::string bytes;
    FormatId id;
    int opens;
  } cases[] = {
      // 154 bytes of a 24-bit bitmap claiming 32000 x 32000; the same with its pixel data past the file's end.
      {"huge.bmp", ClaimingBmp(24, 32000, 32000, 100), kFormatBmp, 0},
      {"past-end.bmp", ClaimingBmp(24, 32000, 32000, 100, 100000), kFormatBmp, 0},
      {"huge.tga", formats_test::ClaimingTga8(32000, 32000, 100), kFormatTga, 0},
      // Strips that all point at the same 5 KB.
      {"shared.tif", formats_test::SharedStripsTiff(32000), kFormatTif, 0},
      // A cut file whose picture (3000 x 3000, 27 MB) a file may make: it opens with the rows it holds.
      {"cut.bmp", ClaimingBmp(24, 3000, 3000, 30000), kFormatBmp, 1},
      {"cut.tif", formats_test::Tiff(std::string(30000, '\x55'), {{256, 4, {3000}},
                                                                    {257, 4, {3000}},
                                                                    {258, 3, {8, 8, 8}},
                                                                    {262, 3, {2}},
                                                                    {273, 4, {8}},
                                                                    {277, 3, {3}},
                                                                    {279, 4, {27000000}}}),
       kFormatTif, 1},
      // Metafiles on a 32000 x 32000 page, which nothing but their header claims, and ones that change their
      // clipping area a thousand times on a 3000 x 3000 page.
      {"page.wmf", formats_test::WmfWithClips(32000, 10), kFormatWmf, 0},
      {"page.emf", formats_test::EmfWithClips(32000, 10), kFormatEmf, 0},
      {"clips.wmf", formats_test::WmfWithClips(3000, 1000), kFormatWmf, 1},
      {"clips.emf", formats_test::EmfWithClips(3000, 1000), kFormatEmf, 1},
  };
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    testsupport::WriteFileBytes(path, c.bytes);
    ASSERT_LE(c.bytes.size(), 64u * 1024) << c.name;
    const Outcome outcome = ProbeAndLoad(c.id, path);
    EXPECT_EQ(outcome.info, c.opens) << c.name;
    EXPECT_EQ(outcome.load, c.opens) << c.name;
    if (c.opens == 0) {
      EXPECT_TRUE(outcome.emptyOnFailure) << c.name << ": a refused load leaves no picture";
    }
    if (kMeasured) {
      EXPECT_LT(outcome.cost.cpuSeconds, kCpuSeconds) << c.name;
      EXPECT_LT(outcome.cost.peakKilobytes, kPeakKilobytes) << c.name;
    }
  }
}
