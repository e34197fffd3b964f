// The background generators: their pixel rules against fixed values and their dialogs driven by control
// id. The module called as the host calls it is tested with the host (app/addon_host/bxback_host_tests.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "include/module_header.h"
#include "modules/bxback/background_renders.h"
#include "modules/bxback/bxback_dialogs.h"
#include "modules/bxback/clipboard_dialog.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "picture/clipboard_transfer.h"
#include "picture/options.h"
#include "picture/picture.h"
#include "picture/picture_painters.h"
#include "picture/settings.h"
#include "picture/sprite.h"
#include "picture/sprite_clipboard.h"
#include "testsupport/temp_folder.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/held_numbers.h"
#include "vyx/testdata/modal_driving.h"
#include "vyx/testdata/qt_application.h"

namespace {

// The pixels are filled by hand so that a test can expect 0 wherever a renderer leaves a channel
// alone. With alpha, the channel starts at 255 for the same purpose. Right and bottom edges of the
// fill calls are exclusive.
std::unique_ptr<CPicture> BlackPicture(int width, int height, bool alpha = false) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  const uint8_t black[3] = {0, 0, 0};
  FillPictureSolidRect(picture.get(), 0, 0, width, height, black);
  if (alpha) {
    picture->CreateAlpha();
    FillAlphaRect(picture.get(), 0, 0, width, height, 255);
  }
  return picture;
}

// Rows hold blue, green, red; the result is turned round to red, green, blue so that expected
// values read naturally.
std::array<int, 3> Rgb(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + x * 3;
  return {p[2], p[1], p[0]};
}

using modal_test::Click;
using modal_test::WhenModal;

// The cast is unchecked, so the id must belong to an edit field of this dialog.
void SetEdit(QWidget* dialog, int id, int value) { static_cast<CVyxEdit*>(FindControl(dialog, id))->SetInt(value); }

// The first values of the classic C runtime generator seeded with 1, as every such runtime gives them.
TEST(ClassicRandom, SeedOneGivesTheClassicSequence) {
  // The order matters as much as the values: one draw more or less in a renderer would shift all
  // later pixels of a seeded picture.
  CClassicRandom random(1);
  for (int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}) EXPECT_EQ(random.Next(), expected);
}

