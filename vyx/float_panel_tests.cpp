/*
 * Exercises snapping with hand-worked rectangles and takes a panel through its life on a real
 * window. The snap list is shared by the whole process, so an area registered in one test is still
 * there in the next. The panel tests send mouse events to the twins and then check who holds the
 * control, which twin shows and where it lies.
 */
#include "vyx/float_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "vyx/system_look.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/vyx_window.h"

namespace {

// Turns a position and size into edges: (291, 150, 50, 40) becomes 291, 150, 341, 190.
WinRect Dragged(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

class SnapFixture : public ::testing::Test {
 protected:
  void SetUp() override { TestApplication(); }
};

TEST_F(SnapFixture, EdgesWithinTheThresholdSnap) {
  const WinRect target{100, 100, 300, 300};
  RegisterSnapWindow(nullptr, &target);
  struct Case {
    WinRect rect;
    WinRect expected;
  } cases[] = {
      {Dragged(291, 150, 50, 40), Dragged(300, 150, 50, 40)},  // |291 - 300| = 9 < 10
      {Dragged(290, 150, 50, 40), Dragged(290, 150, 50, 40)},  // 10 is not below 10
      {Dragged(291, 60, 50, 40), Dragged(300, 60, 50, 40)},    // bottom touching the top still overlaps
      {Dragged(291, 59, 50, 40), Dragged(291, 60, 50, 40)},    // no vertical overlap: only the bottom snaps
      {Dragged(150, 305, 50, 40), Dragged(150, 300, 50, 40)},
  };
  for (const Case& c : cases) {
    WinRect r = c.rect;
    // In the last case the top, 305, is 5 from the target's bottom at 300 and snaps. The sides
    // stay, as the spans do not meet vertically before that.
    SnapRect(nullptr, &r, 10);
    EXPECT_EQ(r, c.expected) << c.rect.left << "," << c.rect.top;
  }
}

TEST_F(SnapFixture, HiddenWindowsAreSkippedAndDestroyedOnesForgotten) {
  // Counted relative to the start, because plain areas from other tests remain listed.
  const size_t before = SnapTargets().size();
  auto window = std::make_unique<QWidget>();
  window->setGeometry(500, 500, 100, 100);
  RegisterSnapWindow(window.get(), nullptr);
  RegisterSnapWindow(window.get(), nullptr);  // listed once
  EXPECT_EQ(SnapTargets().size(), before + 1);
  // The left edge is 4 pixels from the window's right edge at 600, near enough to snap if the
  // window were visible.
  WinRect r = Dragged(604, 520, 30, 30);
  SnapRect(nullptr, &r, 10);
  EXPECT_EQ(r.left, 604);  // hidden
  window->show();
  // QRect's right() is the last pixel inside; the edge that SnapRect() works with is one further.
  const int right = window->frameGeometry().right() + 1;
  r = Dragged(right + 4, window->frameGeometry().top() + 5, 30, 30);
  SnapRect(nullptr, &r, 10);
  EXPECT_EQ(r.left, right);
  r = Dragged(right + 4, window->frameGeometry().top() + 5, 30, 30);
  SnapRect(window.get(), &r, 10);  // a window never snaps to itself
  EXPECT_EQ(r.left, right + 4);
  window.reset();
  EXPECT_EQ(SnapTargets().size(), before);
}

const DialogControl kPanelControls[] = {
    {10, ControlKind::kText, "Preview", 40, 30, 100, 60},
};
const DialogTemplate kPanelDialog{"Panels", 200, 120, 0, "Ms Sans Serif", 8, kPanelControls};

TEST_F(SnapFixture, APanelStartsDockedTearsOffInPlaceAndDocksBack) {
  CVyxWindow window(&kPanelDialog, nullptr);
  window.show();
  QWidget* control = window.GetDlgItem(10);
  // Taken before AddPanel(), which gives the control a new parent and a smaller place.
  const QRect placeBefore(control->mapToGlobal(QPoint(0, 0)), control->size());
  CVyxFloatPanel* popup = window.AddPanel(control, "Preview");
  ASSERT_NE(popup, nullptr);
  CVyxFloatPanel* docked = popup->DockedTwin();
  EXPECT_TRUE(docked->isVisible());
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(control->parentWidget(), docked);
  EXPECT_EQ(docked->geometry().topLeft(), window.mapFromGlobal(placeBefore.topLeft()));
  EXPECT_EQ(control->geometry(), docked->Body().ToQRect());
  // The mouse events below aim at the title's centre, so that point has to count as caption.
  EXPECT_EQ(docked->HitTest(docked->TitleRect().ToQRect().center()), kHitCaption);

  // Double-clicking the docked title tears the panel off at the same screen place, already moving.
  QTest::mouseDClick(docked, Qt::LeftButton, {}, docked->TitleRect().ToQRect().center());
  EXPECT_TRUE(popup->isVisible());
  EXPECT_FALSE(docked->isVisible());
  EXPECT_EQ(control->parentWidget(), popup);
  // The hidden docked twin has not moved, so it still marks the place the popup should have taken
  // over.
  EXPECT_EQ(popup->geometry().topLeft(), docked->mapToGlobal(QPoint(0, 0)));
  EXPECT_FALSE(popup->IsDocked());
  // Tearing off left the popup tracking with the mouse grabbed; the release ends that, as a user
  // letting go would.
  QTest::mouseRelease(popup, Qt::LeftButton, {}, popup->TitleRect().ToQRect().center());

  // The floating panel keeps at least its tab plus 10 pixels each way.
  EXPECT_EQ(popup->MinimumTrackSize().height(), kSmallCaptionHeight + 10);
  EXPECT_EQ(popup->HitTest(QPoint(popup->width() - 1, popup->height() - 1)), kHitBottomRight);
  EXPECT_EQ(popup->HitTest(QPoint(1, popup->height() / 2)), kHitLeft);

  QTest::mouseDClick(popup, Qt::LeftButton, {}, popup->TitleRect().ToQRect().center());
  EXPECT_TRUE(docked->isVisible());
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(control->parentWidget(), docked);
  EXPECT_EQ(docked->geometry().topLeft(), docked->StartRect().ToQRect().topLeft());
}

TEST_F(SnapFixture, APanelGivesItsControlBackBeforeItGoes) {
  auto window = std::make_unique<CVyxWindow>(&kPanelDialog, nullptr);
  window->show();
  QPointer<QWidget> control = window->GetDlgItem(10);
  auto panel = std::make_unique<CVyxFloatPanel>();
  // Created directly instead of through AddPanel(), so the test owns the panel and can destroy it
  // while the window lives on.
  ASSERT_TRUE(panel->Create(control, "Alone", false));
  panel.reset();
  ASSERT_FALSE(control.isNull());
  // The control is a child of the window again, not of either twin, so it outlived both.
  EXPECT_EQ(control->parentWidget(), window.get());
  EXPECT_EQ(window->GetDlgItem(10), control.data());
  window->AddPanel(control, "Again");
  window.reset();  // the window, its panels and the control go once each
  // The QPointer turns null when the control is deleted, which shows that it went along with the
  // window.
  EXPECT_TRUE(control.isNull());
}

}  // namespace
