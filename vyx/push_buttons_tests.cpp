/*
 * Drives the glyph and bitmap buttons inside a real dialog window with simulated mouse input. Each
 * test builds a CRecordingWindow from the same template, fetches a button by its id, and then
 * checks the button's state, the command ids the window recorded or the pixels of a grabbed image.
 * Pictures are told apart by address where only the choice between them matters.
 */
#include "vyx/push_buttons.h"

#include "vyx/testdata/control_fixture.h"

namespace {

using namespace vyx_test;

enum { kGlyph = 200, kTool, kPlain };
const DialogControl kButtonControls[] = {
    {kGlyph, ControlKind::kSysButton, "Zoom in", 10, 10, 24, 24},
    {kTool, ControlKind::kBitmapButton, "", 50, 10, 20, 20},
    {kPlain, ControlKind::kButton, "Apply", 10, 50, 50, 14},
};
const DialogTemplate kButtonDialog{"Buttons", 120, 80, 0, "Ms Sans Serif", 8, kButtonControls};

using ButtonTest = ControlFixture;

TEST_F(ButtonTest, AGlyphButtonPressedDraggedOffAndReleasedOutsideSendsNoClick) {
  CRecordingWindow window(&kButtonDialog);
  window.show();
  auto* button = Control<CVyxSysButton>(window, kGlyph);
  const QPoint inside(5, 5);
  // Ten pixels past the right edge, at a height still within the button, so only the horizontal
  // position makes it outside.
  const QPoint outside(button->width() + 10, 5);
  Press(button, inside);
  EXPECT_EQ(button->IsPressed(), 1);
  Drag(button, outside);
  EXPECT_EQ(button->IsPressed(), 0);  // drawn raised again
  Drag(button, inside);
  EXPECT_EQ(button->IsPressed(), 1);
  Drag(button, outside);
  Release(button, outside);
  EXPECT_EQ(button->IsPressed(), 0);
  // The release came outside, so the window must have heard nothing, although the button had been
  // pressed again on the way.
  EXPECT_TRUE(window.commands.empty());

  Press(button, inside);
  Release(button, inside);
  EXPECT_EQ(window.commands, std::vector<int>{kGlyph});
}

TEST_F(ButtonTest, APressedGlyphMovesOnePixelRightAndDown) {
  CRecordingWindow window(&kButtonDialog);
  window.show();
  auto* button = Control<CVyxSysButton>(window, kGlyph);
  button->SetThemeKey(2060);
  ASSERT_NE(button->Glyph(), nullptr);
  // Grabbed before the press, as the comparison needs both looks of the same glyph at the same
  // size.
  const QImage raised = button->grab().toImage();
  Press(button, QPoint(3, 3));
  const QImage sunken = button->grab().toImage();
  Release(button, QPoint(3, 3));
  const int w = button->width();
  const int h = button->height();
  // The bounds keep both pixels inside the painted faces. For a width of 24 the raised face covers
  // 2 to 20 and the sunken one 3 to 21; x runs from 3 to 19 and is compared with 4 to 20.
  for (int y = 3; y < h - 4; ++y)
    for (int x = 3; x < w - 4; ++x) ASSERT_EQ(raised.pixel(x, y), sunken.pixel(x + 1, y + 1)) << x << "," << y;
  // Raised: white upper-left outline; sunken: black.
  EXPECT_EQ(QColor(raised.pixel(0, 0)), GetSysColor(SysColor::kButtonHighlight));
  EXPECT_EQ(QColor(sunken.pixel(0, 0)), QColor(Qt::black));
}

TEST_F(ButtonTest, EnablingAGlyphButtonStepsItsThemeKeyOnlyWhenTheStateChanges) {
  CRecordingWindow window(&kButtonDialog);
  window.show();
  auto* button = Control<CVyxSysButton>(window, kGlyph);
  button->SetThemeKey(2060);
  // A reload allocates the new picture while the old one still exists, so it would have to show up
  // as a different address.
  const CPicture* glyph = button->Glyph();
  button->EnableWindow(true);
  EXPECT_EQ(button->Glyph(), glyph);  // not reloaded
  button->EnableWindow(false);
  EXPECT_EQ(button->ThemeKey(), 2061);
  EXPECT_FALSE(button->isEnabled());
  button->EnableWindow(true);
  EXPECT_EQ(button->ThemeKey(), 2060);
}

TEST_F(ButtonTest, ABitmapButtonTakesItsPictureSizeAndShowsTheLatchedAndDisabledPictures) {
  CRecordingWindow window(&kButtonDialog);
  window.show();
  auto* tool = Control<COvXButton>(window, kTool);
  tool->SetThemeImages(2060, true);
  CPicture normal;
  // A separate copy of the normal picture, giving the expected size and pixels independently of
  // the button.
  ASSERT_EQ(CopyThemePicture(2060, &normal), 1);
  EXPECT_EQ(tool->size(), QSize(normal.GetWidth() + 4, normal.GetHeight() + 4));
  const CPicture* normalShown = tool->ShownPicture();

  tool->SetCheck(1);
  const CPicture* latched = tool->ShownPicture();
  EXPECT_NE(latched, normalShown);
  Press(tool, QPoint(3, 3));
  Release(tool, QPoint(3, 3));
  EXPECT_EQ(tool->GetCheck(), 1);  // clicks never change the latch
  EXPECT_EQ(window.commands, std::vector<int>{kTool});
  // The latch is still set here, so this also shows that disabled takes precedence over latched.
  tool->EnableWindow(false);
  EXPECT_NE(tool->ShownPicture(), latched);
  EXPECT_NE(tool->ShownPicture(), normalShown);

  // The picture sits inside the two frames, at (2, 2).
  tool->EnableWindow(true);
  // Without clearing the latch the button would show the pressed picture, and the pixel below is
  // taken from the normal one.
  tool->SetCheck(0);
  const QImage look = tool->grab().toImage();
  const uint8_t* p = normal.GetRow(0);
  // The row stores blue, green, red, so the bytes are read in reverse for qRgb.
  EXPECT_EQ(look.pixel(2, 2), qRgb(p[2], p[1], p[0]));
  EXPECT_EQ(QColor(look.pixel(1, 1)), QColor(Qt::black));
}

}  // namespace
