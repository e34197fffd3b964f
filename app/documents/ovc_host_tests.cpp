// The composition filters module driven by the host's filter sequence: the options step (24) with its
// dialog, then the apply step (15) on the active picture or the current sprite, with the write-back
// through the host services, sprite undo, refusals, and one undo step in the running program.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/shell/document_list.h"
#include "app/addon_host/testdata/filter_test_host.h"
#include "app/documents/testdata/program_fixture.h"
#include "app/shell/orvexky_app.h"
#include "app/documents/picture_documents.h"
#include "app/desktop/single_instance.h"
#include "app/shell/ui_state.h"
#include "docview/child_frame.h"
#include "docview/document_ports.h"
#include "docview/picture_document.h"
#include "modules/ovc/ovc_dialogs.h"
#include "modules/ovc/ovc_filters.h"
#include "ovxdlg/testdata/color_selector_answer.h"
#include "picture/settings.h"
#include "testsupport/outside_tools.h"

namespace {

using namespace filter_test;

// Ends in a backslash so that a filter's section name can be appended directly; "Blur" and
// "Tint\\" below rely on that.
const std::string kOvcKey = "Software\\Brelix\\OrvexKy\\Plug-ins\\Orvex Ky Composer\\";

// Writes one of the module's settings as text, numbers included, in the form the filters read
// back. It must run before the call whose filter or dialog is to see the value, because that call
// reads the settings as it goes.
void Store(const std::string& section, const char* value, const char* text) {
  WriteRegistryString(RegistryRoot::CurrentUser, kOvcKey + section + "\\", value, text);
}

// Loads the one module file, so `ModuleList()[0]` is this module throughout these tests.
class OvcThroughHost : public CFilterHostTest {
 protected:
  OvcThroughHost() : CFilterHostTest("ovc.ovp") {}
};

TEST_F(OvcThroughHost, TheCommandTableHasTheSevenFilters) {
  const std::vector<std::string> texts = {"Blur", "Transparency", "Tint", "Drop Shadow", "Wave Effect", "Ripple Effect", "Skew"};
  // Fatal, because the loop below indexes the commands by the expected count and would run past a
  // shorter list.
  ASSERT_EQ(ModuleList()[0]->commands.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(ModuleList()[0]->commands[i]->Text(), texts[i]);
  EXPECT_EQ(Command("Ripple Effect").Param(), 1u);
}

// The module writes its help topics as settings, so the test reads them back as text. The last
// read uses "none" as its default: getting "none" back shows that nothing is registered under the
// family named after the composer itself.
TEST_F(OvcThroughHost, ItsHelpTopicsAreListedUnderTheFiltersFamily) {
  Call(Command("Tint"), 0);  // the first call loads the module, whose init registers its topics
  const std::string family = "Help\\Plug-ins\\Brelix OVC Filters\\";
  EXPECT_EQ(ReadSettingString(family + "1. Table Of Content", "Topic ID", ""), "6");
  EXPECT_EQ(ReadSettingString(family + "8. Wave Effect", "Topic ID", ""), "5");
  EXPECT_EQ(ReadSettingString("Help\\Plug-ins\\Orvex Ky Composer\\1. Table Of Content", "Topic ID", "none"), "none");
}

TEST_F(OvcThroughHost, BlurGrowsThePictureAfterItsDialogWithAnUndoSnapshot) {
  Store("Blur", "Horizontal", "2");
  Store("Blur", "Vertical", "1");
  CPicture expected;
  // The expected picture comes from calling the blur directly with the stored 2 and 1. This has to
  // happen before the command runs, since the command changes `document_.picture` in place.
  ASSERT_EQ(BlurPicture(&document_.picture, &expected, 2, 1, nullptr), OvcResult::kDone);
  // Armed before the command because the options dialog is modal: `ApplyModuleCommand` returns
  // only after it has closed.
  ClickWhenModal(1016);  // Apply
  ApplyModuleCommand(Command("Blur"), &document_);
  // The exact string fixes both order and count: one undo snapshot first, then one refresh of the
  // display. A snapshot taken after the change would save the blurred picture.
  EXPECT_EQ(document_.steps, "undo display ");
  EXPECT_TRUE(testsupport::SamePixels(document_.picture, expected));
}

TEST_F(OvcThroughHost, ASpriteIsFilteredAndRecordedForUndoBeforeEachChange) {
  CSprite sprite(4, 6);
  testsupport::FillPattern(sprite, 10, 8, true);
  // With a current sprite set, the apply calls below work on it in place of the document's
  // picture; the copy made next proves that at the end.
  document_.sprite = &sprite;
  CPicture original;
  original.Copy(&document_.picture);

  Store("Tint", "Color_Red", "255");
  EXPECT_EQ(Call(Command("Tint"), kCallApply), 1);
  // Row 3, pixel 5: three bytes a pixel in the order blue, green, red, so `3 * 5 + 2` is byte 17,
  // the red one.
  EXPECT_EQ(sprite.GetRow(3)[3 * 5 + 2], 255) << "transparency 0 paints the colour";
  EXPECT_EQ(document_.spriteUndos, 1);

  EXPECT_EQ(Call(Command("Blur"), kCallApply), 1);  // 5 and 5 by default
  // A blur of 5 adds 5 pixels on both sides: 10 + 2 * 5 = 20 wide and 8 + 2 * 5 = 18 high.
  EXPECT_EQ(sprite.CPicture::GetWidth(), 20);
  EXPECT_EQ(sprite.CPicture::GetHeight(), 18);
  EXPECT_EQ(sprite.GetX(), 4) << "the sprite keeps its place";
  EXPECT_EQ(document_.spriteUndos, 2);

  EXPECT_EQ(Call(Command("Drop Shadow"), kCallApply), 1);
  // The shadow's own settings decide how much is added, so the test asks just for growth beyond
  // the blurred width of 20.
  EXPECT_GT(sprite.CPicture::GetWidth(), 20);
  EXPECT_EQ(document_.spriteUndos, 3);

  Store("Transparency", "Amount", "100");
  EXPECT_EQ(Call(Command("Transparency"), kCallApply), 1);
  // (10, 9) was the middle of the 20 x 18 blurred sprite and still lies inside it after the shadow
  // enlarged it. An amount of 100 leaves alpha 0 there.
  EXPECT_EQ(sprite.GetAlpha(10, 9), 0);
  EXPECT_EQ(document_.spriteUndos, 4);
  EXPECT_TRUE(testsupport::SamePixels(document_.picture, original)) << "the picture under the sprite is untouched";
}

TEST_F(OvcThroughHost, ThePreviewPaneExportsWhatItShowsAsANewDocument) {
  Store("Skew", "HAngle", "180");  // shown as 90: the preview widens by the height
  // The three clicks happen in one run of the dialog. The preview is enabled first because the
  // export takes what the pane shows, and Cancel comes last to end the run.
  WhenModal([](QWidget* dialog) {
    QTest::mouseClick(FindControl(dialog, 1014), Qt::LeftButton);  // Enable Preview
    QTest::mouseClick(FindControl(dialog, 1008), Qt::LeftButton);  // Export to Orvex Ky
    QTest::mouseClick(FindControl(dialog, 1003), Qt::LeftButton);  // Cancel
  });
  // Cancel makes the options step answer -1, yet the document exported before it stays open.
  EXPECT_EQ(Call(Command("Skew"), kCallOptions), -1);
  // The 24 x 16 picture skewed by 90 becomes 24 + 16 = 40 wide. Exactly one entry in the list
  // means that one click exported one document.
  EXPECT_EQ(host_.opened, std::vector<int>{24 + 16});
}

// Nothing but the module's own start, when the host loads it, wires its wells to the suite's selector.
TEST_F(OvcThroughHost, TheTintWellOpensTheSuitesSelectorThroughTheModulesOwnStart) {
  WhenModal([](QWidget* dialog) {
    QWidget* well = FindControl(dialog, kTintWell);
    ASSERT_NE(well, nullptr);
    // Armed before the click, because the click on the well runs the selector modally and does not
    // return until the selector has been answered.
    PollForModal(dialog, [](QWidget* selector) { AnswerSuiteColorSelector(selector, 40, 50, 60); });
    QTest::mouseClick(well, Qt::LeftButton, {}, well->rect().center());
    // The selector's answer of 40, 50, 60 is red, green, blue. The green field shows 50 as soon as
    // the click returns, so the dialog's fields follow its well.
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(dialog, kTintGreen))->text(), "50");
    QTest::mouseClick(FindControl(dialog, kTintApply), Qt::LeftButton);
  });
  EXPECT_EQ(Call(Command("Tint"), kCallOptions), 1);
  // Apply stores the dialog's fields before the options step answers 1, which is where the later
  // apply step finds them.
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kOvcKey + "Tint\\", "Color_Blue", ""), "60");
}

