// The fractal module called through the host's generator and loader sequences: its command table, a
// Julia set rendered through the window, and parameter files opened through the loader.
#include <gtest/gtest.h>

#include <fstream>

#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "include/module_header.h"
#include "modules/mandrel/mandrel_dlg.h"
#include "modules/mandrel/mdz_file.h"
#include "modules/mandrel/testdata/fractal_test_support.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/combo_box.h"
#include "vyx/dialog_template.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/modal_driving.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/window_text.h"

namespace {

using modal_test::Click;
using modal_test::WhenModal;

const std::string kModulePath = ORVEX_BINARY_DIR "/product/programs/mandrel.ovp";

CVyxEdit* EditOf(QWidget* dialog, int id) { return static_cast<CVyxEdit*>(FindControl(dialog, id)); }

using mandrel_test::Rendered;
using mandrel_test::SamePixels;

// The module as the host loads it.
class MandrelModule : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteSettingString("", kProductDirValue, ORVEX_BINARY_DIR "/product/");
    AppliedOptions().KeepPluginsInMem = 0;
    ASSERT_EQ(AddModuleRecord(kModulePath, ""), 1);
    record_ = ModuleList().back().get();
  }
  void TearDown() override { FreeModuleList(); }
  CModuleCommand* Command(size_t index) { return record_->commands.at(index).get(); }
  testsupport::TempSettingsStore store_;
  ModuleRecord* record_ = nullptr;
};

TEST_F(MandrelModule, CommandTableAndFilterTexts) {
  EXPECT_EQ(record_->Name(), "Brelix Mandrel");
  ASSERT_EQ(record_->commands.size(), 8u);
  const uint32_t params[] = {0, 6, 1, 2, 3, 4, 5, 100};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(record_->commands[i]->Param(), params[i]);
    EXPECT_EQ(record_->commands[i]->Kind(), i < 7 ? kCommandGenerator : kCommandLoader);
    EXPECT_EQ(ModuleFilterText(*record_->commands[i]), i < 7 ? "" : "Mandrel File (*.mdz)|*.mdz|");
  }
  // The quiet probe and read are not served, not even by the loader.
  CPicture picture;
  picture.Create(2, 2);
  for (int code : {16, 17}) {
    CHostCall call(&picture);
    call.Get()->code = code;
    call.Get()->param = 100;
    EXPECT_EQ(Command(7)->Run(call.Get()), 0) << code;
  }
}

TEST_F(MandrelModule, JuliaThroughTheHostsGeneratorSequence) {
  WhenModal([](QWidget* window) {
    EXPECT_EQ(static_cast<CVyxComboBox*>(FindControl(window, kMandrelType))->GetCurValue(), 6);
    EditOf(window, kMandrelWidth)->SetInt(90);
    EditOf(window, kMandrelHeight)->SetInt(70);
    EditOf(window, kMandrelIterations)->SetInt(40);
    Click(window, kMandrelApply);
  });
  ModulePictureResult made = RunGeneratorCommand(*Command(1));
  ASSERT_NE(made.picture, nullptr);
  EXPECT_EQ(made.picture->GetFormatName(), "Fractals picture");
  EXPECT_TRUE(made.picture->HasAlpha());
  FractalParams expected;
  expected.Type = 6;
  expected.K = 40;
  EXPECT_TRUE(SamePixels(*made.picture, *Rendered(expected, 90, 70)));

  // A second start opens with the default region but the size and limit of the last Apply.
  WhenModal([](QWidget* window) {
    EXPECT_EQ(EditOf(window, kMandrelWidth)->GetInt(), 90);
    EXPECT_EQ(EditOf(window, kMandrelIterations)->GetInt(), 40);
    EXPECT_EQ(WindowText(FindControl(window, kMandrelLeft)), "-150.0");
    Click(window, kMandrelX);
  });
  ModulePictureResult cancelled = RunGeneratorCommand(*Command(0));
  EXPECT_EQ(cancelled.picture, nullptr);
  EXPECT_TRUE(cancelled.cancelled);

  // A picture size no picture can take ends the command without a picture.
  WhenModal([](QWidget* window) {
    EditOf(window, kMandrelWidth)->SetInt(0);
    Click(window, kMandrelApply);
  });
  EXPECT_EQ(RunGeneratorCommand(*Command(0)).picture, nullptr);
}

TEST_F(MandrelModule, ParameterFileOpensThroughTheLoaderAndHostileFilesAreRefused) {
  testsupport::TempFolder folder;
  FractalParams stored;
  stored.Type = 3;
  stored.K = 25;
  stored.scrWidth = 50;
  stored.scrHeight = 30;
  stored.first[1] = 200;
  const std::string path = folder.File("f.mdz");
  ASSERT_EQ(WriteMandrelFile(path, &stored), 1);
  WhenModal([](QWidget* window) {
    EXPECT_EQ(static_cast<CVyxComboBox*>(FindControl(window, kMandrelType))->GetCurValue(), 3);
    Click(window, kMandrelApply);
  });
  ModulePictureResult loaded = LoadPictureWithModules(path, false, nullptr);
  ASSERT_NE(loaded.picture, nullptr);
  EXPECT_TRUE(SamePixels(*loaded.picture, *Rendered(stored, 50, 30)));

  // A file with an impossible type is refused at the probe: no window opens.
  stored.Type = 9;
  const std::string bad = folder.File("bad.mdz");
  std::ofstream(bad, std::ios::binary) << "not a parameter file";
  for (const std::string& file : {bad, folder.File("missing.mdz")}) {
    CHostCall call(nullptr);
    call.SetPath(file.c_str());
    call.Get()->code = kCallProbe;
    call.Get()->param = 100;
    EXPECT_EQ(Command(7)->Run(call.Get()), 0) << file;
  }
}

}  // namespace
