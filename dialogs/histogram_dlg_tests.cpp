// The Histogram window and the Count Colors dialog driven by their control ids.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "dialogs/color_count.h"
#include "dialogs/count_colors_dlg.h"
#include "dialogs/dialog_services.h"
#include "dialogs/histogram_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "engine/histogram_thread.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"
#include "vyx/graph.h"
#include "vyx/static_controls.h"

namespace {

using Bgr = std::array<uint8_t, 3>;

// Rows [0, split) in the first colour, the rest in the second.
void Paint(CPicture& picture, int width, int height, int split, Bgr top, Bgr bottom) {
  // Colours are given as blue, green, red. A split equal to the height paints everything in the
  // first colour, so the callers that do this pass an empty second one.
  picture.Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, (y < split ? top : bottom).data());
}

class HistogramWindow : public dialogs_test::DialogFixture {
 protected:
  // Reports are queued events, so the loop has to run the event queue itself or the count would
  // never complete. It gives up after ten seconds. The ASSERT leaves this helper only; the calling
  // test carries on after a failure.
  static void WaitForCount(const CHistogramDlg& window) {
    QElapsedTimer clock;
    clock.start();
    while (!window.CountComplete() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(window.CountComplete());
  }
  static int Value(const CHistogramDlg& window, int series, int index) {
    return vyx_test::Control<CVyxGraph>(window, kHistogramGraph)->GetSeries(series).values[static_cast<size_t>(index)];
  }
};

TEST_F(HistogramWindow, CountsAKnownPictureAndCountsAgainAfterAnEdit) {
  CPicture picture;
  // Rows 0 to 29 and 30 to 59 get one colour each: 10 x 30 = 300 pixels per colour.
  Paint(picture, 10, 60, 30, {10, 20, 30}, {255, 0, 0});
  CHistogramDlg window(nullptr);
  window.show();
  window.SetPicture(&picture);
  WaitForCount(window);
  // Red, green, blue, luminance ((b + g + r) / 3): 300 pixels each way.
  EXPECT_EQ(Value(window, 0, 30), 300);
  EXPECT_EQ(Value(window, 0, 0), 300);
  EXPECT_EQ(Value(window, 1, 20), 300);
  EXPECT_EQ(Value(window, 1, 0), 300);
  EXPECT_EQ(Value(window, 2, 10), 300);
  EXPECT_EQ(Value(window, 2, 255), 300);
  // (10 + 20 + 30) / 3 = 20 for the upper half and (255 + 0 + 0) / 3 = 85 for the lower.
  EXPECT_EQ(Value(window, 3, 20), 300);
  EXPECT_EQ(Value(window, 3, 85), 300);
  SavePicture(window, "histogram_window");

  // The document changes; Refresh counts the picture the preview shows again. A grey picture gives four
  // equal curves.
  Paint(picture, 10, 60, 60, {100, 100, 100}, {});
  // The click runs SetPicture, which clears the complete flag, so the wait below cannot be
  // satisfied by the first count.
  Click(window, kHistogramRefresh);
  WaitForCount(window);
  for (int series = 0; series < 4; ++series) {
    EXPECT_EQ(Value(window, series, 100), 600) << series;
    // Red held 300 at this value after the first count, so the zero shows that old numbers are
    // overwritten.
    EXPECT_EQ(Value(window, series, 30), 0) << series;
  }
}

TEST_F(HistogramWindow, CountsItsOwnCopyWhileTheDocumentIsEdited) {
  CPicture picture;
  // Large enough to give the worker some time. The result does not depend on timing, though,
  // because SetPicture has taken its copy before it returns.
  Paint(picture, 400, 1500, 1500, {1, 2, 3}, {});
  CHistogramDlg window(nullptr);
  window.show();
  window.SetPicture(&picture);
  // Edited at once, while the worker counts.
  Paint(picture, 400, 1500, 1500, {7, 7, 7}, {});
  WaitForCount(window);
  // Red is the third byte: 3 in the picture as it was handed over, 7 after the edit.
  EXPECT_EQ(Value(window, 0, 3), 400 * 1500);
  EXPECT_EQ(Value(window, 0, 7), 0);
}

TEST_F(HistogramWindow, DropsReportsOfAReplacedCount) {
  CPicture first, second;
  Paint(first, 8, 8, 8, {0, 0, 0}, {});
  Paint(second, 8, 8, 8, {50, 50, 50}, {});
  CHistogramDlg window(nullptr);
  window.show();
  window.SetPicture(&first);
  const unsigned old = window.Generation();
  window.SetPicture(&second);
  WaitForCount(window);
  std::vector<int> stale(256, 999);
  // Handed in directly, as if a report of the first count had been waiting in the queue. If it
  // were taken, every red value would read 999.
  window.TakeReport(old, CHistogramThread::kRed, stale.data(), 256);
  EXPECT_EQ(Value(window, 0, 0), 0);
  // 8 x 8 pixels of the second picture. The 64 black pixels of the first would have shown at value
  // 0.
  EXPECT_EQ(Value(window, 0, 50), 64);
}

TEST_F(HistogramWindow, BoxesShowAndHideCurvesWithoutARecount) {
  CPicture picture;
  Paint(picture, 4, 4, 4, {1, 2, 3}, {});
  CHistogramDlg window(nullptr);
  window.show();
  window.SetPicture(&picture);
  WaitForCount(window);
  auto* graph = vyx_test::Control<CVyxGraph>(window, kHistogramGraph);
  const unsigned generation = window.Generation();
  // The boxes start checked, so the first click hides the curve and the second brings it back.
  Click(window, kHistogramRed);
  EXPECT_EQ(graph->GetSeries(0).visible, 0);
  Click(window, kHistogramRed);
  EXPECT_EQ(graph->GetSeries(0).visible, 1);
  // Every SetPicture raises the generation; an equal number means that no count was started, and
  // the 4 x 4 = 16 pixels below are still the first count's.
  EXPECT_EQ(window.Generation(), generation);
  EXPECT_EQ(Value(window, 0, 3), 16);
}

TEST_F(HistogramWindow, PaneAndHelpButtonsReachTheProgram) {
  CPicture picture;
  Paint(picture, 4, 4, 4, {1, 2, 3}, {});
  std::vector<const CPicture*> copied;
  std::string page;
  TheDialogServices().copyPicture = [&](CPicture* p) { copied.push_back(p); };
  TheDialogServices().showHelp = [&](const char*, int topic, const char* target) { page = std::to_string(topic) + " " + target; };
  CHistogramDlg window(nullptr);
  window.show();
  window.SetPicture(&picture);
  WaitForCount(window);
  Click(window, kHistogramCopy);
  Click(window, kHistogramHelp);
  // Put back before the checks, because the two lambdas refer to local variables of this test.
  TheDialogServices() = {};
  // The button hands over the document's own picture, not the copy made for the worker.
  EXPECT_EQ(copied, std::vector<const CPicture*>{&picture});
  EXPECT_EQ(page, "3 book5/histogram.htm");
}

TEST(ColorCount, MaximumFollowsTheBitCountUpToTrueColour) {
  // Two to the power of the bit count, held at 2^24 from 24 bits on; zero and negative bit counts
  // give 1.
  const std::pair<int, int64_t> cases[] = {{1, 2}, {8, 256}, {16, 65536}, {24, 16777216}, {32, 16777216}, {0, 1}, {-3, 1}};
  for (auto [bits, maximum] : cases) EXPECT_EQ(MaximumColorCount(bits), maximum) << bits;
}

TEST(ColorCount, CountsEachColourOnce) {
  CPicture one;
  Paint(one, 5, 4, 4, {9, 8, 7}, {});
  EXPECT_EQ(CountUniqueColors(one, nullptr), 1);
  CPicture two;
  Paint(two, 1, 2, 1, {255, 255, 255}, {0, 0, 0});
  EXPECT_EQ(CountUniqueColors(two, nullptr), 2);
  CPicture many;
  many.Create(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Each row repeats 16 blue values four times, and green differs from row to row, so 4096
      // pixels hold 16 x 64 = 1024 colours.
      const Bgr c{static_cast<uint8_t>(x % 16), static_cast<uint8_t>(y), 255};
      many.SetPixel(x, y, c.data());
    }
  EXPECT_EQ(CountUniqueColors(many, nullptr), 16 * 64);
  EXPECT_EQ(CountUniqueColors(CPicture(), nullptr), 0);
}

TEST(ColorCount, AgreesWithImageMagick) {
  // A picture ImageMagick makes: plasma noise, counted by it and by us.
  testsupport::TempFolder folder;
  const std::string path = (folder.Path() / "noise.ppm").string();
  // The fixed seed keeps the noise from being random on each run.
  testsupport::RunTool("convert -size 97x61 -seed 7 plasma:fractal -depth 8 " + testsupport::ShellQuote(path));
  const testsupport::RgbImage image = testsupport::DecodeWithImageMagick(path);
  ASSERT_GT(image.width, 0);
  CPicture picture;
  picture.Create(image.width, image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* rgb = image.Pixel(x, y);
      // SetPixel takes blue first while the decoded image has red first. Swapping maps different
      // colours to different colours, so it cannot change their number.
      const uint8_t bgr[3] = {rgb[2], rgb[1], rgb[0]};
      picture.SetPixel(x, y, bgr);
    }
  const std::string theirs = testsupport::ToolOutput("identify -format %k " + testsupport::ShellQuote(path));
  EXPECT_EQ(CountUniqueColors(picture, nullptr), std::stoll(theirs));
  // Keeps the comparison meaningful: two counters could easily agree on a picture with few
  // colours.
  EXPECT_GT(std::stoll(theirs), 1000);
}

class CountColorsDialog : public dialogs_test::DialogFixture {};

TEST_F(CountColorsDialog, ShowsTheCountAndTheMaximum) {
  CPicture picture;
  Paint(picture, 20, 10, 3, {1, 2, 3}, {255, 255, 255});
  CCountColorsDlg dialog(nullptr);
  dialog.Attach(&picture);
  // The window is up before the count.
  EXPECT_EQ(vyx_test::Control<CVyxText>(dialog, kCountUnique)->text(), "");
  // Attach leaves the count to the event queue, so the field is empty until the events are run
  // here.
  QCoreApplication::processEvents();
  EXPECT_EQ(vyx_test::Control<CVyxText>(dialog, kCountUnique)->text(), "2");
  EXPECT_EQ(vyx_test::Control<CVyxText>(dialog, kCountMaximum)->text(), "16777216");
  SavePicture(dialog, "count_colors_dialog");
}

TEST_F(CountColorsDialog, OpensTheHistogramOfItsPicture) {
  CPicture picture;
  Paint(picture, 6, 6, 6, {40, 40, 40}, {});
  CCountColorsDlg dialog(nullptr);
  dialog.Attach(&picture);
  bool counted = false;
  // Queued before the click because the click does not return while the modal histogram is open;
  // the timer fires inside that window's event loop.
  QTimer::singleShot(0, &dialog, [&] {
    // The window list is only read here: waiting for the count lets other windows go (the opening zoom's
    // edges end themselves), so no pointer from the list is kept across it.
    CHistogramDlg* histogram = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* shown = dynamic_cast<CHistogramDlg*>(top); shown != nullptr && shown->isVisible()) histogram = shown;
    if (histogram == nullptr) return;
    QElapsedTimer clock;
    clock.start();
    while (!histogram->CountComplete() && clock.elapsed() < 10000) QCoreApplication::processEvents();
    counted = histogram->CountComplete() && histogram->Picture() == &picture;
    // Ends the modal loop, which lets the click on kCountHistogram below return.
    Click(*histogram, kHistogramClose);
  });
  Click(dialog, kCountHistogram);
  EXPECT_TRUE(counted);
}

}  // namespace
