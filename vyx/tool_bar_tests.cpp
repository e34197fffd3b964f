#include "vyx/tool_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include "vyx/frame_wnd.h"
#include "vyx/system_fonts.h"
#include "vyx/testdata/control_fixture.h"

namespace {

// 16 buttons on the theme's 24 x 24 command pictures and two separators: 18 entries.
const ToolBarEntry kButtons[] = {
    {57600, 1000}, {57601, 1002}, {57603, 1004}, {0, 0},       {57634, 1007}, {57635, 1009},
    {57636, 1011}, {57637, 1013}, {57643, 1015}, {57644, 1017}, {0, 0},       {32771, 1019},
    {32772, 1021}, {32773, 1023}, {32774, 1025}, {32775, 1027}, {32776, 1035}, {32777, 1037},
    {-1, 0},
};

class CRecordingFrame : public CVyxFrameWnd {
 public:
  std::vector<int> commands;

 protected:
  bool OnCommand(int id) override {
    commands.push_back(id);
    return true;
  }
};

class ToolBarFixture : public vyx_test::ControlFixture {
 protected:
  void SetUp() override {
    vyx_test::ControlFixture::SetUp();
    frame_ = std::make_unique<CRecordingFrame>();
    bar_ = new CVyxToolBar;
    ASSERT_EQ(bar_->Create(frame_.get(), kButtons), 1);
    frame_->addToolBar(bar_);
    frame_->resize(600, 200);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  }
  void TearDown() override {
    frame_.reset();
    vyx_test::ControlFixture::TearDown();
  }

  void Move(QPoint point, Qt::MouseButtons buttons = Qt::NoButton) {
    vyx_test::SendMouse(bar_, QEvent::MouseMove, point, Qt::NoButton, buttons);
  }
  QPoint Centre(int index) const { return bar_->GetItemRect(index).center(); }

  std::unique_ptr<CRecordingFrame> frame_;
  CVyxToolBar* bar_ = nullptr;
};

// Palette colours keep 16 bits a channel; pictures hold 8.
QColor Rgb8(const QColor& c) { return QColor(c.red(), c.green(), c.blue()); }

QColor PixelAt(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return QColor(p[2], p[1], p[0]);
}

TEST(PlaceButtonPicture, SitsTheSourceInTheBottomRightCornerDroppingWhatFallsOffTheLeft) {
  CPicture work;
  ASSERT_EQ(work.Create(6, 6), 1);
  CPicture source;
  ASSERT_EQ(source.Create(3, 2), 1);
  const uint8_t red[3] = {0, 0, 255};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) source.SetPixel(x, y, red);
  PlaceButtonPicture(&work, &source);  // no alpha in the source: opaque
  EXPECT_EQ(work.GetAlpha(0, 0), 0);
  EXPECT_EQ(PixelAt(work, 0, 0), QColor(0, 0, 0));
  EXPECT_EQ(work.GetAlpha(1, 2), 255);
  EXPECT_EQ(PixelAt(work, 1, 2), QColor(255, 0, 0));
  EXPECT_EQ(work.GetAlpha(3, 3), 255);
  EXPECT_EQ(work.GetAlpha(4, 3), 0);  // two columns of margin on the right
  EXPECT_EQ(work.GetAlpha(3, 4), 0);  // and two rows at the bottom

  // A source as wide as the work picture loses its two leftmost columns.
  CPicture wide;
  ASSERT_EQ(wide.Create(6, 1), 1);
  ASSERT_EQ(wide.CreateAlpha(), 1);
  for (int x = 0; x < 6; ++x) {
    const uint8_t grey[3] = {static_cast<uint8_t>(x * 10), static_cast<uint8_t>(x * 10), static_cast<uint8_t>(x * 10)};
    wide.SetPixel(x, 0, grey);
    wide.SetAlpha(x, 0, static_cast<uint8_t>(100 + x));
  }
  PlaceButtonPicture(&work, &wide);
  EXPECT_EQ(work.GetAlpha(0, 3), 102);
  EXPECT_EQ(PixelAt(work, 0, 3), QColor(20, 20, 20));
  EXPECT_EQ(work.GetAlpha(3, 3), 105);
  EXPECT_EQ(work.GetAlpha(4, 3), 0);
}

