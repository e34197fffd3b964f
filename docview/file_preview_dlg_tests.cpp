/*
 * Runs the preview window that stands beside a file selector, opened and closed through
 * FilePreviewHook, against a loader that reads tiny text files. The fixture puts its loader and
 * module counters into the ports before the hook opens the window, so every load in these tests
 * ends in code the tests can slow down and count. Results are awaited with QTest::qWaitFor, which
 * keeps processing events meanwhile. The last two tests check only where the window and its
 * selector are placed.
 */
#include "docview/file_preview_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "docview/docview_test_support.h"
#include "engine/load_picture_thread.h"
#include "picture/options.h"
#include "picture/progress_report.h"
#include "picture/settings.h"
#include "vyx/check_box.h"
#include "vyx/dialog_template.h"
#include "vyx/picture_view.h"
#include "vyx/testdata/qt_application.h"

namespace {

// "W H" text files read as a picture whose left half is transparent; anything else is unreadable.
ModuleLoadResult LoadHalfTransparent(const std::string& path, bool, const ProgressOps* progress) {
  const auto size = TextFileLoader::Read(path, progress, 2);
  // A file that gives no size yields an empty result, which is how the tests get a file that no
  // loader reads.
  if (!size) return {};
  const auto [width, height] = *size;
  auto picture = FilledPicture(width, height, 10, 20, 30);
  picture->CreateAlpha();
  // The split is width / 2 rounded down: at width 8 columns 0 to 3 get alpha 0 and columns 4 to 7
  // get 255.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture->GetAlphaRow(y)[x] = x < width / 2 ? 0 : 255;
  return {std::move(picture), false};
}

class FilePreviewTest : public ::testing::Test {
 protected:
  // The loader, the setting and the files have to be in place before the hook opens the window.
  // The ASSERTs end the set-up early if no window appears, since every test dereferences Window().
  void SetUp() override {
    TestApplication();
    TextFileLoader::Reset();
    DocPorts().loadPicture = LoadHalfTransparent;
    DocPorts().loadLoaderModules = [this] { ++modulesLoaded; };
    DocPorts().releaseLoaderModules = [this] { ++modulesReleased; };
    // Written for each test, because one of them turns the preview off and so stores 0 under this
    // key.
    WriteSettingInt("FSPicture", "bPreview", 1);
    testsupport::WriteFileBytes(folder.File("half.pic"), "8 4");
    testsupport::WriteFileBytes(folder.File("notes.txt"), "text");
    selectorWindow = std::make_unique<QWidget>();
    selectorWindow->setGeometry(100, 100, 300, 200);
    selectorWindow->show();
    ASSERT_EQ(FilePreviewHook(0, selectorWindow.get(), nullptr), 1);
    ASSERT_NE(FilePreviewWindow(), nullptr);
  }
  // The closing test has already made this hook call itself, so here it can be the second one for
  // the same selector. The selector is destroyed after it, as the call still takes its pointer.
  void TearDown() override {
    FilePreviewHook(1, selectorWindow.get(), nullptr);
    selectorWindow.reset();
  }

  CFilePreviewDlg* Window() const { return FilePreviewWindow(); }
  CVyxPicture* View() const { return static_cast<CVyxPicture*>(FindControl(Window(), CFilePreviewDlg::kPreviewView)); }
  CVyxCheckBox* Check() const {
    return static_cast<CVyxCheckBox*>(FindControl(Window(), CFilePreviewDlg::kEnablePreview));
  }

  // Members are destroyed in reverse order, so the ports outlive the folder and the selector
  // window declared below.
  RecordingPorts ports;
  testsupport::TempFolder folder;
  std::unique_ptr<QWidget> selectorWindow;
  int modulesLoaded = 0;
  int modulesReleased = 0;
};

}  // namespace

TEST_F(FilePreviewTest, QuickSelectionsStartOneLoadAfterThePause) {
  // Eleven names arrive without any event processing in between, and the first ten name files that
  // do not exist. A load started per name would show in the two counts below.
  for (int i = 0; i < 10; ++i) Window()->SetFileName(folder.File("file" + std::to_string(i) + ".pic"));
  Window()->SetFileName(folder.File("half.pic"));
  EXPECT_TRUE(Window()->NameTimerActive());
  EXPECT_EQ(Window()->LoadsStarted(), 0);
  ASSERT_TRUE(QTest::qWaitFor([this] { return Window()->PreviewPicture() != nullptr; }, 5000));
  EXPECT_EQ(Window()->LoadsStarted(), 1);
  EXPECT_EQ(TextFileLoader::loads.load(), 1);
  EXPECT_EQ(Window()->windowTitle(), "Orvex Ky - \"half.pic\"");
}

