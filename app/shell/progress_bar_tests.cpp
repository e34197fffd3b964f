/*
 * Checks the bar's layout arithmetic, its busy state driven through the platform hooks, and its
 * tool picture lookup. The layout test needs no widget, while the others call TestApplication
 * before making one. The nesting test also changes the global main bar and hooks, and undoes both
 * before its bar goes out of scope.
 */
#include "app/shell/progress_bar.h"

#include <gtest/gtest.h>

#include "vyx/progress.h"

#include "app/shell/app_ui_hooks.h"
#include "app/shell/status_animation.h"
#include "app/shell/status_text.h"
#include "app/shell/program_resources.h"
#include "platform/ui_hooks.h"
#include "vyx/testdata/qt_application.h"

namespace {

TEST(ProgressBarLayout, NarrowBarKeepsItsRightHandPictures) {
  const ProgressBarLayout idle = ComputeProgressBarLayout(200, false);
  EXPECT_EQ(idle.toolPicture, QRect(140, 2, 28, 28));
  EXPECT_EQ(idle.brushPreview, QRect(170, 2, 28, 28));
  EXPECT_EQ(idle.animation, QRect(2, 2, 28, 28));
  EXPECT_EQ(idle.statusText, QRect(51, 9, 47, 14));
  EXPECT_EQ(idle.infoText, QRect(104, 9, 32, 14));
  EXPECT_FALSE(idle.gaugeShown);
  EXPECT_FALSE(idle.statusCentred);
  // The text area ends at m - 1 and the info area starts at m + 1, m being half the width.
  EXPECT_EQ(idle.textArea, QRect(QPoint(32, 6), QPoint(98, 25)));
  EXPECT_EQ(idle.infoArea, QRect(QPoint(101, 6), QPoint(137, 25)));

  const ProgressBarLayout busy = ComputeProgressBarLayout(800, true);
  // Comes to 385, which puts the gauge at x 389 with a width of 347.
  const int middle = 32 + (800 - 62 - 32) / 2;
  EXPECT_EQ(busy.statusText, QRect(51, 9, middle - 51, 14));
  EXPECT_EQ(busy.gauge, QRect(middle + 4, 9, 800 - 62 - middle - 6, 14));
  EXPECT_TRUE(busy.gaugeShown);
  EXPECT_TRUE(busy.statusCentred);
  EXPECT_TRUE(busy.infoArea.isEmpty());
}

TEST(ProgressBar, BusyNestingRestoresTheStatusTextAtTheLastLevel) {
  TestApplication();
  CProgressBar bar;
  bar.resize(600, kProgressBarHeight);
  SetMainProgressBar(&bar);
  // The hooks carry BeginBusy and EndBusy to the registered main bar, which is how the calls below
  // reach `bar`.
  InstallAppUiHooks(true);
  bar.SetStatusText("Ready");
  EXPECT_EQ(platform::BeginBusy(), 1);
  EXPECT_TRUE(bar.IsBusy());
  EXPECT_EQ(bar.Animation()->OpenResource(), kBusyAnimationResource);
  // The bar is never shown, so isVisible() would be false for its children; isVisibleTo asks
  // whether a child would appear if the bar did.
  EXPECT_TRUE(bar.Gauge()->isVisibleTo(&bar));
  EXPECT_EQ(bar.Gauge()->GetPos(), 0);
  EXPECT_FALSE(bar.InfoText()->isVisibleTo(&bar));
  bar.SetStatusText("Loading picture...");
  // The second level must not save the text again: after the inner EndBusy the loading text still
  // stands, and only the outer one brings back "Ready".
  EXPECT_EQ(platform::BeginBusy(), 2);
  platform::EndBusy();
  EXPECT_TRUE(bar.IsBusy());
  EXPECT_EQ(bar.StatusText()->Text(), "Loading picture...");
  platform::EndBusy();
  EXPECT_FALSE(bar.IsBusy());
  EXPECT_EQ(bar.StatusText()->Text(), "Ready");
  EXPECT_EQ(bar.Animation()->OpenResource(), kIdleAnimationResource);
  EXPECT_TRUE(bar.InfoText()->isVisibleTo(&bar));
  EXPECT_EQ(platform::BusyLevel(), 0);
  InstallAppUiHooks(false);
  SetMainProgressBar(nullptr);
}

TEST(ProgressBar, SameStatusTextRepaintsOnce) {
  TestApplication();
  CProgressBar bar;
  // Counted after construction, so repaints made while the bar was built do not matter; the
  // second, identical text must add none.
  const int before = bar.StatusText()->RepaintCount();
  bar.SetStatusText("Image : 640 x 480");
  bar.SetStatusText("Image : 640 x 480");
  EXPECT_EQ(bar.StatusText()->RepaintCount(), before + 1);
}

TEST(ProgressBar, ToolPictureFollowsTheTableAndKeepsItForUnknownTools) {
  TestApplication();
  CProgressBar bar;
  EXPECT_EQ(bar.ToolPicture(), kDefaultToolPictureKey);
  bar.ShowToolIcon(21);
  EXPECT_EQ(bar.ToolPicture(), 2056);
  // Tool 7 has no row in the table, so the picture of tool 21 stays.
  bar.ShowToolIcon(7);
  EXPECT_EQ(bar.ToolPicture(), 2056);
  EXPECT_EQ(ToolPictureKey(27), 2111);
  EXPECT_EQ(ToolPictureKey(4), 2090);
  EXPECT_EQ(ToolPictureKey(-1), -1);
}

}  // namespace
