// The explorer bar in the running program: its Documents branch follows a document saved under another
// name, and the Open of a file's menu starts the desktop's program for that file's type (here the
// program itself, which hands the file to the running copy as a new document).
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "app/documents/testdata/program_fixture.h"
#include "app/explorer/explorer_bar.h"
#include "app/shell/commands.h"
#include "picture/bmp_writer.h"
#include "vyx/folder_listing.h"

namespace {

class ExplorerInProgram : public ProgramFixture {
 protected:
  void SetUp() override {
    StartWithPhoto("photo.png", "-size 30x20 gradient:red-blue -depth 8", "", {"%photo"});
    CreateExplorerBar(app_->Frame());
    tree_ = ExplorerBarTree();
    ASSERT_NE(tree_, nullptr);
  }
  void TearDown() override {
    ProgramFixture::TearDown();
    SetOpenDocumentsListener({});
    for (int id : {kCmdShellOpen, kCmdOpenInProgram, kCmdExplorerBar}) UnregisterCommand(id);
  }

  // The titles of the Documents branch, one line each.
  std::string ListedDocuments() const {
    QStringList titles;
    for (int i = 0; i < tree_->DocumentsBranch()->childCount(); ++i) titles << tree_->DocumentsBranch()->child(i)->text(0);
    return titles.join('\n').toStdString();
  }

  CExplorerTree* tree_ = nullptr;
};

TEST_F(ExplorerInProgram, TheDocumentsBranchFollowsASaveUnderAnotherName) {
  ASSERT_EQ(ListedDocuments(), "photo.png");
  QTreeWidgetItem* item = tree_->DocumentsBranch()->child(0);
  // The user chose another name in the save selector.
  DocPorts().askPictureSavePath = [this](CPicture*) -> std::optional<PictureSaveTarget> {
    return PictureSaveTarget{folder_.File("renamed.bmp"), [](CPicture* picture, const std::string& path) {
                               return WriteBmpFile(path, picture, nullptr);
                             }};
  };
  ASSERT_TRUE(RunCommand(kCmdFileSave));
  ASSERT_EQ(ActivePictureDocument()->GetPicture()->GetFilePath(), folder_.File("renamed.bmp"));
  EXPECT_EQ(ListedDocuments(), "renamed.bmp");
  EXPECT_EQ(tree_->DocumentsBranch()->child(0), item) << "the document keeps its item";
  tree_->RunItem(item);
  EXPECT_EQ(ActivePictureDocument()->FileName(), "renamed.bmp");
}

// An ordinary picture whose type the desktop gives to a program of its own (the user's application
// list names a desktop entry that starts this program).
TEST_F(ExplorerInProgram, OpenStartsTheDesktopsProgramForAnOrdinaryFile) {
  testsupport::TempDataHome data;
  testsupport::TempFolderVariable config("XDG_CONFIG_HOME");
  std::filesystem::create_directories(data.Path() / "applications");
  testsupport::WriteFileBytes((data.Path() / "applications/picture-viewer.desktop").string(),
                              "[Desktop Entry]\nType=Application\nName=Picture viewer\nExec=\"" + kTestProduct +
                                  "programs/orvexky\" %f\n");
  testsupport::WriteFileBytes((config.Path() / "mimeapps.list").string(),
                              "[Default Applications]\nimage/bmp=picture-viewer.desktop;\n");
  const std::string other = folder_.File("other.bmp");
  CPicture picture;
  ASSERT_TRUE(picture.Create(6, 4));
  ASSERT_EQ(WriteBmpFile(other, &picture, nullptr), 1);

  tree_->SelectPath(folder_.Path().string(), tree_->DesktopRoot());
  QTreeWidgetItem* folder = tree_->currentItem();
  ASSERT_NE(folder, nullptr);
  QTreeWidgetItem* file = nullptr;
  for (int i = 0; i < folder->childCount(); ++i)
    if (folder->child(i)->text(0) == "other.bmp") file = folder->child(i);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(tree_->GetItemKind(file), kEntryFile);
  tree_->setCurrentItem(file);
  const std::unique_ptr<QMenu> menu = tree_->MakeItemMenu(file);
  ASSERT_NE(menu, nullptr);
  QAction* open = menu->actions().at(0);
  ASSERT_EQ(open->text(), "&Open");
  ASSERT_TRUE(open->isEnabled());
  open->trigger();
  ASSERT_TRUE(QTest::qWaitFor([] { return PictureFrames().size() == 2; }, 30000));
  EXPECT_EQ(PictureFrames().back()->Document()->GetPicture()->GetFilePath(), other);
}

}  // namespace
