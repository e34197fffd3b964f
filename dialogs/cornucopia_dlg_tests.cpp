// The Cornucopia window driven by its control ids.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QClipboard>
#include <QTreeWidget>

#include "dialogs/cornucopia_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "engine/brush_dabs.h"
#include "engine/paint_host.h"
#include "picture/settings.h"
#include "vyx/color_well.h"
#include "vyx/static_controls.h"

namespace {

// Only the red byte varies, at index 2 because SetPixel takes blue, green, red. A test can
// therefore recognise the picture's pixels by reading bgr[2].
std::unique_ptr<CPicture> Solid(int width, int height, uint8_t red) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  const uint8_t bgr[3] = {0, 0, red};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture->SetPixel(x, y, bgr);
  return picture;
}

// Gives each test two open documents of different widths, 20 and 30, so the width of the current
// picture tells which entry was chosen. Resetting first_ or second_ closes that document.
class CornucopiaWindow : public dialogs_test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    ResetOptions(AppliedOptions());
    // A picture left on the clipboard would put its own entry before the documents and shift the
    // row numbers used below.
    QGuiApplication::clipboard()->clear();
    first_ = Solid(20, 10, 1);
    second_ = Solid(30, 12, 2);
    // The list is built anew on each call, but each entry reads its pointer only when it is asked
    // for the picture. An entry listed before its document closed therefore yields null
    // afterwards.
    InfoPorts().openPictures = [this] {
      std::vector<OpenPictureEntry> list;
      if (first_) list.push_back({"first.png", [this] { return first_.get(); }});
      if (second_) list.push_back({"second.png", [this] { return second_.get(); }});
      return list;
    };
    // The path alone decides the result, and no file is read: "missing" fails with null, "wide"
    // gives 100 x 40, and other names give 10 x 40.
    InfoPorts().loadPicture = [](const std::string& path) -> std::unique_ptr<CPicture> {
      if (path.find("missing") != std::string::npos) return nullptr;
      return Solid(path.find("wide") != std::string::npos ? 100 : 10, 40, 9);
    };
  }
  void TearDown() override {
    // The ports hold lambdas that captured this fixture, so they are emptied before it is
    // destroyed.
    InfoPorts() = {};
    DialogFixture::TearDown();
  }
  static int Value(const CVyxWindow& window, int id) { return dynamic_cast<CVyxEdit*>(window.GetDlgItem(id))->GetInt(); }
  std::unique_ptr<CPicture> first_;
  std::unique_ptr<CPicture> second_;
};

TEST(CornucopiaThumbnail, SmallPicturesStayCentredAndLargeOnesFit) {
  CPicture thumbnail;
  // A picture that fits is not enlarged. The margins are (80 - 40) / 2 = 20 and (60 - 30) / 2 =
  // 15, so it covers columns 20 to 59 and rows 15 to 44.
  MakeCornucopiaThumbnail(&thumbnail, *Solid(40, 30, 200), nullptr, nullptr);
  ASSERT_EQ(thumbnail.GetWidth(), 80);
  ASSERT_EQ(thumbnail.GetHeight(), 60);
  uint8_t bgr[3];
  thumbnail.GetPixel(20, 15, bgr);
  EXPECT_EQ(bgr[2], 200);
  thumbnail.GetPixel(59, 44, bgr);
  EXPECT_EQ(bgr[2], 200);
  // One pixel outside on either side must be checker. Its exact colour is left open, since no
  // wells are passed.
  thumbnail.GetPixel(19, 15, bgr);
  EXPECT_NE(bgr[2], 200);
  thumbnail.GetPixel(60, 44, bgr);
  EXPECT_NE(bgr[2], 200);
  // 160 x 60 becomes 80 x 30, centred down the middle.
  MakeCornucopiaThumbnail(&thumbnail, *Solid(160, 60, 200), nullptr, nullptr);
  // Halving 160 to 80 also halves 60 to 30, which leaves (60 - 30) / 2 = 15 rows above. Rows 15 to
  // 44 hold the picture over the full width, and row 14 is still checker.
  thumbnail.GetPixel(0, 15, bgr);
  EXPECT_EQ(bgr[2], 200);
  thumbnail.GetPixel(79, 44, bgr);
  EXPECT_EQ(bgr[2], 200);
  thumbnail.GetPixel(0, 14, bgr);
  EXPECT_NE(bgr[2], 200);
}

