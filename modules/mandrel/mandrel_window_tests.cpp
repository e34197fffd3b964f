// The fractal window driven by control id (offscreen), its preview worker against the final render, and the
// Preferences dialog. The module called through the host is tested with the host
// (app/addon_host/mandrel_host_tests.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <functional>

#include "include/module_header.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/mandrel/fractal_compute.h"
#include "modules/mandrel/fractal_region.h"
#include "modules/mandrel/mandrel_cursors.h"
#include "modules/mandrel/mandrel_dlg.h"
#include "modules/mandrel/mandrel_prefs_dlg.h"
#include "modules/mandrel/mdz_file.h"
#include "modules/mandrel/testdata/fractal_test_support.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "testsupport/cursor_picture.h"
#include "testsupport/temp_folder.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/static_controls.h"
#include "vyx/system_fonts.h"
#include "vyx/testdata/held_numbers.h"
#include "vyx/testdata/modal_driving.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/window_text.h"

namespace {

using modal_test::Click;
using modal_test::WhenModal;
using mandrel_test::Rendered;
using mandrel_test::SamePixels;

// The cast is unchecked, so the id must name an edit field. An id with no such control passes on
// whatever FindControl returns for it.
CVyxEdit* EditOf(QWidget* dialog, int id) { return static_cast<CVyxEdit*>(FindControl(dialog, id)); }

// Each test opens a real CMandrelDlg over a settings store of its own. The test body runs as a
// callback inside the window's modal loop, and the checks after RunWindow see the caller's record
// as the closed window left it.
class MandrelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteSettingString("", kProductDirValue, ORVEX_BINARY_DIR "/product/");
    SetModuleName("Brelix Mandrel");
    // A small preview keeps the tests quick.
    WriteModuleSettingInt(nullptr, "PreviewWidth", 64);
    WriteModuleSettingInt(nullptr, "PreviewHeight", 48);
  }
  // The colour chooser is set through a free function and outlasts the fixture, so it is cleared
  // here. Otherwise the fixed red answer of one test would still be in force in the next.
  void TearDown() override { SetSuiteColorDialog({}); }
  // Runs the window on the record; `drive` acts on it while it is open and ends it.
  int RunWindow(FractalParams* params, std::function<void(CMandrelDlg*)> drive) {
    CMandrelDlg window;
    // Run blocks until the window ends, so the step is queued first and fires once the window's
    // event loop turns. The reference to the local window stays valid because Run returns before
    // the window is destroyed.
    QTimer::singleShot(0, [&window, drive] { drive(&window); });
    return window.Run(params, nullptr);
  }
  // As a member it is built before SetUp writes the first setting and destroyed after TearDown.
  testsupport::TempSettingsStore store_;
};

TEST_F(MandrelWindow, FinishedPreviewEqualsTheFinalRenderAtItsSize) {
  FractalParams params;
  params.Type = 6;
  FractalParams seen;
  CPicture preview;
  const int result = RunWindow(&params, [&](CMandrelDlg* window) {
    ASSERT_TRUE(window->WaitForPreview(20000));
    // The picture and the record are copied out because the window is gone by the time RunWindow
    // returns.
    preview.Copy(&window->Preview());
    seen = window->Working();
    Click(window, kMandrelClose);
  });
  // Run gives 2 for Close and 1 for Apply.
  EXPECT_EQ(result, 2);
  // The expected picture is rendered from the window's own working record, not from params, so
  // anything the window adjusts on opening counts on both sides.
  EXPECT_TRUE(SamePixels(preview, *Rendered(seen, 64, 48)));
  EXPECT_EQ(params.Type, 6);
}

// The limit goes from 20 up to 60 and then down to 10. Points still undecided at 20 can be carried
// on, but those that escaped between 10 and 60 steps need a new answer under the lower limit. Only
// the pixels are compared, so either route must end exactly where a fresh render does.
TEST_F(MandrelWindow, RaisedLimitContinuesAndLoweredLimitRecomputes) {
  FractalParams params;
  params.K = 20;
  RunWindow(&params, [&](CMandrelDlg* window) {
    ASSERT_TRUE(window->WaitForPreview(20000));
    for (int limit : {60, 10}) {
      EditOf(window, kMandrelIterations)->SetInt(limit);
      ASSERT_TRUE(window->WaitForPreview(20000));
      FractalParams expected = window->Working();
      EXPECT_EQ(expected.K, static_cast<uint32_t>(limit));
      EXPECT_TRUE(SamePixels(window->Preview(), *Rendered(expected, 64, 48))) << limit;
    }
    Click(window, kMandrelClose);
  });
}

