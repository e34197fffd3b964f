#include "vyx/caption_bar.h"

#include <gtest/gtest.h>

#include "picture/registry.h"
#include "testsupport/temp_folder.h"
#include "vyx/system_look.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/vyx_window.h"

namespace {

// Blue, green, red of a picture pixel as a colour.
QColor PixelAt(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return QColor(p[2], p[1], p[0]);
}

TEST(CaptionGradients, RunFromBlackThroughTheCaptionColourToTheGradientColour) {
  testsupport::TempSettingsStore store;
  TestApplication();
  WriteRegistryString(RegistryRoot::CurrentUser, kCaptionColorsKey, "GradientActiveTitle", "0 0 255");
  EXPECT_EQ(GetGradientTitleColor(false), "181 181 181");
  const CaptionGradients& gradients = BuildCaptionGradients();
  const QColor c = GetSysColor(SysColor::kActiveCaption);
  const CPicture& caption = gradients.activeCaption;
  ASSERT_EQ(caption.GetWidth(), 256);
  ASSERT_EQ(caption.GetHeight(), 32);
  EXPECT_EQ(PixelAt(caption, 0, 0), QColor(0, 0, 0));
  // Column 128 starts the second run at the caption colour itself.
  EXPECT_EQ(PixelAt(caption, 128, 31), c);
  // 16.16 steps over 129 columns end one step short of pure blue.
  const int blueStep = ((255 - c.blue()) * 65536) / 129;
  EXPECT_EQ(PixelAt(caption, 255, 5).blue(), (c.blue() * 65536 + 127 * blueStep) >> 16);
  EXPECT_LT(PixelAt(caption, 255, 5).red(), c.red() + 1);
  // The side picture is the mirror: the gradient colour at its left end, black toward its right.
  EXPECT_EQ(PixelAt(gradients.activeSide, 0, 0), QColor(0, 0, 255));
  EXPECT_LT(PixelAt(gradients.activeSide, 255, 0).value(), 8);
  // Built once: a later change of the stored colour does not rebuild them.
  WriteRegistryString(RegistryRoot::CurrentUser, kCaptionColorsKey, "GradientActiveTitle", "255 0 0");
  EXPECT_EQ(&BuildCaptionGradients(), &gradients);
  EXPECT_EQ(PixelAt(BuildCaptionGradients().activeSide, 0, 0), QColor(0, 0, 255));
}

TEST(CaptionBar, LaysOutBandsAndButtonsFromTheCaptionHeight) {
  TestApplication();
  const DialogControl controls[] = {
      {1, ControlKind::kCaptionButton, "X", 0, 0, 10, 10},
      {2, ControlKind::kCaptionButton, "?", 0, 0, 10, 10},
  };
  const DialogTemplate dialog{"Caption", 200, 100, 0, "Ms Sans Serif", 8, controls};
  CVyxWindow window(&dialog, nullptr);
  window.show();
  WinRect caption;
  WinRect side;
  window.CaptionBar()->GetRects(&caption, &side);
  EXPECT_EQ(caption.Height(), kCaptionHeight - 2);
  EXPECT_EQ(side.Width(), 17);
  EXPECT_EQ(caption.left, 4);
  EXPECT_EQ(side.bottom, window.height() - 4);
  QWidget* close = window.GetDlgItem(1);
  QWidget* help = window.GetDlgItem(2);
  EXPECT_EQ(close->geometry(), QRect(caption.right - 15, caption.top + 2, 13, 13));
  EXPECT_EQ(help->geometry(), QRect(caption.right - 30, caption.top + 2, 13, 13));
  EXPECT_EQ(close->toolTip(), "X");
  EXPECT_EQ(window.CaptionBar()->GetInnerRect().left, 17 + 7);
  // The side band holds the turned strip: as tall as the band, as wide as it.
  EXPECT_EQ(window.CaptionBar()->SidePicture().GetWidth(), side.Width());
  EXPECT_EQ(window.CaptionBar()->SidePicture().GetHeight(), side.Height());
  // Re-rendering only happens when the state changes or is forced.
  EXPECT_EQ(window.CaptionBar()->SetActive(window.CaptionBar()->IsActive(), 0), 0);
  EXPECT_EQ(window.CaptionBar()->Refresh(), 1);
}

TEST(CaptionBar, ToolWindowsUseTheSmallCaption) {
  TestApplication();
  const DialogTemplate dialog{"Tool", 100, 60, kDialogToolWindow, "Ms Sans Serif", 8, {}};
  CVyxWindow window(&dialog, nullptr);
  window.show();
  WinRect caption;
  window.CaptionBar()->GetRects(&caption, nullptr);
  EXPECT_EQ(caption.Height(), kSmallCaptionHeight - 2);
}

TEST(CaptionLabel, MeasuringWithWordBreakPutsEveryWordOnItsOwnLine) {
  TestApplication();
  QWidget parent;
  CVyxLabel label;
  WinRect box;
  EXPECT_EQ(label.CalcTextRect(&box), 0);  // no parent yet
  label.SetParent(&parent);
  label.SetText("Three small words", false);
  ASSERT_EQ(label.CalcTextRect(&box), 1);
  const int wrapped = box.Height();
  label.SetWordBreak(false);
  ASSERT_EQ(label.CalcTextRect(&box), 1);
  EXPECT_EQ(wrapped, 3 * box.Height());
}

}  // namespace