TEST_F(FilePreviewTest, TransparentPixelsShowOverTheChecker) {
  Window()->StartPreview(folder.File("half.pic"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return Window()->PreviewPicture() != nullptr; }, 5000));
  const CPicture* shown = Window()->PreviewPicture();
  EXPECT_EQ(View()->Picture(), shown);
  uint8_t left[3], right[3];
  // Pixel 0 lies in the transparent half and must show the pattern colour; pixel 7 is opaque and
  // keeps its own 10, 20, 30. Checking channels 0 and 2 also catches a swapped channel order.
  shown->GetPixel(0, 0, left);
  shown->GetPixel(7, 0, right);
  const OptionsRecord& options = AppliedOptions();
  EXPECT_EQ(left[0], options.PatternColor0[0]);
  EXPECT_EQ(left[2], options.PatternColor0[2]);
  EXPECT_EQ(right[0], 10);
  EXPECT_EQ(right[2], 30);
}

TEST_F(FilePreviewTest, AFileNoLoaderReadsShowsItsIcon) {
  Window()->StartPreview(folder.File("notes.txt"));
  // An ended load is not enough to wait for, as the view may still show an earlier picture; the
  // width of 32 tells the icon from the 64 wide no-preview picture.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !CLoadPictureThread::IsLoading() && View()->Picture() != nullptr &&
                                               View()->Picture()->GetWidth() == 32; },
                              5000));
  EXPECT_EQ(Window()->PreviewPicture(), nullptr);
  EXPECT_EQ(View()->Picture()->GetHeight(), 32);
  EXPECT_EQ(Window()->windowTitle(), "Orvex Ky");
}

TEST_F(FilePreviewTest, TurningThePreviewOffDuringALoadStopsItAndStoresTheChoice) {
  TextFileLoader::slow = true;
  Window()->StartPreview(folder.File("half.pic"));
  // The click must land while the loader is running, so the test first waits until the loader has
  // counted its start.
  ASSERT_TRUE(QTest::qWaitFor([] { return TextFileLoader::loads.load() > 0; }, 5000));
  QTest::mouseClick(Check(), Qt::LeftButton);
  EXPECT_EQ(Check()->GetCheck(), 0);
  // Nothing is awaited after the click: the stop must have been seen and the load ended by the
  // time the click returns.
  EXPECT_TRUE(TextFileLoader::sawStop.load());
  EXPECT_FALSE(CLoadPictureThread::IsLoading());
  // The default passed here is 1, so a 0 can only come from the stored value.
  EXPECT_EQ(ReadSettingInt("FSPicture", "bPreview", 1), 0);
  EXPECT_EQ(Window()->PreviewPicture(), nullptr);
  EXPECT_EQ(View()->Picture()->GetWidth(), 64);  // the no-preview picture
}

TEST_F(FilePreviewTest, ClosingTheSelectorDuringALoadReturnsOnlyOnceTheLoaderEnded) {
  TextFileLoader::slow = true;
  Window()->StartPreview(folder.File("half.pic"));
  ASSERT_TRUE(QTest::qWaitFor([] { return TextFileLoader::loads.load() > 0; }, 5000));
  EXPECT_EQ(FilePreviewHook(1, selectorWindow.get(), nullptr), 1);
  EXPECT_TRUE(TextFileLoader::sawStop.load());
  EXPECT_FALSE(CLoadPictureThread::IsLoading());
  EXPECT_EQ(FilePreviewWindow(), nullptr);
  // Equal counts mean that each loading of the modules was matched by a release, also when the
  // load was cut short.
  EXPECT_EQ(modulesReleased, modulesLoaded);
  QApplication::processEvents();  // a late delivery would reach a window that has gone
}

TEST_F(FilePreviewTest, ASelectorAtTheLeftEdgeAndItsPreviewStayOnTheScreenTogether) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget& selector = *selectorWindow;
  selector.setGeometry(screen.left(), screen.top() + 40, 300, 200);
  Window()->PlaceBeside(&selector);
  EXPECT_TRUE(screen.contains(selector.frameGeometry()));
  EXPECT_TRUE(screen.contains(Window()->geometry()));
  // QRect's right() is the last column inside, so right() + 1 puts the preview against the
  // selector without a gap or an overlap.
  EXPECT_EQ(Window()->geometry().x(), selector.frameGeometry().right() + 1);
  EXPECT_EQ(Window()->geometry().bottom(), selector.frameGeometry().bottom());
}

TEST_F(FilePreviewTest, ASelectorNearTheRightEdgeGetsASmallerSquare) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QWidget& selector = *selectorWindow;
  selector.setGeometry(50, 100, screen.width() - 100, 300);
  // Read before PlaceBeside, which moves the selector itself.
  const int left = selector.frameGeometry().left();
  Window()->PlaceBeside(&selector);
  // With a screen 800 wide and no window frame the selector is 700 wide and side is 100. The
  // selector then moves left by 50, from 50 to 0, and the preview takes columns 700 to 799.
  const int side = screen.width() - selector.frameGeometry().width();
  EXPECT_LT(side, 300);  // the room left, not the selector's height
  EXPECT_EQ(selector.frameGeometry().left(), left - side / 2);
  EXPECT_EQ(Window()->width(), side);
  EXPECT_EQ(Window()->height(), side);
  EXPECT_EQ(Window()->geometry().x(), selector.frameGeometry().right() + 1);
  EXPECT_EQ(Window()->geometry().bottom(), selector.frameGeometry().bottom());
}