TEST_F(ToolBarFixture, ButtonPicturesAreAsWideAsTheWidestAndTwoTallerThanTheTallest) {
  EXPECT_EQ(bar_->ButtonCount(), 18);
  EXPECT_EQ(bar_->ButtonWidth(), 24);
  EXPECT_EQ(bar_->ButtonHeight(), 26);
  EXPECT_EQ(bar_->ButtonSize(), QSize(23, 26));
  EXPECT_EQ(bar_->ImageSize(), QSize(16, 19));
  EXPECT_EQ(bar_->GetItemRect(0).size(), QSize(23, 26));
  // Buttons follow one another; a separator keeps a gap and has no pictures.
  EXPECT_EQ(bar_->GetItemRect(1).left(), bar_->GetItemRect(0).right() + 1);
  EXPECT_EQ(bar_->Button(3).normal, nullptr);
  EXPECT_EQ(bar_->StatePicture(3), nullptr);
  EXPECT_EQ(bar_->ButtonAt(bar_->GetItemRect(3).center()), -1);
  const CPicture& normal = *bar_->Button(0).normal;
  EXPECT_EQ(normal.GetWidth(), 24);
  EXPECT_EQ(normal.GetHeight(), 26);
}

TEST_F(ToolBarFixture, EachStateHasItsLook) {
  const ToolBarButton& button = bar_->Button(0);
  const int w = bar_->ButtonWidth();
  const int h = bar_->ButtonHeight();
  const QColor highlight = Rgb8(GetSysColor(SysColor::kButtonHighlight));
  const QColor shadow = Rgb8(GetSysColor(SysColor::kButtonShadow));
  // Pressed is sunken, hot is raised, both inside a black ring.
  EXPECT_EQ(PixelAt(*button.pressed, 0, 0), shadow);
  EXPECT_EQ(PixelAt(*button.pressed, w - 1, h - 1), highlight);
  EXPECT_EQ(PixelAt(*button.pressed, 1, 1), QColor(Qt::black));
  EXPECT_EQ(PixelAt(*button.hot, 0, 0), highlight);
  EXPECT_EQ(PixelAt(*button.hot, w - 1, h - 1), shadow);
  EXPECT_EQ(PixelAt(*button.hot, w - 2, h - 2), QColor(Qt::black));
  // The hot face starts at the light caption colour, the pressed face at the button face.
  const QColor caption = GetSysColor(SysColor::kActiveCaption);
  EXPECT_NEAR(PixelAt(*button.hot, 2, 2).blue(), (caption.blue() + 255) / 2, 8);
  EXPECT_NEAR(PixelAt(*button.pressed, 2, 2).blue(), GetSysColor(SysColor::kButtonFace).blue(), 8);
  // At rest the picture is grey where the glyph covers the face fully, and the face elsewhere.
  const CPicture& normal = *button.normal;
  EXPECT_EQ(PixelAt(normal, 0, 0).rgb(), GetSysColor(SysColor::kButtonFace).rgb());
  int greyPixels = 0;
  CPicture glyph;
  ASSERT_EQ(CopyThemePicture(1000, &glyph), 1);
  for (int y = 0; y < glyph.GetHeight(); ++y)
    for (int x = 2; x < glyph.GetWidth(); ++x) {
      if (glyph.GetAlpha(x, y) != 255) continue;
      const QColor c = PixelAt(normal, x - 2, y);
      EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue());
      ++greyPixels;
    }
  EXPECT_GT(greyPixels, 20);

  // The state chooses the picture: disabled before all, then pressed or checked, then hot.
  bar_->CheckButton(57600, true);
  Move(Centre(0));
  EXPECT_EQ(bar_->Button(0).state, kButtonChecked | kButtonHot);
  EXPECT_EQ(bar_->StatePicture(0), button.pressed.get());
  bar_->EnableButton(57600, false);
  EXPECT_EQ(bar_->StatePicture(0), button.disabled.get());
  bar_->EnableButton(57600, true);
  bar_->CheckButton(57600, false);
  EXPECT_EQ(bar_->StatePicture(0), button.hot.get());
  Move(QPoint(-5, -5));
  EXPECT_EQ(bar_->StatePicture(0), button.normal.get());
}