// The filter answers 1 here although no pixel changes, so that answer alone does not tell a caller
// that the picture was altered.
TEST_F(OvcThroughHost, DropShadowOnAPlainPictureChangesNothing) {
  CPicture original;
  original.Copy(&document_.picture);
  EXPECT_EQ(Call(Command("Drop Shadow"), kCallApply), 1);
  EXPECT_TRUE(testsupport::SamePixels(document_.picture, original));
}

TEST_F(OvcThroughHost, AGroupIsRefusedWithTheMessageAndStaysAsItWas) {
  // The sprite counts as a group because it has a child; it has no pixels of its own. The size
  // check further down therefore looks at the child.
  CSprite group(0, 0);
  auto* child = new CSprite(2, 3);
  testsupport::FillPattern(*child, 5, 5, true);
  group.AddChild(child, false);
  document_.sprite = &group;
  for (const char* text : {"Blur", "Tint", "Drop Shadow", "Wave Effect", "Skew"}) {
    QString shown;
    // Armed anew in each round, because each of these filters shows its own message box and would
    // otherwise wait in it.
    ReadAndCloseWhenModal(&shown);
    EXPECT_EQ(Call(Command(text), kCallApply), -1) << text;
    EXPECT_TRUE(shown.contains("This filter cannot be applied on grouped sprites.")) << text << shown.toStdString();
  }
  EXPECT_EQ(Call(Command("Transparency"), kCallApply), -1) << "Transparency refuses without a message";
  EXPECT_EQ(child->CPicture::GetWidth(), 5);
  // No snapshot was recorded, so the refusal comes before the undo step and leaves no empty entry
  // in the undo list.
  EXPECT_EQ(document_.spriteUndos, 0);
}

