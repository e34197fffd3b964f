// The Picture, Sprite and Composition Information dialogs driven by their control ids.
#include <gtest/gtest.h>

#include "dialogs/composition_info_dlg.h"
#include "dialogs/dialog_services.h"
#include "dialogs/info_window_ports.h"
#include "dialogs/picture_info_dlg.h"
#include "dialogs/sprite_info_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "picture/composition.h"
#include "picture/settings.h"
#include "picture/sprite.h"
#include "vyx/color_well.h"
#include "vyx/picture_view.h"
#include "vyx/static_controls.h"

namespace {

class InfoDialogs : public dialogs_test::DialogFixture {
 protected:
  // One of the tests changes PatternColor0 in the shared options, so each test starts from reset
  // ones.
  void SetUp() override {
    DialogFixture::SetUp();
    ResetOptions(AppliedOptions());
  }
  // Facts are shown in static texts or in edits, and both are read here. A control of another kind
  // is recorded as a failure and reads as empty, so the test goes on.
  static QString Text(const CVyxWindow& window, int id) {
    QWidget* control = window.GetDlgItem(id);
    if (auto* text = dynamic_cast<CVyxText*>(control)) return text->text();
    if (auto* edit = dynamic_cast<QLineEdit*>(control)) return edit->text();
    ADD_FAILURE() << "no text control " << id;
    return {};
  }
  static bool Enabled(const CVyxWindow& window, int id) { return window.GetDlgItem(id)->isEnabled(); }
  // Null stands for an empty pane, which several tests check for.
  static CPicture* Shown(const CVyxWindow& window, int id) {
    return dynamic_cast<CVyxPicture*>(window.GetDlgItem(id))->Picture();
  }
  // A leaf sprite at (x, y) of the size, red, with alpha rising along each row.
  static CSprite* Leaf(int x, int y, int width, int height) {
    // Handed out as a plain pointer: one test puts it into a unique_ptr, the others pass it on to
    // AddChild or AddSprite.
    auto* sprite = new CSprite(x, y);
    sprite->Create(width, height);
    const uint8_t red[3] = {0, 0, 255};
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        sprite->SetPixel(column, row, red);
        // Runs from 0 in the first column to 255 in the last. At width 10, column 5 gets 5 * 255 /
        // 9 = 141. A width of 1 divides by 1 instead of 0 and gives alpha 0.
        sprite->SetAlpha(column, row, static_cast<uint8_t>(column * 255 / (width > 1 ? width - 1 : 1)));
      }
    return sprite;
  }
};

TEST_F(InfoDialogs, PictureFactsOfA32BitPictureWithAlpha) {
  CPicture picture;
  picture.Create(40, 30);
  picture.CreateAlpha();
  picture.SetAlpha(1, 1, 128);
  picture.SetBitCount(32);
  picture.SetFilePath("/tmp/shot.png");
  picture.SetFormatName("PNG Image");
  CPictureInfoDlg dialog(nullptr);
  dialog.Attach(&picture);
  SavePicture(dialog, "picture_info_dialog");
  EXPECT_EQ(Text(dialog, kPictureInfoWidth), "40");
  EXPECT_EQ(Text(dialog, kPictureInfoHeight), "30");
  EXPECT_EQ(Text(dialog, kPictureInfoBits), "32");
  EXPECT_EQ(Text(dialog, kPictureInfoColors), "16777216");
  // 4800 / 1024 is 4.69, so the expected text has its second decimal cut off, not rounded.
  EXPECT_EQ(Text(dialog, kPictureInfoSize), "4.6 Kb");  // 40 x 30 x 4 = 4800 bytes
  EXPECT_EQ(Text(dialog, kPictureInfoPath), "/tmp/shot.png");
  EXPECT_EQ(Text(dialog, kPictureInfoType), "PNG Image");
  // The alpha plane shows as grey.
  CPicture* grey = Shown(dialog, kPictureInfoAlphaView);
  ASSERT_NE(grey, nullptr);
  uint8_t bgr[3];
  grey->GetPixel(1, 1, bgr);
  // The pixel given alpha 128 above has to come out with equal blue and red.
  EXPECT_EQ(bgr[0], 128);
  EXPECT_EQ(bgr[2], 128);
  Click(dialog, kPictureInfoClose);
  EXPECT_EQ(dialog.result(), 2);
}

