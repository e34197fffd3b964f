#include "vyx/picture_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include "testsupport/temp_folder.h"
#include "vyx/mdi_child_frm.h"
#include "vyx/mdi_frame_wnd.h"
#include "vyx/menu_template.h"
#include "vyx/system_look.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/testdata/suite_theme.h"
#include "vyx/theme_client.h"

namespace picture_menu_tests {

namespace {

// Ids of this file's own table entries; the table is process-wide and only grows.
enum { kCopy = 41001, kPaste = 41002, kGrey = 41003, kNoPicture = 41004, kUnlisted = 41005, kRecent = 57616 };

const MenuPictureKey kPictures[] = {
    {kCopy, 1007}, {kPaste, 1009}, {kGrey, 1011}, {kRecent, 1013}, {kCopy, 1015}, {0, 0},
};

const MenuTemplateItem kMenus[] = {
    {0, "&Edit", kMenuPopup},
    {kCopy, "&Copy\tCtrl+C", 0},
    {kPaste, "&Paste\tCtrl+V", kMenuGrayed},
    {0, nullptr, kMenuSeparator},
    {kGrey, "&Grey", kMenuChecked},
    {kUnlisted, "&Unlisted", 0},
    {0, "&Recent", kMenuPopup},
    {kRecent, "1 sunset.bmp", 0},
    {0, nullptr, kMenuEnd},
    {0, nullptr, kMenuEnd},
    {0, "&View", kMenuPopup},
    {kNoPicture, "&Zoom", 0},
    {0, nullptr, kMenuEnd},
};

QColor Rgb8(const QColor& c) { return QColor(c.red(), c.green(), c.blue()); }

QColor PixelAt(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return QColor(p[2], p[1], p[0]);
}

class MenuFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TestApplication();
    testsupport::TempSettingsStore store;
    ASSERT_EQ(BindSuiteTheme(), 1);
    first_ = MenuPictureCount();
    LoadMenuPictures(kPictures);
    Theme().Free();
    // Without a theme a key gives no picture.
    const MenuPictureKey unthemed[] = {{kNoPicture, 1000}, {0, 0}};
    LoadMenuPictures(unthemed);
  }
  static inline int first_ = 0;
};

TEST_F(MenuFixture, LooksUpTheFirstEntryOfAnIdButNeverARecentFile) {
  EXPECT_EQ(MenuPictureCount(), first_ + 6);
  EXPECT_EQ(FindMenuPicture(kCopy), first_);
  EXPECT_EQ(FindMenuPicture(kPaste), first_ + 1);
  EXPECT_EQ(FindMenuPicture(kRecent), -1);
  EXPECT_EQ(FindMenuPicture(kUnlisted), -1);
  const MenuPictureEntry* copy = GetMenuPicture(first_);
  const int size = MenuCheckSize();
  ASSERT_NE(copy->normal, nullptr);
  EXPECT_EQ(copy->normal->GetWidth(), size);
  EXPECT_EQ(copy->highlighted->GetHeight(), size);
  EXPECT_EQ(copy->disabled->GetWidth(), size);
  // Where the glyph leaves its corner clear the background colour shows.
  EXPECT_EQ(PixelAt(*copy->normal, 0, 0), Rgb8(GetSysColor(SysColor::kButtonFace)));
  EXPECT_EQ(PixelAt(*copy->highlighted, 0, 0), Rgb8(GetSysColor(SysColor::kActiveCaption)));
  // A key without a picture leaves the pictures null.
  EXPECT_EQ(GetMenuPicture(first_ + 5)->normal, nullptr);
  EXPECT_EQ(GetMenuPicture(first_ + 5)->disabled, nullptr);
  EXPECT_EQ(MeasureMenuItem(MenuPictureCount()), QSize(1, 1));
  EXPECT_EQ(MeasureMenuItem(-1), QSize(1, 1));
}

