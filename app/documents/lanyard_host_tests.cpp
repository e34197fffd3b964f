// The web tools module driven by the host's saver sequence: the saver's dialog, then the export, which
// leaves the document's name alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <iterator>

#include "app/addon_host/host_services.h"
#include "app/documents/testdata/program_fixture.h"
#include "app/shell/commands.h"
#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "app/documents/picture_documents.h"
#include "picture/options.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "app/addon_host/testdata/test_product.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "ovxdlg/testdata/modal_poll.h"
#include "vyx/dialog_template.h"
#include "vyx/testdata/qt_application.h"

namespace {

constexpr int kSaverOkId = 1011;
constexpr int kSaverCancelId = 1012;

// Loads the one module under test into the host's list and drives its savers directly, without a
// main window. The settings store is a member, so it is in place before SetUp writes the product
// folder, which is written before the module is added.
class LanyardThroughHost : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, kTestProduct);
    AppliedOptions().KeepPluginsInMem = 0;
    ASSERT_EQ(AddModuleRecord(kTestProduct + "programs/lanyard.ovp", ""), 1);
  }
  void TearDown() override { FreeModuleList(); }

  // Searches just the first module, the one SetUp added, by kind and parameter. The list owns the
  // command, so the pointer is good until FreeModuleList; null when nothing matches.
  CModuleCommand* Saver(uint32_t param) {
    for (auto& command : ModuleList()[0]->commands)
      if (command->Kind() == kCommandSaver && command->Param() == param) return command.get();
    return nullptr;
  }

  // Call this before the code that opens the dialog, which blocks. The zero timer fires once an
  // event loop runs, here the dialog's own, and by then the dialog is the active modal widget. If
  // none is open the click is dropped.
  static void ClickInDialog(int id) {
    QTimer::singleShot(0, [id] {
      if (QWidget* dialog = QApplication::activeModalWidget()) QTest::mouseClick(FindControl(dialog, id), Qt::LeftButton);
    });
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder folder_;
};

// Parameter 4 is exported as JPEG and 6 as PNG. The result is -1 for a finished export and for a
// cancel alike, so the size read back from the file is what proves the export, and the missing
// file what proves the cancel.
TEST_F(LanyardThroughHost, SaversExportThroughTheirDialogAndRenameNothing) {
  CPicture picture;
  testsupport::FillPattern(picture, 33, 21, false);
  picture.SetFilePath("/pictures/original.bmp");
  for (uint32_t param : {4u, 6u}) {
    CModuleCommand* saver = Saver(param);
    ASSERT_NE(saver, nullptr);
    EXPECT_FALSE(ModuleFilterText(*saver).empty());
    const std::string path = folder_.File(param == 4 ? "web.jpg" : "web.png");
    ClickInDialog(kSaverOkId);
    EXPECT_EQ(SaveWithModule(*saver, &picture, path.c_str()).result, -1);
    EXPECT_EQ(picture.GetFilePath(), "/pictures/original.bmp");
    EXPECT_EQ(testsupport::IdentifySize(path), std::make_pair(33, 21));
  }
  const std::string cancelled = folder_.File("cancelled.png");
  ClickInDialog(kSaverCancelId);
  EXPECT_EQ(SaveWithModule(*Saver(6), &picture, cancelled.c_str()).result, -1) << "a cancel, not a failure";
  EXPECT_FALSE(std::filesystem::exists(cancelled));
}

TEST_F(LanyardThroughHost, AnExportKeepsTheDocumentsName) {
  CPicture picture;
  testsupport::FillPattern(picture, 33, 21, false);
  picture.SetFilePath("/pictures/original.bmp");
  const std::string path = folder_.File("kept.jpg");
  ClickInDialog(kSaverOkId);
  EXPECT_EQ(SaveWithModule(*Saver(4), &picture, path.c_str()).result, -1);
  EXPECT_EQ(picture.GetFilePath(), "/pictures/original.bmp");
  EXPECT_EQ(testsupport::IdentifySize(path), std::make_pair(33, 21));
  // Counts the folder's entries, so a temporary file left beside the export would make it 2 and
  // fail.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 1) << "one file, the export";
}

// The document side a pathless saver needs: the picture, nothing else.
class PictureOnlyDocument : public CServiceDocument {
 public:
  // The picture is not owned and must outlive this object; the test declares it first, so it is
  // destroyed last.
  explicit PictureOnlyDocument(CPicture* picture) : picture_(picture) {}
  CPicture* ServicePicture() override { return picture_; }
  CComposition* ServiceComposition() override { return nullptr; }
  CSprite* ServiceCurrentSprite() override { return nullptr; }
  CSelection* ServiceSelection() override { return nullptr; }
  bool InCompositionMode() override { return false; }
  bool PushSpriteUndo(CSprite*) override { return false; }
  void CommitDisplay() override { ++commits; }
  bool SaveUndo() override { return true; }
  void AbandonUndo() override {}
  void UpdateDisplay() override {}
  void RefreshComposition() override {}
  void RedrawFloatingSprite() override {}
  // Counts CommitDisplay calls, so the test can tell that the saver's run committed exactly once.
  int commits = 0;

