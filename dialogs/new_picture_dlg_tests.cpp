// The New Picture dialog driven by its control ids.
#include <gtest/gtest.h>

#include <QTimer>

#include "dialogs/dialog_errors.h"
#include "dialogs/new_picture_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "picture/settings.h"
#include "vyx/check_box.h"
#include "vyx/control_geometry.h"

namespace {

// Each test gets a fresh fixture from gtest, so counter_ starts at 0 and the first name proposed
// is "Untitled-0". Every dialog opened within one test is given a pointer to that same counter,
// which lets a test see whether OK used up the proposed name.
class NewPictureDialog : public dialogs_test::DialogFixture {
 protected:
  NewPictureInput Input() {
    NewPictureInput input;
    input.foreground = input.displayedForeground = 0x102030;  // red 0x30, green 0x20, blue 0x10
    input.background = input.displayedBackground = 0x405060;
    input.untitledCounter = &counter_;
    return input;
  }
  int counter_ = 0;
};

TEST_F(NewPictureDialog, OkFillsThePictureOfTheTypedSizeAndUsesTheProposedName) {
  CNewPictureDlg dialog(Input(), nullptr);
  dialog.show();
  EXPECT_EQ(Edit(dialog, kNewPictureName)->text(), "Untitled-0");
  EXPECT_EQ(Number(dialog, kNewPictureWidth), 640);
  EXPECT_EQ(Number(dialog, kNewPictureHeight), 480);
  // The expected text comes from the same function the program offers, so this proves just that
  // the dialog shows it. The literal on the find check pins the value itself: 640 x 480 x 4 =
  // 1,228,800.
  EXPECT_EQ(dialog.GetDlgItem(kNewPictureMemory)->property("text").toString().toStdString(),
            NewPictureMemoryText(640, 480));
  EXPECT_NE(NewPictureMemoryText(640, 480).find("1,228,800"), std::string::npos) << NewPictureMemoryText(640, 480);
  // 32000 x 32000 x 4 bytes is beyond 32 bits.
  EXPECT_NE(NewPictureMemoryText(32000, 32000).find("4,096,000,000"), std::string::npos);
  SavePicture(dialog, "new_picture_dialog");

  Type(dialog, kNewPictureWidth, "3");
  Type(dialog, kNewPictureHeight, "2");
  Click(dialog, kNewPictureForeground);
  Click(dialog, kNewPictureOk);
  // Ownership of the picture passes to the test here, so it is read through this pointer and not
  // through the dialog.
  std::unique_ptr<CPicture> picture = dialog.TakeResult();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(picture->GetWidth(), 3);
  EXPECT_EQ(picture->GetHeight(), 2);
  EXPECT_EQ(picture->GetFilePath(), "Untitled-0");
  uint8_t bgr[3];
  // Column 2 of row 1 is the last pixel of a 3 x 2 picture, so the fill must have reached the far
  // corner. The bytes come back blue first, hence 0x10, 0x20, 0x30 for the colour 0x102030.
  picture->GetPixel(2, 1, bgr);
  EXPECT_EQ(bgr[0], 0x10);
  EXPECT_EQ(bgr[1], 0x20);
  EXPECT_EQ(bgr[2], 0x30);
  EXPECT_EQ(counter_, 1);
  // The -1 is what a missing key reads as, so a setting that was never stored cannot pass for fill
  // kind 1.
  EXPECT_EQ(ReadSettingInt("NewPicture", "BackgroundColor", -1), 1);
  EXPECT_EQ(ReadSettingInt("NewPicture", "Width", -1), 3);
}

// Each round opens two dialogs: the first stores a fill kind by pressing OK, and the second must
// open with the same radio button checked, which it can know from the settings alone.
TEST_F(NewPictureDialog, EachFillKindIsStoredAndCheckedAgain) {
  const std::pair<int, int> kinds[] = {{kNewPictureBackground, 0}, {kNewPictureForeground, 1},
                                       {kNewPictureCustom, 2}, {kNewPictureWhite, 3}, {kNewPictureBlack, 4}};
  for (auto [radio, kind] : kinds) {
    {
      CNewPictureDlg dialog(Input(), nullptr);
      dialog.show();
      Type(dialog, kNewPictureName, "Mine");
      Click(dialog, radio);
      Click(dialog, kNewPictureOk);
      ASSERT_NE(dialog.TakeResult(), nullptr);
    }
    EXPECT_EQ(ReadSettingInt("NewPicture", "BackgroundColor", -1), kind);
    CNewPictureDlg again(Input(), nullptr);
    again.show();
    EXPECT_EQ(vyx_test::Control<CVyxRadio>(again, radio)->GetCheck(), 1) << kind;
  }
  EXPECT_EQ(counter_, 0);  // another name leaves the counter alone
}

// Typed sides are held to 1..32000 wherever they are used: the memory text tells what OK makes, and the
// settings keep the size made.
TEST_F(NewPictureDialog, TypedSidesAreHeldToThePictureLimitsInTheMemoryTextTheSettingsAndThePicture) {
  // One round of the loop: the texts typed, the sides that the picture and the settings must end
  // with, and the memory text shown before OK is pressed.
  struct Case {
    const char* width;
    const char* height;
    int madeWidth;
    int madeHeight;
    const char* memory;
  };
  // The rows cover text too big for 32 bits, one past the limit, the limit itself, negatives,
  // zero, words, and digits followed by letters. "12px" counts as 12, and "wide" ends as 1 like
  // zero does. Memory is width x height x 4, shown in units of 1024: 32000 x 2 x 4 = 256,000
  // bytes, or 250.0 Kb.
  const Case cases[] = {
      {"99999999999", "2", 32000, 2, "250.0 Kb (256,000 bytes)"},
      {"32001", "1", 32000, 1, "125.0 Kb (128,000 bytes)"},
      {"32000", "1", 32000, 1, "125.0 Kb (128,000 bytes)"},
      {"-5", "3", 1, 3, "12.0 Bytes (12 bytes)"},
      {"0", "0", 1, 1, "4.0 Bytes (4 bytes)"},
      {"wide", "7", 1, 7, "28.0 Bytes (28 bytes)"},
      {"12px", "-99999999999", 12, 1, "48.0 Bytes (48 bytes)"},
      {"1", "1", 1, 1, "4.0 Bytes (4 bytes)"},
  };
  for (const Case& c : cases) {
    CNewPictureDlg dialog(Input(), nullptr);
    dialog.show();
    Type(dialog, kNewPictureWidth, c.width);
    Type(dialog, kNewPictureHeight, c.height);
    EXPECT_EQ(dialog.GetDlgItem(kNewPictureMemory)->property("text").toString().toStdString(), c.memory) << c.width;
    Click(dialog, kNewPictureOk);
    std::unique_ptr<CPicture> picture = dialog.TakeResult();
    ASSERT_NE(picture, nullptr) << c.width;
    EXPECT_EQ(picture->GetWidth(), c.madeWidth) << c.width;
    EXPECT_EQ(picture->GetHeight(), c.madeHeight) << c.width;
    EXPECT_EQ(ReadSettingInt("NewPicture", "Width", -1), c.madeWidth) << c.width;
    EXPECT_EQ(ReadSettingInt("NewPicture", "Height", -1), c.madeHeight) << c.width;
  }

  // The largest picture: its memory text is held too, and a size stored out of bounds opens held.
  WriteSettingInt("NewPicture", "Width", 2147483647);
  WriteSettingInt("NewPicture", "Height", -3);
  CNewPictureDlg dialog(Input(), nullptr);
  dialog.show();
  // The stored 2147483647 opens as 32000 and the stored -3 as 1, before anything is typed.
  EXPECT_EQ(Number(dialog, kNewPictureWidth), 32000);
  EXPECT_EQ(Number(dialog, kNewPictureHeight), 1);
  Type(dialog, kNewPictureWidth, "99999999999");
  Type(dialog, kNewPictureHeight, "99999999999");
  EXPECT_EQ(dialog.GetDlgItem(kNewPictureMemory)->property("text").toString(), "3.8 Gb (4,096,000,000 bytes)");
  // The longest memory text stands on one line inside its field, clear of its label.
  const QWidget* memory = dialog.GetDlgItem(kNewPictureMemory);
  const QFontMetrics metrics(dialog.font());
  // The text is measured against the size of the real control. A height of exactly one font line
  // means that it did not wrap.
  const QRect text = LabelTextRect(metrics, memory->size(), "3.8 Gb (4,096,000,000 bytes)", Qt::AlignLeft);
  EXPECT_EQ(text.height(), metrics.height());
  EXPECT_LE(text.right(), memory->width());
  EXPECT_GE(text.top(), 0);
  // The label's left edge plus the drawn width of its words gives the point where the label text
  // ends, and the memory field must start to the right of it.
  EXPECT_GT(memory->x(), dialog.GetDlgItem(1171)->x() + metrics.horizontalAdvance("Mem. Size :"));
  SavePicture(dialog, "new_picture_largest");
}

TEST_F(NewPictureDialog, ZeroSizeMakesOnePixelAndCancelStoresNothing) {
  {
    CNewPictureDlg dialog(Input(), nullptr);
    dialog.show();
    Type(dialog, kNewPictureWidth, "0");
    Click(dialog, kNewPictureWhite);
    Click(dialog, kNewPictureOk);
    std::unique_ptr<CPicture> picture = dialog.TakeResult();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 1);
    uint8_t bgr[3];
    picture->GetPixel(0, 0, bgr);
    EXPECT_EQ(bgr[0], 255);
  }
  // The OK above stored a width. Without this deletion the last check would read that width
  // instead of -1 and could not tell whether Cancel had written anything.
  DeleteSettingSection("NewPicture");
  CNewPictureDlg dialog(Input(), nullptr);
  // Run blocks until the dialog ends, so the click has to be queued beforehand. A zero timer fires
  // once the dialog's event loop is turning.
  QTimer::singleShot(0, &dialog, [&] { Click(dialog, kNewPictureCancel); });
  EXPECT_EQ(dialog.Run(), nullptr);
  EXPECT_EQ(ReadSettingInt("NewPicture", "Width", -1), -1);
}

}  // namespace

namespace {

TEST_F(NewPictureDialog, FailedAllocationShowsAnErrorNamingTheSizeAndEndsWithoutAPicture) {
  CNewPictureDlg dialog(Input(), nullptr);
  dialog.show();
  Type(dialog, kNewPictureWidth, "32000");
  Type(dialog, kNewPictureHeight, "32000");
  {
    // The cap object lives just for the click on OK, so the checks below run after it is gone.
    dialogs_test::MemoryCap cap;
    Click(dialog, kNewPictureOk);
  }
  EXPECT_EQ(dialog.TakeResult(), nullptr);
  EXPECT_EQ(dialog.result(), 2);
  const RefusedPicture refused{32000, 32000, PictureMemoryBytes(32000, 32000), 0};
  // The whole list is compared, so exactly one message must have been shown, and it must carry the
  // refused size.
  EXPECT_EQ(hooks_.messages, std::vector<std::string>{OutOfMemoryText(refused)});
  // A picture that could not be made leaves the proposed name unused, so the next dialog can offer
  // it again.
  EXPECT_EQ(counter_, 0);
}

}  // namespace
