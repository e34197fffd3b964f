// Page placement and the Page setup window driven by its control ids.
#include <gtest/gtest.h>

#include "dialogs/page_setup.h"
#include "dialogs/page_setup_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "vyx/push_buttons.h"

namespace {

// Each row names the type first and the alignment second in its setup, and gives expected as left,
// top, right, bottom. The right and bottom values are the far edges, so a picture 30 wide placed
// at 0 ends at 30.
struct PlacementCase {
  const char* name;
  PageSetupRecord setup;
  int width, height;
  WinRect expected;
};

TEST(PagePlacement, FollowsTypeAndAlignment) {
  const WinRect page{0, 0, 1000, 2000};
  // Best fit scales by the smaller ratio: 400 x 100 on this page could grow by 2.5 or by 20, so it
  // becomes 1000 x 250, and centring leaves (2000 - 250) / 2 = 875 above it. Normal size keeps 30
  // x 20, so its centre row starts at (1000 - 30) / 2 = 485.
  const PlacementCase cases[] = {
      {"wide best fit fills the width, centred", {1, 4, 0}, 400, 100, {0, 875, 1000, 1125}},
      {"wide best fit at the top", {1, 0, 0}, 400, 100, {0, 0, 1000, 250}},
      {"wide best fit at the bottom right", {1, 8, 0}, 400, 100, {0, 1750, 1000, 2000}},
      {"tall best fit fills the height", {1, 4, 0}, 100, 400, {250, 0, 750, 2000}},
      {"stretch ignores the alignment", {2, 0, 0}, 100, 400, page},
      {"normal at the upper left", {3, 0, 0}, 30, 20, {0, 0, 30, 20}},
      {"normal at the lower right", {3, 8, 0}, 30, 20, {970, 1980, 1000, 2000}},
      {"normal in the centre", {3, 4, 0}, 30, 20, {485, 990, 515, 1010}},
      {"a stored type outside 1..3 is best fit", {7, 0, 0}, 400, 100, {0, 0, 1000, 250}},
      {"an alignment outside 0..8 is the origin", {3, 9, 0}, 30, 20, {0, 0, 30, 20}},
      {"a picture of size 0 is not placed", {1, 4, 0}, 0, 100, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlacePictureOnPage(c.setup, c.width, c.height, page), c.expected) << c.name;
  // The page may start anywhere: the centre is taken inside it.
  EXPECT_EQ(PlacePictureOnPage({3, 4, 0}, 10, 10, {100, 200, 300, 400}), (WinRect{195, 295, 205, 305}));
}

class PageSetupWindow : public dialogs_test::DialogFixture {
 protected:
  int Latched(const CPageSetupDlg& window) {
    // The result is -1 when no button is down and 99 when more than one is, so comparing it with
    // an alignment also proves that the other eight buttons are up.
    int latched = -1;
    for (int i = 0; i < 9; ++i)
      if (vyx_test::Control<COvXButton>(window, kPageSetupAlignments[i])->GetCheck()) latched = latched == -1 ? i : 99;
    return latched;
  }
  // The test framework builds a new fixture for each test, so the record starts from its defaults,
  // and as a fixture member it outlives the windows made in the test bodies.
  PageSetupRecord record_;
};

TEST_F(PageSetupWindow, ChoicesGoIntoTheRecordAndSurviveClosing) {
  int previews = 0, helps = 0, abouts = 0;
  // Captured by reference below, so changing it later alters the answer the existing window gets.
  bool activeView = false;
  CPageSetupDlg window(nullptr, &record_,
                       {[&] { return activeView; }, [&] { ++previews; }, [&] { ++helps; }, [&] { ++abouts; }});
  window.ShowWindow();
  SavePicture(window, "page_setup_window");
  EXPECT_EQ(window.windowTitle(), "Orvex Ky - Page setup");
  // Nothing has been clicked yet; these two checks pin the record's defaults, centre and best fit.
  EXPECT_EQ(Latched(window), 4);
  EXPECT_EQ(vyx_test::Control<CVyxRadio>(window, kPageSetupBestFit)->GetCheck(), 1);
  // The grid is laid out around Center: Top above it, Right beside it.
  const QRect centre = window.GetDlgItem(kPageSetupAlignments[4])->geometry();
  // QRect's bottom and right are the last pixels inside it, hence the step of one between touching
  // buttons.
  EXPECT_EQ(window.GetDlgItem(kPageSetupAlignments[1])->geometry().bottomLeft(), centre.topLeft() - QPoint(0, 1));
  EXPECT_EQ(window.GetDlgItem(kPageSetupAlignments[5])->geometry().topLeft(), centre.topRight() + QPoint(1, 0));

  Click(window, kPageSetupAlignments[6]);
  Click(window, kPageSetupNormal);
  Click(window, kPageSetupExtrapolations);
  EXPECT_EQ(record_.alignment, 6);
  EXPECT_EQ(record_.type, kPageNormal);
  EXPECT_EQ(record_.extrapolations, 1);
  EXPECT_EQ(Latched(window), 6);

  // Print Preview is refused without a picture view; Help and About reach the program.
  EXPECT_EQ(vyx_test::Control<CVyxSysButton>(window, kPageSetupPrintPreview)->ThemeKey(), 1061 + 1);
  Click(window, kPageSetupPrintPreview);
  Click(window, kPageSetupHelp);
  Click(window, kPageSetupAbout);
  EXPECT_EQ(previews, 0);
  EXPECT_EQ(helps, 1);
  EXPECT_EQ(abouts, 1);

  Click(window, kPageSetupClose);
  EXPECT_FALSE(window.isVisible());
  activeView = true;
  // The same window is shown again, now with a picture view active, and must take its controls
  // from the record.
  window.ShowWindow();
  EXPECT_EQ(Latched(window), 6);
  EXPECT_EQ(vyx_test::Control<CVyxRadio>(window, kPageSetupNormal)->GetCheck(), 1);
  EXPECT_EQ(vyx_test::Control<CVyxCheckBox>(window, kPageSetupExtrapolations)->GetCheck(), 1);
  Click(window, kPageSetupPrintPreview);
  EXPECT_EQ(previews, 1);

  Click(window, kPageSetupReset);
  EXPECT_EQ(record_.type, kPageBestFit);
  EXPECT_EQ(record_.alignment, 4);
  EXPECT_EQ(Latched(window), 4);
  EXPECT_EQ(vyx_test::Control<CVyxRadio>(window, kPageSetupBestFit)->GetCheck(), 1);
}

TEST_F(PageSetupWindow, AStoredTypeOutsideTheRangeShowsAsBestFit) {
  record_.type = 0;
  record_.alignment = 2;
  // The actions are empty here, so showing the window must not call one: an empty std::function
  // throws when called.
  CPageSetupDlg window(nullptr, &record_, {});
  window.ShowWindow();
  EXPECT_EQ(vyx_test::Control<CVyxRadio>(window, kPageSetupBestFit)->GetCheck(), 1);
  EXPECT_EQ(Latched(window), 2);
}

}  // namespace