 private:
  CPicture* picture_;
};

TEST_F(LanyardThroughHost, SplitSaverRunsWithoutAPathAndWritesWhereItsDialogSays) {
  CPicture picture;
  testsupport::FillPattern(picture, 40, 30, false);
  picture.SetFilePath("/pictures/original.bmp");
  const std::string options = std::string(kProductKey) + "Plug-ins\\Brelix Lanyard\\Options\\";
  // No path is passed to this saver, so its output folder comes from this setting, which must be
  // written before the saver runs.
  WriteRegistryString(RegistryRoot::CurrentUser, options, "Path", folder_.Path().string());
  PictureOnlyDocument document(&picture);
  CModuleCommand* split = Saver(3);
  ASSERT_NE(split, nullptr);
  // An empty filter text marks a saver that takes no path; the two savers tested above have one.
  EXPECT_TRUE(ModuleFilterText(*split).empty());
  ClickInDialog(kSaverOkId);
  EXPECT_EQ(RunPathlessSaver(*split, &document), -1);
  EXPECT_EQ(document.commits, 1);
  // The output takes its base name from the picture's path: original.bmp gives original.html and
  // numbered images such as original0008.jpg. An exit code of 0 means xmllint could parse the
  // page.
  EXPECT_EQ(testsupport::RunTool("xmllint --html --noout " + testsupport::ShellQuote(folder_.File("original.html"))), 0);
  EXPECT_TRUE(std::filesystem::exists(folder_.File("original0008.jpg")));
  EXPECT_EQ(picture.GetFilePath(), "/pictures/original.bmp");
  // Here 0 means that the saver was not run, as against -1 for the split saver above.
  EXPECT_EQ(RunPathlessSaver(*Saver(4), &document), 0) << "a saver that wants a path is not run";
}

// File Save in the program with the web saver chosen in the save dialog: cancelling the saver's own
// dialog writes nothing, tells of no failure and leaves the document modified.
class LanyardFileSave : public ProgramFixture {
 protected:
  void SetUp() override {
    // The module is named here so that its savers are among the types of the save dialog.
    StartWithPhoto("photo.png", "-size 40x30 gradient:red-blue -depth 8", "", {"%photo"}, {"lanyard.ovp"});
  }
};

// Two modal dialogs are handled in turn. The poll for the save dialog is set up before the
// command, which blocks until the dialogs close; inside it, the poll for the saver's dialog is set
// up before the click that leads there. The lambdas may capture locals by reference because the
// test's frame stays alive meanwhile.
TEST_F(LanyardFileSave, CancellingTheSaversDialogIsNoFailure) {
  COrvexKyPictureDoc* document = ActivePictureDocument();
  ASSERT_NE(document, nullptr);
  CollectMessages();
  const std::string target = folder_.File("web.png");
  bool saverShown = false;
  PollForModal(nullptr, [&](QWidget* selector) {
    auto* types = qobject_cast<QComboBox*>(FindControl(selector, 1204));
    auto* field = qobject_cast<QLineEdit*>(FindControl(selector, 1207));
    ASSERT_TRUE(types != nullptr && field != nullptr);
    // findText gives -1 when no type matches, which clears the selection and fails the check
    // below.
    types->setCurrentIndex(types->findText("Lanyard : PNG", Qt::MatchContains));
    ASSERT_GE(types->currentIndex(), 0);
    field->setText("web.png");
    PollForModal(selector, [&](QWidget* saver) {
      saverShown = FindControl(saver, kSaverCancelId) != nullptr;
      QTest::mouseClick(FindControl(saver, kSaverCancelId), Qt::LeftButton);
    });
    QTest::mouseClick(FindControl(selector, 1202), Qt::LeftButton);
  });
  // Set before saving, so that a flag still set afterwards shows the cancel did not count as a
  // save.
  document->SetModifiedFlag(true);
  ASSERT_TRUE(RunCommand(kCmdFileSave));
  // Without this check the ones below could pass though the saver's dialog never opened.
  EXPECT_TRUE(saverShown);
  // The streamed front() is evaluated just when the check fails, that is, when there is a message.
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(document->GetPicture()->GetFilePath(), photo_);
}

}  // namespace
