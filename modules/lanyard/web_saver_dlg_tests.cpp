/*
 * Drives the saver and download speed dialogs with simulated clicks and checks what they show,
 * return and store. The saver tests pass a function to RunWith, which queues it on a zero timer
 * and then blocks in Run until that function clicks a closing button. Results are read back from
 * the fixture's options, the module settings or a recording host callback. Previews finish
 * asynchronously, so tests wait on the completed count before reading one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "include/host_call.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/lanyard/download_speed.h"
#include "modules/lanyard/download_speed_dlg.h"
#include "modules/lanyard/lanyard_dialog_test.h"
#include "modules/lanyard/web_saver_dlg.h"
#include "picture/picture.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/check_box.h"
#include "vyx/combo_box.h"
#include "vyx/scroll_bar.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/held_numbers.h"
#include "vyx/testdata/qt_application.h"

namespace {

// The cast is unchecked, so T must be the class the dialog really created for that id; a wrong
// pairing is undefined behaviour, not a null result.
template <class T>
T* Item(QWidget* dialog, int id) {
  return static_cast<T*>(static_cast<CVyxWindow*>(dialog)->GetDlgItem(id));
}

class WebSaverDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartLanyardForDialogs();
    ASSERT_EQ(picture_.Create(200, 100), 1);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        // Each value fits a byte without wrapping: x ends at 199, y * 2 at 198, and x ^ y stays
        // below 256.
        const uint8_t bgr[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y * 2), static_cast<uint8_t>(x ^ y)};
        picture_.SetPixel(x, y, bgr);
      }
    ReadWebExportOptions(&options_, kWebFormatPng);
    options_.resizeWidth = 200;
    options_.resizeHeight = 100;
  }

  // Runs the dialog and `drive` on it once it shows; drive ends it.
  int RunWith(std::function<void(CWebSaverDlg*)> drive) {
    CWebSaverDlg dialog;
    // The timer fires once an event loop runs, so drive meets a dialog that is already inside Run.
    // Capturing by reference holds because dialog and drive both outlive that call.
    QTimer::singleShot(0, [&] { drive(&dialog); });
    return dialog.Run(&picture_, &options_);
  }

  // The count is a total since the dialog started, not a number of further previews, so callers
  // add to an earlier reading. QTest::qWait keeps events flowing meanwhile, and after 20 seconds
  // the assertion fails instead of the test hanging.
  static void WaitForPreviews(CWebSaverDlg* dialog, int count) {
    QElapsedTimer clock;
    clock.start();
    while (dialog->CompletedPreviews() < count && clock.elapsed() < 20000) QTest::qWait(5);
    ASSERT_GE(dialog->CompletedPreviews(), count);
  }

  testsupport::TempSettingsStore store_;
  CPicture picture_;
  WebExportOptions options_;
};

TEST_F(WebSaverDlgTest, FormatsOfferTheirDepthsAndSliderRanges) {
  const int result = RunWith([](CWebSaverDlg* dialog) {
    auto* format = Item<CVyxComboBox>(dialog, kSaverFormat);
    auto* depth = Item<CVyxComboBox>(dialog, kSaverDepth);
    format->SelectValue(kWebFormatJpeg);
    EXPECT_EQ(depth->count(), 1);
    EXPECT_EQ(Item<CVyxEdit>(dialog, kSaverColors)->GetInt(), -1);
    EXPECT_TRUE(dialog->GetDlgItem(kSaverInterlaced)->isEnabled());
    auto* slider = Item<CVyxSliderCtrl>(dialog, kSaverSlider);
    EXPECT_EQ(slider->maximum(), 99);
    slider->setValue(42);
    // The edit need not follow within setValue itself, so events run for 250 ms before it is read.
    QTest::qWait(250);
    EXPECT_EQ(Item<CVyxEdit>(dialog, kSaverQuality)->GetInt(), 42) << "the quality edit follows the slider";

    format->SelectValue(kWebFormatPng);
    EXPECT_EQ(depth->count(), 5);
    EXPECT_FALSE(dialog->GetDlgItem(kSaverInterlaced)->isEnabled());
    depth->SelectValue(4);
    // Depth 4 allows 2^4 = 16 colours, which is both the count shown and the upper end of the
    // spin.
    EXPECT_EQ(Item<CVyxEdit>(dialog, kSaverColors)->GetInt(), 16);
    int lower = 0, upper = 0;
    Item<CVyxSpinButton>(dialog, kSaverColorsSpin)->GetRange(&lower, &upper);
    EXPECT_EQ(lower, 2) << "the colour reduction needs two colours";
    EXPECT_EQ(upper, 16);
    EXPECT_EQ(slider->maximum(), 3);
    // Closing this way gives the same result as Cancel, 2.
    QTest::mouseClick(dialog->GetDlgItem(kSaverClose), Qt::LeftButton);
  });
  EXPECT_EQ(result, 2);
}

TEST_F(WebSaverDlgTest, PercentResizeAndOkStoreTheOptions) {
  const int result = RunWith([](CWebSaverDlg* dialog) {
    // By default mouseClick aims at the widget's centre, which can lie beyond a check box's label;
    // a point near the corner hits the box.
    QTest::mouseClick(dialog->GetDlgItem(kSaverPercent), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(Item<CVyxCheckBox>(dialog, kSaverPercent)->GetCheck());
    EXPECT_EQ(Item<CVyxEdit>(dialog, kSaverWidth)->GetInt(), 100);
    // Typed after the box is ticked, since ticking puts 100 into the width. On OK the 50 becomes
    // 200 * 50 / 100 = 100 pixels, while 0 % would give no rows and is raised to 1.
    Item<CVyxEdit>(dialog, kSaverWidth)->SetInt(50);
    Item<CVyxEdit>(dialog, kSaverHeight)->SetInt(0);
    QTest::mouseClick(dialog->GetDlgItem(kSaverOk), Qt::LeftButton);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(options_.resizeWidth, 100) << "50 % of 200";
  EXPECT_EQ(options_.resizeHeight, 1) << "0 % is never passed on";
  EXPECT_EQ(ReadModuleSettingString("Options", "RealTimePreview", ""), "0");
}

TEST_F(WebSaverDlgTest, PreviewShowsTheEncodedSizeAndOnlyTheLastRestartCounts) {
  RunWith([](CWebSaverDlg* dialog) {
    Item<CVyxComboBox>(dialog, kSaverFormat)->SelectValue(kWebFormatJpeg);
    EXPECT_EQ(dialog->CompletedPreviews(), 0) << "real-time preview off: no change starts a worker";
    dialog->Preview();
    // No events run between the two calls, so the first preview is replaced before its result can
    // be counted.
    dialog->Preview();
    WaitForPreviews(dialog, 1);
    // Leaves time for a late result of the first preview to show up in the count.
    QTest::qWait(50);
    EXPECT_EQ(dialog->CompletedPreviews(), 1) << "the replaced preview is not shown";
    const QString size = Item<CVyxText>(dialog, kSaverPreviewSize)->text();
    EXPECT_TRUE(size.contains(" @ 28.8 Kbps (1:")) << size.toStdString();
    EXPECT_EQ(Item<CVyxText>(dialog, kSaverPreviewLabel)->text(), "Dimensions: 200 x 100 x 24Bits");
    dialog->grab().save(QString::fromStdString(std::string(ORVEX_BINARY_DIR) + "/lanyard_saver.png"));
    QTest::mouseClick(dialog->GetDlgItem(kSaverCancel), Qt::LeftButton);
  });
}

TEST_F(WebSaverDlgTest, RealTimePreviewFollowsChanges) {
  // Must be stored before the dialog starts, because the opening preview waited for below depends
  // on it.
  WriteModuleSettingInt("Options", "RealTimePreview", 1);
  RunWith([](CWebSaverDlg* dialog) {
    WaitForPreviews(dialog, 1);
    // Read after the opening preview, so that before + 1 asks for a further one.
    const int before = dialog->CompletedPreviews();
    QTest::mouseClick(dialog->GetDlgItem(kSaverGrayScale), Qt::LeftButton, {}, QPoint(4, 4));
    WaitForPreviews(dialog, before + 1);
    const CPicture& preview = dialog->PreviewPicture();
    // Three bytes per pixel, so this is column 120. The source holds 120, 100 and 74 there, so
    // equal channels prove that the picture was converted.
    const uint8_t* p = preview.GetRow(50) + 3 * 120;
    EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
    QTest::mouseClick(dialog->GetDlgItem(kSaverOk), Qt::LeftButton);
  });
  EXPECT_EQ(ReadModuleSettingString("Options", "RealTimePreview", ""), "1");
}

CPicture* openedAsDocument = nullptr;
// The host service is a plain function pointer, which cannot capture, so the result goes through a
// global. The picture arrives as an integer in index and is kept just to compare addresses.
intptr_t RecordingHost(uint32_t id, uintptr_t index) {
  if (id == kServiceOpenAsDocument) openedAsDocument = reinterpret_cast<CPicture*>(index);
  return 0;
}

TEST_F(WebSaverDlgTest, PreviewPaneExportsTheShownResultToTheHost) {
  HostCall call{};
  call.services = RecordingHost;
  // Points at a local, so it has to be cleared again before the test returns.
  CurrentHostCall = &call;
  openedAsDocument = nullptr;
  RunWith([](CWebSaverDlg* dialog) {
    QTest::mouseClick(dialog->GetDlgItem(kSaverOriginalExport), Qt::LeftButton);
    EXPECT_NE(openedAsDocument, nullptr);
    EXPECT_NE(openedAsDocument, &dialog->PreviewPicture()) << "the source pane exports the source";
    dialog->Preview();
    WaitForPreviews(dialog, 1);
    QTest::mouseClick(dialog->GetDlgItem(kSaverPreviewExport), Qt::LeftButton);
    EXPECT_EQ(openedAsDocument, &dialog->PreviewPicture());
    QTest::mouseClick(dialog->GetDlgItem(kSaverCancel), Qt::LeftButton);
  });
  CurrentHostCall = nullptr;
}

TEST_F(WebSaverDlgTest, EveryNumberFieldShowsTheHeldNumberOfWhatReachesIt) {
  EXPECT_EQ(RunWith([](CWebSaverDlg* dialog) {
              vyx_test::ExpectNumbersHeld(*dialog, "Web saver");
              QTest::mouseClick(dialog->GetDlgItem(kSaverCancel), Qt::LeftButton);
            }),
            2);
  CDownloadSpeedDlg speed;
  // RunWith is tied to the saver dialog, so the zero timer is set up by hand here; it must be
  // queued before DoModal blocks.
  QTimer::singleShot(0, [&] {
    vyx_test::ExpectNumbersHeld(speed, "Download speed");
    QTest::mouseClick(speed.GetDlgItem(kSpeedCancel), Qt::LeftButton);
  });
  EXPECT_EQ(speed.DoModal(), 2);
}

TEST_F(WebSaverDlgTest, SpeedDialogAppliesResetsAndCancels) {
  SetLanyardBps(kDefaultBps);
  // Zero and an empty field both select 28800. The 56000 case comes first, so the "0" case has a
  // different speed to replace.
  struct Case {
    const char* typed;
    int button;
    double speed;
  } cases[] = {{"56000", kSpeedApply, 56000}, {"0", kSpeedApply, 28800}, {"", kSpeedApply, 28800}};
  for (const Case& c : cases) {
    CDownloadSpeedDlg dialog;
    QTimer::singleShot(0, [&] {
      Item<CVyxEdit>(&dialog, kSpeedEdit)->setText(c.typed);
      QTest::mouseClick(dialog.GetDlgItem(c.button), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), 1) << c.typed;
    EXPECT_EQ(LanyardBps(), c.speed) << c.typed;
  }
  SetLanyardBps(56000);
  EXPECT_EQ(LanyardSpeedText(), "56.0 Kbps");
  CDownloadSpeedDlg dialog;
  QTimer::singleShot(0, [&] {
    QTest::mouseClick(dialog.GetDlgItem(kSpeedReset), Qt::LeftButton);
    EXPECT_EQ(Item<CVyxEdit>(&dialog, kSpeedEdit)->GetInt(), 28800);
    QTest::mouseClick(dialog.GetDlgItem(kSpeedCancel), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.DoModal(), 2);
  EXPECT_EQ(LanyardBps(), 56000) << "Reset then Cancel keeps the speed";
  // The speed outlives the dialogs, so it is put back for tests that run later in the same
  // process.
  SetLanyardBps(kDefaultBps);
}

}  // namespace
