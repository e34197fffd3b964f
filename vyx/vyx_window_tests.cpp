#include "vyx/vyx_window.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <algorithm>

#include "picture/options.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/caption_bar.h"
#include "vyx/control_room.h"
#include "vyx/float_panel.h"
#include "vyx/system_look.h"
#include "vyx/testdata/control_fixture.h"
#include "vyx/theme_client.h"

namespace {

enum { kClose = 100, kHelp, kGroup, kNameLabel, kName, kHiddenEdit, kOk, kCancel, kPreview, kSize, kSizeScroll };

const DialogControl kTestControls[] = {
    {kClose, ControlKind::kCaptionButton, "X", 0, 0, 8, 8},
    {kHelp, ControlKind::kCaptionButton, "?", 0, 0, 8, 8},
    {kGroup, ControlKind::kGroupBox, "Picture", 20, 8, 120, 86},
    {kNameLabel, ControlKind::kText, "Name", 28, 22, 30, 10},
    {kName, ControlKind::kEdit, "Sunset", 60, 20, 72, 13},
    {kSize, ControlKind::kEdit, "100", 60, 38, 40, 13},
    {kSizeScroll, ControlKind::kScrollBar, "", 102, 38, 30, 13},
    {kHiddenEdit, ControlKind::kEdit, "", 60, 56, 72, 13, kStyleHidden},
    {kPreview, ControlKind::kText, "", 150, 8, 70, 86},
    {kOk, ControlKind::kButton, "OK", 110, 100, 50, 15, kStyleTextToolTip},
    {kCancel, ControlKind::kButton, "Cancel", 170, 100, 50, 15},
};
const DialogTemplate kTestDialog{"Orvex Ky - Test Window", 232, 124, 0, "Ms Sans Serif", 8, kTestControls};

class CTestWindow : public CVyxWindow {
 public:
  explicit CTestWindow(QWidget* parent = nullptr) : CVyxWindow(&kTestDialog, parent) {}
  std::vector<int> commands;

 protected:
  void OnInitDialog() override {
    CVyxWindow::OnInitDialog();
    AddPanel(GetDlgItem(kPreview), "Preview");
  }
  void OnCommand(int id) override {
    commands.push_back(id);
    if (id == kClose || id == kOk) EndDialog(id);
  }
};

using WindowFixture = vyx_test::ControlFixture;

QRect TemplateRect(const DialogControl& control) {
  const DialogUnits units = DialogUnitsOf(DialogFont(kTestDialog));
  return QRect(units.X(control.x), units.Y(control.y), units.X(control.cx), units.Y(control.cy));
}

TEST_F(WindowFixture, TemplateControlsAreMadeFoundByIdMovedBelowTheCaptionAndFramed) {
  CTestWindow window;
  window.show();
  const DialogUnits units = DialogUnitsOf(DialogFont(kTestDialog));
  const int growth = kCaptionHeight + 4;  // caption band (height - 2) plus 6
  EXPECT_EQ(window.height(), units.Y(kTestDialog.cy) + growth);
  EXPECT_EQ(window.ChildIds().size(), std::size(kTestControls));

  QWidget* name = window.GetDlgItem(kName);
  ASSERT_NE(qobject_cast<QLineEdit*>(name), nullptr);
  const QRect before = TemplateRect(kTestControls[4]).translated(0, growth);
  EXPECT_EQ(name->geometry(), before.adjusted(2, 2, -2, -2));
  bool framed = false;
  for (const FramedControl& f : window.FramedControls())
    if (f.control == name) framed = f.frame == WinRect::FromQRect(before);
  EXPECT_TRUE(framed);

  // Hidden controls are moved but never framed, even when shown later.
  QWidget* hidden = window.GetDlgItem(kHiddenEdit);
  EXPECT_EQ(hidden->geometry(), TemplateRect(kTestControls[7]).translated(0, growth));
  window.ShowControl(hidden, true);
  for (const FramedControl& f : window.FramedControls()) EXPECT_NE(f.control, hidden);

  // Labels stay as they are; a framed button with a text tip shows its text.
  EXPECT_EQ(window.GetDlgItem(kNameLabel)->geometry(), TemplateRect(kTestControls[3]).translated(0, growth));
  EXPECT_EQ(window.GetDlgItem(kOk)->toolTip(), "OK");
  EXPECT_EQ(window.GetDlgItem(kCancel)->toolTip(), "");
  // The preview sits in a docked panel and is still found by its id.
  ASSERT_EQ(window.Panels().size(), 1u);
  EXPECT_EQ(window.GetDlgItem(kPreview)->parentWidget(), window.Panels()[0]->DockedTwin());
}

TEST_F(WindowFixture, EnterAndEscapeNeverCloseTheWindow) {
  CTestWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.GetDlgItem(kCancel)->setFocus();
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(window.GetDlgItem(kCancel), Qt::Key_Return);
  QTest::keyClick(window.GetDlgItem(kName), Qt::Key_Enter);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.commands.empty());
  QTest::mouseClick(window.GetDlgItem(kOk), Qt::LeftButton);
  EXPECT_EQ(window.commands, std::vector<int>{kOk});
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), kOk);
}

