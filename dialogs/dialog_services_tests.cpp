// The Help, About and picture buttons of the picture dialogs, through recording services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/canvas_dlg.h"
#include "dialogs/color_depth_dlg.h"
#include "dialogs/colors_enhancement_dlg.h"
#include "dialogs/dialog_services.h"
#include "dialogs/new_composition_dlg.h"
#include "dialogs/new_picture_dlg.h"
#include "dialogs/resize_dlg.h"
#include "dialogs/rotate_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "vyx/push_buttons.h"

namespace {

// Replaces the program's services with ones that note each call as text. The 40 x 30 picture makes
// the size in a note show which picture a button passed on.
class DialogButtons : public dialogs_test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    picture_.Create(40, 30);
    DialogServices& services = TheDialogServices();
    services.about = [this] { calls_.push_back("about"); };
    services.showHelp = [this](const char* file, int topic, const char* page) {
      calls_.push_back(std::string("help ") + file + " " + std::to_string(topic) + " " + page);
    };
    services.copyPicture = [this](CPicture* picture) { Record("copy", picture); };
    services.viewFullScreen = [this](CPicture* picture) { Record("view", picture); };
    services.openAsDocument = [this](CPicture* picture) { Record("export", picture); };
  }
  void TearDown() override {
    // The services object is shared by the whole process and its lambdas captured this fixture, so
    // it is emptied before the fixture goes away.
    TheDialogServices() = DialogServices{};
    DialogFixture::TearDown();
  }
  // Notes read like "copy 40x30". The picture must not be null, since its size is read without a
  // check.
  void Record(const char* what, CPicture* picture) {
    calls_.push_back(std::string(what) + " " + std::to_string(picture->GetWidth()) + "x" +
                     std::to_string(picture->GetHeight()));
  }
  // Presses Help, About and the pane buttons but Save (which asks for a file); what each did, in order.
  std::vector<std::string> Press(const CVyxWindow& dialog, int help, int about, const PicturePaneButtons& pane) {
    // Clearing first lets one test press the buttons of several dialogs and compare each result on
    // its own.
    calls_.clear();
    // This order fixes the order of the expected texts: help, about, copy, view, export. An id of
    // 0 is skipped, so passing {} as the pane presses only Help and About.
    for (int id : {help, about, pane.copy, pane.view, pane.exportAsNew}) {
      if (id == 0) continue;
      // The cast checks two things at once: that the control exists and that it is a glyph button.
      // A failure is recorded and the remaining buttons are still pressed.
      auto* button = dynamic_cast<CVyxSysButton*>(dialog.GetDlgItem(id));
      if (button == nullptr) {
        ADD_FAILURE() << "no glyph button " << id;
        continue;
      }
      // Checked before the click, so that a disabled button is reported by its id and not just as
      // a missing call.
      EXPECT_TRUE(button->isEnabled()) << id;
      Click(dialog, id);
    }
    return calls_;
  }

  CPicture picture_;
  std::vector<std::string> calls_;
};

TEST_F(DialogButtons, PreviewDialogsOpenTheirHelpAndActOnThePictureTheyShow) {
  {
    CResizeDlg dialog(nullptr);
    // Nothing is changed in the dialog, so the picture it shows, and hands to the buttons, still
    // measures 40 x 30.
    dialog.Attach(&picture_, {});
    EXPECT_EQ(Press(dialog, kResizeHelp, kResizeAbout, kResizePane),
              (std::vector<std::string>{"help book5.hlp 5 book5/resize.htm", "about", "copy 40x30", "view 40x30",
                                        "export 40x30"}));
  }
  {
    CCanvasDlg dialog(nullptr);
    // In whole pixels a third of 40 x 30 is 13 x 10. That the buttons report this size shows they
    // act on the proposed result, not on the picture that was attached.
    dialog.Attach(&picture_, 0, {});
    // The canvas a fresh dialog proposes is a third of the picture.
    EXPECT_EQ(Press(dialog, kCanvasHelp, kCanvasAbout, kCanvasPane),
              (std::vector<std::string>{"help book5.hlp 4 book5/canvas.htm", "about", "copy 13x10", "view 13x10",
                                        "export 13x10"}));
  }
  {
    CRotateDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Attach(&picture_, nullptr, {}));
    // The expected size is read from the dialog's displayed picture, so the test checks that the
    // buttons use that picture without fixing its dimensions.
    const std::string size = std::to_string(dialog.DisplayPicture().GetWidth()) + "x" +
                             std::to_string(dialog.DisplayPicture().GetHeight());
    EXPECT_EQ(Press(dialog, kRotateHelp, kRotateAbout, kRotatePane),
              (std::vector<std::string>{"help book5.hlp 2 book5/rotation.htm", "about", "copy " + size, "view " + size,
                                        "export " + size}));
  }
  {
    CColorsEnhancementDlg dialog(nullptr);
    // As with the resize dialog, the untouched settings leave the shown picture at 40 x 30.
    ASSERT_TRUE(dialog.Attach(&picture_, {}));
    EXPECT_EQ(Press(dialog, kEnhanceHelp, kEnhanceAbout, kEnhancePane),
              (std::vector<std::string>{"help book5.hlp 37 book5/ajust.htm", "about", "copy 40x30", "view 40x30",
                                        "export 40x30"}));
  }
}

TEST_F(DialogButtons, DialogsWithoutAPaneOpenTheirHelpAndTheAboutBox) {
  {
    CColorDepthDlg dialog(nullptr);
    dialog.Attach(&picture_, {});
    // The empty pane has four ids of 0, so exactly two calls are expected.
    EXPECT_EQ(Press(dialog, kDepthHelp, kDepthAbout, {}),
              (std::vector<std::string>{"help book5.hlp 7 book5/colordepth.htm", "about"}));
  }
  {
    CNewPictureDlg dialog({}, nullptr);
    dialog.show();
    EXPECT_EQ(Press(dialog, kNewPictureHelpGlyph, kNewPictureAbout, {}),
              (std::vector<std::string>{"help book3.hlp 9 book3/newpic.htm", "about"}));
    // This dialog has a second Help control besides the glyph that Press handled. The last call
    // noted so far was "about", so finding the help text at the end proves that this click added
    // it.
    Click(dialog, kNewPictureHelp);
    EXPECT_EQ(calls_.back(), "help book3.hlp 9 book3/newpic.htm");
  }
  {
    // The pane's buttons wait for a picture to be chosen.
    CNewCompositionDlg dialog(nullptr);
    dialog.show();
    // No picture has been chosen in the new dialog, so these buttons must be disabled. Press would
    // report them as failures, which is why it gets an empty pane below.
    for (int id : {kCompositionPane.save, kCompositionPane.copy, kCompositionPane.view})
      EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_EQ(Press(dialog, kCompositionHelp, kCompositionAbout, {}),
              (std::vector<std::string>{"help book4.hlp 2 book4/newcomposition.htm", "about"}));
  }
}

}  // namespace
