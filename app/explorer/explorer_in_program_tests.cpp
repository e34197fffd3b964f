// The explorer bar in the running program: its Documents branch follows a document saved under another
// name.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/documents/testdata/program_fixture.h"
#include "app/explorer/explorer_bar.h"
#include "app/shell/commands.h"
#include "ovxdlg/testdata/modal_poll.h"
#include "vyx/dialog_template.h"

namespace {

class ExplorerInProgram : public ProgramFixture {
 protected:
  void SetUp() override {
    StartWithPhoto("photo.png", "-size 30x20 gradient:red-blue -depth 8", "", {"%photo"},
                   {"portolan.ovp", "alembic.ovp"});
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
  PollForModal(nullptr, [](QWidget* selector) {
    auto* types = qobject_cast<QComboBox*>(FindControl(selector, 1204));
    auto* field = qobject_cast<QLineEdit*>(FindControl(selector, 1207));
    ASSERT_TRUE(types != nullptr && field != nullptr);
    types->setCurrentIndex(types->findText("*.cut", Qt::MatchContains));
    field->setText("renamed.cut");
    QTest::mouseClick(FindControl(selector, 1202), Qt::LeftButton);
  });
  ASSERT_TRUE(RunCommand(kCmdFileSave));
  ASSERT_EQ(ActivePictureDocument()->GetPicture()->GetFilePath(), folder_.File("renamed.cut"));
  EXPECT_EQ(ListedDocuments(), "renamed.cut");
  EXPECT_EQ(tree_->DocumentsBranch()->child(0), item) << "the document keeps its item";
  tree_->RunItem(item);
  EXPECT_EQ(ActivePictureDocument()->FileName(), "renamed.cut");
}

}  // namespace
