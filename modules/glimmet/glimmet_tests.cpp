// The capture window and the custom-area overlay under an X server of the test's own (Xvfb): settings and
// buttons by control id, the picture list, captures fired by a synthetic hot-key press (xdotool) of a
// window of known colours, and the overlay's rectangle and panel. The module through the host is tested with
// the host (app/addon_host/glimmet_host_tests.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "include/host_service.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/glimmet/capture/x11_connection.h"
#include "modules/glimmet/capture_area_dlg.h"
#include "modules/glimmet/capture_dlg.h"
#include "modules/glimmet/glimmet_cursors.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "testsupport/cursor_picture.h"
#include "testsupport/own_x_server.h"
#include "testsupport/temp_folder.h"
#include "vyx/check_box.h"
#include "vyx/combo_box.h"
#include "vyx/static_controls.h"
#include "vyx/system_fonts.h"
#include "vyx/testdata/held_numbers.h"
#include "vyx/window_text.h"

namespace {

testsupport::OwnXServer& Server() {
  static testsupport::OwnXServer server("400x300x24");
  return server;
}

QApplication* App() {
  static QApplication* app = [] {
    setenv("DISPLAY", Server().Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "glimmet_tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return app;
}

// A click of the mouse, as check boxes and radios take it.
void Click(QWidget* dialog, int id) {
  QWidget* control = FindControl(dialog, id);
  ASSERT_NE(control, nullptr) << id;
  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

int CheckOf(QWidget* dialog, int id) {
  QWidget* control = FindControl(dialog, id);
  if (auto* radio = dynamic_cast<CVyxRadio*>(control)) return radio->GetCheck();
  return static_cast<CVyxCheckBox*>(control)->GetCheck();
}

std::unique_ptr<CPicture> Filled(int width, int height, uint8_t red, uint8_t blue) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture->GetRow(y)[x * 3 + 2] = red, picture->GetRow(y)[x * 3] = blue;
  return picture;
}

// 100 x 80 at (40, 30): red left half, blue right half.
class TestWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(0, 0, 50, 80, QColor(255, 0, 0));
    painter.fillRect(50, 0, 50, 80, QColor(0, 0, 255));
  }
};

// The host service 2002 as a test sees it: counts the pictures opened.
int g_opened = 0;
intptr_t CountingServices(uint32_t id, uintptr_t) {
  if (id == kServiceOpenAsDocument) ++g_opened;
  return 0;
}

class Glimmet : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Server().Display().empty()) << "Xvfb did not start";
    App();
    WriteSettingString("", kProductDirValue, ORVEX_BINARY_DIR "/product/");
    SetModuleName("Brelix Glimmet");
    g_opened = 0;
    call_.services = CountingServices;
  }
  // Runs the capture window; `drive` acts on it while it is open and ends it.
  int RunWindow(std::function<void(CCaptureDlg*)> drive) {
    CCaptureDlg window;
    QTimer::singleShot(0, [&window, drive] { drive(&window); });
    return window.Run(&call_);
  }
  testsupport::TempSettingsStore store_;
  HostCall call_{};
};