TEST_F(MenuFixture, OpeningMakesListedItemsOwnerDrawnAndKeepsTheFirstTextSeen) {
  QMenuBar bar;
  BuildMenuBar(&bar, kMenus);
  ASSERT_EQ(bar.actions().size(), 2);
  auto* edit = dynamic_cast<CVyxMenu*>(bar.actions()[0]->menu());
  ASSERT_NE(edit, nullptr);
  edit->AttachPopup(nullptr, nullptr);
  QAction* copy = FindCommandAction(&bar, kCopy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(CVyxMenu::OwnerDrawIndex(copy), first_);
  EXPECT_EQ(CVyxMenu::OwnerDrawIndex(FindCommandAction(&bar, kUnlisted)), -1);
  EXPECT_FALSE(FindCommandAction(&bar, kPaste)->isEnabled());
  EXPECT_TRUE(FindCommandAction(&bar, kGrey)->isChecked());
  // The recent file stays an ordinary item although the table lists its id.
  auto* recent = dynamic_cast<CVyxMenu*>(FindCommandAction(&bar, kRecent)->parent());
  ASSERT_NE(recent, nullptr);
  recent->AttachPopup(nullptr, nullptr);
  EXPECT_EQ(CVyxMenu::OwnerDrawIndex(FindCommandAction(&bar, kRecent)), -1);

  const MenuPictureEntry* entry = GetMenuPicture(first_);
  EXPECT_EQ(entry->text, "&Copy\tCtrl+C");
  const int check = MenuCheckSize();
  EXPECT_GE(entry->textBox.Height(), check);
  const QFontMetrics metrics(edit->font());
  EXPECT_GT(entry->textBox.Width(), metrics.horizontalAdvance("Copy") + metrics.horizontalAdvance("Ctrl+C") + check);
  copy->setText("&Copy again");
  edit->MakeOwnerDraw();
  EXPECT_EQ(entry->text, "&Copy\tCtrl+C");
}

TEST_F(MenuFixture, ChosenItemsAndAcceleratorsRouteTheirIdsThroughTheFrames) {
  struct CFrame : CVyxMDIFrameWnd {
    std::vector<int> commands;
    bool OnCommand(int id) override {
      commands.push_back(id);
      return true;
    }
  } frame;
  BuildMenuBar(frame.menuBar(), kMenus);
  const AcceleratorEntry keys[] = {{"Ctrl+C", kCopy}, {"Del", kGrey}, {">", kPaste, false}};
  InstallAccelerators(&frame, keys);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  FindCommandAction(frame.menuBar(), kCopy)->trigger();
  FindCommandAction(frame.menuBar(), kRecent)->trigger();  // from a submenu: sent once
  EXPECT_EQ(frame.commands, (std::vector<int>{kCopy, kRecent}));
  frame.activateWindow();
  QTest::keyClick(&frame, Qt::Key_Delete);
  QTest::keyClick(&frame, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(frame.commands, (std::vector<int>{kCopy, kRecent, kGrey, kCopy}));
  // A held key: the press, then auto-repeats. A key that does not repeat gives its command once; one
  // that repeats gives it each time.
  frame.commands.clear();
  for (const auto& [key, text] : {std::pair{Qt::Key_Greater, ">"}, std::pair{Qt::Key_Delete, ""}}) {
    for (bool repeat : {false, true, true, true})
      QTest::simulateEvent(&frame, true, key, Qt::NoModifier, QString(text), repeat);
    QTest::simulateEvent(&frame, false, key, Qt::NoModifier, QString(text), false);
  }
  EXPECT_EQ(frame.commands, (std::vector<int>{kPaste, kGrey, kGrey, kGrey, kGrey}));
}

// Repeats that come unmarked, as plain presses or as a release and a press at one time: a key that does
// not repeat counts once until it is released at a time of its own (named with or without its Shift),
// then once again.
TEST_F(MenuFixture, AKeyThatDoesNotRepeatCountsOncePerPressWhenRepeatsComeUnmarked) {
  struct CWindow : QWidget, CVyxCommandTarget {
    std::vector<int> commands;
    bool OnCommand(int id) override {
      commands.push_back(id);
      return true;
    }
  } window;
  const AcceleratorEntry keys[] = {{">", kPaste, false}};
  InstallAccelerators(&window, keys);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const auto text = [](Qt::Key code) { return code == Qt::Key_Greater ? QStringLiteral(">") : QString(); };
  // Events sent to the widget all come at one time; a release through the window comes at its own.
  const auto key = [&](Qt::Key code, bool down) { QTest::simulateEvent(&window, down, code, Qt::NoModifier, text(code), false); };
  const auto releaseLater = [&](Qt::Key code) {
    QTest::qWait(2);
    QTest::simulateEvent(window.windowHandle(), false, code, Qt::NoModifier, text(code), false);
  };
  for (int repeat = 0; repeat < 4; ++repeat) key(Qt::Key_Greater, true);
  for (int repeat = 0; repeat < 3; ++repeat) {
    key(Qt::Key_Greater, false);
    key(Qt::Key_Greater, true);
  }
  EXPECT_EQ(window.commands, (std::vector<int>{kPaste}));
  releaseLater(Qt::Key_Greater);
  key(Qt::Key_Greater, true);
  key(Qt::Key_Greater, true);
  EXPECT_EQ(window.commands, (std::vector<int>{kPaste, kPaste}));
  // Another key's release leaves the held one held.
  key(Qt::Key_A, true);
  releaseLater(Qt::Key_A);
  key(Qt::Key_Greater, true);
  EXPECT_EQ(window.commands, (std::vector<int>{kPaste, kPaste}));
  releaseLater(Qt::Key_Greater);
  // Shift let go first: the release names "." but comes from the same key, by its scan code.
  constexpr quint32 kScanCode = 60;
  QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Greater, Qt::ShiftModifier, kScanCode, 0, 0, QStringLiteral(">"));
  QApplication::sendEvent(&window, &shortcut);
  window.actions().front()->trigger();
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Period, Qt::NoModifier, kScanCode, 0, 0, QStringLiteral("."));
  release.setTimestamp(1);
  QApplication::sendEvent(&window, &release);
  key(Qt::Key_Greater, true);
  EXPECT_EQ(window.commands, (std::vector<int>{kPaste, kPaste, kPaste, kPaste}));
}