TEST_F(CornucopiaWindow, ListsDocumentsAndLoadedFilesAndProposesABrush) {
  CCornucopiaDlg window(nullptr);
  window.show();
  // An empty clipboard: the list starts with the documents.
  ASSERT_EQ(window.ItemCount(), 2);
  EXPECT_EQ(window.ItemText(0), "first.png");
  EXPECT_EQ(window.ItemValue(0), kCornucopiaFirstDocument);
  // The missing file gets neither a row nor a value. The documents hold 10 and 11, narrow.png
  // takes 12 and wide.png 13, so the list has four rows.
  window.LoadFiles({"/pictures/narrow.png", "/pictures/missing.png", "/pictures/wide.png"});
  EXPECT_EQ(ReadSettingString("Cornucopia", "FileOpenDir", ""), "/pictures/");
  ASSERT_EQ(window.ItemCount(), 4);
  EXPECT_EQ(window.ItemText(3), "wide.png");
  EXPECT_EQ(window.ItemValue(3), 13);
  // Double-clicking the second loaded file makes that file current, with a brush of its size.
  window.ChooseItem(3);
  ASSERT_NE(window.Current(), nullptr);
  EXPECT_EQ(window.Current()->GetWidth(), 100);
  EXPECT_EQ(Value(window, kCornucopiaWidth), 100);
  EXPECT_EQ(Value(window, kCornucopiaHeight), 40);
  EXPECT_EQ(Value(window, kCornucopiaSpacing), 10);
  EXPECT_EQ(Value(window, kCornucopiaTransparency), 0);
  SavePicture(window, "cornucopia_window");
  // Apply hands it to the picture brush and the brush size to the Brush Options window.
  std::pair<int, int> size;
  // Set before the click, because Apply reports the brush size through this port and the test
  // reads it from the local variable.
  InfoPorts().setBrushSize = [&](int width, int height) { size = {width, height}; };
  Click(window, kCornucopiaApply);
  EXPECT_EQ(GetPatternBrush().GetWidth(), 100);
  EXPECT_EQ(GetPatternBrush().GetSpacing(), 10);
  EXPECT_EQ(size, std::make_pair(100, 40));
  // The setting is read as a signed int, so it is cast before the comparison with the well's
  // colour.
  EXPECT_EQ(static_cast<uint32_t>(ReadSettingInt("Cornucopia", "Color1", 0)),
            dynamic_cast<CVyxColor*>(window.GetDlgItem(kCornucopiaColor1))->GetColor());
  // The first loaded file is still chosen by its own entry, and Refresh keeps the loaded files.
  window.ChooseItem(2);
  // Width 10 is narrow.png. With the lookup at row 3 this shows that entries still lead to their
  // own files although a failed load came between them.
  EXPECT_EQ(window.Current()->GetWidth(), 10);
  Click(window, kCornucopiaRefresh);
  ASSERT_EQ(window.ItemCount(), 4);
}

TEST_F(CornucopiaWindow, AClosedDocumentsEntryIsIgnoredAndTheListRefreshed) {
  CCornucopiaDlg window(nullptr);
  window.show();
  ASSERT_EQ(window.ItemCount(), 2);
  window.ChooseItem(0);
  ASSERT_NE(window.Current(), nullptr);
  EXPECT_EQ(window.Current()->GetWidth(), 20);
  // The first document closes; the second keeps its own entry.
  first_.reset();
  // The window has not refreshed yet, so the second document is still at row 1 and must still give
  // its own picture, 30 wide.
  window.ChooseItem(1);
  EXPECT_EQ(window.Current()->GetWidth(), 30);
  // Row 0 is now stale: its picture comes back null. The current picture has to stay as it was,
  // and the list is rebuilt with the one document still open.
  window.ChooseItem(0);
  EXPECT_EQ(window.Current()->GetWidth(), 30);  // ignored
  ASSERT_EQ(window.ItemCount(), 1);
  EXPECT_EQ(window.ItemText(0), "second.png");
}

TEST_F(CornucopiaWindow, RemoveActsOnlyOnLoadedFiles) {
  CCornucopiaDlg window(nullptr);
  window.show();
  window.LoadFiles({"/a/narrow.png"});
  auto* list = window.GetDlgItem(kCornucopiaList);
  ASSERT_NE(list, nullptr);
  auto* tree = dynamic_cast<QTreeWidget*>(list);
  // Rows 0 and 1 are the open documents and row 2 is the loaded file. The Remove button follows
  // the selection, so the current item is set through the tree itself.
  tree->setCurrentItem(tree->topLevelItem(0));
  EXPECT_FALSE(window.GetDlgItem(kCornucopiaRemove)->isEnabled());
  tree->setCurrentItem(tree->topLevelItem(2));
  EXPECT_TRUE(window.GetDlgItem(kCornucopiaRemove)->isEnabled());
  Click(window, kCornucopiaRemove);
  EXPECT_EQ(window.ItemCount(), 2);
  // Refresh rebuilds the list from the files the window keeps. A count that stays at 2 proves the
  // file was dropped from there too, not just from the visible rows.
  Click(window, kCornucopiaRefresh);
  EXPECT_EQ(window.ItemCount(), 2);
}

TEST_F(CornucopiaWindow, ThePictureBrushsRequestShowsTheOneWindow) {
  InstallCornucopiaWindow();
  // A request with 0 must come first: once a request has made the window it is kept until the
  // program ends, and the null check below could not hold.
  ShowCornucopia(0);
  // The leading :: is needed because the fixture class has the same name as the function and hides
  // it here.
  EXPECT_EQ(::CornucopiaWindow(), nullptr);
  ShowCornucopia(1);
  CCornucopiaDlg* window = ::CornucopiaWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->ItemCount(), 2);
  // The caption button only hides the window, so the pointer stays usable for the checks that
  // follow.
  Click(*window, kCornucopiaCaptionX);
  EXPECT_FALSE(window->isVisible());
  // A later request shows the same window again with its list made anew.
  second_.reset();
  ShowCornucopia(1);
  EXPECT_EQ(::CornucopiaWindow(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->ItemCount(), 1);
  // The window outlives this test, so it is hidden rather than left on screen for later ones.
  window->hide();
}

}  // namespace
