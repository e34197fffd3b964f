/*
 * Checks the About box, its credits and the splash window, from the raw facts up to the finished
 * widgets. The facts are tested with fixed cpuinfo texts and against the running machine, the
 * dialog through its control ids. Credits are moved by calling Tick directly, so no test has to
 * wait for the timer. The tests that build widgets call TestApplication first, since Qt widgets
 * need an application object. Two of them can also save a picture of the window for viewing by
 * eye.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <unistd.h>

#include "app/shell/about_dialog.h"
#include "app/shell/credits_ctrl.h"
#include "app/shell/program_resources.h"
#include "app/shell/splash_window.h"
#include "app/shell/system_info.h"
#include "picture/picture.h"
#include "testsupport/temp_folder.h"
#include "vyx/control_room.h"
#include "vyx/picture_bitmap.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/theme_client.h"
#include "vyx/window_text.h"

namespace {

// Writes nothing unless ORVEX_SAVE_LOOKS names a folder. A failed save is not reported, so the
// folder must exist beforehand.
void SaveLook(QWidget& widget, const char* name) {
  const QByteArray saveTo = qgetenv("ORVEX_SAVE_LOOKS");
  if (!saveTo.isEmpty()) widget.grab().save(QString::fromLocal8Bit(saveTo) + "/" + name);
}

TEST(SystemFacts, ReadFromTheProcFiles) {
  // The name comes from the "model name" line, although a "processor" line holding just an index
  // stands before it.
  EXPECT_EQ(ProcessorNameFromCpuInfo("processor\t: 0\nvendor_id\t: X\nmodel name\t: Example CPU @ 2.0GHz\n"),
            "Example CPU @ 2.0GHz");
  // Without a "model name" line, the "Processor" line supplies the name; with neither, the result
  // is empty.
  EXPECT_EQ(ProcessorNameFromCpuInfo("Processor\t: ARMv7 rev 4\n"), "ARMv7 rev 4");
  EXPECT_EQ(ProcessorNameFromCpuInfo("flags\t: fpu\n"), "");

  // These values depend on the machine running the test, so they are compared with sysconf or
  // merely checked for being present.
  const SystemFacts facts = ReadSystemFacts();
  EXPECT_EQ(facts.platform, "Linux");
  EXPECT_EQ(facts.processors, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
  EXPECT_GT(facts.physicalMemory, 0u);
  EXPECT_FALSE(facts.processor.empty());
  SystemFacts two;
  two.processors = 2;
  // 1536 / 1024 = 1.5, which shows that the units step by 1024 and keep a decimal.
  two.physicalMemory = 1536;
  EXPECT_EQ(FormatAboutTexts(two).processors, "2");
  EXPECT_EQ(FormatAboutTexts(two).physicalMemory, "1.5 Kb");
}

TEST(AboutBox, ShowsTheMachinesFactsBesideTheCredits) {
  TestApplication();
  testsupport::TempSettingsStore store;  // the theme's path is a setting: never the user's
  // Loaded before the dialog exists, because its initialisation asks the theme for the Help
  // button's picture.
  ASSERT_EQ(Theme().Load(ORVEX_BINARY_DIR "/product/programs/ovxtheme.xtm"), 1);
  CAboutDlg about;
  about.show();
  EXPECT_EQ(about.windowTitle(), "About Orvex Ky");
  EXPECT_EQ(WindowText(about.GetDlgItem(CAboutDlg::kPlatformValue)), "Linux");
  EXPECT_EQ(WindowText(about.GetDlgItem(CAboutDlg::kProcessorCountValue)),
            QString::number(sysconf(_SC_NPROCESSORS_ONLN)));
  EXPECT_EQ(WindowText(about.GetDlgItem(CAboutDlg::kReleaseValue)), kReleaseText);
  EXPECT_TRUE(about.GetDlgItem(CAboutDlg::kHelpButton)->isEnabled());
  // Each value stands on its label's line: the two are centred on one height.
  const std::pair<int, int> rows[] = {{1178, CAboutDlg::kReleaseValue},       {1182, CAboutDlg::kPlatformValue},
                                      {1171, CAboutDlg::kVersionValue},       {1176, CAboutDlg::kProcessorValue},
                                      {1177, CAboutDlg::kProcessorCountValue}, {1174, CAboutDlg::kPhysicalMemoryValue},
                                      {1175, CAboutDlg::kFreeMemoryValue},    {1180, CAboutDlg::kPagingFileValue},
                                      {1181, CAboutDlg::kFreePagingFileValue}};
  // ADD_FAILURE doesn't end the test, so one run lists all the faults found.
  for (const std::string& fault : LayoutFaults(&about)) ADD_FAILURE() << fault;
  for (auto [label, value] : rows)
    EXPECT_EQ(about.GetDlgItem(label)->geometry().center().y(), about.GetDlgItem(value)->geometry().center().y())
        << label;
  CCreditsCtrl* credits = about.Credits();
  ASSERT_NE(credits, nullptr);
  // Start put the origin at the control's height and each tick takes one pixel off, hence height -
  // 120 below. The sum holds only if no timer tick comes in between and the lines have not wrapped
  // yet.
  for (int tick = 0; tick < 120; ++tick) credits->Tick();
  SaveLook(about, "about.png");
  EXPECT_EQ(credits->Origin().y(), credits->height() - 120);
  about.GetDlgItem(CAboutDlg::kCloseButton)->setProperty("down", false);
  // The click has to reach OnCommand, whose EndDialog(1) supplies the result checked next.
  QTest::mouseClick(about.GetDlgItem(CAboutDlg::kCloseButton), Qt::LeftButton);
  EXPECT_EQ(about.result(), 1);
}

TEST(Credits, StartAgainFromTheBottomOnceEveryLineHasLeft) {
  TestApplication();
  CCreditsCtrl credits;
  // The size must be set before Start, which derives the origin and the sway table from it: 60
  // pixels give a start at y = 60 and 120 table entries.
  credits.resize(100, 60);
  credits.AddLine("one", Qt::AlignHCenter, "Arial", 14, true, false, false);
  // A null face leaves the line without a font of its own, so it is drawn in the widget's font.
  credits.AddLine("two", Qt::AlignHCenter, nullptr, 14, false, false, false);
  credits.Start(0, -1, 0);
  EXPECT_EQ(credits.Origin(), QPoint(0, 60));
  int ticks = 0;
  // The first tick moves the origin to 59, so meeting 60 again means it has wrapped. The limit of
  // 1000 ends the loop if that never happens.
  while (credits.Origin().y() <= 60 && ticks < 1000) {
    credits.Tick();
    ++ticks;
    if (credits.Origin().y() == 60) break;
  }
  // Sixty pixels of the client and the two lines' height went by before the restart.
  EXPECT_GT(ticks, 60);
  EXPECT_LT(ticks, 200);
  EXPECT_EQ(credits.Origin(), QPoint(0, 60));
  // The sway table covers two entries per pixel of height; beyond it nothing shifts.
  EXPECT_DOUBLE_EQ(credits.SwayAt(-30), 30.0);
  EXPECT_DOUBLE_EQ(credits.SwayAt(-31), 0.0);
  EXPECT_DOUBLE_EQ(credits.SwayAt(200), 0.0);
}

TEST(Splash, TransparentBorderShowsTheScreenBehind) {
  std::unique_ptr<CPicture> splash = LoadProgramTga(kSplashResource);
  ASSERT_TRUE(splash);
  ASSERT_NE(splash->GetAlphaPlane(), nullptr);
  // The corner must be fully transparent, or the comparison with the screen colour below would
  // prove nothing.
  EXPECT_EQ(splash->GetAlpha(0, 0), 0);
  CPicture screen;
  // The screen is larger than the splash, so the width check shows that the result takes the
  // splash's size. One even colour makes it irrelevant which part of the screen lies behind.
  ASSERT_EQ(screen.Create(splash->GetWidth() + 100, splash->GetHeight() + 60), 1);
  const uint8_t teal[3] = {150, 140, 18};
  for (int y = 0; y < screen.GetHeight(); ++y)
    for (int x = 0; x < screen.GetWidth(); ++x) screen.SetPixel(x, y, teal);
  std::unique_ptr<CPicture> composed = ComposeSplash(*splash, screen);
  ASSERT_TRUE(composed);
  ASSERT_EQ(composed->GetWidth(), splash->GetWidth());
  uint8_t corner[3];
  composed->GetPixel(0, 0, corner);
  // Copied into vectors because comparing the arrays themselves would compare their addresses.
  EXPECT_EQ(std::vector<uint8_t>(corner, corner + 3), std::vector<uint8_t>(teal, teal + 3));
  uint8_t middle[3], own[3];
  // The centre must come out in the splash's own colour, so the screen may not show through there.
  composed->GetPixel(splash->GetWidth() / 2, splash->GetHeight() / 2, middle);
  splash->GetPixel(splash->GetWidth() / 2, splash->GetHeight() / 2, own);
  EXPECT_EQ(std::vector<uint8_t>(middle, middle + 3), std::vector<uint8_t>(own, own + 3));

  TestApplication();
  CSplashWnd window;
  ASSERT_TRUE(window.Create(splash.get()));
  EXPECT_EQ(window.size(), QSize(splash->GetWidth(), splash->GetHeight()));
  SaveLook(window, "splash.png");
}

}  // namespace
