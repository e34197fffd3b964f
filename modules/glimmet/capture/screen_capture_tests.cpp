// Captures under an X server of the test's own (Xvfb), of a window of known colours, by call and by a
// synthetic hot-key press (xdotool).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>

#include "modules/glimmet/capture/capture_hot_key.h"
#include "modules/glimmet/capture/screen_capture.h"
#include "modules/glimmet/capture/x11_connection.h"
#include "picture/picture.h"
#include "testsupport/own_x_server.h"
#include "vyx/picture_bitmap.h"

#include <xcb/xcb_keysyms.h>

namespace {

// One server, started on first use and shared by the tests.
testsupport::OwnXServer& Server() {
  static testsupport::OwnXServer server("320x240x24");
  return server;
}

QGuiApplication* App() {
  static QGuiApplication* app = [] {
    // Qt reads these while the application is being built, so they are set first.
    setenv("DISPLAY", Server().Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // QGuiApplication keeps referring to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char name[] = "glimmet_capture_tests";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  return app;
}

// 100 x 80 at (40, 30): red left half, blue right half.
class TestWindow : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(0, 0, 50, 80, QColor(255, 0, 0));
    painter.fillRect(50, 0, 50, 80, QColor(0, 0, 255));
  }
};

class ScreenCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Checked before App, because building a QGuiApplication without a reachable display ends the
    // process.
    ASSERT_FALSE(Server().Display().empty()) << "Xvfb did not start";
    App();
    window_ = std::make_unique<TestWindow>();
    window_->setFlags(Qt::Window | Qt::FramelessWindowHint);
    window_->setGeometry(40, 30, 100, 80);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QTest::qWait(200);
    // Stand in for the window manager: name the active window and its frame (left 5, right 5, top 10, bottom 5).
    const X11Connection x11 = CurrentX11Connection();
    ASSERT_TRUE(x11);
    const auto id = static_cast<xcb_window_t>(window_->winId());
    const uint32_t extents[4] = {5, 5, 10, 5};
    xcb_change_property(x11.connection, XCB_PROP_MODE_REPLACE, x11.root, Intern(x11, "_NET_ACTIVE_WINDOW"),
                        XCB_ATOM_WINDOW, 32, 1, &id);
    xcb_change_property(x11.connection, XCB_PROP_MODE_REPLACE, id, Intern(x11, "_NET_FRAME_EXTENTS"),
                        XCB_ATOM_CARDINAL, 32, 4, extents);
    xcb_flush(x11.connection);
  }
  static xcb_atom_t Intern(const X11Connection& x11, const char* name) {
    // The 0 creates the atom if needed. With no window manager these names may not exist yet, and
    // ActiveWindowArea looks up existing atoms only.
    auto* reply = xcb_intern_atom_reply(
        x11.connection, xcb_intern_atom(x11.connection, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply);
    return atom;
  }
  // Pixels come blue first. A failed ASSERT_TRUE leaves only this function, so the caller's
  // remaining spots are still checked.
  static void ExpectPixel(const CPicture& picture, int x, int y, uint8_t red, uint8_t blue) {
    uint8_t bgr[3] = {};
    ASSERT_TRUE(picture.GetPixel(x, y, bgr)) << x << "," << y;
    EXPECT_EQ(bgr[2], red) << x << "," << y;
    EXPECT_EQ(bgr[1], 0) << x << "," << y;
    EXPECT_EQ(bgr[0], blue) << x << "," << y;
  }

  std::unique_ptr<TestWindow> window_;
};

TEST_F(ScreenCapture, GrabsTheScreenTheActiveWindowAndItsClientArea) {
  struct Spot { int x, y; uint8_t red, blue; };
  // Spots are coordinates in the captured picture. On the screen, (40, 30) and (139, 109) are the
  // window's corners and (39, 30) lies just outside. In the client area, column 49 is the last red
  // one. The frame makes 100 + 5 + 5 = 110 by 80 + 10 + 5 = 95 and moves the window's corner to
  // (5, 10), so (4, 9) shows the black screen behind it.
  const struct {
    const char* what;
    int (*capture)(CPicture*);
    int width, height;
    Spot spots[3];
  } cases[] = {
      {"screen", CaptureScreen, 320, 240, {{40, 30, 255, 0}, {139, 109, 0, 255}, {39, 30, 0, 0}}},
      {"client area", CaptureClientArea, 100, 80, {{0, 0, 255, 0}, {99, 79, 0, 255}, {49, 40, 255, 0}}},
      {"window with frame", CaptureForegroundWindow, 110, 95, {{4, 9, 0, 0}, {5, 10, 255, 0}, {104, 89, 0, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CPicture picture;
    ASSERT_EQ(c.capture(&picture), 1);
    ASSERT_EQ(picture.GetWidth(), c.width);
    ASSERT_EQ(picture.GetHeight(), c.height);
    for (const Spot& spot : c.spots) ExpectPixel(picture, spot.x, spot.y, spot.red, spot.blue);
  }
}

TEST_F(ScreenCapture, ASyntheticHotKeyPressCaptures) {
  int presses = 0;
  CPicture captured;
  // The callback holds references to the two locals above, so the hot key is declared after them
  // and destroyed first.
  CCaptureHotKey hotKey([&] {
    ++presses;
    CaptureScreen(&captured);
  });
  ASSERT_EQ(hotKey.Register(116, false, false, true), 1);  // Ctrl + F5
  ASSERT_EQ(std::system("xdotool key F5 ctrl+F5"), 0);
  // Waiting runs the event loop, without which the native event filter sees no key press.
  EXPECT_TRUE(QTest::qWaitFor([&] { return presses > 0; }, 5000));
  // A further wait gives an unwanted second press time to show up.
  QTest::qWait(100);
  EXPECT_EQ(presses, 1);  // F5 alone is not the hot key
  ASSERT_EQ(captured.GetWidth(), 320);
  // Column 60 is 20 pixels into the window, in its red half.
  ExpectPixel(captured, 60, 40, 255, 0);

  hotKey.Unregister();
  ASSERT_EQ(std::system("xdotool key ctrl+F5"), 0);
  // There is no event to wait for when none is expected, so a fixed time passes before the count
  // is compared.
  QTest::qWait(200);
  EXPECT_EQ(presses, 1);
}

TEST_F(ScreenCapture, AKeyHeldByAnotherProgramOrAMouseButtonIsNotRegistered) {
  CCaptureHotKey hotKey([] {});
  EXPECT_EQ(hotKey.Register(1, false, false, false), 0);  // the left mouse button is no key

  // Another client holds Alt + F6: both attempts fail.
  xcb_connection_t* other = xcb_connect(Server().Display().c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(other), 0);
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0xffc3);  // F6
  ASSERT_NE(codes, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  // A grab conflicts only with another client's, hence the separate connection. This one takes the
  // key without locks, one of the four lock combinations Register needs, which is enough to make
  // the whole registration fail.
  free(xcb_request_check(other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_1, codes[0], XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC)));
  EXPECT_EQ(hotKey.Register(117, true, false, false), 0);
  // Failure empties the keycode list, so the same object can register another combination below.
  EXPECT_FALSE(hotKey.IsRegistered());
  EXPECT_EQ(hotKey.Register(117, false, false, true), 1);  // Ctrl + F6 is free
  free(codes);
  xcb_key_symbols_free(symbols);
  xcb_disconnect(other);
}

}  // namespace
