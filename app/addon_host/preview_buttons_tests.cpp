// The preview panes' Save button writes a BMP that ImageMagick reads with the same size, and remembers
// the folder.
#include <gtest/gtest.h>

#include "app/addon_host/preview_buttons.h"
#include "picture/picture.h"
#include "picture/settings.h"
#include "platform/ui_hooks.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace {

// Takes the place of the save dialog: it records the request in `asked`, joined by bars, and
// returns `answer`. While `answer` is empty, the save counts as cancelled.
class SavingUi : public platform::UiHooks {
 public:
  std::string ShowSaveDialog(const std::string& folder, const std::string&, const std::string& title,
                             const std::string& extension, const std::string& filter) override {
    asked = folder + "|" + title + "|" + extension + "|" + filter;
    return answer;
  }
  std::string asked, answer;
};

TEST(PreviewButtons, SaveWritesABmpAndRemembersTheFolder) {
  testsupport::TempSettingsStore store;
  testsupport::TempFolder folder;
  SavingUi ui;
  platform::InstallUiHooks(&ui);
  CPicture picture;
  ASSERT_TRUE(picture.Create(7, 5));
  EXPECT_EQ(SavePictureAsBmp(&picture), 0);  // cancelled
  // The leading bar follows an empty folder, as none has been remembered yet.
  EXPECT_EQ(ui.asked, "|Save|BMP|BMP Image File (*.Bmp)|*.Bmp|All Files (*.*)|*.*||");
  ui.answer = folder.File("out.bmp");
  EXPECT_EQ(SavePictureAsBmp(&picture), 1);
  // The folder is stored with a trailing slash and without the file name.
  EXPECT_EQ(ReadSettingString("", kSaveFileDirValue, ""), folder.Path().string() + "/");
  // Unequal sides, 7 and 5, would reveal swapped dimensions.
  EXPECT_EQ(testsupport::ToolOutput("identify -format '%w %h' " + testsupport::ShellQuote(ui.answer)), "7 5");
  EXPECT_EQ(SavePictureAsBmp(nullptr), 0);
  EXPECT_EQ(CopyPictureToClipboard(nullptr), 0);
  EXPECT_EQ(OpenPictureAsDocument(&picture), 0);  // no document code installed
  // The hooks point to a local object, so they are removed before it goes out of scope.
  platform::InstallUiHooks(nullptr);
}

}  // namespace
