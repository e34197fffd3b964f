// The background generators' module called as the host calls it: its command table, the generator
// sequence of settings dialog then render, and the size check.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "include/module_header.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/bxback/bxback_dialogs.h"
#include "picture/options.h"
#include "picture/picture.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/dialog_template.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/modal_driving.h"
#include "vyx/testdata/qt_application.h"

namespace bxback_host_tests {

namespace {

using modal_test::Click;
using modal_test::WhenModal;

const std::string kModulePath = ORVEX_BINARY_DIR "/product/programs/bxback.ovp";

// Rows store blue, green, red; the result is turned round to red, green, blue. Pixel x = 3 starts
// at byte 9 and has its red at byte 11. The point must lie inside the picture.
std::array<int, 3> Rgb(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + x * 3;
  return {p[2], p[1], p[0]};
}

// The cast is unchecked, so id must name an edit control of this dialog.
void SetEdit(QWidget* dialog, int id, int value) { static_cast<CVyxEdit*>(FindControl(dialog, id))->SetInt(value); }

// The module as the host loads it.
class BxBackModule : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteSettingString("", kProductDirValue, ORVEX_BINARY_DIR "/product/");
    SetModuleName("Brelix Background");
    AppliedOptions().KeepPluginsInMem = 0;
    ASSERT_EQ(AddModuleRecord(kModulePath, ""), 1);
    // Borrowed from the module list, which is freed in TearDown.
    record_ = ModuleList().back().get();
  }
  void TearDown() override { FreeModuleList(); }
  CModuleCommand* Command(const char* text) {
    // Compares the text by content and passes over commands without an entry. A name that is not
    // found fails the test with that name in the message.
    for (auto& command : record_->commands)
      if (command->Entry() && std::string(command->Entry()->text) == text) return command.get();
    ADD_FAILURE() << text;
    return nullptr;
  }
  testsupport::TempSettingsStore store_;
  ModuleRecord* record_ = nullptr;
};

TEST_F(BxBackModule, HeaderAndCommandTable) {
  ASSERT_NE(record_->header, nullptr);
  EXPECT_EQ(record_->Name(), "Brelix Background");
  // A hard stop, because the loop below indexes five commands; their order is checked along with
  // their names.
  ASSERT_EQ(record_->commands.size(), 5u);
  const char* names[] = {"Gradient", "Random", "Clipboard", "Checkerboard", "Square Gradient"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(record_->commands[i]->Entry()->text, names[i]);
    EXPECT_EQ(record_->commands[i]->Entry()->kind, static_cast<uint32_t>(kCommandGenerator));
  }
}

TEST_F(BxBackModule, EveryCommandIsAGeneratorAndAnswersNothingElse) {
  // A valid picture, so that a 0 for the codes below comes from the code and not from a missing
  // picture.
  auto picture = std::make_unique<CPicture>();
  picture->Create(2, 2);
  for (auto& command : record_->commands) {
    EXPECT_EQ(ModuleFilterText(*command), "");
    for (int code : {12, 15, 16, 17, 24}) {
      CHostCall call(picture.get());
      call.Get()->code = code;
      EXPECT_EQ(command->Run(call.Get()), 0) << code;
    }
    // A render without a picture, or with an empty one, is refused.
    CHostCall none(nullptr);
    none.Get()->code = kCallRead;
    EXPECT_EQ(command->Run(none.Get()), 0);
    // Never given a size with Create, unlike the 2 x 2 picture above.
    CPicture empty;
    CHostCall blank(&empty);
    blank.Get()->code = kCallRead;
    EXPECT_EQ(command->Run(blank.Get()), 0);
  }
}

TEST_F(BxBackModule, CheckerboardThroughTheHostsGeneratorSequence) {
  // Queued before the generator runs, because RunGeneratorCommand does not return until its
  // settings dialog has closed.
  WhenModal([](QWidget* dialog) {
    SetEdit(dialog, kBxWidth, 0);  // becomes 640
    SetEdit(dialog, kBxHeight, 6);
    SetEdit(dialog, kCheckerBlocWidth, 3);
    SetEdit(dialog, kCheckerBlocHeight, 0);  // becomes 1
    Click(dialog, kBxOk);
  });
  ModulePictureResult made = RunGeneratorCommand(*Command("Checkerboard"));
  ASSERT_NE(made.picture, nullptr);
  EXPECT_EQ(made.picture->GetWidth(), 640);
  EXPECT_EQ(made.picture->GetHeight(), 6);
  // Blocks are 3 wide and 1 high after correction: x = 0 to 2 is the first colour, x = 3 starts
  // the next block, and row 1 starts with the other colour.
  EXPECT_EQ(Rgb(*made.picture, 0, 0), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Rgb(*made.picture, 3, 0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(Rgb(*made.picture, 0, 1), (std::array<int, 3>{0, 0, 0}));
  // The corrected 1 is stored, not the typed 0. The default passed is 0, so a setting that was
  // never written would fail here as well.
  EXPECT_EQ(ReadModuleSettingInt("Checkerboard", "BlocHeight", 0), 1);
  EXPECT_EQ(ReadModuleSettingInt("Checkerboard", "Color1_Red", 0), 255);
}

TEST_F(BxBackModule, RandomThroughTheHostAndItsSizeCheck) {
  WhenModal([](QWidget* dialog) {
    SetEdit(dialog, kBxWidth, 2);
    SetEdit(dialog, kBxHeight, 1);
    // A fixed seed makes the first pixel repeatable, so its exact colour can be asserted.
    SetEdit(dialog, kRandomSeed, 1);
    Click(dialog, kBxOk);
  });
  ModulePictureResult made = RunGeneratorCommand(*Command("Random"));
  ASSERT_NE(made.picture, nullptr);
  EXPECT_EQ(Rgb(*made.picture, 0, 0), (std::array<int, 3>{41, 35, 190}));

  // A size beyond 32000 is refused at the settings step: no picture.
  WhenModal([](QWidget* dialog) {
    SetEdit(dialog, kBxWidth, 40000);
    Click(dialog, kBxOk);
  });
  EXPECT_EQ(RunGeneratorCommand(*Command("Random")).picture, nullptr);

  // A missing picture alone would not prove a cancel, since the refused size above gives none
  // either; hence the flag is checked too.
  WhenModal([](QWidget* dialog) { Click(dialog, kBxCancel); });
  ModulePictureResult cancelled = RunGeneratorCommand(*Command("Square Gradient"));
  EXPECT_EQ(cancelled.picture, nullptr);
  EXPECT_TRUE(cancelled.cancelled);
}

}  // namespace

}  // namespace bxback_host_tests