TEST_F(ToolBarFixture, HotTrackingFollowsThePointerAndSkipsDisabledButtons) {
  Move(Centre(2));
  EXPECT_EQ(bar_->HotButton(), 2);
  EXPECT_EQ(bar_->Button(2).state, kButtonHot);
  EXPECT_EQ(bar_->cursor().pixmap().cacheKey(), VyxCursor(kPointingHandCursor).pixmap().cacheKey());
  Move(Centre(5));
  EXPECT_EQ(bar_->Button(2).state, 0);
  EXPECT_EQ(bar_->Button(5).state, kButtonHot);
  EXPECT_EQ(bar_->HotButton(), 5);

  // Over a disabled button nothing is hot and the cursor says no.
  bar_->EnableButton(57636, false);
  Move(Centre(6));
  EXPECT_EQ(bar_->HotButton(), -1);
  EXPECT_EQ(bar_->Button(5).state, 0);
  EXPECT_EQ(bar_->Button(6).state, kButtonDisabled);
  EXPECT_EQ(bar_->cursor().pixmap().cacheKey(), VyxCursor(kNoEntryCursor).pixmap().cacheKey());

  // Pressing shows the pressed look; leaving the bar clears it and ends the capture.
  Move(Centre(7), Qt::LeftButton);
  EXPECT_EQ(bar_->Button(7).state, kButtonHot | kButtonPressed);
  EXPECT_TRUE(bar_->IsCapturing());
  Move(QPoint(bar_->width() + 10, 5), Qt::LeftButton);
  EXPECT_EQ(bar_->Button(7).state, 0);
  EXPECT_EQ(bar_->HotButton(), -1);
  EXPECT_FALSE(bar_->IsCapturing());

  // An id the bar does not hold changes nothing.
  std::vector<int> before;
  for (int k = 0; k < bar_->ButtonCount(); ++k) before.push_back(bar_->Button(k).state);
  bar_->EnableButton(12345, false);
  bar_->CheckButton(12345, true);
  for (int k = 0; k < bar_->ButtonCount(); ++k) EXPECT_EQ(bar_->Button(k).state, before[k]);
}

TEST_F(ToolBarFixture, AClickSendsTheButtonsIdToTheFrameButNotFromADisabledButton) {
  QTest::mouseClick(bar_, Qt::LeftButton, Qt::NoModifier, Centre(1));
  EXPECT_EQ(frame_->commands, std::vector<int>{57601});
  // The pressed look ends with the click; the pointer keeps it hot.
  EXPECT_EQ(bar_->Button(1).state, kButtonHot);
  bar_->EnableButton(57601, false);
  QTest::mouseClick(bar_, Qt::LeftButton, Qt::NoModifier, Centre(1));
  EXPECT_EQ(frame_->commands, std::vector<int>{57601});
  // Pressed on one button and released on another: no command.
  QTest::mousePress(bar_, Qt::LeftButton, Qt::NoModifier, Centre(4));
  QTest::mouseRelease(bar_, Qt::LeftButton, Qt::NoModifier, Centre(5));
  EXPECT_EQ(frame_->commands, std::vector<int>{57601});
}

TEST_F(ToolBarFixture, ShowsButtonTipsAndFollowsItsOrientation) {
  bar_->SetButtonToolTip(57601, "Open a picture");
  QHelpEvent tip(QEvent::ToolTip, Centre(1), bar_->mapToGlobal(Centre(1)));
  QApplication::sendEvent(bar_, &tip);
  EXPECT_EQ(QToolTip::text(), "Open a picture");

  EXPECT_FALSE(bar_->IsVertical());
  frame_->addToolBar(Qt::LeftToolBarArea, bar_);
  EXPECT_TRUE(bar_->IsVertical());
  QApplication::processEvents();
  // Docked down the side the buttons stand one below the other.
  EXPECT_EQ(bar_->GetItemRect(1).top(), bar_->GetItemRect(0).bottom() + 1);
  frame_->addToolBar(Qt::TopToolBarArea, bar_);
  EXPECT_FALSE(bar_->IsVertical());
}

TEST(ToolBar, RefusesAMissingTableAndATableWhoseButtonsHaveNoPictures) {
  TestApplication();
  testsupport::TempSettingsStore store;
  CVyxToolBar bar;
  EXPECT_EQ(bar.Create(nullptr, nullptr), 0);
  Theme().Free();  // no theme bound: no picture for any button
  EXPECT_EQ(bar.Create(nullptr, kButtons), 0);
  const ToolBarEntry separatorsOnly[] = {{0, 0}, {-1, 0}};
  CVyxToolBar empty;
  EXPECT_EQ(empty.Create(nullptr, separatorsOnly), 1);
}

}  // namespace