TEST_F(WindowFixture, TheLookComesFromThemePicture100AndTheButtonFace) {
  const QColor face = GetSysColor(SysColor::kButtonFace);
  CPicture raw;
  ASSERT_EQ(CopyThemePicture(100, &raw), 1);
  const CPicture& texture = ThemeTexture();
  ASSERT_EQ(texture.GetWidth(), raw.GetWidth());
  int64_t sum[3] = {0, 0, 0};
  const int b[3] = {face.blue(), face.green(), face.red()};
  for (int y = 0; y < raw.GetHeight(); ++y)
    for (int x = 0; x < raw.GetWidth(); ++x)
      for (int c = 0; c < 3; ++c) {
        const int mixed = (raw.GetRow(y)[3 * x + c] + b[c]) / 2;
        ASSERT_EQ(texture.GetRow(y)[3 * x + c], mixed);
        sum[c] += mixed;
      }
  const int64_t count = int64_t{raw.GetWidth()} * raw.GetHeight();
  const int red = static_cast<int>(sum[2] / count);
  EXPECT_EQ(ThemeLightColor().red(), std::min(255, red + red / 2));
  EXPECT_EQ(ThemeDarkColor().red(), red / 2);
}

// The window's face as a child would paint it behind itself.
QImage ChildBackground(CVyxWindow& window, QWidget* child) {
  QImage image(child->size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  window.DrawChildBackground(painter, child);
  return image;
}

TEST_F(WindowFixture, ChildBackgroundsOffsetTheTilesAndAtTheLeftEdgeTheWholeFace) {
  CTestWindow window;
  window.show();
  QWidget inner(&window);
  inner.setGeometry(50, 60, 20, 20);
  QWidget edge(&window);
  edge.setGeometry(0, 40, 20, 20);
  const CPicture& texture = ThemeTexture();
  const QImage tiles = ChildBackground(window, &inner);
  const uint8_t* expected = texture.GetRow(60 % texture.GetHeight()) + 3 * (50 % texture.GetWidth());
  EXPECT_EQ(tiles.pixel(0, 0), qRgb(expected[2], expected[1], expected[0]));
  const QImage whole = ChildBackground(window, &edge);
  EXPECT_EQ(whole.pixel(0, 0), qRgb(0, 0, 0));  // the window's black outline, not moved
}

void SendMouse(QWidget* window, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
  QMouseEvent event(type, window->mapFromGlobal(global), window->mapFromGlobal(global), global, Qt::LeftButton, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(window, &event);
}

TEST_F(WindowFixture, CaptionDragsSnapOnlyWithDockingOnAndSnappingEnabled) {
  CTestWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.move(100, 100);
  const WinRect area{400, 0, 900, 700};
  RegisterSnapWindow(nullptr, &area);
  WinRect caption;
  window.CaptionBar()->GetRects(&caption, nullptr);
  const QPoint grip = window.mapToGlobal(QPoint(caption.left + 40, caption.top + 5));
  EXPECT_EQ(window.HitTest(window.mapFromGlobal(grip)), kHitCaption);
  auto drag = [&](QPoint by) {
    const QPoint start = window.pos();
    const QPoint from = window.mapToGlobal(QPoint(caption.left + 40, caption.top + 5));
    SendMouse(&window, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(&window, QEvent::MouseMove, from + by, Qt::LeftButton);
    SendMouse(&window, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    return window.pos() - start;
  };
  // The right edge would end 6 pixels short of the area's left edge.
  const int gap = 400 - (window.frameGeometry().right() + 1) - 6;
  AppliedWindowOptions.panelDocking = 1;
  AppliedWindowOptions.dockingThreshold = 10;
  EXPECT_EQ(drag(QPoint(gap, 20)), QPoint(gap, 20));  // snapping not enabled for this window
  window.EnableSnapping(1);
  window.move(100, 100);
  EXPECT_EQ(drag(QPoint(gap, 20)), QPoint(gap + 6, 20));
  AppliedWindowOptions.panelDocking = 0;
  window.move(100, 100);
  EXPECT_EQ(drag(QPoint(gap, 20)), QPoint(gap, 20));
}

TEST_F(WindowFixture, TheTestWindowShowsTheSuiteLook) {
  CTestWindow window;
  window.SetTitle("Orvex Ky - Test Window");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QImage look = window.grab().toImage();
  WinRect caption;
  WinRect side;
  window.CaptionBar()->GetRects(&caption, &side);
  // The caption band starts black at its left end and ends in the caption colours.
  EXPECT_LT(QColor(look.pixel(caption.left, caption.bottom - 1)).value(), 16);
  EXPECT_GT(QColor(look.pixel(caption.right - 40, caption.bottom - 1)).value(), 100);
  // A sunken frame around a button: dark above it, light below it.
  const QRect button = window.GetDlgItem(kOk)->geometry();
  EXPECT_EQ(QColor(look.pixel(button.center().x(), button.top() - 2)), ThemeDarkColor());
  EXPECT_EQ(QColor(look.pixel(button.center().x(), button.bottom() + 2)), ThemeLightColor());
  // The face between the controls is the theme's texture.
  const CPicture& texture = ThemeTexture();
  const QPoint face(button.left() - 20, button.center().y());
  const uint8_t* p = texture.GetRow(face.y() % texture.GetHeight()) + 3 * (face.x() % texture.GetWidth());
  EXPECT_EQ(look.pixel(face), qRgb(p[2], p[1], p[0]));
  const QByteArray path = qgetenv("ORVEX_SAVE_LOOK");
  if (!path.isEmpty()) look.save(QString::fromLocal8Bit(path));
}

}  // namespace

namespace {

struct RoomCase {
  const char* name;
  DialogControl control;
  bool wider;
  bool taller;
};

// A window gives a template's controls room clear of its side band and frame, and keeps its size for a
// template that lays out well or leaves its controls to the window's own code.
TEST_F(WindowFixture, TemplateControlsGetRoomClearOfTheSideBandAndTheFrame) {
  const RoomCase cases[] = {
      {"under the side band", {kOk, ControlKind::kButton, "OK", 2, 20, 50, 15}, true, false},
      {"against the right edge", {kOk, ControlKind::kButton, "OK", 40, 20, 80, 15}, true, false},
      {"past the bottom", {kOk, ControlKind::kButton, "OK", 40, 50, 50, 15}, false, true},
      {"on the frame's top", {kOk, ControlKind::kButton, "OK", 40, 0, 50, 15}, false, true},
      {"clear of both", {kOk, ControlKind::kButton, "OK", 24, 20, 50, 15}, false, false},
      {"placed by the window's code", {kOk, ControlKind::kButton, "OK", 0, 0, 50, 15}, false, false},
  };
  for (const RoomCase& c : cases) {
    const DialogControl controls[] = {c.control, {kClose, ControlKind::kCaptionButton, "X", 0, 0, 8, 8}};
    const DialogTemplate dialog{"Room", 120, 60, 0, "Ms Sans Serif", 8, controls};
    CVyxWindow window(&dialog, nullptr);
    window.show();
    const DialogUnits units = DialogUnitsOf(DialogFont(dialog));
    EXPECT_EQ(window.width() > units.X(dialog.cx), c.wider) << c.name;
    EXPECT_EQ(window.height() > units.Y(dialog.cy) + kCaptionHeight + 4, c.taller) << c.name;
    if (c.control.x > 0) {
      EXPECT_TRUE(LayoutFaults(&window).empty()) << c.name;
    }
    window.hide();
  }
}

}  // namespace

namespace {

enum { kFaultGroup = 300, kFaultLabel, kFaultLine, kFaultButton, kFaultClose };

std::vector<std::string> FaultsOf(const DialogTemplate& dialog) {
  CVyxWindow window(&dialog, nullptr);
  window.show();
  std::vector<std::string> faults = LayoutFaults(&window);
  window.hide();
  return faults;
}

bool Mentions(const std::vector<std::string>& faults, const std::string& what) {
  return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(what) != std::string::npos; });
}

// The check sees what a user sees broken: a label painted over a group's bottom line, a separator run
// into a button.
TEST_F(WindowFixture, TheLayoutCheckSeesCoveredGroupLinesAndSeparatorsThroughControls) {
  const DialogControl covered[] = {
      {kFaultGroup, ControlKind::kGroupBox, "Colors", 24, 10, 120, 40},
      {kFaultLabel, ControlKind::kText, "Infinity Color", 30, 38, 60, 12, kStyleLeft},
      {kFaultClose, ControlKind::kCaptionButton, "X", 0, 0, 8, 8},
  };
  const std::vector<std::string> groupFaults = FaultsOf({"Group", 160, 70, 0, "Ms Sans Serif", 8, covered});
  EXPECT_TRUE(Mentions(groupFaults, "covers the frame of group " + std::to_string(kFaultGroup))) << groupFaults.size();

  const DialogControl crossed[] = {
      {kFaultLine, ControlKind::kLine, "", 30, 20, 110, 1},
      {kFaultButton, ControlKind::kButton, "Save", 110, 14, 28, 14},
      {kFaultClose, ControlKind::kCaptionButton, "X", 0, 0, 8, 8},
  };
  const std::vector<std::string> lineFaults = FaultsOf({"Line", 160, 50, 0, "Ms Sans Serif", 8, crossed});
  EXPECT_TRUE(Mentions(lineFaults, "line " + std::to_string(kFaultLine) + " ")) << lineFaults.size();

  // Caption buttons keep the bar's two pixels apart; one moved up against the other is a fault.
  {
    const DialogControl buttons[] = {
        {kFaultButton, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
        {kFaultClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
    };
    const DialogTemplate dialog{"Caption", 160, 50, 0, "Ms Sans Serif", 8, buttons};
    CVyxWindow window(&dialog, nullptr);
    window.show();
    EXPECT_TRUE(LayoutFaults(&window).empty());
    QWidget* help = window.GetDlgItem(kFaultButton);
    QWidget* close = window.GetDlgItem(kFaultClose);
    help->move(close->geometry().right() + 1, help->y());
    EXPECT_TRUE(Mentions(LayoutFaults(&window), "touch"));
    window.hide();
  }

  // Moved clear, neither is a fault.
  DialogControl clear[] = {covered[0], covered[1], crossed[0], crossed[1], covered[2]};
  clear[1].y = 24;
  clear[2].y = 60;
  clear[2].cx = 80;
  clear[3].y = 54;
  const std::vector<std::string> none = FaultsOf({"Clear", 160, 80, 0, "Ms Sans Serif", 8, clear});
  EXPECT_TRUE(none.empty()) << none.front();
}

// Text wider than the room its control gives it, in the font the control draws with, shows cut: a label
// made too long, a check box whose caption runs into its group's frame, a button and a group title.
TEST_F(WindowFixture, TheLayoutCheckSeesTextCutByItsControl) {
  const DialogControl fitting[] = {
      {kFaultGroup, ControlKind::kGroupBox, "Bits", 24, 6, 120, 40},
      {kFaultLabel, ControlKind::kText, "Colors :", 30, 18, 40, 10, kStyleLeft},
      {kFaultLine, ControlKind::kCheckBox, "32 Bits", 30, 30, 100, 10},
      {kFaultButton, ControlKind::kButton, "Save", 100, 50, 40, 14},
      {kFaultClose, ControlKind::kCaptionButton, "X", 0, 0, 8, 8},
  };
  const std::vector<std::string> none = FaultsOf({"Fits", 160, 70, 0, "Ms Sans Serif", 8, fitting});
  EXPECT_TRUE(none.empty()) << none.front();

  DialogControl cut[std::size(fitting)];
  std::copy(std::begin(fitting), std::end(fitting), cut);
  cut[0].text = "Bits of every pixel the picture is written with";
  cut[1].text = "Colors of the picture that is written :";
  cut[2].text = "32 Bits ( Color Map + Alpha Channel )";
  cut[3].text = "Save the picture";
  const std::vector<std::string> faults = FaultsOf({"Cut", 160, 70, 0, "Ms Sans Serif", 8, cut});
  for (int id : {kFaultGroup, kFaultLabel, kFaultLine, kFaultButton})
    EXPECT_TRUE(Mentions(faults, "of control " + std::to_string(id) + " ")) << id;
}

// A window too short for its title turned down the side band grows until the band holds it.
TEST_F(WindowFixture, ASideBandGrowsToHoldItsTitle) {
  const DialogControl controls[] = {
      {kFaultButton, ControlKind::kButton, "OK", 30, 4, 40, 14},
      {kFaultClose, ControlKind::kCaptionButton, "X", 0, 0, 8, 8},
  };
  for (unsigned style : {0u, static_cast<unsigned>(kDialogToolWindow)}) {
    const DialogTemplate dialog{"Brelix Background - Random Generator", 200, 24, style, "Ms Sans Serif", 8, controls};
    CVyxWindow window(&dialog, nullptr);
    window.show();
    // The title shows below the caption band, which covers the side band's top end.
    WinRect caption;
    WinRect side;
    window.CaptionBar()->GetRects(&caption, &side);
    EXPECT_GE(side.bottom - caption.bottom, CaptionTitleWidth(&window) + 2) << style;
    EXPECT_TRUE(LayoutFaults(&window).empty()) << style;
    // A longer title set later, which the caption band still shows whole, grows it again.
    const int before = window.height();
    window.SetTitle("Brelix Background - Random Generator II");
    ASSERT_LE(CaptionTitleWidth(&window), CaptionTitleRoom(&window)) << style;
    EXPECT_GT(window.height(), before) << style;
    window.CaptionBar()->GetRects(&caption, &side);
    EXPECT_GE(side.bottom - caption.bottom, CaptionTitleWidth(&window) + 2) << style;
    window.hide();
  }
}

// A title longer than the caption band can show is cut in both bands: the window keeps its height for
// it. A title the caption band shows whole grows the window no taller than the screen.
TEST_F(WindowFixture, ACutTitleLeavesTheHeightAndNoTitleGrowsAWindowBeyondTheScreen) {
  const DialogControl controls[] = {
      {kFaultButton, ControlKind::kButton, "OK", 30, 4, 40, 14},
      {kFaultClose, ControlKind::kCaptionButton, "X", 0, 0, 8, 8},
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (unsigned style : {0u, static_cast<unsigned>(kDialogToolWindow)}) {
    const DialogTemplate dialog{"Short", 200, 24, style, "Ms Sans Serif", 8, controls};
    CVyxWindow window(&dialog, nullptr);
    window.show();
    const int ordinary = window.height();
    window.SetTitle(QString("A title far longer than the caption band of this window can show ").repeated(4));
    EXPECT_GT(CaptionTitleWidth(&window), CaptionTitleRoom(&window)) << style;
    EXPECT_EQ(window.height(), ordinary) << style;
    EXPECT_TRUE(LayoutFaults(&window).empty()) << style;
    window.hide();
    // As wide as the screen, with a title nearly as wide: the band would need more than the screen.
    const DialogTemplate wide{"Wide", screen.width() * 4 / 6 - 10, 24, style, "Ms Sans Serif", 8, controls};
    CVyxWindow broad(&wide, nullptr);
    broad.show();
    QString title;
    while (CaptionTitleWidth(&broad) < CaptionTitleRoom(&broad) - 40) broad.SetTitle(title += "Title ");
    EXPECT_GT(CaptionTitleWidth(&broad), screen.height()) << style;
    EXPECT_LE(broad.height(), screen.height()) << style;
    broad.hide();
  }
}

}  // namespace
