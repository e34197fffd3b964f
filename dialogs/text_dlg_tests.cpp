// The text tool window and its rendering: the sprite's box and its opaque pixels for a chosen font,
// size and colour.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTimer>

#include "dialogs/testdata/dialog_fixture.h"
#include "dialogs/text_dlg.h"
#include "dialogs/text_render.h"
#include "picture/settings.h"
#include "vyx/combo_box.h"

namespace {

struct Coverage {
  int opaque = 0;   // alpha 255
  int partial = 0;  // between
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // box of every covered pixel
  bool oneColour = true;
};

Coverage Measure(const CSprite& sprite, const uint8_t* bgr) {
  Coverage c;
  for (int y = 0; y < sprite.GetHeight(); ++y)
    for (int x = 0; x < sprite.GetWidth(); ++x) {
      const int a = sprite.GetAlphaRow(y)[x];
      const uint8_t* p = sprite.GetRow(y) + 3 * x;
      c.oneColour = c.oneColour && p[0] == bgr[0] && p[1] == bgr[1] && p[2] == bgr[2];
      if (a == 0) continue;
      (a == 255 ? c.opaque : c.partial)++;
      c.left = std::min(c.left, x);
      c.top = std::min(c.top, y);
      c.right = std::max(c.right, x);
      c.bottom = std::max(c.bottom, y);
    }
  return c;
}

TextStyle Sans(int height) {
  TextStyle style;
  style.family = "DejaVu Sans";
  style.height = height;
  return style;
}

class TextWindow : public dialogs_test::DialogFixture {};

TEST_F(TextWindow, SpriteHoldsTheSmoothedTextInItsColour) {
  const uint8_t colour[3] = {10, 20, 200};
  const TextStyle style = Sans(24);
  // Height 24 is a 32-pixel font in the previews and 64 pixels in the final rendering, then halved.
  EXPECT_EQ(TextFont(style, false).pixelSize(), 32);
  EXPECT_EQ(TextFont(style, true).pixelSize(), 64);
  const std::unique_ptr<CSprite> sprite = RenderTextSprite(style, "HI", colour);
  ASSERT_NE(sprite, nullptr);
  const QRect box = QFontMetrics(TextFont(style, true)).boundingRect(QRect(0, 0, 1, 1), Qt::AlignLeft | Qt::AlignTop, "HI ");
  EXPECT_EQ(sprite->GetWidth(), box.width() / 2);
  EXPECT_EQ(sprite->GetHeight(), box.height() / 2);
  EXPECT_EQ(sprite->GetX(), 0);
  EXPECT_EQ(sprite->GetY(), 0);
  const Coverage c = Measure(*sprite, colour);
  EXPECT_TRUE(c.oneColour);
  // Two upright letters: solid stems with smoothed edges, inside the box, nothing in the trailing blank.
  EXPECT_GT(c.opaque, 60);
  EXPECT_GT(c.partial, 10);
  EXPECT_GT(c.left, 0);
  EXPECT_LT(c.right, sprite->GetWidth() - 5);
  EXPECT_GT(c.bottom - c.top, 15);
  EXPECT_LT(c.bottom - c.top, 28);
  EXPECT_EQ(sprite->GetAlphaRow(0)[0], 0);
}

TEST_F(TextWindow, SizesWidthsAndEmptyText) {
  const uint8_t colour[3] = {0, 0, 0};
  const std::unique_ptr<CSprite> small = RenderTextSprite(Sans(12), "Wide", colour);
  const std::unique_ptr<CSprite> large = RenderTextSprite(Sans(36), "Wide", colour);
  ASSERT_TRUE(small && large);
  EXPECT_GT(large->GetWidth(), 2 * small->GetWidth());
  TextStyle narrow = Sans(24), wide = Sans(24);
  narrow.width = 6;
  wide.width = 24;
  const std::unique_ptr<CSprite> a = RenderTextSprite(narrow, "Wide", colour);
  const std::unique_ptr<CSprite> b = RenderTextSprite(wide, "Wide", colour);
  ASSERT_TRUE(a && b);
  EXPECT_GT(b->GetWidth(), a->GetWidth() * 2);
  EXPECT_EQ(a->GetHeight(), b->GetHeight());
  // An empty text is one blank wide and one line high, with nothing drawn.
  const std::unique_ptr<CSprite> blank = RenderTextSprite(Sans(24), "", colour);
  ASSERT_NE(blank, nullptr);
  const QFontMetrics metrics(TextFont(Sans(24), true));
  EXPECT_EQ(blank->GetHeight(), metrics.height() / 2);
  EXPECT_EQ(Measure(*blank, colour).opaque, 0);
  // A size past the range is held to it; a font the engine cannot measure gives no picture, in the
  // previews a font of the largest size.
  EXPECT_EQ(RenderText(Sans(99999), "x", true, colour, colour), nullptr);
  EXPECT_EQ(RenderText(Sans(7000), "x", true, colour, colour), nullptr);
  EXPECT_EQ(TextFont(Sans(99999), false).pixelSize(), 16000);
  const std::unique_ptr<CPicture> big = RenderText(Sans(7000), "x", false, colour, colour);
  ASSERT_NE(big, nullptr);
  EXPECT_GT(big->GetHeight(), 9333);
}

TEST_F(TextWindow, CentredLinesAreCentredInTheBox) {
  const uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  TextStyle style = Sans(20);
  style.alignment = kTextCentred;
  const std::unique_ptr<CPicture> picture = RenderText(style, "WWWWWWWW\nI", false, white, black);
  ASSERT_NE(picture, nullptr);
  // The short second line's ink sits about the middle of the box.
  const int y = picture->GetHeight() * 3 / 4;
  int first = -1, last = -1;
  for (int x = 0; x < picture->GetWidth(); ++x)
    if (picture->GetRow(y)[3 * x] > 128) {
      if (first < 0) first = x;
      last = x;
    }
  ASSERT_GE(first, 0);
  EXPECT_NEAR((first + last) / 2, picture->GetWidth() / 2, picture->GetWidth() / 10);
}

TEST_F(TextWindow, OkRendersTheChosenTextAndEveryCloseStoresTheSettings) {
  CTextDlg window(nullptr);
  QTimer::singleShot(0, &window, [&] {
    auto* fonts = vyx_test::Control<CVyxComboBox>(window, kTextFont);
    // A fresh profile asks for "Arial": the family the font system puts in its place is chosen.
    EXPECT_EQ(fonts->currentText(), QFontInfo(QFont("Arial")).family());
    fonts->setCurrentIndex(fonts->findText("DejaVu Sans"));
    Type(window, kTextHeight, "30");
    Type(window, kTextRed, "0");
    Type(window, kTextGreen, "128");
    Type(window, kTextBlue, "255");
    Click(window, kTextBold);
    Click(window, kTextAlignCentre);
    vyx_test::Control<QPlainTextEdit>(window, kTextText)->setPlainText("Ok");
    EXPECT_EQ(window.PreviewFont().pixelSize(), 40);
    EXPECT_TRUE(window.PreviewFont().bold());
    SavePicture(window, "text_window");
    Click(window, kTextOk);
  });
  const std::unique_ptr<CSprite> sprite = window.Run();
  ASSERT_NE(sprite, nullptr);
  const uint8_t expected[3] = {255, 128, 0};
  const Coverage c = Measure(*sprite, expected);
  EXPECT_TRUE(c.oneColour);
  EXPECT_GT(c.opaque, 40);
  EXPECT_EQ(ReadSettingString(kTextSection, "Height", ""), "30");
  EXPECT_EQ(ReadSettingString(kTextSection, "Green", ""), "128");
  EXPECT_EQ(ReadSettingInt(kTextSection, "Bold", 0), 1);
  EXPECT_EQ(ReadSettingInt(kTextSection, "Mode", -1), kTextCentred);
  EXPECT_EQ(ReadSettingString(kTextSection, "Text", ""), "Ok");
  EXPECT_EQ(ReadSettingString(kTextSection, "FontName", ""), "DejaVu Sans");

  // Cancel keeps the edited values for the next opening and returns no sprite.
  CTextDlg again(nullptr);
  QTimer::singleShot(0, &again, [&] {
    EXPECT_EQ(Number(again, kTextHeight), 30);
    EXPECT_EQ(again.AlignmentMode(), kTextCentred);
    Type(again, kTextHeight, "18");
    Click(again, kTextCancel);
  });
  EXPECT_EQ(again.Run(), nullptr);
  EXPECT_EQ(ReadSettingString(kTextSection, "Height", ""), "18");
}

TEST_F(TextWindow, StoredNumbersBeyondTheirRangesAreShownHeldAndStillRender) {
  // What an older version or a hand-edited settings file may leave.
  const std::pair<const char*, const char*> stored[] = {{"Width", "-5"},         {"Height", "12.7"},
                                                        {"Red", "99999999999"}, {"Green", "abc"},
                                                        {"Blue", "-99999999999"}};
  for (auto [value, text] : stored) WriteSettingString(kTextSection, value, text);
  WriteSettingString(kTextSection, "FontName", "DejaVu Sans");
  CTextDlg window(nullptr);
  QTimer::singleShot(0, &window, [&] {
    const std::pair<int, const char*> shown[] = {
        {kTextWidth, "0"}, {kTextHeight, "12"}, {kTextRed, "255"}, {kTextGreen, "0"}, {kTextBlue, "0"}};
    for (auto [id, text] : shown) EXPECT_EQ(Edit(window, id)->text().toStdString(), text) << id;
    EXPECT_EQ(window.PreviewFont().pixelSize(), 16);
    vyx_test::Control<QPlainTextEdit>(window, kTextText)->setPlainText("Ok");
    Click(window, kTextOk);
  });
  const std::unique_ptr<CSprite> sprite = window.Run();
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(hooks_.messages.empty());
  const uint8_t red[3] = {0, 0, 255};
  EXPECT_TRUE(Measure(*sprite, red).oneColour);
}

}  // namespace