TEST_F(MandrelWindow, ColourChangeRecoloursAtOnceWithoutRecomputing) {
  SetSuiteColorDialog([](ColorRef, const QString&) -> ColorRef { return 0x0000FF; });  // red
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    ASSERT_TRUE(window->WaitForPreview(20000));
    Click(window, kMandrelInfinitySelect);
    // No wait: the finished preview is recoloured on the spot and the worker stays parked.
    EXPECT_TRUE(window->Worker()->IsDone());
    // Index 0 of this colour is red: the chosen value has 255 in its low byte.
    EXPECT_EQ(window->Working().infinity[0], 255);
    EXPECT_TRUE(SamePixels(window->Preview(), *Rendered(window->Working(), 64, 48)));
    Click(window, kMandrelClose);
  });
  // Closing hands the working record back to the caller as well; it is not a cancel.
  EXPECT_EQ(params.infinity[0], 255);
}

TEST_F(MandrelWindow, PaneShowsTheBusyAimWhileThePreviewIsComputedAndTheAimAfter) {
  // If a resource is missing, the default cursor stands in and the picture checks below fail.
  const QCursor aim = EmbeddedCursor(MandrelCursorResources(), kFractalPaneCursor).value_or(QCursor());
  const QCursor busy = EmbeddedCursor(MandrelCursorResources(), kFractalBusyCursor).value_or(QCursor());
  EXPECT_TRUE(testsupport::IsOwnCursorPicture(aim));
  EXPECT_TRUE(testsupport::IsOwnCursorPicture(busy));
  // Equal cache keys mean that both cursors share the same pixmap data, not just similar pictures.
  // The shape is tested first because a cursor without a bitmap has a null pixmap, and two null
  // pixmaps would compare as equal.
  const auto shows = [](QWidget* pane, const QCursor& cursor) {
    return pane->cursor().shape() == Qt::BitmapCursor && pane->cursor().pixmap().cacheKey() == cursor.pixmap().cacheKey();
  };
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    QWidget* pane = FindControl(window, kMandrelPreview);
    EXPECT_TRUE(window->WaitForPreview(20000));
    // The worker's "done" reaches the pane as an event posted from its thread, just after it is done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(pane, aim); }, 5000));
    // A high limit keeps the worker busy well past the check.
    EditOf(window, kMandrelIterations)->SetInt(200000);
    // No event loop is run here between the edit and these two checks, so the edit itself must
    // have restarted the worker and set the busy cursor.
    EXPECT_FALSE(window->Worker()->IsDone());
    EXPECT_TRUE(shows(pane, busy));
    EXPECT_TRUE(window->WaitForPreview(60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(pane, aim); }, 5000));
    Click(window, kMandrelClose);
  });
}

TEST_F(MandrelWindow, EdgesAndCentreDeriveEachOther) {
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    // With the right edge at 150, a left edge of -250 gives the centre (-250 + 150) / 2 = -50 and
    // the width 150 + 250 = 400.
    EditOf(window, kMandrelLeft)->SetText("-250");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelCentreX)), "-50.0");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelRegionWidth)), "400.0");
    // The height is spread evenly around the centre, here 0, so 100 gives the edges -50 and 50.
    EditOf(window, kMandrelRegionHeight)->SetText("100");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelTop)), "-50.0");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelBottom)), "50.0");
    // Clicks at the centre pixel keep the centre and double the zoom each time.
    window->ClickPreview(32, 24, true);
    window->ClickPreview(32, 24, true);
    EXPECT_EQ(WindowText(FindControl(window, kMandrelZoom)), "4:1");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelCentreX)), "-50.0");
    window->ClickPreview(32, 24, false);
    EXPECT_EQ(WindowText(FindControl(window, kMandrelZoom)), "2:1");
    // A scroll step moves the centre by 1 / zoom edit units.
    window->ScrollPreview(10, 0);
    EXPECT_EQ(WindowText(FindControl(window, kMandrelCentreX)), "-45.0");
    Click(window, kMandrelClose);
  });
  EXPECT_DOUBLE_EQ(params.Zoom, 2);
  // The region keeps its width of 400 through zooming and scrolling, so the left edge is -45 - 200
  // = -245. The edits show hundredths of the stored value, which makes it -2.45.
  EXPECT_DOUBLE_EQ(params.Left, -2.45);
}

