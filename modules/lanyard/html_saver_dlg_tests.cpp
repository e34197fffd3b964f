/*
 * Drives the split picture dialog through its real controls and checks the grid arithmetic beneath
 * it. The dialog tests share a fixture with a small picture, an options struct and a scratch
 * folder. RunWith queues a lambda and opens the dialog modally; the lambda then types, clicks and
 * ends with OK or Cancel, which lets Run return. Settings pass from the module's store through
 * ReadSplitPageOptions into options_, and the dialog works on that struct by pointer. What is
 * checked after RunWith returns is therefore the result code, options_, the store and the disk,
 * since the dialog itself is gone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>

#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/lanyard/dialog_item.h"
#include "modules/lanyard/html_saver_dlg.h"
#include "modules/lanyard/lanyard_dialog_test.h"
#include "modules/lanyard/page_preview_pane.h"
#include "modules/lanyard/split_grid.h"
#include "modules/lanyard/web_saver_dlg.h"
#include "picture/picture.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"
#include "vyx/check_box.h"
#include "vyx/combo_box.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/held_numbers.h"
#include "vyx/testdata/qt_application.h"

namespace {

// Block sizes round up so that the last line and column cover the remainder: 100 pixels in 3
// columns give 34, and 50 in 3 lines give 17. Going back, blocks of 40 by 20 need 3 columns and 3
// lines.
TEST(SplitGridTest, LinesAndBlocksFollowEachOther) {
  struct Case {
    bool fromLines;
    // The meaning of a and b depends on fromLines: lines then columns when true, block width then
    // block height when false. The expected grid lists lines first in both cases.
    int width, height, a, b;
    SplitGrid expected;
  } cases[] = {
      {true, 100, 50, 3, 3, {3, 3, 34, 17}},
      {false, 100, 50, 40, 20, {3, 3, 40, 20}},
      {true, 100, 50, 0, 3, {1, 3, 34, 50}},       // no lines gives one
      {true, 100, 50, 2, 500, {2, 100, 1, 25}},    // more columns than pixels: one a pixel
      {false, 100, 50, 0, 900, {1, 100, 1, 50}},   // blocks held inside the picture
      {true, 100, 50, -4, -4, {1, 1, 100, 50}},
  };
  for (const Case& c : cases) {
    const SplitGrid grid = c.fromLines ? GridFromLines(c.width, c.height, c.a, c.b)
                                       : GridFromBlock(c.width, c.height, c.a, c.b);
    EXPECT_EQ(grid.lines, c.expected.lines) << c.a << "," << c.b;
    EXPECT_EQ(grid.columns, c.expected.columns) << c.a << "," << c.b;
    EXPECT_EQ(grid.blockWidth, c.expected.blockWidth) << c.a << "," << c.b;
    EXPECT_EQ(grid.blockHeight, c.expected.blockHeight) << c.a << "," << c.b;
  }
}

class HtmlSaverTest : public ::testing::Test {
 protected:
  // The file name has two dots on purpose: the prefix expected later, "holiday.photo", shows that
  // just the last extension is dropped.
  void SetUp() override {
    StartLanyardForDialogs();
    ASSERT_EQ(picture_.Create(100, 50), 1);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) {
        // No cast wraps at this size: x * 2 reaches 198, y * 5 reaches 245 and x ^ y stays below
        // 128.
        const uint8_t bgr[3] = {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y)};
        picture_.SetPixel(x, y, bgr);
      }
    picture_.SetFilePath("/pictures/holiday.photo.jpg");
  }

  // The timer is armed before Run because Run blocks in its own event loop, and that loop is what
  // fires it. Each lambda has to close the dialog, or Run never comes back. The dialog is a local,
  // so its temporary folder is removed before the caller sees the result.
  int RunWith(std::function<void(CHtmlSaverDlg*)> drive) {
    CHtmlSaverDlg dialog;
    QTimer::singleShot(0, [&] { drive(&dialog); });
    return dialog.Run(&picture_, &options_);
  }

  static void Type(CVyxWindow* dialog, int id, const QString& text) {
    auto* edit = ControlOf<CVyxEdit>(dialog, id);
    // Selecting everything first makes the typed text replace the old number instead of adding to
    // it. Key clicks arrive one character at a time, so typing "500" passes through 5 and 50.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder folder_;
  CPicture picture_;
  SplitPageOptions options_;
};

TEST_F(HtmlSaverTest, StoredOptionsAreReadWithDefaultsAndBroughtIntoRange) {
  ReadSplitPageOptions(&options_);
  EXPECT_EQ(options_.lines, 3);
  EXPECT_EQ(options_.image.format, kWebFormatJpeg);
  EXPECT_EQ(options_.image.compression, 80);
  EXPECT_EQ(options_.bgColor, 0xFFFFFFu);
  EXPECT_EQ(options_.vLinkColor, 0x800080u);
  EXPECT_FALSE(options_.path.empty()) << "the temporary folder by default";
  // Out of range values are put straight into the store, so the correction has to happen while
  // reading: 0 lines become 1 and a border of -5 becomes 0.
  WriteModuleSettingInt("Options", "nLines", 0);
  WriteModuleSettingInt("Options", "Border", -5);
  WriteModuleSettingInt("Options", "HTMLFormat", kWebFormatPng);
  EXPECT_EQ(ReadSplitPageOptions(&options_), 256);
  EXPECT_EQ(options_.lines, 1);
  EXPECT_EQ(options_.border, 0);
  EXPECT_EQ(options_.image.format, kWebFormatPng);
  options_.prefix = "page";
  options_.columns = 7;
  WriteSplitPageOptions(&options_);
  // A fresh struct is used so that "page" and 7 can come only from the store, not from what
  // options_ still holds.
  SplitPageOptions again;
  ReadSplitPageOptions(&again);
  EXPECT_EQ(again.prefix, "page");
  EXPECT_EQ(again.columns, 7);
}

TEST_F(HtmlSaverTest, EveryNumberFieldShowsTheHeldNumberOfWhatReachesIt) {
  ReadSplitPageOptions(&options_);
  EXPECT_EQ(RunWith([](CHtmlSaverDlg* dialog) {
              vyx_test::ExpectNumbersHeld(*dialog, "HTML saver");
              QTest::mouseClick(dialog->GetDlgItem(kHtmlCancel), Qt::LeftButton);
            }),
            2);
}

TEST_F(HtmlSaverTest, GridEditsFollowEachOtherAndThePrefixIsThePicturesName) {
  // The stored prefix is there to lose: the dialog shows the name of the picture instead.
  WriteModuleSettingString("Options", "Prefix", "stored");
  ReadSplitPageOptions(&options_);
  const int result = RunWith([this](CHtmlSaverDlg* dialog) {
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kHtmlPrefix)->text(), "holiday.photo");
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kHtmlBlockWidth)->GetInt(), 34);
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kHtmlBlockHeight)->GetInt(), 17);
    // Each edit recalculates the other pair. One line makes the block as high as the picture, 50,
    // and 500 columns are held at 100, one for each pixel of width.
    Type(dialog, kHtmlLines, "0");
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kHtmlLines)->GetInt(), 1);
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kHtmlBlockHeight)->GetInt(), 50);
    Type(dialog, kHtmlColumns, "500");
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kHtmlColumns)->GetInt(), 100);
    // Now the blocks lead: 100 pixels at 40 each need 3 columns, and 50 at 20 each need 3 lines.
    // These 3 lines are what OK must leave in options_.
    Type(dialog, kHtmlBlockWidth, "40");
    Type(dialog, kHtmlBlockHeight, "20");
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kHtmlLines)->GetInt(), 3);
    EXPECT_EQ(ControlOf<CVyxEdit>(dialog, kHtmlColumns)->GetInt(), 3);
    Type(dialog, kHtmlPath, QString::fromStdString(folder_.Path().string()));
    QTest::mouseClick(dialog->GetDlgItem(kHtmlOk), Qt::LeftButton);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(options_.prefix, "holiday.photo");
  EXPECT_EQ(options_.lines, 3);
  EXPECT_EQ(ReadModuleSettingString("Options", "Path", ""), folder_.Path().string());
}

TEST_F(HtmlSaverTest, ComputePreviewWritesIntoItsOwnFolderAndShowsThePage) {
  // The real output folder is stored first, so that the end of the test can show that the preview
  // neither replaced this path nor wrote into it.
  options_.path = folder_.Path().string();
  WriteSplitPageOptions(&options_);
  ReadSplitPageOptions(&options_);
  std::string temporary;
  const int result = RunWith([&](CHtmlSaverDlg* dialog) {
    temporary = dialog->TemporaryFolder();
    ASSERT_FALSE(temporary.empty());
    EXPECT_TRUE(std::filesystem::exists(temporary + "/Empty.html"));
    EXPECT_FALSE(dialog->GetDlgItem(kHtmlBrowserButton)->isEnabled());
    // Two lines with the 3 columns already set make six cells. Their files count from 0000, so the
    // one ending in 0005 is the last, and its presence shows the whole grid was written.
    Type(dialog, kHtmlLines, "2");
    QTest::mouseClick(dialog->GetDlgItem(kHtmlComputePreview), Qt::LeftButton);
    EXPECT_TRUE(dialog->GetDlgItem(kHtmlBrowserButton)->isEnabled());
    EXPECT_FALSE(dialog->GetDlgItem(kHtmlComputePreview)->isEnabled());
    const std::string page = dialog->PreviewPage();
    EXPECT_EQ(page, temporary + "/holiday.photo.html");
    EXPECT_EQ(ControlOf<CTextBrowserPane>(dialog, kHtmlBrowser)->Page(), page);
    // The tool's exit code is the check: --noout suppresses the printed tree, and 0 means the page
    // parsed as HTML.
    EXPECT_EQ(testsupport::RunTool("xmllint --html --noout " + testsupport::ShellQuote(page)), 0);
    EXPECT_TRUE(std::filesystem::exists(temporary + "/holiday.photo0005.jpg"));
    const QString text = ControlOf<CVyxText>(dialog, kHtmlResult)->text();
    EXPECT_TRUE(text.startsWith("# of cells : 6 - # of images : 6\nTotal Size : ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Kbps")) << text.toStdString();
    // The browser pane shows the page's text and its cells.
    EXPECT_TRUE(ControlOf<CTextBrowserPane>(dialog, kHtmlBrowser)->toPlainText().contains("Created by"));
    QTest::mouseClick(dialog->GetDlgItem(kHtmlCancel), Qt::LeftButton);
  });
  EXPECT_EQ(result, 2);
  EXPECT_FALSE(std::filesystem::exists(temporary)) << "the preview folder goes with the dialog";
  EXPECT_EQ(ReadModuleSettingString("Options", "Path", ""), folder_.Path().string()) << "the stored folder stays";
  // Cancel does not take this back: computing the preview had already stored the 2 lines.
  EXPECT_EQ(ReadModuleSettingInt("Options", "nLines", 0), 2) << "the preview stored the settings";
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path())) << "nothing written to the real folder";
}

TEST_F(HtmlSaverTest, FormatListReadsThatFormatsStoredImageOptions) {
  ReadSplitPageOptions(&options_);
  // Written after options_ was read, so the 3 cannot have come in with it. It reaches options_
  // only if choosing PNG in the list makes the dialog read that format's own stored section.
  WriteModuleSettingInt("PNGOptions", "Compression", 3);
  const int result = RunWith([](CHtmlSaverDlg* dialog) {
    ControlOf<CVyxComboBox>(dialog, kHtmlFormat)->SelectValue(kWebFormatPng);
    EXPECT_TRUE(dialog->GetDlgItem(kHtmlComputePreview)->isEnabled());
    QTest::mouseClick(dialog->GetDlgItem(kHtmlOk), Qt::LeftButton);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(options_.image.format, kWebFormatPng);
  EXPECT_EQ(options_.image.compression, 3);
  EXPECT_EQ(ReadModuleSettingInt("Options", "HTMLFormat", 0), kWebFormatPng);
}

TEST_F(HtmlSaverTest, PreviewInBrowserHandsTheLastPageToTheDesktop) {
  ReadSplitPageOptions(&options_);
  // A text browser stands in for the desktop's browser: its setSource slot receives the page.
  QTextBrowser browser;
  QDesktopServices::setUrlHandler("file", &browser, "setSource");
  RunWith([&](CHtmlSaverDlg* dialog) {
    QTest::mouseClick(dialog->GetDlgItem(kHtmlComputePreview), Qt::LeftButton);
    QTest::mouseClick(dialog->GetDlgItem(kHtmlBrowserButton), Qt::LeftButton);
    EXPECT_EQ(browser.source().toLocalFile().toStdString(), dialog->PreviewPage());
    const QUrl blank = QUrl::fromLocalFile(QString::fromStdString(dialog->TemporaryFolder() + "/Empty.html"));
    // Moving the browser to another page first makes the second click measurable: had it stayed on
    // the preview page, opening the missing file again would leave the source unchanged and prove
    // nothing.
    browser.setSource(blank);
    std::filesystem::remove(dialog->PreviewPage());
    QTest::mouseClick(dialog->GetDlgItem(kHtmlBrowserButton), Qt::LeftButton);
    EXPECT_EQ(browser.source(), blank) << "a page that is gone is not opened";
    QTest::mouseClick(dialog->GetDlgItem(kHtmlCancel), Qt::LeftButton);
  });
  // URL handlers are registered for the whole process and browser is a local, so the registration
  // ends while the object still exists.
  QDesktopServices::unsetUrlHandler("file");
}

TEST_F(HtmlSaverTest, ImageOptionsDialogChangesTheCellFormat) {
  ReadSplitPageOptions(&options_);
  ASSERT_EQ(options_.image.format, kWebFormatJpeg);
  const int result = RunWith([](CHtmlSaverDlg* dialog) {
    // This second timer must be set before the click below, because the click does not return
    // until the image options dialog closes. By the time it fires, that inner dialog is the active
    // modal widget, which the cast relies on.
    QTimer::singleShot(0, [] {
      auto* saver = static_cast<CVyxWindow*>(QApplication::activeModalWidget());
      ControlOf<CVyxComboBox>(saver, kSaverFormat)->SelectValue(kWebFormatPng);
      QTest::mouseClick(saver->GetDlgItem(kSaverOk), Qt::LeftButton);
    });
    QTest::mouseClick(dialog->GetDlgItem(kHtmlImageOptions), Qt::LeftButton);
    // The choice made in the inner dialog has to show in the outer list at once, before OK carries
    // it into options_.
    EXPECT_EQ(ControlOf<CVyxComboBox>(dialog, kHtmlFormat)->GetCurValue(), kWebFormatPng);
    QTest::mouseClick(dialog->GetDlgItem(kHtmlOk), Qt::LeftButton);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(options_.image.format, kWebFormatPng);
}

}  // namespace
