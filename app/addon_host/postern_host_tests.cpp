// The plug-in host module driven by the host's filter sequence: its command table lists the test
// plug-ins' filters, and a filter command runs its plug-in on the active picture with the write-back.
#include <gtest/gtest.h>

#include "app/addon_host/testdata/filter_test_host.h"
#include <QSlider>
#include <QTreeWidget>

#include "modframe/module_frame.h"
#include "modules/postern/plugin_database.h"
#include "modules/postern/postern_dlg.h"
#include "modules/postern/postern_folders_dlg.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/held_numbers.h"

namespace postern_host_tests {

namespace {

using namespace filter_test;
using filter_test::WhenModal;

class PosternThroughHost : public CFilterHostTest {
 protected:
  PosternThroughHost() : CFilterHostTest("postern.ovp") {
    // Written in the constructor, before SetUp loads the module, because the folder must be known
    // when the module looks for filters. The base class, and with it store_, is already
    // constructed here.
    WriteRegistryString(RegistryRoot::CurrentUser, kPosternCustomKey, "Tests", POSTERN_TEST_PLUGIN_DIR);
  }
  // The filters are found when the module starts, so the host keeps it loaded, as it does by default.
  void SetUp() override {
    CFilterHostTest::SetUp();
    // The base SetUp added the module with KeepPluginsInMem at 0. Its record is dropped and added
    // again under 1, which leaves a single entry, so ModuleList()[0] is still this module.
    FreeModuleList();
    AppliedOptions().KeepPluginsInMem = 1;
    ASSERT_EQ(AddModuleRecord(ProductFolder() + "programs/" + module_, ""), 1);
  }
};


// The whole list is compared, so an extra, missing or reordered command fails: the panel command
// comes first, then the four filters found in the test folder.
TEST_F(PosternThroughHost, EachFilterFoundIsACommand) {
  std::vector<std::string> texts;
  for (const auto& command : ModuleList()[0]->commands) texts.push_back(command->Text());
  const std::vector<std::string> expected = {"_Adobe Photoshop", "Tests => Orvex Tests => Box Blur", "Tests => Orvex Tests => Invert",
                                             "Tests => Orvex Tests => Tiles", "Tests => Orvex Legacy => Foreground Fill"};
  EXPECT_EQ(texts, expected);
}

TEST_F(PosternThroughHost, AFilterCommandRunsItsPlugInOnThePicture) {
  CPicture original;
  original.Copy(&document_.picture);
  EXPECT_EQ(Call(Command("Tests => Orvex Tests => Invert"), kCallOptions), 1);
  EXPECT_EQ(Call(Command("Tests => Orvex Tests => Invert"), kCallApply), 1);
  // Byte 10 of a row is channel 1 of pixel 3, as 10 = 3 * 3 + 1. A value of 40 there must come out
  // as 215.
  EXPECT_EQ(document_.picture.GetRow(3)[10], 255 - original.GetRow(3)[10]);
  EXPECT_EQ(document_.picture.GetAlphaRow(3)[4], original.GetAlphaRow(3)[4]) << "alpha is kept";
}

TEST_F(PosternThroughHost, AWriteBackThatFailsIsAFailure) {
  CPicture original;
  original.Copy(&document_.picture);
  CModuleCommand& invert = Command("Tests => Orvex Tests => Invert");
  // Built by hand instead of through Call, because the services have to be replaced before Run.
  // The replacement answers 0 to every request but the one for the active picture, so the filter
  // can read its input but the write-back fails.
  CHostCall call(&document_.picture);
  call.Get()->code = kCallApply;
  call.Get()->param = invert.Param();
  OfferOnlyThePicture(call.Get(), &document_.picture);  // a host without the resize service
  EXPECT_EQ(invert.Run(call.Get()), -1);
  EXPECT_TRUE(testsupport::SamePixels(document_.picture, original));
}

TEST_F(PosternThroughHost, ThePanelCommandAppliesTheTestedResult) {
  CPicture original;
  original.Copy(&document_.picture);
  // Queued before Call, which blocks while the panel is open.
  WhenModal([](QWidget* window) {
    auto* tree = static_cast<QTreeWidget*>(FindControl(window, kPosternTree));
    // The search is recursive because filters may sit below other tree items; at(0) relies on a
    // match being there.
    tree->setCurrentItem(tree->findItems("Invert", Qt::MatchExactly | Qt::MatchRecursive).at(0));
    QTest::mouseClick(FindControl(window, kPosternTest), Qt::LeftButton);
    // Another filter chosen after the test: Apply still writes the tested result.
    tree->setCurrentItem(tree->findItems("Box Blur", Qt::MatchExactly | Qt::MatchRecursive).at(0));
    QTest::mouseClick(FindControl(window, kPosternApply), Qt::LeftButton);
  });
  EXPECT_EQ(Call(Command("_Adobe Photoshop"), kCallApply), 1);
  // Inverted values prove that the tested Invert result was written, not one of Box Blur, which
  // was the selection when Apply was clicked.
  EXPECT_EQ(document_.picture.GetRow(5)[7], 255 - original.GetRow(5)[7]);
}

TEST_F(PosternThroughHost, ApplyWithNothingChosenOrTestedIsACancel) {
  CPicture original;
  original.Copy(&document_.picture);
  ClickWhenModal(kPosternApply);
  // Here -1 stands for a cancel, the same answer a failed write-back gives; in both cases the
  // picture must be unchanged.
  EXPECT_EQ(Call(Command("_Adobe Photoshop"), kCallApply), -1);
  EXPECT_TRUE(testsupport::SamePixels(document_.picture, original));
}

// Opens the dialogs directly on a database of its own instead of through a module command, so
// tests can call dialog methods and read the preview between steps.
class PosternWindow : public CFilterHostTest {
 protected:
  PosternWindow() : CFilterHostTest("postern.ovp") {}
  void SetUp() override {
    CFilterHostTest::SetUp();
    database_.ScanPlugInFolder(POSTERN_TEST_PLUGIN_DIR, "Tests", kPlugInPattern, true, true);
    // Replaces the base fixture's 24 x 16 pattern with a smaller opaque one. The copy must come
    // after this, as it is the reference for the unfiltered values.
    testsupport::FillPattern(document_.picture, 12, 10, false);
    original_.Copy(&document_.picture);
  }
  void Choose(CPosternDlg& dialog, const char* name) {
    auto* tree = static_cast<QTreeWidget*>(dialog.GetDlgItem(kPosternTree));
    tree->setCurrentItem(tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).at(0));
  }
  // Clicks only when the state differs, since a click on a box already in that state would toggle
  // it away. Clicking also takes the same path as a user's change.
  static void SetCheck(CPosternDlg& dialog, int id, int state) {
    auto* box = static_cast<CVyxCheckBox*>(dialog.GetDlgItem(id));
    if (box->GetCheck() != state) QTest::mouseClick(box, Qt::LeftButton);
  }
  static void Transparency(CPosternDlg& dialog, int percent) {
    static_cast<CVyxEdit*>(dialog.GetDlgItem(kPosternTransparency))->SetInt(percent);
  }
  // Rows hold three bytes per pixel; c is 0 for blue, 1 for green and 2 for red.
  int Preview(const CPosternDlg& dialog, int x, int y, int c) const { return dialog.PreviewPicture().GetRow(y)[3 * x + c]; }
  int Original(int x, int y, int c) const { return original_.GetRow(y)[3 * x + c]; }
  PlugInDatabase database_;
  CPicture original_;
};

TEST_F(PosternWindow, TheMixFollowsChannelsGreyAndTransparency) {
  CHostCall call(&document_.picture);
  CPosternDlg dialog(&database_, call.Get());
  dialog.show();
  EXPECT_FALSE(dialog.GetDlgItem(kPosternEditableAlpha)->isEnabled()) << "an opaque target";
  Choose(dialog, "Invert");
  // The filter is run only once. The later changes of transparency, channels and grey are expected
  // to reach the preview without another run.
  dialog.RunSelected(false);
  EXPECT_EQ(Preview(dialog, 3, 4, 2), 255 - Original(3, 4, 2));

  Transparency(dialog, 100);
  EXPECT_EQ(Preview(dialog, 3, 4, 2), Original(3, 4, 2)) << "100 % shows the target";
  // Back to 0 so that the channel boxes alone decide what the next checks see.
  Transparency(dialog, 0);
  SetCheck(dialog, kPosternGreen, 0);
  SetCheck(dialog, kPosternBlue, 0);
  EXPECT_EQ(Preview(dialog, 3, 4, 2), 255 - Original(3, 4, 2)) << "red is filtered";
  EXPECT_EQ(Preview(dialog, 3, 4, 1), Original(3, 4, 1)) << "green stays the target's";

  SetCheck(dialog, kPosternGray, 1);
  EXPECT_EQ(static_cast<CVyxCheckBox*>(dialog.GetDlgItem(kPosternRed))->GetCheck(), 0) << "grey unchecks the colours";
  Transparency(dialog, 50);
  // 50 * 255 / 100 is 127 in integer arithmetic. With a target grey of 100 the filtered grey is
  // 155, and the mix is 155 + (100 - 155) * 127 / 255 = 155 - 27 = 128. The order of multiplying
  // and dividing matters for an exact match.
  const int t = 50 * 255 / 100;
  const auto grey = [](int b, int g, int r) { return (b + g + r) / 3; };
  const int filtered = grey(255 - Original(3, 4, 0), 255 - Original(3, 4, 1), 255 - Original(3, 4, 2));
  const int target = grey(Original(3, 4, 0), Original(3, 4, 1), Original(3, 4, 2));
  EXPECT_EQ(Preview(dialog, 3, 4, 0), filtered + (target - filtered) * t / 255);
  // Together with the line above, this checks that channels 1 and 2 agree in grey mode.
  EXPECT_EQ(Preview(dialog, 3, 4, 1), Preview(dialog, 3, 4, 2));
  dialog.grab().save(QString(ORVEX_BINARY_DIR) + "/tests/postern_window.png");
}

TEST_F(PosternWindow, TheTransparencyShowsTheHeldNumberOfWhatReachesIt) {
  CHostCall call(&document_.picture);
  CPosternDlg dialog(&database_, call.Get());
  dialog.show();
  vyx_test::ExpectNumbersHeld(dialog, "Plug-in filters");
}

TEST_F(PosternWindow, TheCheckerWellsStartWithTheModulesPatternColours) {
  OptionsRecord& options = ModuleOptions();
  // The options are reached by reference and outlive the test, so a copy is kept and put back at
  // the end. The checks in between are EXPECTs, which do not leave the test before that.
  const OptionsRecord kept = options;
  options.PatternColor0 = {10, 20, 30};
  options.PatternColor1 = {200, 210, 220};
  testsupport::FillPattern(document_.picture, 12, 10, true);  // alpha x ^ y: (0, 0) is transparent
  {
    // The dialog lives only in this block, so the checks after it also cover anything written to
    // the options while it is destroyed.
    CHostCall call(&document_.picture);
    CPosternDlg dialog(&database_, call.Get());
    dialog.show();
    uint8_t well[3];
    static_cast<CVyxColor*>(dialog.GetDlgItem(kPosternChecker0))->GetColorBytes(well);
    EXPECT_EQ(std::vector<uint8_t>(well, well + 3), std::vector<uint8_t>({10, 20, 30}));
    static_cast<CVyxColor*>(dialog.GetDlgItem(kPosternChecker1))->GetColorBytes(well);
    EXPECT_EQ(std::vector<uint8_t>(well, well + 3), std::vector<uint8_t>({200, 210, 220}));
    // Pixel (0, 0) lies in a square of the first checker colour, so its bytes are 10 and 30 from
    // {10, 20, 30}.
    EXPECT_EQ(Preview(dialog, 0, 0, 0), 10) << "the checker shows behind a transparent pixel";
    EXPECT_EQ(Preview(dialog, 0, 0, 2), 30);
  }
  EXPECT_EQ(options.PatternColor0[2], 30) << "opening the window keeps the module's colours";
  EXPECT_EQ(options.PatternColor1[0], 200);
  options = kept;
}

TEST_F(PosternWindow, FoldersAreListedAddedOnceAndRescanned) {
  CPosternDirectoriesDlg folders(&database_);
  folders.show();
  auto* list = static_cast<QTreeWidget*>(folders.GetDlgItem(kFoldersList));
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "Tests");
  // The same folder under a second name: Apply has to keep one folder and one source.
  folders.AddRow("Again", POSTERN_TEST_PLUGIN_DIR);
  QTest::mouseClick(folders.GetDlgItem(kFoldersApply), Qt::LeftButton);
  EXPECT_EQ(database_.Folders().size(), 1u) << "the second row is covered by the first";
  EXPECT_EQ(database_.Sources().size(), 1u);
  // Four again, not eight: the rescan must not add the filters a second time.
  EXPECT_EQ(database_.CountEntries(), 4);

  CPosternAddDirectoryDlg add;
  add.show();
  EXPECT_FALSE(add.GetDlgItem(kAddFolderOk)->isEnabled());
  static_cast<CVyxEdit*>(add.GetDlgItem(kAddFolderPath))->SetText("/tmp");
  EXPECT_TRUE(add.GetDlgItem(kAddFolderOk)->isEnabled());
  // Nothing was typed into the name field, yet it must hold a name.
  EXPECT_EQ(static_cast<CVyxEdit*>(add.GetDlgItem(kAddFolderName))->text(), "Adobe Photoshop");
}

}  // namespace

}  // namespace postern_host_tests