TEST_F(InfoDialogs, PictureWithoutAlphaShowsNoAlphaPreview) {
  CPicture picture;
  picture.Create(3, 2);
  picture.SetBitCount(8);
  CPictureInfoDlg dialog(nullptr);
  dialog.Attach(&picture);
  EXPECT_EQ(Shown(dialog, kPictureInfoAlphaView), nullptr);
  EXPECT_EQ(Text(dialog, kPictureInfoColors), "256");
}

TEST_F(InfoDialogs, ViewOnAnEmptyPaneShowsNothing) {
  std::vector<CPicture*> viewed;
  TheDialogServices().viewFullScreen = [&viewed](CPicture* picture) { viewed.push_back(picture); };
  CPicture picture;
  picture.Create(3, 2);
  {
    CPictureInfoDlg dialog(nullptr);
    dialog.Attach(&picture);
    // Clicked before the colour pane's button, so that the empty list proves this click did
    // nothing.
    Click(dialog, kPictureInfoAlphaShow);  // no alpha plane
    EXPECT_TRUE(viewed.empty());
    Click(dialog, kPictureInfoColorShow);
    // The viewer receives the very picture that was attached, not a copy.
    EXPECT_EQ(viewed, std::vector<CPicture*>{&picture});
  }
  CComposition composition;
  auto background = std::make_unique<CPicture>();
  background->Create(5, 5);
  composition.AdoptBackground(std::move(background));
  CCompositionInfoDlg dialog(nullptr);
  dialog.Attach(&composition);
  Click(dialog, kCompInfoSpriteShow);  // no sprite
  // Still the single entry from the first dialog: the button of the empty sprite pane added none.
  EXPECT_EQ(viewed.size(), 1u);
  // The service installed above refers to the local list, so it must not stay behind after the
  // test.
  TheDialogServices() = DialogServices{};
}

TEST_F(InfoDialogs, SizeTextsDoNotOverflowOnLargePictures) {
  // 32000 x 32000 at 32 bits is 4,096,000,000 bytes: beyond 32-bit arithmetic.
  EXPECT_EQ(UnpackedPictureSize(32000, 32000, 32), int64_t{4096000000});
  // 32 bits give the same number as 24, that is 2^24: the fourth byte adds no colours.
  EXPECT_EQ(PossibleColorCount(32), 16777216);
  EXPECT_EQ(PossibleColorCount(1), 2);
  // 96000 x 32000 = 3,072,000,000 bytes of rows and 1,024,000,000 of alpha. The first factor of
  // each product is widened, so the expected value itself is computed in 64 bits.
  EXPECT_EQ(SpriteMemorySize(96000, 32000, 32000), uint64_t{96000} * 32000 + uint64_t{32000} * 32000);
}