// Paints one item of the Copy entry into a picture of its own.
QImage PaintItem(const QRect& item, int index, int state) {
  QImage image(item.width() + 20, item.height() + 10, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  DrawMenuItem(painter, item, index, state);
  return image;
}

TEST_F(MenuFixture, ItemsPaintTheirStates) {
  QMenu menu;
  auto* owner = new CVyxMenu("Edit", &menu);
  AppendMenuItems(owner, std::span(kMenus).subspan(1, 5));
  owner->AttachPopup(nullptr, nullptr);
  const QRect item(0, 0, 200, 20);
  const int check = MenuCheckSize();
  const QColor face = Rgb8(GetSysColor(SysColor::kButtonFace));

  // Unknown indices draw nothing.
  EXPECT_EQ(PaintItem(item, MenuPictureCount() + 3, kMenuItemSelected).pixel(5, 5), QColor(Qt::magenta).rgb());

  // Grayed and checked: the face, a check mark in its own column, then the disabled picture; no frame
  // around the item.
  const QImage grayed = PaintItem(item, first_, kMenuItemGrayed | kMenuItemChecked);
  EXPECT_EQ(QColor(grayed.pixel(0, 0)), face);
  EXPECT_EQ(QColor(grayed.pixel(199, 19)), face);
  EXPECT_EQ(QColor(grayed.pixel(150, 2)), face);
  const int top = 10 - check / 2;
  bool marked = false;
  for (int x = 2; x < 2 + check; ++x)
    for (int y = top; y < top + check; ++y) marked = marked || QColor(grayed.pixel(x, y)) != face;
  EXPECT_TRUE(marked) << "no check mark";
  const CPicture& disabled = *GetMenuPicture(first_)->disabled;
  const int pictureLeft = check + 4;
  EXPECT_EQ(QColor(grayed.pixel(pictureLeft + check / 2, top + check / 2)), PixelAt(disabled, check / 2, check / 2));
  const QImage unchecked = PaintItem(item, first_, kMenuItemGrayed);
  for (int x = 0; x < pictureLeft; ++x) EXPECT_EQ(QColor(unchecked.pixel(x, 10)), face) << x;

  // Selected: columns from the caption colour to the face.
  const QImage selected = PaintItem(item, first_, kMenuItemSelected);
  const QColor caption = Rgb8(GetSysColor(SysColor::kActiveCaption));
  EXPECT_EQ(QColor(selected.pixel(199, 1)).red(),
            (caption.red() * 65536 + 199 * ((face.red() - caption.red()) * 65536 / 201)) >> 16);
  EXPECT_EQ(QColor(selected.pixel(check + 2, 0)).red(), (caption.red() * 65536 + (check + 2) * ((face.red() - caption.red()) * 65536 / 201)) >> 16);

  // The accelerator ends a check mark's width before the item's right edge.
  const QImage normal = PaintItem(item, first_, 0);
  int rightmostInk = -1;
  for (int x = 0; x < item.width(); ++x)
    for (int y = 0; y < item.height(); ++y)
      if (QColor(normal.pixel(x, y)) != face && x > item.width() / 2) rightmostInk = std::max(rightmostInk, x);
  EXPECT_LT(rightmostInk, item.width() - check);
  EXPECT_GT(rightmostInk, item.width() - check - 6);
}


// The first column with the text's ink in the item, looked for right of `from`.
int FirstInk(const QImage& image, const QRect& item, int from) {
  for (int x = item.left() + from; x <= item.right(); ++x)
    for (int y = item.top() + 2; y < item.bottom() - 1; ++y)
      if (qGray(image.pixel(x, y)) < 96) return x - item.left();
  return -1;
}

TEST_F(MenuFixture, PictureAndPlainItemsStartTheirTextsInOneColumn) {
  const MenuTemplateItem items[] = {
      {kCopy, "&Copy", 0}, {kUnlisted, "&Copy", 0}, {kUnlisted + 1, "&Copy", kMenuChecked}, {0, nullptr, kMenuEnd},
  };
  CVyxMenu menu("Edit");
  AppendMenuItems(&menu, std::span(items).first(3));
  menu.popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  const QImage image = menu.grab().toImage();
  const QRect picture = menu.actionGeometry(menu.actions()[0]);
  const QRect plain = menu.actionGeometry(menu.actions()[1]);
  // The picture item's text comes after its check-mark and picture columns.
  const int check = MenuCheckSize();
  const int pictureText = FirstInk(image, picture, 2 * check + 6);
  ASSERT_GT(pictureText, 0);
  EXPECT_EQ(FirstInk(image, plain, 0), pictureText);
  // A checked plain item has the picture items' tick in the check-mark column, then nothing up to its text.
  const QRect checked = menu.actionGeometry(menu.actions()[2]);
  EXPECT_LT(FirstInk(image, checked, 0), check + 2);
  EXPECT_EQ(FirstInk(image, checked, check + 3), pictureText);
  menu.hide();
}

// Checked plain items (View > Toolbar, Status Bar) show only the tick on the menu's face: no box behind
// it, in their own row or the next one.
TEST_F(MenuFixture, ACheckedPlainItemDrawsNoBoxBehindItsTick) {
  const MenuTemplateItem items[] = {
      {kUnlisted, "&Toolbar", kMenuChecked}, {kUnlisted + 1, "&Status Bar", kMenuChecked},
      {kUnlisted + 2, "&Ruler", 0},          {0, nullptr, kMenuEnd},
  };
  CVyxMenu menu("View");
  AppendMenuItems(&menu, std::span(items).first(3));
  menu.popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  const QImage image = menu.grab().toImage();
  const int face = qGray(Rgb8(GetSysColor(SysColor::kButtonFace)).rgb());
  const int columns = 2 * MenuCheckSize() + 6;
  for (int row = 0; row < 3; ++row) {
    const QRect item = menu.actionGeometry(menu.actions()[row]);
    int lighter = 0;
    for (int y = item.top(); y <= item.bottom(); ++y)
      for (int x = item.left(); x < item.left() + columns; ++x) lighter += qGray(image.pixel(x, y)) > face + 8;
    EXPECT_EQ(lighter, 0) << "row " << row;
  }
  menu.hide();
}

}  // namespace

}  // namespace picture_menu_tests
