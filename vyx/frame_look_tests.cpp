// The suite's frame as a whole: main frame with menus and tool bar, a child frame with its caption
// tabs, and an open picture menu, painted together into one picture (saved when ORVEX_SAVE_FRAME_LOOK
// names a file).
#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include "testsupport/temp_folder.h"
#include "vyx/mdi_child_frm.h"
#include "vyx/mdi_frame_wnd.h"
#include "vyx/menu_template.h"
#include "vyx/picture_menu.h"
#include "vyx/system_look.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/testdata/suite_theme.h"
#include "vyx/theme_client.h"
#include "vyx/tool_bar.h"

namespace {

// The unnumbered names count on from kRed: 32802, 32803 and 32804. The tab ids below depend on
// this order.
enum {
  kNew = 57600, kOpen = 57601, kSave = 57603, kCut = 57635, kCopy = 57634, kPaste = 57637, kUndo = 57643,
  kSelectAll = 57642, kRed = 32801, kGreen, kBlue, kAlpha,
};

// Rows of zeros separate the groups here, so the table closes with -1 instead; the menu picture
// table below closes with zeros.
const ToolBarEntry kButtons[] = {
    {kNew, 1094}, {kOpen, 1041}, {kSave, 1065}, {0, 0}, {kCut, 1011}, {kCopy, 1007}, {kPaste, 1009},
    {0, 0}, {kUndo, 1082}, {-1, 0},
};

const MenuPictureKey kMenuPictures[] = {
    {kNew, 1094}, {kOpen, 1041}, {kSave, 1065}, {kCut, 1011}, {kCopy, 1007}, {kPaste, 1009}, {kUndo, 1082}, {0, 0},
};

// Every kMenuPopup row needs its own kMenuEnd. The order of the popups matters too: Edit is the
// fifth, and the test fetches it as action 4.
const MenuTemplateItem kMenus[] = {
    {0, "&File", kMenuPopup},
    {kNew, "&New\tCtrl+N", 0},
    {kOpen, "&Open...\tCtrl+O", 0},
    {kSave, "&Save\tCtrl+S", 0},
    {0, nullptr, kMenuEnd},
    {0, "&View", kMenuPopup},
    {0, nullptr, kMenuEnd},
    {0, "&Picture", kMenuPopup},
    {0, nullptr, kMenuEnd},
    {0, "&Colors", kMenuPopup},
    {0, nullptr, kMenuEnd},
    {0, "&Edit", kMenuPopup},
    {kUndo, "&Undo\tCtrl+Z", 0},
    {0, nullptr, kMenuSeparator},
    {kCut, "Cu&t\tCtrl+X", 0},
    {kCopy, "&Copy\tCtrl+C", 0},
    {kPaste, "&Paste\tCtrl+V", kMenuGrayed},
    {kSelectAll, "Select &All", kMenuChecked},
    {0, nullptr, kMenuEnd},
};

TEST(FrameLook, MainFrameWithToolBarChildFrameAndAnOpenMenu) {
  TestApplication();
  testsupport::TempSettingsStore store;
  ASSERT_EQ(BindSuiteTheme(), 1);
  LoadMenuPictures(kMenuPictures);

  CVyxDocument document;  // outlives the frame that shows it
  CVyxMDIFrameWnd frame;
  frame.SetAppTitle("Orvex Ky");
  BuildMenuBar(frame.menuBar(), kMenus);
  // Allocated with new and not deleted here, since addToolBar makes the frame its parent.
  auto* bar = new CVyxToolBar;
  ASSERT_EQ(bar->Create(&frame, kButtons), 1);
  frame.addToolBar(bar);
  bar->EnableButton(kPaste, false);
  bar->CheckButton(kCut, true);

  auto* child = new CVyxMDIChildFrm;
  auto* picture = new QLabel;
  picture->setAutoFillBackground(true);
  QPalette palette = picture->palette();
  palette.setColor(QPalette::Window, QColor(96, 140, 180));
  picture->setPalette(palette);
  child->setWidget(picture);
  frame.MdiArea()->addSubWindow(child);
  // The number of tabs is read before the new one is added, so the ids run from kRed to kAlpha.
  for (const char* tab : {"Red", "Green", "Blue", "Alpha"}) child->Caption().AddItem(tab, kRed + static_cast<int>(child->Caption().Items().size()));
  child->Caption().SetIconPicture(9001);
  // Red and Blue are switched on, so the picture shows tabs in both states; no repaint is asked
  // for because the frame is not shown yet.
  child->Caption().SetItemState(0, 1, false);
  child->Caption().SetItemState(2, 1, false);
  child->SetActiveDocument(&document);
  document.SetTitle("Sunset.bmp");
  child->SetWindowText(QString());

  frame.resize(560, 380);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  child->setGeometry(24, 60, 420, 240);
  child->show();
  frame.MdiArea()->setActiveSubWindow(child);
  EXPECT_EQ(frame.windowTitle(), "Orvex Ky - [Sunset.bmp]");

  // Hover the second button so that one button shows each look.
  QMouseEvent move(QEvent::MouseMove, bar->GetItemRect(1).center(), bar->mapToGlobal(bar->GetItemRect(1).center()),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);

  auto* edit = dynamic_cast<CVyxMenu*>(frame.menuBar()->actions()[4]->menu());
  ASSERT_NE(edit, nullptr);
  const QRect editTitle = frame.menuBar()->actionGeometry(frame.menuBar()->actions()[4]);
  // Unlike exec, popup returns at once and lets the test go on. The extra pixel puts the menu just
  // below the title, since bottomLeft is still inside it.
  edit->popup(frame.menuBar()->mapToGlobal(editTitle.bottomLeft() + QPoint(0, 1)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
  edit->setActiveAction(FindCommandAction(edit, kCopy));

  // The open menu is a window of its own and is not part of the frame's grab, so it is grabbed
  // separately and painted in at its place on the frame.
  QImage look = frame.grab().toImage();
  const QImage menuLook = edit->grab().toImage();
  {
    // The inner block ends the painter before the image is used again.
    QPainter painter(&look);
    painter.drawImage(frame.mapFromGlobal(edit->mapToGlobal(QPoint(0, 0))), menuLook);
  }

  // The selected item starts in the caption colour; the tool bar's hovered button is raised.
  const QRect copy = edit->actionGeometry(FindCommandAction(edit, kCopy));
  const QColor caption = GetSysColor(SysColor::kActiveCaption);
  // Both colours are rebuilt from red, green and blue, so alpha plays no part in the comparison.
  EXPECT_EQ(QColor(menuLook.pixel(copy.left(), copy.top())).rgb(), QColor(caption.red(), caption.green(), caption.blue()).rgb());
  const QImage barLook = bar->grab().toImage();
  const QColor highlight = GetSysColor(SysColor::kButtonHighlight);
  // The top left corner belongs to the light edge that makes a button look raised.
  EXPECT_EQ(QColor(barLook.pixel(bar->GetItemRect(1).topLeft())).rgb(), QColor(highlight.red(), highlight.green(), highlight.blue()).rgb());

  const QByteArray path = qgetenv("ORVEX_SAVE_FRAME_LOOK");
  // Without the variable the path is empty and no file is written.
  if (!path.isEmpty()) look.save(QString::fromLocal8Bit(path));
  edit->close();
  // The theme is shared by the whole process, so it is released here for the tests that follow.
  Theme().Free();
}

}  // namespace