TEST_F(Glimmet, FirstUseResetAndWhatCloseStores) {
  RunWindow([](CCaptureDlg* window) {
    auto* keys = static_cast<CVyxComboBox*>(FindControl(window, kCaptureKeys));
    EXPECT_EQ(keys->currentText(), "PRINT SCREEN key");
    EXPECT_EQ(keys->count(), 84);
    EXPECT_EQ(CheckOf(window, kCaptureFullScreen), 1);
    EXPECT_FALSE(FindControl(window, kCaptureReset)->isEnabled());
    EXPECT_FALSE(FindControl(window, kCaptureSave)->isEnabled());
    // Custom Area takes no multiple captures.
    Click(window, kCaptureCustom);
    EXPECT_FALSE(FindControl(window, kCaptureMultiple)->isEnabled());
    EXPECT_TRUE(FindControl(window, kCaptureReset)->isEnabled());
    Click(window, kCaptureAlt);
    Click(window, kCaptureReset);
    EXPECT_EQ(CheckOf(window, kCaptureAlt), 0);
    EXPECT_EQ(CheckOf(window, kCaptureFullScreen), 1);
    EXPECT_TRUE(FindControl(window, kCaptureMultiple)->isEnabled());
    keys->setCurrentIndex(keys->findText("F5 key"));
    Click(window, kCaptureCtrl);
    Click(window, kCaptureClient);
    Click(window, kCaptureClose);
  });
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "VKeyCode", 0), 116);
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "Ctrl", 0), 1);
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "CaputeZone", 0), kZoneClient);

  // A code in no entry selects the first; "X" stores nothing.
  WriteModuleSettingInt(nullptr, "VKeyCode", 999);
  RunWindow([](CCaptureDlg* window) {
    EXPECT_EQ(static_cast<CVyxComboBox*>(FindControl(window, kCaptureKeys))->currentIndex(), 0);
    EXPECT_EQ(CheckOf(window, kCaptureClient), 1);
    Click(window, kCaptureAlt);
    Click(window, kCaptureX);
  });
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "Alt", 0), 0);
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "VKeyCode", 0), 999);
}

TEST_F(Glimmet, PictureListFollowsCapturesAndDeletes) {
  RunWindow([](CCaptureDlg* window) {
    Click(window, kCaptureDirectExport);
    for (uint8_t red : {10, 20, 30}) window->AddCapture(*Filled(4, 3, red, 0));
    EXPECT_EQ(g_opened, 3);  // each went to the host at once
    auto* bar = static_cast<QScrollBar*>(FindControl(window, kCaptureScroll));
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(window->ShownIndex(), 2);
    bar->setValue(0);
    EXPECT_EQ(window->ShownPicture()->GetRow(0)[2], 10);
    bar->setValue(2);
    Click(window, kCaptureDelete);  // the last of three: the second is shown
    EXPECT_EQ(window->ShownIndex(), 1);
    EXPECT_EQ(window->ShownPicture()->GetRow(0)[2], 20);
    Click(window, kCaptureExport);
    EXPECT_EQ(g_opened, 4);
    Click(window, kCaptureDelete);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_FALSE(FindControl(window, kCaptureDeleteAll)->isEnabled());
    Click(window, kCaptureDelete);
    EXPECT_EQ(window->PictureCount(), 0);
    for (int id : {kCaptureSave, kCaptureCopy, kCaptureExport, kCaptureView, kCaptureDelete, kCaptureDeleteAll})
      EXPECT_FALSE(FindControl(window, id)->isEnabled()) << id;
    Click(window, kCaptureClose);
  });
}

class GlimmetCaptures : public Glimmet {
 protected:
  void SetUp() override {
    Glimmet::SetUp();
    target_ = std::make_unique<TestWindow>();
    target_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    target_->setGeometry(40, 30, 100, 80);
    target_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(target_.get()));
    QTest::qWait(100);
    // Stand in for the window manager: the test window is the active one.
    const X11Connection x11 = CurrentX11Connection();
    ASSERT_TRUE(x11);
    const auto id = static_cast<xcb_window_t>(target_->winId());
    const char* name = "_NET_ACTIVE_WINDOW";
    auto* reply = xcb_intern_atom_reply(x11.connection, xcb_intern_atom(x11.connection, 0, std::strlen(name), name), nullptr);
    ASSERT_NE(reply, nullptr);
    xcb_change_property(x11.connection, XCB_PROP_MODE_REPLACE, x11.root, reply->atom, XCB_ATOM_WINDOW, 32, 1, &id);
    std::free(reply);
    xcb_flush(x11.connection);
    WriteModuleSettingInt(nullptr, "VKeyCode", 116);  // Ctrl + F5
    WriteModuleSettingInt(nullptr, "Ctrl", 1);
  }
  static bool Press() { return std::system("xdotool key ctrl+F5") == 0; }
  std::unique_ptr<TestWindow> target_;
};