TEST(RandomRender, DrawsRedGreenBlueThenAlphaPerPixelInOrder) {
  // The settings are listed as width, height, seed, gray, red, green, blue, alpha. A channel that
  // is switched off takes no draw: with green off, the second number, 35, goes to blue.
  struct Case {
    RandomSettings settings;
    std::array<int, 3> first, second;
    int firstAlpha;
  };
  // Seed 1 draws 41, 35, 190, 132, 225, 108, 214, 174 (modulo 256).
  const Case cases[] = {
      {{2, 1, 1, 0, 1, 1, 1, 0}, {41, 35, 190}, {132, 225, 108}, 255},
      {{2, 1, 1, 1, 0, 0, 0, 0}, {41, 41, 41}, {35, 35, 35}, 255},   // gray wins over the channel flags
      {{2, 1, 1, 0, 1, 1, 1, 1}, {41, 35, 190}, {225, 108, 214}, 132},  // alpha interleaved
      {{2, 1, 1, 0, 1, 0, 1, 0}, {41, 0, 35}, {190, 0, 132}, 255},   // green left as created
      {{2, 1, 1, 0, 0, 0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 255},
  };
  // Alpha begins at 255, so a case without the alpha flag must still read 255 afterwards. With the
  // flag the fourth draw, 26500, gives 26500 mod 256 = 132, and the second pixel's red moves on to
  // the fifth.
  for (const Case& c : cases) {
    auto picture = BlackPicture(2, 1, true);
    RenderRandom(picture.get(), c.settings, nullptr);
    EXPECT_EQ(Rgb(*picture, 0, 0), c.first);
    EXPECT_EQ(Rgb(*picture, 1, 0), c.second);
    EXPECT_EQ(picture->GetAlpha(0, 0), c.firstAlpha);
  }
}

TEST(RandomRender, SameSeedSamePicture) {
  RandomSettings settings;
  auto a = BlackPicture(7, 5);
  auto b = BlackPicture(7, 5);
  RenderRandom(a.get(), settings, nullptr);
  RenderRandom(b.get(), settings, nullptr);
  // 21 bytes are the 7 pixels of a row at 3 bytes each; anything a row may hold beyond its pixels
  // is left out of the comparison.
  for (int y = 0; y < 5; ++y) EXPECT_EQ(std::memcmp(a->GetRow(y), b->GetRow(y), 21), 0);
}

TEST(CheckerboardRender, AlternatesBlocksWithColour1FirstAndClipsTheLastColumn) {
  CheckerboardSettings settings;
  settings.width = 5;
  settings.height = 4;
  settings.blocWidth = 2;
  settings.blocHeight = 2;
  auto picture = BlackPicture(5, 4);
  settings.color0[0] = 10;  // blue of colour 0
  RenderCheckerboard(picture.get(), settings, nullptr);
  // A '1' is colour 1, told by its blue of 255 against the 10 of colour 0. Column 4 is in block 4
  // / 2 = 2, an even sum with block row 0, so it shows colour 1 in the one column left of that
  // block.
  const char* expected[4] = {"11001", "11001", "00110", "00110"};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(picture->GetRow(y)[x * 3] == 255 ? '1' : '0', expected[y][x]) << x << "," << y;
  // With blocks of one pixel the sum x + y decides: (1, 0) is odd and takes colour 0, (1, 1) is
  // even and takes colour 1.
  settings.blocWidth = settings.blocHeight = 1;
  RenderCheckerboard(picture.get(), settings, nullptr);
  EXPECT_EQ(Rgb(*picture, 0, 0), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Rgb(*picture, 1, 0), (std::array<int, 3>{0, 0, 10}));
  EXPECT_EQ(Rgb(*picture, 1, 1), (std::array<int, 3>{255, 255, 255}));
}

TEST(SquareGradient, CornerRuleValues) {
  const SquareCorners rgbCorners{{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 255, 255}}};
  // A single pixel shows corner 0 alone, which is red here.
  auto one = BlackPicture(1, 1);
  RenderSquareGradient(one.get(), rgbCorners, nullptr);
  EXPECT_EQ(Rgb(*one, 0, 0), (std::array<int, 3>{255, 0, 0}));

  // Equal corners must give a flat picture, with no rounding loss at any position. The bytes 9, 8,
  // 7 read back as red 7, green 8, blue 9.
  const SquareCorners equal{{{9, 8, 7}, {9, 8, 7}, {9, 8, 7}, {9, 8, 7}}};
  auto uniform = BlackPicture(6, 3);
  RenderSquareGradient(uniform.get(), equal, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Rgb(*uniform, x, y), (std::array<int, 3>{7, 8, 9}));

  // The preset is picked by position and then checked by name, so a reordered table stops the test
  // here instead of failing on pixel values.
  const SquareCorners& down = kSquareGradientPresets[9].corners;
  ASSERT_STREQ(kSquareGradientPresets[9].name, "Grayscale Down");
  auto grey = BlackPicture(4, 7);
  RenderSquareGradient(grey.get(), down, nullptr);
  // The ramp divides by the height, not by the height less one, so the last row stays short of
  // white: 255 * 6 / 7 = 218.
  for (int y = 0; y < 7; ++y) EXPECT_EQ(Rgb(*grey, 3, y)[0], 255 * y / 7) << y;

  // A golden pixel of the default corners at the centre: across (127, 127, 63), down (127, 127, 63).
  auto big = BlackPicture(4, 4);
  // Red is full in corners 0 and 3 and green in corners 1 and 3, so at the centre each comes to
  // half, 127. Blue is full in corner 2 alone and comes to a quarter, 63.
  RenderSquareGradient(big.get(), rgbCorners, nullptr);
  EXPECT_EQ(Rgb(*big, 2, 2), (std::array<int, 3>{127, 127, 63}));
}

TEST(SquareGradient, ThumbnailsKeepABlackBorder) {
  int rows = 0;
  for (; kSquareGradientPresets[rows].name[0] != '\0'; ++rows) {
    CPicture thumbnail;
    ASSERT_EQ(MakeSquareThumbnail(&thumbnail, kSquareGradientPresets[rows].corners), 1);
    // One i walks all four edges of the 16 by 16 thumbnail at once: top, bottom, left and right.
    for (int i = 0; i < 16; ++i)
      for (auto [x, y] : {std::pair{i, 0}, {i, 15}, {0, i}, {15, i}})
        EXPECT_EQ(Rgb(thumbnail, x, y), (std::array<int, 3>{0, 0, 0}));
  }
  EXPECT_EQ(rows, 25);
}