// The width and the first Cr value are typed before Reset and must be lost; the iteration limit is
// typed after it and must survive into the record and the settings.
TEST_F(MandrelWindow, ApplyWritesTheSettingsAndResetRestoresTheDefaults) {
  FractalParams params;
  params.Ax = 0.25;
  const int result = RunWindow(&params, [&](CMandrelDlg* window) {
    EXPECT_EQ(WindowText(FindControl(window, kMandrelCr)), "25.0");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelLastText)), "255 255 255 ");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelFirstText)), "  0    0    0  ");
    EditOf(window, kMandrelWidth)->SetInt(640);
    EditOf(window, kMandrelCr)->SetText("-80");
    Click(window, kMandrelReset);
    EXPECT_EQ(WindowText(FindControl(window, kMandrelCr)), "50.0");
    EditOf(window, kMandrelIterations)->SetInt(77);
    Click(window, kMandrelApply);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(params.K, 77u);
  // The fallback of 0 differs from each expected number, so a key that Apply did not write fails
  // the check.
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "K", 0), 77);
  EXPECT_EQ(ReadModuleSettingString(nullptr, "Ax", ""), "0.500000");
  // 320 is the default that Reset put back over the typed 640.
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "scrWidth", 0), 320);
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "RM", 0), 128);
}

TEST_F(MandrelWindow, EveryNumberFieldShowsTheHeldNumberOfWhatReachesIt) {
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    vyx_test::ExpectNumbersHeld(*window, "Fractal",
                                {kMandrelCentreX, kMandrelCentreY, kMandrelLeft, kMandrelTop, kMandrelRight, kMandrelBottom,
                                 kMandrelRegionWidth, kMandrelRegionHeight});
    // The handler is armed before the click because the click does not return until the
    // Preferences dialog has closed.
    WhenModal([](QWidget* prefs) {
      vyx_test::ExpectNumbersHeld(*prefs, "Fractal preferences");
      Click(prefs, kPrefsClose);
    });
    Click(window, kMandrelPreferences);
    Click(window, kMandrelClose);
  });
}

TEST_F(MandrelWindow, OpensWithItsCaptionAndCloseButtonOnTheScreen) {
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_GE(frame.left(), screen.left());
    EXPECT_GE(frame.top(), screen.top());
    // A frame wider than the screen can only be held at its left and top edges. QRect::right() is
    // the last column inside the rectangle, so equality still fits.
    if (frame.width() <= screen.width()) {
      EXPECT_LE(frame.right(), screen.right()) << "a window that fits lies whole on the screen";
    }
    Click(window, kMandrelClose);
  });
}

// The dialog is opened twice. The first visit types a width and closes, which must leave both the
// preview and the stored setting at 64; the second applies 40 x 30, which must reach both.
TEST_F(MandrelWindow, PreferencesApplyResizesTheWorkingPreviewAndCloseChangesNothing) {
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    WhenModal([](QWidget* prefs) {
      EditOf(prefs, kPrefsWidth)->SetInt(100);
      Click(prefs, kPrefsClose);
    });
    Click(window, kMandrelPreferences);
    EXPECT_EQ(window->Preview().GetWidth(), 64);
    EXPECT_EQ(ReadModuleSettingInt(nullptr, "PreviewWidth", 0), 64);
    WhenModal([](QWidget* prefs) {
      // Apply is tested before anything is typed: a freshly opened dialog has nothing to apply.
      EXPECT_FALSE(FindControl(prefs, kPrefsApply)->isEnabled());
      EditOf(prefs, kPrefsWidth)->SetInt(40);
      EditOf(prefs, kPrefsHeight)->SetInt(30);
      Click(prefs, kPrefsApply);
    });
    Click(window, kMandrelPreferences);
    EXPECT_EQ(ReadModuleSettingInt(nullptr, "PreviewWidth", 0), 40);
    ASSERT_TRUE(window->WaitForPreview(20000));
    EXPECT_TRUE(SamePixels(window->Preview(), *Rendered(window->Working(), 40, 30)));
    Click(window, kMandrelClose);
  });
}