TEST_F(GlimmetCaptures, HotKeyCapturesTheActiveWindowAndGivesTheKeyBack) {
  WriteModuleSettingInt(nullptr, "CaputeZone", kZoneWindow);
  RunWindow([this](CCaptureDlg* window) {
    Click(window, kCaptureStart);
    ASSERT_TRUE(window->IsWaiting());
    // Without a window manager the minimised window stays where it is, over the screen: the test window
    // comes to the front as it would once the window manager had put the capture window away.
    target_->raise();
    QTest::qWait(100);
    ASSERT_TRUE(Press());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->PictureCount() == 1; }, 5000));
    const CPicture* shot = window->ShownPicture();
    ASSERT_EQ(shot->GetWidth(), 100);
    const uint8_t* row = shot->GetRow(10);
    EXPECT_EQ(std::vector<int>(row, row + 3), (std::vector<int>{0, 0, 255}));                 // red on the left
    EXPECT_EQ(std::vector<int>(row + 75 * 3, row + 76 * 3), (std::vector<int>{255, 0, 0}));  // blue on the right
    EXPECT_EQ(shot->GetCreatorText(), CPicture::DefaultCreatorText());
    // One capture: the window is back and the key released, so a further press captures nothing.
    EXPECT_FALSE(window->IsWaiting());
    ASSERT_TRUE(Press());
    QTest::qWait(200);
    EXPECT_EQ(window->PictureCount(), 1);
    Click(window, kCaptureClose);
  });
}

TEST_F(GlimmetCaptures, MultipleFullScreenCapturesKeepWaiting) {
  WriteModuleSettingInt(nullptr, "MultipleCapture", 1);
  RunWindow([](CCaptureDlg* window) {
    Click(window, kCaptureStart);
    for (int press = 1; press <= 3; ++press) {
      ASSERT_TRUE(Press());
      ASSERT_TRUE(QTest::qWaitFor([&] { return window->PictureCount() == press; }, 5000)) << press;
    }
    EXPECT_TRUE(window->IsWaiting());
    EXPECT_EQ(window->ShownPicture()->GetWidth(), 400);
    Click(window, kCaptureClose);
  });
}

TEST_F(GlimmetCaptures, CustomAreaAcceptedWithEnterAndCancelledWithEscape) {
  WriteModuleSettingInt(nullptr, "CaputeZone", kZoneCustom);
  RunWindow([](CCaptureDlg* window) {
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
      Click(window, kCaptureStart);
      // The overlay runs inside the capture: the key reaches it from a timer of its own loop, once it is the
      // modal window (input to any other window is blocked while it is up).
      QTimer answer;
      QObject::connect(&answer, &QTimer::timeout, [&answer, key] {
        if (auto* overlay = dynamic_cast<CCaptureAreaDlg*>(QApplication::activeModalWidget())) {
          answer.stop();
          QTest::keyClick(overlay, static_cast<Qt::Key>(key));
        }
      });
      answer.start(20);
      ASSERT_TRUE(Press());
      ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsWaiting(); }, 5000));
    }
    // Escape added nothing; Enter took the middle half of the 400 x 300 screen, corners inclusive.
    ASSERT_EQ(window->PictureCount(), 1);
    EXPECT_EQ(window->ShownPicture()->GetWidth(), 201);
    EXPECT_EQ(window->ShownPicture()->GetHeight(), 151);
    Click(window, kCaptureClose);
  });
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "CustomLeft", 0), 100);
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "CustomBottom", 0), 225);
}

