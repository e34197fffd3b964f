// The canvas's context menus in the running program: a right click on a composition's sprite offers the
// sprite menu, whose Delete removes the sprite with undo; a right click on a picture offers the picture
// window's Edit, Select, Image and Colors menus, whose commands reach the document.
#include "app/documents/canvas_menus.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "app/shell/commands.h"
#include "app/documents/picture_documents.h"
#include "app/documents/testdata/program_fixture.h"
#include "docview/child_frame.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_form.h"
#include "engine/tool_state.h"
#include "picture/composition.h"
#include "picture/sprite_test_support.h"
#include "vyx/picture_menu.h"

namespace {

class CanvasMenusInProgram : public ProgramFixture {
 protected:
  void SetUp() override {
    StartWithPhoto("photo.bmp", "-size 60x40 xc:'#1e140a' -depth 8", "BMP3:", {"%photo"});
    document_ = ActivePictureDocument();
    ASSERT_NE(document_, nullptr);
    ASSERT_EQ(PictureFrames().size(), 1u);
    SetCurrentTool(kToolNormal, 0);
  }
  void TearDown() override {
    for (CChildFrame* frame : PictureFrames())
      for (QMenu* menu : frame->findChildren<QMenu*>()) menu->close();
    SetCurrentTool(kToolNormal, 0);
    ProgramFixture::TearDown();
  }

  CPictureCanvas* Canvas() const { return PictureFrames().at(0)->Form()->Canvas(); }
  // The menu a right click at the picture point opens; null when none opened.
  QMenu* RightClick(int px, int py) {
    QTest::mouseClick(Canvas(), Qt::RightButton, {}, Canvas()->PictureToClient(px, py));
    for (QMenu* menu : Canvas()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
      if (menu->isVisible()) return menu;
    return nullptr;
  }
  static QAction* Item(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
      if (action->text() == text) return action;
    return nullptr;
  }
  // Clicks the item as the user does: the menu closes and its command runs.
  static void Choose(QMenu* menu, QAction* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  }

  COrvexKyPictureDoc* document_ = nullptr;
};

TEST_F(CanvasMenusInProgram, TheSpriteMenuOnASpriteDeletesItWithUndo) {
  auto composition = std::make_unique<CComposition>();
  composition->AdoptBackground(std::make_unique<CPicture>());
  composition->GetBackground()->Create(60, 40);
  composition->AddSprite(testsupport::MakeSprite(5, 5, 20, 20, {1, 2, 3}), false);
  composition->AddSprite(testsupport::MakeSprite(35, 10, 20, 20, {4, 5, 6}), false);
  composition->DeselectAll();
  document_->SetComposition(std::move(composition));
  QApplication::processEvents();
  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->PictureToClient(10, 10));
  ASSERT_EQ(document_->GetComposition()->GetSelectedCount(), 1);
  ASSERT_NE(Canvas()->Tracker(), nullptr);

  QMenu* menu = RightClick(10, 10);
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  EXPECT_EQ(texts, (QStringList{"C&ut\tCtrl+X", "&Copy\tCtrl+C", "&Merge", "&Delete\tDel", "&Save...", "&Edit",
                                "&Properties..."}));
  EXPECT_FALSE(Item(menu, "&Merge")->isEnabled()) << "merging is for a picture's floating sprite";
  Choose(menu, Item(menu, "&Delete\tDel"));
  EXPECT_EQ(document_->GetComposition()->GetSpriteCount(false), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Canvas()->findChildren<QMenu*>().isEmpty(); }, 2000));
  ASSERT_TRUE(QueryCommandState(kCmdEditUndo).enabled);
  RunCommand(kCmdEditUndo);
  EXPECT_EQ(document_->GetComposition()->GetSpriteCount(false), 2);

  // Off the sprites the composition menu.
  menu = RightClick(30, 35);
  ASSERT_NE(menu, nullptr);
  QStringList titles;
  for (QAction* action : menu->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"&Edit", "&Select", "S&prite", "Compositio&n"}));
  menu->close();
}

TEST_F(CanvasMenusInProgram, ThePictureMenuRunsThePictureCommands) {
  QMenu* menu = RightClick(30, 20);
  ASSERT_NE(menu, nullptr);
  QStringList titles;
  for (QAction* action : menu->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"&Edit", "&Select", "&Image", "&Colors"}));
  QMenu* colors = Item(menu, "&Colors")->menu();
  ASSERT_NE(colors, nullptr);
  // By the keys: C opens Colors, N chooses Negative.
  QTest::keyClick(menu, Qt::Key_C);
  ASSERT_TRUE(colors->isVisible());
  ASSERT_TRUE(Item(colors, "&Negative")->isEnabled());
  QTest::keyClick(colors, Qt::Key_N);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Canvas()->findChildren<QMenu*>().isEmpty(); }, 2000));
  const uint8_t* pixel = document_->GetPicture()->GetRow(0);
  EXPECT_EQ(pixel[0], 245);
  EXPECT_EQ(pixel[2], 225);
  EXPECT_TRUE(document_->CanUndo());
  // A painting tool takes the right button itself: no menu.
  SetCurrentTool(kToolFreehand, 0);
  EXPECT_EQ(RightClick(30, 20), nullptr);
}

}  // namespace