TEST(GradientRender, SolidColourTakesColour1OrColour2WhenSwapped) {
  // The untouched defaults count here: colour 1 is otherwise black and colour 2 white, which is
  // why the swapped fill reads (255, 100, 255).
  GradientSettings settings;
  settings.color1[2] = 200;
  settings.color2[1] = 100;
  auto picture = BlackPicture(3, 2);
  RenderGradient(picture.get(), settings);
  EXPECT_EQ(Rgb(*picture, 2, 1), (std::array<int, 3>{200, 0, 0}));
  settings.invert = 1;
  RenderGradient(picture.get(), settings);
  EXPECT_EQ(Rgb(*picture, 0, 0), (std::array<int, 3>{255, 100, 255}));
  // A horizontal ramp runs from colour 1 on the left towards colour 2.
  settings.invert = 0;
  // Red climbs from 200 to 255 and green from 0 to 100. The right end is tested with lower bounds
  // because the last column need not reach colour 2 exactly.
  settings.fillType = 1;
  auto ramp = BlackPicture(64, 2);
  RenderGradient(ramp.get(), settings);
  EXPECT_EQ(Rgb(*ramp, 0, 0)[0], 200);
  EXPECT_GT(Rgb(*ramp, 63, 0)[0], 250);
  EXPECT_GT(Rgb(*ramp, 63, 0)[1], 95);
}

// The store is a member, so it exists before SetUp writes its first setting, and googletest builds
// a new fixture for each test. The module name is set because the tests read and write module
// settings directly, without BxBackInit having run.
class BxBackFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteSettingString("", kProductDirValue, ORVEX_BINARY_DIR "/product/");
    SetModuleName("Brelix Background");
  }
  testsupport::TempSettingsStore store_;
};

TEST_F(BxBackFixture, RandomDialogStartsFromTheRegistryAndStoresOnOk) {
  // The stored 7 has to win over the seed in the settings passed to Run.
  WriteModuleSettingInt("Random", "Seed", 7);
  RandomSettings settings;
  // Run blocks until the dialog ends, so the steps that drive the dialog are registered before it
  // is called; they execute while Run is still on the stack.
  WhenModal([](QWidget* dialog) {
    EXPECT_EQ(static_cast<CVyxEdit*>(FindControl(dialog, kRandomSeed))->GetInt(), 7);
    SetEdit(dialog, kBxWidth, 33);
    static_cast<CVyxCheckBox*>(FindControl(dialog, kRandomGray))->SetCheck(1);
    Click(dialog, kBxOk);
  });
  CRandomDlg dialog;
  EXPECT_EQ(dialog.Run(&settings), 1);
  EXPECT_EQ(settings.width, 33);
  EXPECT_EQ(settings.seed, 7);
  EXPECT_EQ(settings.gray, 1);
  EXPECT_EQ(ReadModuleSettingInt("Random", "Width", 0), 33);
  EXPECT_EQ(ReadModuleSettingInt("Random", "bGray", 0), 1);
}

TEST_F(BxBackFixture, EveryNumberFieldShowsTheHeldNumberOfWhatReachesIt) {
  // Stored values beyond every range, as a hand-edited settings file may leave.
  for (const char* value : {"Width", "Height", "Seed"}) WriteModuleSettingString("Random", value, "99999999999");
  RandomSettings random;
  CheckerboardSettings checkerboard;
  GradientSettings gradient;
  int width = 640, height = 480;
  SquareCorners corners{};
  // Each entry builds its dialog when called, so a dialog reads the stored values at that moment
  // and is gone before the next one opens.
  const std::pair<const char*, std::function<int()>> dialogs[] = {
      {"Random", [&] { return CRandomDlg().Run(&random); }},
      {"Checkerboard", [&] { return CCheckerboardDlg().Run(&checkerboard); }},
      {"Square gradient", [&] { return CSquareGradientDlg().Run(&width, &height, &corners); }},
      {"Gradient", [&] { return CGradientDlg().Run(&gradient); }},
  };
  for (const auto& [name, run] : dialogs) {
    // The name is copied into the callback as a string, which also makes the + below a string
    // concatenation.
    WhenModal([name = std::string(name)](QWidget* dialog) {
      vyx_test::ExpectHeldNumbersShown(*dialog, name + " as stored");
      vyx_test::ExpectNumbersHeld(*dialog, name);
      // Closing by the "X" is why all four runs must answer 2.
      Click(dialog, kBxClose);
    });
    EXPECT_EQ(run(), 2) << name;
  }
}