TEST_F(Glimmet, OverlayPanelEditsAndHandleDrags) {
  auto screen = Filled(800, 600, 200, 100);
  CCaptureAreaDlg overlay;
  CaptureArea area;
  QTimer::singleShot(0, [&overlay] {
    EXPECT_EQ(overlay.Area(), (CaptureArea{200, 150, 600, 450}));
    CAreaCoordinatesDlg* panel = overlay.Panel();
    auto edit = [panel](int id) { return static_cast<CVyxEdit*>(FindControl(panel, id)); };
    EXPECT_EQ(edit(kAreaCentreX)->GetInt(), 400);
    edit(kAreaWidth)->SetInt(100);
    edit(kAreaCentreX)->SetInt(50);
    EXPECT_EQ(overlay.Area().left, 0);
    EXPECT_EQ(overlay.Area().right, 100);
    edit(kAreaWidth)->SetInt(200);
    EXPECT_EQ(overlay.Area().left, 0);  // -50 held at the screen's edge
    EXPECT_EQ(overlay.Area().right, 150);
    // Dragging the bottom-right handle: the panel's numbers follow while the button is held.
    const CaptureArea before = overlay.Area();
    const QPoint handle(before.right + 6, before.bottom + 6);
    QTest::mousePress(&overlay, Qt::LeftButton, {}, handle);
    QMouseEvent move(QEvent::MouseMove, QPointF(handle + QPoint(30, 20)), QPointF(handle + QPoint(30, 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&overlay, &move);
    EXPECT_EQ(edit(kAreaRight)->GetInt(), before.right + 30);
    EXPECT_EQ(edit(kAreaBottom)->GetInt(), before.bottom + 20);
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, handle + QPoint(30, 20));
    QTest::keyClick(&overlay, Qt::Key_Return);
  });
  ASSERT_EQ(overlay.Run(*screen, &area), 1);
  EXPECT_EQ(area.right, 180);
}

TEST_F(Glimmet, OverlayPanelFieldsShowTheHeldNumberOfWhatReachesThem) {
  auto screen = Filled(800, 600, 200, 100);
  CCaptureAreaDlg overlay;
  CaptureArea area;
  QTimer::singleShot(0, [&overlay] {
    // The fields follow each other (the area keeps a least size), so each shows some held number.
    CAreaCoordinatesDlg* panel = overlay.Panel();
    for (CVyxEdit* edit : vyx_test::NumberFields(*panel, "Capture area"))
      for (const QString& text : vyx_test::kUnheldNumbers) {
        edit->selectAll();
        edit->insert(text);
        vyx_test::EndTyping(edit);
        vyx_test::ExpectHeldNumbersShown(*panel, "Capture area after " + vyx_test::Quoted(text));
      }
    QTest::keyClick(&overlay, Qt::Key_Escape);
  });
  EXPECT_NE(overlay.Run(*screen, &area), 1);
}

TEST_F(Glimmet, OverlayCursorsFollowTheRectanglesHandles) {
  auto screen = Filled(800, 600, 200, 100);
  CCaptureAreaDlg overlay;
  CaptureArea area;
  QTimer::singleShot(0, [&overlay] {
    const CaptureArea at = overlay.Area();
    const auto hover = [&overlay](QPoint point) {
      QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(overlay.mapToGlobal(point)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&overlay, &move);
      return overlay.cursor();
    };
    // Corners from the top left, clockwise, then the edges from the top, then the inside.
    const int expected[] = {1054, 1057, 1054, 1057, 174, 171, 174, 171, 172};
    for (int handle = 0; handle <= kHandleMove; ++handle) {
      SCOPED_TRACE(handle);
      const QPoint point = handle == kHandleMove
                               ? QPoint((at.left + at.right) / 2, (at.top + at.bottom) / 2)
                               : ComputeHandleRect(handle, at.left, at.top, at.right, at.bottom).center();
      const QCursor own = EmbeddedCursor(GlimmetCursorResources(), expected[handle]).value_or(QCursor());
      EXPECT_EQ(AreaCursorId(handle), expected[handle]);
      EXPECT_TRUE(testsupport::IsOwnCursorPicture(own));
      EXPECT_EQ(hover(point).pixmap().cacheKey(), own.pixmap().cacheKey());
    }
    EXPECT_EQ(hover(QPoint(at.left - 40, at.top - 40)).shape(), Qt::CrossCursor);  // outside: the system cross
    QTest::keyClick(&overlay, Qt::Key_Escape);
  });
  EXPECT_EQ(overlay.Run(*screen, &area), 2);
}

}  // namespace
