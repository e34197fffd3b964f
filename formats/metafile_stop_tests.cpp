// Metafiles whose single long record would paint for seconds or minutes: a progress table that asks to stop
// from inside that record (at the first step it sees again at the record's position) ends the load within half
// a second, with no picture left.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "formats/drawing_cost_files.h"
#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "formats/metafile_reader.h"
#include "formats/metafile_test_support.h"

namespace metafile_stop_tests {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' unoptimised build with its checks costs what it costs, the more so beside other tests:
// there the stop is checked, not how soon it comes.
constexpr bool kTimed = false;
#else
constexpr bool kTimed = true;
#endif

// Lets each record start and asks to stop at the first step taken again at the same position: from inside a
// record.
struct StopInsideRecord {
  static inline int lastPosition = -1;
  static inline bool askedInside = false;
  static void Range(int, int) {}
  static int Step(int position) {
    if (position == lastPosition) {
      askedInside = true;
      return 0;
    }
    lastPosition = position;
    return 1;
  }
  static void Text(const char*, const char*) {}
};

// A placeable WMF of a side x side page with one polyline of `points` points zigzagging down and up the page,
// drawn with a pen 40 pixels wide.
std::string WmfWidePolyline(int side, int points) {
  metafile_test::CWmfWriter wmf;
  wmf.Pen(0, 40, 0x0000C0).Record(0x012D, {0});
  wmf.Points(0x0325, formats_test::ZigzagPoints(side, side, points, true));
  return wmf.Placeable(0, 0, side, side, 96);
}

}  // namespace

TEST(MetafileStop, ALongRecordStopsInsideItWithinHalfASecondAndLeavesNoPicture) {
  using formats_test::CostBrush;
  testsupport::TempFolder folder;
  constexpr int kSide = 3000;
  const struct Case {
    const char* name;
    std::string bytes;
    PictureLoadFn load;
  } cases[] = {
      {"glyphs.wmf", formats_test::WmfHugeGlyphs(kSide, 1, 20000, 0), LoadWmfFile},
      {"polygon.wmf", formats_test::WmfZigzagPolygon(kSide, kSide, 16000, true), LoadWmfFile},
      {"path-clip.emf", formats_test::EmfZigzagPathClip(kSide, kSide, 16000), LoadEmfFile},
      {"polyline.wmf", WmfWidePolyline(kSide, 16000), LoadWmfFile},
      {"patblt.wmf", formats_test::WmfPagePatBlts(kSide, kSide, 1, 0x5A0049, CostBrush::kPattern37x23), LoadWmfFile},
      {"bitmap.wmf", formats_test::WmfPageStretchedBitmaps(kSide, kSide, 1, 0xB8074A, CostBrush::kHatchedOpaque),
       LoadWmfFile},
  };
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    testsupport::WriteFileBytes(path, c.bytes);
    StopInsideRecord::lastPosition = -1;
    StopInsideRecord::askedInside = false;
    ProgressOps progress = {StopInsideRecord::Range, StopInsideRecord::Step, StopInsideRecord::Text};
    CPicture picture;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(c.load(path.c_str(), &picture, &progress), 0) << c.name;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(StopInsideRecord::askedInside) << c.name << ": the stop is asked from inside the record";
    if (kTimed) {
      EXPECT_LT(took.count(), 0.5) << c.name;
    }
    EXPECT_FALSE(picture.HasPixels()) << c.name << ": a stopped load leaves no picture";
  }
}

}  // namespace metafile_stop_tests