TEST_F(BxBackFixture, CancelAndCloseChangeNothing) {
  for (int id : {kBxCancel, kBxClose}) {
    RandomSettings settings;
    WhenModal([id](QWidget* dialog) {
      SetEdit(dialog, kBxWidth, 99);
      Click(dialog, id);
    });
    CRandomDlg dialog;
    EXPECT_EQ(dialog.Run(&settings), 2);
    EXPECT_EQ(settings.width, 640);
    // Getting the impossible default of -5 back proves that no width was stored at all, not merely
    // that 99 was not.
    EXPECT_EQ(ReadModuleSettingInt("Random", "Width", -5), -5);
  }
}

TEST_F(BxBackFixture, GradientDialogEnablesAngleOnlyForFreeAngleTypes) {
  WriteModuleSettingInt("Gradient", "FillMode", 6);
  GradientSettings settings;
  WhenModal([](QWidget* dialog) {
    auto* list = static_cast<CVyxComboBox*>(FindControl(dialog, kGradientType));
    EXPECT_EQ(list->currentIndex(), -1);  // 6 is not offered
    EXPECT_TRUE(FindControl(dialog, kGradientAngle)->isEnabled());
    // Qt sends activated only for a choice made by the user, so after setting the index from code
    // the test has to emit the signal itself.
    list->setCurrentIndex(7);
    emit list->activated(7);  // "Linear gradient"
    EXPECT_TRUE(FindControl(dialog, kGradientTwm)->isEnabled());
    list->setCurrentIndex(1);
    emit list->activated(1);  // "Horizontal gradient"
    EXPECT_FALSE(FindControl(dialog, kGradientAngle)->isEnabled());
    EXPECT_FALSE(FindControl(dialog, kGradientTwm)->isEnabled());
    SetEdit(dialog, kGradientRed1, 77);
    Click(dialog, kGradientOk);
  });
  CGradientDlg dialog;
  EXPECT_EQ(dialog.Run(&settings), 1);
  EXPECT_EQ(settings.fillType, 1);
  EXPECT_EQ(settings.color1[2], 77);
  EXPECT_EQ(ReadModuleSettingInt("Gradient", "FillMode", 0), 1);
  // Type 1 starts with colour 1 at the left edge, so the first pixel shows the typed red of 77.
  EXPECT_EQ(Rgb(dialog.Preview(), 0, 0)[0], 77);  // the preview followed the colour edit
}

TEST_F(BxBackFixture, SquareGradientPresetSetsTheWellsAndThePreview) {
  int width = 640, height = 480;
  SquareCorners corners{};
  WhenModal([](QWidget* dialog) {
    auto* list = static_cast<CVyxComboBox*>(FindControl(dialog, kSquareType));
    EXPECT_EQ(list->count(), 25);
    EXPECT_EQ(list->currentIndex(), -1);
    // Position 9 in the list is row 9 of kSquareGradientPresets, which the comparison after Run
    // relies on.
    list->setCurrentIndex(9);
    emit list->activated(9);  // "Grayscale Down"
    Click(dialog, kBxOk);
  });
  CSquareGradientDlg dialog;
  EXPECT_EQ(dialog.Run(&width, &height, &corners), 1);
  EXPECT_EQ(std::memcmp(&corners, &kSquareGradientPresets[9].corners, sizeof corners), 0);
  const CPicture& preview = dialog.Preview();
  // The same rule as in CornerRuleValues, for whatever height the preview has: 100 rows would end
  // at 255 * 99 / 100 = 252.
  EXPECT_EQ(Rgb(preview, 0, preview.GetHeight() - 1)[0], 255 * (preview.GetHeight() - 1) / preview.GetHeight());
}