// The text of the message box that is open, which is then closed with OK.
QString AcceptMessage(QWidget* box) {
  // A dialog without this text field is not clicked and gives an empty string, which then fails
  // the callers' checks for the sizes.
  auto* text = qobject_cast<QTextEdit*>(FindControl(box, 1006));
  const QString told = text != nullptr ? text->toPlainText() : QString();
  if (text != nullptr) Click(box, 1236);
  return told;
}

TEST_F(MandrelWindow, APreviewTooLargeForMemoryIsRefusedWithAMessage) {
  // 20000 x 20000 would take about ten gigabytes: refused, and the preview and its settings keep their size.
  QString told;
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    WhenModal([&](QWidget* prefs) {
      EditOf(prefs, kPrefsWidth)->SetInt(20000);
      EditOf(prefs, kPrefsHeight)->SetInt(20000);
      // The handler for the message box is armed inside the one for Preferences, just before the
      // Apply click that raises the box on top of that dialog.
      WhenModal([&](QWidget* box) { told = AcceptMessage(box); });
      Click(prefs, kPrefsApply);
    });
    Click(window, kMandrelPreferences);
    // The message must name both the refused size and the size that is kept.
    EXPECT_TRUE(told.contains("20000 x 20000")) << told.toStdString();
    EXPECT_TRUE(told.contains("64 x 48")) << told.toStdString();
    EXPECT_EQ(window->Preview().GetWidth(), 64);
    EXPECT_EQ(ReadModuleSettingInt(nullptr, "PreviewWidth", 0), 64);
    EXPECT_EQ(ReadModuleSettingInt(nullptr, "PreviewHeight", 0), 48);
    ASSERT_TRUE(window->WaitForPreview(20000));
    Click(window, kMandrelClose);
  });

  // A stored size too large: the window opens with the first size after telling so.
  told.clear();
  WriteModuleSettingInt(nullptr, "PreviewWidth", 32000);
  WriteModuleSettingInt(nullptr, "PreviewHeight", 32000);
  // RunWindow is not used here because the message box comes up before the window can be driven,
  // and its handler has to be the first step.
  CMandrelDlg window;
  int openedWidth = 0;
  WhenModal([&](QWidget* box) {
    told = AcceptMessage(box);
    // The box has been accepted by now, so this queued step is left for the window's own loop,
    // where the preview already has its fallback size.
    QTimer::singleShot(0, [&] {
      openedWidth = window.Preview().GetWidth();
      Click(&window, kMandrelClose);
    });
  });
  window.Run(&params, nullptr);
  EXPECT_TRUE(told.contains("32000 x 32000")) << told.toStdString();
  EXPECT_EQ(openedWidth, 320);
  // The fallback of 320 x 240 also replaces the stored size, so the refused one is not read again
  // at the next opening.
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "PreviewHeight", 0), 240);
}

TEST(FractalRegion, ColourTextsAndCentres) {
  const uint8_t colour[3] = {128, 64, 5};
  // Each channel is padded on its own: 128 gets one blank after it, 64 one on each side and 5 two
  // on each side.
  EXPECT_EQ(ColourText(colour), "128  64   5  ");
  // The edges are left, top, right, bottom: the centre is (-150 + 50) / 2 = -50 and the height 50
  // + 150 = 200.
  const RegionCentre c = CentreOfEdges({-150, -150, 150, 50});
  EXPECT_DOUBLE_EQ(c.centreY, -50);
  EXPECT_DOUBLE_EQ(c.height, 200);
}

}  // namespace