TEST_F(InfoDialogs, LeafSpriteShowsItsFactsAndSilhouette) {
  CPicture owner;
  // The parent size shown further down comes from this owner. It is declared before the sprite and
  // so outlives it.
  owner.Create(200, 100);
  std::unique_ptr<CSprite> sprite(Leaf(7, 9, 10, 4));
  sprite->SetOwner(&owner);
  CSpriteInfoDlg dialog(nullptr);
  dialog.Attach(sprite.get());
  SavePicture(dialog, "sprite_info_dialog");
  EXPECT_EQ(Text(dialog, kSpriteInfoPosition), "( 7, 9 )");
  EXPECT_EQ(Text(dialog, kSpriteInfoWidth), "10");
  EXPECT_EQ(Text(dialog, kSpriteInfoHeight), "4");
  EXPECT_EQ(Text(dialog, kSpriteInfoParentWidth), "200");
  EXPECT_EQ(Text(dialog, kSpriteInfoParentHeight), "100");
  // Ten pixels of 3 bytes are 30, padded to 32 per row: 128 bytes of colour and 40 of alpha make
  // 168.
  EXPECT_EQ(Text(dialog, kSpriteInfoMemory), "168.0 Bytes");  // rows of 32 bytes x 4 + 10 x 4 alpha
  EXPECT_TRUE(Enabled(dialog, kSpriteInfoColorSave));
  EXPECT_EQ(Shown(dialog, kSpriteInfoColorView), sprite.get());
  // White on black: the alpha as grey; a half-transparent pixel comes out mid-grey.
  uint8_t bgr[3];
  dialog.Silhouette().GetPixel(0, 0, bgr);
  EXPECT_EQ(bgr[0], 0);
  dialog.Silhouette().GetPixel(9, 0, bgr);
  EXPECT_EQ(bgr[0], 255);
  dialog.Silhouette().GetPixel(5, 0, bgr);
  // Column 5 has alpha 141 by the ramp in Leaf; the tolerance leaves room for rounding in the
  // blend.
  EXPECT_NEAR(bgr[0], 141, 2);
  // A new checker colour redraws the checker behind the sprite and becomes the program's pattern colour.
  auto* well = dynamic_cast<CVyxColor*>(dialog.GetDlgItem(kSpriteInfoChecker0));
  well->SetRGB(0, 255, 0);
  // The handler is called by hand, in place of the notification that a user's choice of colour
  // would bring.
  dialog.OnValueChanged(well);
  dialog.Checker().GetPixel(0, 0, bgr);  // alpha 0: the checker itself
  EXPECT_EQ(bgr[1], 255);
  EXPECT_EQ(bgr[2], 0);
  // Stored as red, green, blue, while the pixel read above is blue first; green is in the middle
  // in both.
  EXPECT_EQ(AppliedOptions().PatternColor0, (std::array<uint8_t, 3>{0, 255, 0}));
}

TEST_F(InfoDialogs, GroupSpriteHasNoColorLayerAndOrphanHasNoParent) {
  auto group = std::make_unique<CSprite>(0, 0);
  // The children cover columns 0 to 3 and 6 to 9. The group's width is that of the box around
  // both, gap included: 10.
  group->AddChild(Leaf(0, 0, 4, 4), false);
  group->AddChild(Leaf(6, 2, 4, 4), false);
  CSpriteInfoDlg dialog(nullptr);
  dialog.Attach(group.get());
  EXPECT_EQ(Shown(dialog, kSpriteInfoColorView), nullptr);
  // A group has no pixels of its own to save, copy, show or export, so the four buttons are off.
  for (int id : {kSpriteInfoColorSave, kSpriteInfoColorCopy, kSpriteInfoColorShow, kSpriteInfoColorExport})
    EXPECT_FALSE(Enabled(dialog, id)) << id;
  EXPECT_EQ(Text(dialog, kSpriteInfoWidth), "10");
  // No owner was set, and the parent's size then reads 0.
  EXPECT_EQ(Text(dialog, kSpriteInfoParentWidth), "0");
  EXPECT_EQ(Text(dialog, kSpriteInfoParentHeight), "0");
}