TEST_F(BxBackFixture, ClipboardPictureIsTakenAsItIs) {
  auto source = BlackPicture(3, 2);
  const uint8_t red[3] = {0, 0, 250};
  // The rectangle from (2, 1) to (3, 2) covers one pixel, the bottom right one, so a shifted or
  // flipped copy would be noticed.
  FillPictureSolidRect(source.get(), 2, 1, 3, 2, red);
  ASSERT_EQ(SetClipboardPicture(source.get()), 1);
  CPicture result;
  WhenModal([](QWidget* dialog) {
    EXPECT_TRUE(static_cast<CVyxRadio*>(FindControl(dialog, kClipPicture))->GetCheck());
    EXPECT_FALSE(FindControl(dialog, kClipRed)->isEnabled());
    Click(dialog, kClipOk);
  });
  CClipboardDlg dialog;
  ASSERT_EQ(dialog.Run(&result), 1);
  // The target is created with the size of the source, as the host does from the size given by the
  // settings step.
  auto target = BlackPicture(3, 2);
  ASSERT_EQ(CopyClipboardPicture(target.get(), result, nullptr), 1);
  EXPECT_EQ(Rgb(*target, 2, 1), (std::array<int, 3>{250, 0, 0}));
  EXPECT_EQ(Rgb(*target, 0, 0), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(BxBackFixture, ClipboardSpritesAreFlattenedOverTheBackground) {
  auto shape = BlackPicture(4, 3, true);
  const uint8_t green[3] = {0, 200, 0};
  FillPictureSolidRect(shape.get(), 0, 0, 4, 3, green);
  // The right edge of 2 is exclusive: columns 0 and 1 become clear, 2 and 3 stay opaque.
  FillAlphaRect(shape.get(), 0, 0, 2, 3, 0);  // the left half is clear
  CSprite sprite(0, 0);
  ASSERT_EQ(sprite.SetPicture(shape.get(), shape.get()), 1);
  CSprite* sprites[] = {&sprite};
  const uint8_t white[3] = {255, 255, 255};
  ASSERT_EQ(CopySpritesToClipboard(sprites, 1, white), 1);
  // Only the sprite block stays: the flattened picture is dropped.
  platform::ClipboardBackend& clipboard = platform::Clipboard();
  ASSERT_TRUE(clipboard.Open());
  // The block must be fetched before Empty, which discards it along with the picture.
  auto block = clipboard.Get(RegisterSpriteClipboardFormat());
  clipboard.Empty();
  clipboard.Set(RegisterSpriteClipboardFormat(), *block);
  clipboard.Close();
  // Blue comes from the store and red is typed in the dialog, so the expected background (30, 0,
  // 90) covers both ways in; green stays at its default of 0.
  WriteModuleSettingInt("Clipboard", "Blue", 90);

  CPicture result;
  WhenModal([](QWidget* dialog) {
    EXPECT_TRUE(static_cast<CVyxRadio*>(FindControl(dialog, kClipSprite))->GetCheck());
    EXPECT_FALSE(FindControl(dialog, kClipPicture)->isEnabled());
    EXPECT_TRUE(FindControl(dialog, kClipRed)->isEnabled());
    vyx_test::ExpectNumbersHeld(*dialog, "Clipboard");
    SetEdit(dialog, kClipRed, 30);
    Click(dialog, kClipOk);
  });
  CClipboardDlg dialog;
  ASSERT_EQ(dialog.Run(&result), 1);
  ASSERT_EQ(result.GetWidth(), 4);
  ASSERT_EQ(result.GetHeight(), 3);
  EXPECT_FALSE(result.HasAlpha());
  // Column 0 lies in the clear half and shows the background, column 3 in the opaque half and
  // shows the sprite's own green.
  EXPECT_EQ(Rgb(result, 0, 0), (std::array<int, 3>{30, 0, 90}));
  EXPECT_EQ(Rgb(result, 3, 2), (std::array<int, 3>{0, 200, 0}));
  EXPECT_EQ(ReadModuleSettingInt("Clipboard", "Red", 0), 30);
}

TEST_F(BxBackFixture, EmptyClipboardEndsAsCancel) {
  // A picture is placed first so that the dialog opens normally; with nothing on the clipboard it
  // would show its warning instead.
  auto source = BlackPicture(2, 2);
  ASSERT_EQ(SetClipboardPicture(source.get()), 1);
  CPicture result;
  WhenModal([](QWidget* dialog) { Click(dialog, kClipEmpty); });
  CClipboardDlg dialog;
  EXPECT_EQ(dialog.Run(&result), 2);
  EXPECT_EQ(ClipboardLacksPicture(), 1);
  // Run copies the preview only when the answer is 1, so the result was never given pixels.
  EXPECT_FALSE(result.HasPixels());
}

}  // namespace
