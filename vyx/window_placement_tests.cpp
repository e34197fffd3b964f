// Windows centred or grown stay within the screen's available area: the rule on a small screen, and Vyx
// windows that open over a small parent in the screen's corner or grow for a long title near its top.
#include "vyx/window_placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include "vyx/testdata/control_fixture.h"
#include "vyx/vyx_window.h"

namespace {

// A 640 x 480 screen less a 28-pixel panel along its bottom.
const QRect kSmallScreen(0, 0, 640, 452);

// A rectangle centred over another, as a window opens over its parent.
QRect CentredOver(const QRect& parent, QSize size) {
  return {parent.center() - QPoint(size.width() / 2, size.height() / 2), size};
}

TEST(WindowPlacement, CentredAndGrownWindowsStayWithinASmallScreen) {
  const struct {
    const char* what;
    QRect placed;
    QRect expected;
  } cases[] = {
      {"centred over a small parent in the top left corner", KeptWithin(CentredOver({0, 0, 60, 40}, {300, 400}), kSmallScreen),
       {0, 0, 300, 400}},
      {"centred over a small parent in the bottom right corner",
       KeptWithin(CentredOver({600, 420, 40, 32}, {300, 400}), kSmallScreen), {340, 52, 300, 400}},
      {"centred in the middle", KeptWithin(CentredOver(kSmallScreen, {300, 200}), kSmallScreen), {169, 125, 300, 200}},
      {"grown about its middle for a long side title near the top",
       GrownWithin({100, 10, 300, 200}, {100, -147, 300, 514}, kSmallScreen), {100, 0, 300, 514}},
      {"grown wider at the right edge", GrownWithin({440, 100, 200, 100}, {400, 100, 280, 100}, kSmallScreen),
       {360, 100, 280, 100}},
      {"grown beyond the whole screen", GrownWithin({10, 10, 300, 300}, {-200, -200, 900, 900}, kSmallScreen),
       {0, 0, 900, 900}},
      {"grown where the user left it partly off the top left, its caption brought onto the screen",
       GrownWithin({-50, -20, 200, 100}, {-50, -40, 200, 140}, kSmallScreen), {0, 0, 200, 140}},
      {"grown where the user left it partly off the bottom right",
       GrownWithin({560, 400, 200, 100}, {560, 380, 200, 140}, kSmallScreen), {560, 380, 200, 140}},
      {"grown taller than the screen from taller than it", GrownWithin({100, 0, 300, 500}, {100, -11, 300, 522}, kSmallScreen),
       {100, 0, 300, 522}},
      {"grown wider than the screen from wider than it", GrownWithin({0, 50, 800, 200}, {-12, 50, 824, 200}, kSmallScreen),
       {0, 50, 824, 200}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.placed, c.expected) << c.what;
}

using WindowPlacementFixture = vyx_test::ControlFixture;

const DialogControl kControls[] = {
    {1, ControlKind::kButton, "OK", 30, 4, 40, 14},
    {2, ControlKind::kCaptionButton, "X", 0, 0, 8, 8},
};

TEST_F(WindowPlacementFixture, AWindowGrowingForItsSideTitleNearTheTopStaysOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Wide enough for its caption band to show a 60-character title whole, which the side band then holds.
  const DialogTemplate dialog{"Short", 360, 24, 0, "Ms Sans Serif", 8, kControls};
  CVyxWindow window(&dialog, nullptr);
  window.show();
  window.move(screen.left() + 40, screen.top() + 10);
  const int before = window.height();
  window.SetTitle(QString("Orvex Ky - ") + QString("abcdefg").repeated(7));
  ASSERT_GT(window.height(), before + 100) << "the side band grew for the title";
  EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.frameGeometry().y();
  window.hide();
}

TEST_F(WindowPlacementFixture, ADialogCentredOverASmallParentInTheCornerOpensOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget parent;
  parent.setGeometry(screen.left(), screen.top(), 40, 30);
  parent.show();
  const DialogTemplate dialog{"Orvex Ky - Dialog", 200, 120, 0, "Ms Sans Serif", 8, kControls};
  CVyxWindow window(&dialog, &parent);
  window.show();
  EXPECT_TRUE(screen.contains(window.frameGeometry()))
      << window.frameGeometry().x() << ", " << window.frameGeometry().y();
  window.hide();
}

}  // namespace