TEST_F(InfoDialogs, CompositionBrowsesItsSprites) {
  CComposition composition;
  auto background = std::make_unique<CPicture>();
  background->Create(60, 40);
  composition.AdoptBackground(std::move(background));
  composition.Create(60, 40);
  auto* group = new CSprite(0, 0);
  // Columns 20 to 24 and 30 to 34 make the group 15 wide, the width expected after the first step
  // forward.
  group->AddChild(Leaf(20, 20, 5, 5), false);
  group->AddChild(Leaf(30, 25, 5, 5), false);
  composition.AddSprite(Leaf(1, 2, 8, 6), false);
  composition.AddSprite(group, false);
  composition.AddSprite(Leaf(3, 4, 2, 2), false);
  composition.RenderAll();
  CCompositionInfoDlg dialog(nullptr);
  dialog.Attach(&composition);
  SavePicture(dialog, "composition_info_dialog");
  EXPECT_EQ(Text(dialog, kCompInfoWidth), "60");
  EXPECT_EQ(Text(dialog, kCompInfoSprites), "3");
  // Counts leaves: one, two inside the group and one more. The group itself is left out, whereas
  // the field above counts the three top-level sprites.
  EXPECT_EQ(Text(dialog, kCompInfoAllSprites), "4");
  EXPECT_EQ(Text(dialog, kCompInfoChannels), "4");
  EXPECT_EQ(Text(dialog, kCompInfoBits), "8");
  // Attach starts at the first sprite added, the leaf at (1, 2), so there is nothing before it to
  // go back to.
  EXPECT_EQ(Text(dialog, kCompInfoX), "1");
  EXPECT_EQ(Text(dialog, kCompInfoSpriteWidth), "8");
  EXPECT_FALSE(Enabled(dialog, kCompInfoPrevious));
  EXPECT_TRUE(Enabled(dialog, kCompInfoNext));
  Click(dialog, kCompInfoNext);
  EXPECT_EQ(Text(dialog, kCompInfoChildren), "2");
  EXPECT_EQ(Text(dialog, kCompInfoSpriteWidth), "15");
  // The checker picture is made again at the size of each sprite shown.
  EXPECT_EQ(dialog.Checker().GetWidth(), 15);
  Click(dialog, kCompInfoNext);
  // The index starts at 0, so 2 is the last of three sprites and the Next button goes off.
  EXPECT_EQ(dialog.CurrentIndex(), 2);
  EXPECT_FALSE(Enabled(dialog, kCompInfoNext));
  EXPECT_TRUE(Enabled(dialog, kCompInfoPrevious));
  // Close writes the checker colours.
  auto* well = dynamic_cast<CVyxColor*>(dialog.GetDlgItem(kCompInfoChecker1));
  well->SetRGB(1, 2, 3);
  Click(dialog, kCompInfoClose);
  EXPECT_EQ(dialog.result(), 2);
  // Red is in the lowest byte and blue in the third. The well was changed without calling
  // OnValueChanged, so the colour is picked up when the dialog closes.
  EXPECT_EQ(ReadSettingInt("CompProp", "BackgroundColor1", 0), 0x030201);
}

TEST_F(InfoDialogs, CompositionWithoutSpritesDisablesTheSpritePart) {
  CComposition composition;
  auto background = std::make_unique<CPicture>();
  background->Create(5, 5);
  composition.AdoptBackground(std::move(background));
  int saved = 0;
  // Adds 1 only if the port is given this very composition; a call with another one would leave
  // the count unchanged.
  InfoPorts().saveComposition = [&](CComposition* shown) { return saved += shown == &composition; };
  CCompositionInfoDlg dialog(nullptr);
  dialog.Attach(&composition);
  EXPECT_EQ(Text(dialog, kCompInfoSprites), "0");
  for (int id : {kCompInfoPrevious, kCompInfoNext, kCompInfoDetails}) EXPECT_FALSE(Enabled(dialog, id)) << id;
  Click(dialog, kCompInfoSpriteSave);  // no sprite: nothing happens
  Click(dialog, kCompInfoSaveComposition);
  // One call, from the composition's button alone: the sprite's button did not reach the port.
  EXPECT_EQ(saved, 1);
  // The lambda refers to local variables, so the port is cleared before they go.
  InfoPorts().saveComposition = nullptr;
  Click(dialog, kCompInfoCaptionX);
  // The caption's X ends the dialog with 1, while the Close button in the test above ends it with
  // 2.
  EXPECT_EQ(dialog.result(), 1);
}

}  // namespace