TEST_F(OvcThroughHost, WithoutADocumentApplyAnswers0AndOptionsAsEachFilterSays) {
  host_.active = nullptr;
  // No dialog helper is armed for this loop, so the apply step has to answer 0 without opening a
  // window.
  for (auto& command : ModuleList()[0]->commands) EXPECT_EQ(Call(*command, kCallApply), 0) << command->Text();
  EXPECT_EQ(Call(Command("Transparency"), kCallOptions), 0);
  EXPECT_EQ(Call(Command("Wave Effect"), kCallOptions), -1);
  EXPECT_EQ(Call(Command("Skew"), kCallOptions), -1);
  // Blur still opens its dialog when there is no picture, unlike the three filters before it, so a
  // click on Cancel has to be waiting.
  ClickWhenModal(1017);  // Cancel: the Blur dialog runs without a target
  EXPECT_EQ(Call(Command("Blur"), kCallOptions), -1);
}

TEST_F(OvcThroughHost, TooLargeIsToldAndChangesNothing) {
  // Two rows keep the picture small in memory while its width is so near the limit that a wave of
  // amplitude 10 no longer fits.
  ASSERT_TRUE(document_.picture.Create(31990, 2));
  // The settings section is "Wave", although the command's text is "Wave Effect".
  Store("Wave", "XAmplitude", "10");
  QString shown;
  ReadAndCloseWhenModal(&shown);
  // Too large a result answers 0, where a refused group answers -1; in both cases the user has
  // already been told.
  EXPECT_EQ(Call(Command("Wave Effect"), kCallApply), 0);
  EXPECT_TRUE(shown.contains("Picture to generate will be too large")) << shown.toStdString();
  EXPECT_EQ(document_.picture.GetWidth(), 31990);
}

TEST_F(OvcThroughHost, AMissingResizeServiceAnswers0AndLeavesThePicture) {
  CPicture before;
  before.Copy(&document_.picture);
  CHostCall call(&document_.picture);
  // The call block is built by hand and run on the command directly, so the filter finds the
  // picture but no service for resizing it. It has to notice that before it writes any pixel.
  OfferOnlyThePicture(call.Get(), &document_.picture);
  call.Get()->code = kCallApply;
  EXPECT_EQ(Command("Skew").Run(call.Get()), 0);
  EXPECT_TRUE(testsupport::SamePixels(document_.picture, before));
}

// ---- In the running program ----

class OvcInProgram : public ProgramFixture {
 protected:
  void SetUp() override {
    // The photo goes in as a start argument, so its document is already open when a test begins.
    // The module list puts portolan.ovp first and ovc.ovp second.
    StartWithPhoto("photo.png", "-size 60x40 gradient:red-blue -depth 8", "", {"%photo"}, {"portolan.ovp", "ovc.ovp"});
  }
};

TEST_F(OvcInProgram, ABlurThatGrowsThePictureIsUndoneInOneStep) {
  COrvexKyPictureDoc* document = ActivePictureDocument();
  ASSERT_NE(document, nullptr);
  CPicture original;
  original.Copy(document->GetPicture());
  CModuleCommand* blur = nullptr;
  // Index 1, because ovc.ovp is the second module that `SetUp` loads.
  for (auto& command : ModuleList()[1]->commands)
    if (command->Text() == "Blur") blur = command.get();
  ASSERT_NE(blur, nullptr);
  ClickWhenModal(1016);
  ApplyModuleCommand(*blur, DocumentHost()->ActiveDocument());
  // The default blur of 5 and 5 turns 60 x 40 into 70 x 50.
  EXPECT_EQ(document->GetPicture()->GetWidth(), 70);
  EXPECT_EQ(document->GetPicture()->GetHeight(), 50);
  EXPECT_EQ(document->GetDisplay()->GetWidth(), 70) << "the display follows";
  ASSERT_TRUE(document->CanUndo());
  // A single undo has to bring back both the size and the pixels; a resize recorded apart from the
  // blur would leave the picture half restored here.
  document->OnEditUndo();
  EXPECT_EQ(document->GetPicture()->GetWidth(), 60);
  EXPECT_TRUE(testsupport::SamePixels(*document->GetPicture(), original));
}

}  // namespace
