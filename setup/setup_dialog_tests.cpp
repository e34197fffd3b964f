/*
 * Drives the setup dialog, the progress window, the splash and the process and free-space helpers
 * through real widgets and public calls. For the dialog tests a fixture packs small files of known
 * size into suite.zip; a test then writes the script it wants and builds CSetupDlg last, because
 * the dialog reads the script and checks the archives as it opens. Message boxes arrive as strings
 * in the recording hooks, where the tests count and search them. Two tests run the whole CSetupApp
 * and steer its modal dialog from a timer.
 */
#include "setup/setup_dialog.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/paths.h"
#include "setup/free_space.h"
#include "setup/install_progress_dialog.h"
#include "setup/process_start.h"
#include "setup/setup_app.h"
#include "setup/setup_splash.h"
#include "setup/setup_test_support.h"
#include "vyx/dialog_template.h"
#include "vyx/testdata/qt_application.h"

namespace fs = std::filesystem;
using namespace setuptest;

namespace {

// Googletest builds a new fixture for each test, so setup folder, target folder and recorded boxes
// start fresh. The script is left to the test, which lets one open the dialog without any.
class SetupDialogTest : public ::testing::Test {
 protected:
  // The application object has to exist before the first widget. The file sizes give four distinct
  // texts: 3000, 2048, 1024 and 512 bytes show as 2.9 Kb, 2.0 Kb, 1.0 Kb and 512.0 Bytes.
  void SetUp() override {
    TestApplication();
    platform::InstallUiHooks(&hooks_);
    const fs::path files = setup_.Path() / "files";
    WriteFile(files / "programs/orvexky", std::string(3000, 'x'));
    ::chmod((files / "programs/orvexky").c_str(), 0755);  // the program as a medium holds it
    WriteFile(files / "plugins/a.ovp", std::string(2048, 'p'));
    WriteFile(files / "help/en/index.htm", std::string(1024, 'e'));
    WriteFile(files / "help/fr/index.htm", std::string(512, 'f'));
    Zip(files, "", (setup_.Path() / "suite.zip").string(), "-r programs plugins help");
  }
  // The hooks are a member of the fixture and die with it, so the pointer is withdrawn here, while
  // they still exist.
  void TearDown() override { platform::InstallUiHooks(nullptr); }

  // Must run before the dialog is built. Without help both HELPEN and HELPFR are left out, though
  // suite.zip still holds their files. No script written here has a samples section, so that
  // component stays empty.
  void WriteScript(bool withHelp) {
    std::string script = "[Header]\nProgramName=OrvexKy\nRegisters=OrvexKy\nShortcutMenu=Orvex Ky\nApplication=programs/orvexky\n";
    const char* sections[][2] = {{"PROGRAMS", "programs"}, {"PLUGINS", "plugins"}, {"HELPEN", "help/en"}, {"HELPFR", "help/fr"}};
    for (const auto& [section, folder] : sections) {
      if (!withHelp && std::string(section).starts_with("HELP")) continue;
      script += std::string("[") + section + "]\nArchiveFile_0=suite.zip\nExtract_0=\"" + folder + "/*.*\" R\n";
    }
    WriteFile(setup_.Path() / "orvexky.kst", script);
  }

  // The id must belong to a label: the cast gives null for any other widget, and the result is
  // used unchecked. Button below has the same precondition for buttons.
  std::string Text(const QWidget& dialog, int id) {
    return qobject_cast<QLabel*>(FindControl(&dialog, id))->text().toStdString();
  }
  QAbstractButton* Button(const QWidget& dialog, int id) { return qobject_cast<QAbstractButton*>(FindControl(&dialog, id)); }
  void SetFolder(const QWidget& dialog, const std::string& folder) {
    qobject_cast<QLineEdit*>(FindControl(&dialog, kFolderEdit))->setText(QString::fromStdString(folder));
  }

  // Declared first, so it is constructed before the hooks and folders and destroyed after them.
  IsolatedUser user_;
  CRecordingHooks hooks_;
  testsupport::TempFolder setup_;
  testsupport::TempFolder target_;
};

TEST_F(SetupDialogTest, ShowsComponentSizesAndEnablesWhatTheModeAllows) {
  WriteScript(true);
  WriteFile(setup_.Path() / "readme.htm", "<p>read me</p>");
  CSetupDlg dialog(nullptr, setup_.Path().string());
  // 3000 + 2048 + 1024 = 6072 bytes, or 5.93 Kb. The 512 bytes of French help are not counted,
  // since one language is installed at a time.
  EXPECT_EQ(Text(dialog, kAllSize), "5.9 Kb");  // programs, plug-ins and English help
  EXPECT_EQ(Text(dialog, kProgramsSize), "2.9 Kb");
  EXPECT_EQ(Text(dialog, kPluginsSize), "2.0 Kb");
  EXPECT_EQ(Text(dialog, kHelpSize), "1.0 Kb");
  EXPECT_EQ(Text(dialog, kSamplesSize), "0 Byte");
  EXPECT_EQ(Text(dialog, kNeededSize), "5.9 Kb");
  EXPECT_TRUE(Button(dialog, kEnglishRadio)->isChecked());
  EXPECT_TRUE(Button(dialog, kReadMeButton)->isEnabled());
  EXPECT_FALSE(Button(dialog, kLisezMoiButton)->isEnabled());
  EXPECT_TRUE(Text(dialog, kFreeSpaceLabel).starts_with("Available space on /"));
  // While everything is to be installed the boxes are locked; the click on the choose radio below
  // unlocks those that have something to install.
  for (const int id : {kProgramsCheck, kPluginsCheck, kHelpCheck, kSamplesCheck}) EXPECT_FALSE(Button(dialog, id)->isEnabled());

  Button(dialog, kChooseRadio)->click();
  EXPECT_TRUE(Button(dialog, kProgramsCheck)->isEnabled());
  EXPECT_TRUE(Button(dialog, kHelpCheck)->isEnabled());
  EXPECT_FALSE(Button(dialog, kSamplesCheck)->isEnabled());  // nothing to install
  // Takes the plug-ins out: 3000 + 1024 = 4024 bytes, 3.9 Kb.
  Button(dialog, kPluginsCheck)->click();
  EXPECT_EQ(Text(dialog, kNeededSize), "3.9 Kb");
  // The language changes the help size shown, the space needed only once another box is clicked.
  Button(dialog, kFrenchRadio)->click();
  EXPECT_EQ(Text(dialog, kHelpSize), "512.0 Bytes");
  EXPECT_EQ(Text(dialog, kNeededSize), "3.9 Kb");
  // With programs and plug-ins both off, only the help is left, and the new sum now picks up the
  // French size of 512 bytes.
  Button(dialog, kProgramsCheck)->click();
  EXPECT_EQ(Text(dialog, kNeededSize), "512.0 Bytes");
  EXPECT_TRUE(hooks_.shown.empty());
}

TEST_F(SetupDialogTest, WithoutHelpSectionsTheLanguagesAndHelpFilesAreOff) {
  // The archive still contains both help folders, so this shows that the sizes and the enabled
  // boxes follow the script's sections and not the archive's contents.
  WriteScript(false);
  CSetupDlg dialog(nullptr, setup_.Path().string());
  Button(dialog, kChooseRadio)->click();
  EXPECT_EQ(Text(dialog, kHelpSize), "0 Byte");
  EXPECT_FALSE(Button(dialog, kHelpCheck)->isEnabled());
  EXPECT_FALSE(Button(dialog, kHelpCheck)->isChecked());
  EXPECT_FALSE(Button(dialog, kEnglishRadio)->isEnabled());
  EXPECT_FALSE(Button(dialog, kFrenchRadio)->isEnabled());
}

TEST_F(SetupDialogTest, AMissingScriptIsReportedAndLeavesEverySizeAtZero) {
  // No script was written. The constructor still completes after its one message box, so the
  // labels can be read.
  CSetupDlg dialog(nullptr, setup_.Path().string());
  EXPECT_EQ(hooks_.shown, (std::vector<std::string>{"Setup Error: Cannot find file \"OrvexKy.kst\"."}));
  EXPECT_EQ(Text(dialog, kAllSize), "0 Byte");
  EXPECT_EQ(Text(dialog, kNeededSize), "0 Byte");
}

TEST_F(SetupDialogTest, EscapeAndTheCloseBoxDoNotEndTheDialog) {
  WriteScript(true);
  CSetupDlg dialog(nullptr, setup_.Path().string());
  dialog.show();
  // Qt's dialog turns Escape into reject() and would hide itself; the class overrides both
  // accept() and reject() with empty bodies, and close() has its own handler.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  QTest::keyClick(&dialog, Qt::Key_Return);
  dialog.close();
  EXPECT_TRUE(dialog.isVisible());
  Button(dialog, kCancelButton)->click();
  EXPECT_FALSE(dialog.isVisible());
  // Cancel must still yield Rejected even though the class's reject() does nothing, so the button
  // cannot rely on that override to end the dialog.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(SetupDialogTest, GoInstallsTheChosenComponentsIntoTheFolder) {
  WriteScript(true);
  CSetupDlg dialog(nullptr, setup_.Path().string());
  const std::string folder = (target_.Path() / "OrvexKy").string();
  SetFolder(dialog, folder);
  // The component boxes ignore clicks until this mode is chosen, so it has to come before the
  // click on the programs box.
  Button(dialog, kChooseRadio)->click();
  Button(dialog, kProgramsCheck)->click();  // off
  Button(dialog, kGoButton)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(fs::exists(folder + "/plugins/a.ovp"));
  EXPECT_TRUE(fs::exists(folder + "/help/en/index.htm"));
  EXPECT_FALSE(fs::exists(folder + "/help/fr"));
  EXPECT_FALSE(fs::exists(folder + "/programs"));
  // "Start Orvex Ky" was left checked, but without the programs there is nothing to start.
  EXPECT_EQ(dialog.ProgramToStart(), "");
  // Starting a path that was not installed reports 0 instead of failing the caller.
  EXPECT_EQ(StartInstalledProgram(folder + "/programs/orvexky"), 0);
}

// An archive the setup cannot use, damaged, in a form it does not read, or holding a name it would not
// write, is told in the dialog as it opens, before GO; GO stays off while a chosen component needs it and
// installs nothing, and comes back on once the component is left out.
TEST_F(SetupDialogTest, AnArchiveTheSetupCannotUseIsToldBeforeGoWhichCannotStartTheInstallation) {
  struct Damage {
    const char* name;
    std::function<void()> damage;
    const char* told;
  };
  const std::string plugins = (setup_.Path() / "plugins.zip").string();
  // Each row gives a way to spoil plugins.zip and a piece of the text the box must hold. Entry
  // names are told with backslashes, so plugins/a.ovp is looked for as plugins\a.ovp. The
  // over-nested name has 8 + 65000 = 65008 bytes, which still fits the 16-bit name length of a zip
  // entry while far exceeding 4095.
  const Damage damages[] = {
      {"missing", [] {}, "plugins.zip: cannot be opened (No such file or directory)"},
      {"not a zip", [&] { WriteFile(plugins, "PK but not a zip file at all"); }, "plugins.zip: not an install archive"},
      {"over-nested name", [&] { WriteFile(plugins, StoredArchive({{"plugins/" + std::string(65000, '/'), ""}})); },
       "the name is longer than 4095 bytes"},
      {"damaged data",
       [&] {
         std::string bytes = StoredArchive({{"plugins/a.ovp", "data"}, {"plugins/b.ovp", ""}});
         // The entry's name does not contain "data", so the first match is its content. Changing
         // one letter keeps the length, and only the checksum recorded in the archive disagrees.
         bytes[bytes.find("data")] = 'D';
         WriteFile(plugins, bytes);
       },
       "plugins.zip: plugins\\a.ovp: CRC-32 mismatch"},
      {"a name going up",
       [&] { WriteFile(plugins, StoredArchive({{"plugins/../../escape.ovp", "x"}, {"plugins/b.ovp", ""}})); },
       "plugins.zip: plugins\\..\\..\\escape.ovp: the name goes up a folder"},
      {"an absolute name", [&] { WriteFile(plugins, StoredArchive({{"/tmp/escape.ovp", "x"}, {"plugins/b.ovp", ""}})); },
       "plugins.zip: \\tmp\\escape.ovp: the name is absolute"},
      {"a 300-byte name",
       [&] { WriteFile(plugins, StoredArchive({{"plugins/" + std::string(300, 'n'), "x"}, {"plugins/b.ovp", ""}})); },
       "(300 bytes) is longer than the 255 bytes a file name may have"},
      {"a ZIP64 archive",
       [&] {
         WriteFile(setup_.Path() / "stream.txt", "streamed");
         // Zip reads the entry from standard input and cannot know its size beforehand, which
         // makes it write ZIP64 fields. A failed ASSERT here leaves just this lambda, not the
         // test.
         ASSERT_EQ(testsupport::RunTool("cd " + testsupport::ShellQuote(setup_.Path().string()) +
                                        " && zip -q plugins.zip - < stream.txt"),
                   0);
       },
       "plugins.zip: the archive is a ZIP64 archive"},
      {"a split archive", [&] { Zip(setup_.Path() / "files", "-s 64k", plugins, "plugins/a.ovp"); },
       "plugins.zip: the archive is a split archive"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Clears the previous row's archive. The "missing" row depends on it, and the zip tool would
    // otherwise work on an existing file.
    fs::remove(plugins);
    damage.damage();
    WriteFile(setup_.Path() / "orvexky.kst",
              "[Header]\nProgramName=OrvexKy\nApplication=programs/orvexky\n\n[PROGRAMS]\nArchiveFile_0=suite.zip\n"
              "Extract_0=\"programs/*.*\" R\n\n[PLUGINS]\nArchiveFile_0=plugins.zip\nExtract_0=\"plugins/*.*\" R\n");
    // The hooks outlive the loop's passes, so the counts of 1 and 2 boxes below hold only from an
    // empty list.
    hooks_.shown.clear();
    CSetupDlg dialog(nullptr, setup_.Path().string());
    ASSERT_EQ(hooks_.shown.size(), 1u);
    EXPECT_NE(hooks_.shown[0].find("The setup cannot use all of the install medium"), std::string::npos) << hooks_.shown[0];
    EXPECT_NE(hooks_.shown[0].find(damage.told), std::string::npos) << hooks_.shown[0].substr(0, 400);
    // Bounds the whole box, so the 65008-byte name cannot be printed in full.
    EXPECT_LT(hooks_.shown[0].size(), 600u);
    EXPECT_FALSE(Button(dialog, kGoButton)->isEnabled());
    // A folder per row, so that files installed by an earlier pass cannot upset the check that
    // nothing was written.
    const std::string folder = (target_.Path() / damage.name).string();
    SetFolder(dialog, folder);
    // Called directly because click() on a disabled button has no effect. Install() must refuse by
    // itself: it adds a second box and does not even create the folder.
    dialog.Install();  // what GO would do, were it enabled
    EXPECT_EQ(hooks_.shown.size(), 2u);
    EXPECT_FALSE(fs::exists(folder));
    // Left out, the damaged component no longer stops the rest.
    Button(dialog, kChooseRadio)->click();
    // Switching the mode leaves the plug-ins checked, so the refusal still applies until their box
    // is clicked off.
    EXPECT_FALSE(Button(dialog, kGoButton)->isEnabled());
    Button(dialog, kPluginsCheck)->click();
    EXPECT_TRUE(Button(dialog, kGoButton)->isEnabled());
    Button(dialog, kGoButton)->click();
    // Still the two earlier boxes: the installation without the plug-ins had nothing to report.
    EXPECT_EQ(hooks_.shown.size(), 2u);
    EXPECT_EQ(ReadFile(folder + "/programs/orvexky"), std::string(3000, 'x'));
  }
}

// An entry whose file name is longer than the file system takes is refused as the dialog opens; the box
// shows its name cut, in the reason as in the entry's own name, so that no line runs past the box's edge.
TEST_F(SetupDialogTest, ARefusedLongNameIsCutInTheBox) {
  // The entry's name is "programs/" plus 300 letters, 9 + 300 = 309 bytes, while the file name
  // alone is 300. The box gives both lengths.
  WriteFile(setup_.Path() / "programs.zip", StoredArchive({{"programs/" + std::string(300, 'n'), "x"}}));
  WriteFile(setup_.Path() / "orvexky.kst",
            "[Header]\nProgramName=OrvexKy\nApplication=programs/orvexky\n\n[PROGRAMS]\nArchiveFile_0=programs.zip\n"
            "Extract_0=\"programs/*.*\" R\n");
  CSetupDlg dialog(nullptr, setup_.Path().string());
  ASSERT_EQ(hooks_.shown.size(), 1u);
  const std::string& box = hooks_.shown[0];
  EXPECT_NE(box.find("(309 bytes)"), std::string::npos) << box;  // the entry's name
  EXPECT_NE(box.find("(300 bytes)"), std::string::npos) << box;  // the file name in the reason
  EXPECT_NE(box.find("is longer than the 255 bytes a file name may have"), std::string::npos) << box;
  // No run of 61 letters may appear, so at most 60 of the 300 are shown in a row, in either place.
  EXPECT_EQ(box.find(std::string(61, 'n')), std::string::npos) << box;
  EXPECT_FALSE(Button(dialog, kGoButton)->isEnabled());
}

// Each refused entry is a line of the lists the dialog makes once as it opens: ten times the refused entries
// take about ten times as long to open the dialog and click a component on and off, not a hundred. Each
// size is timed in the thread's own CPU time at its best of three, so a loaded machine slows it little.
TEST_F(SetupDialogTest, RefusedEntriesAreListedInTimeInProportionToTheirNumber) {
  WriteFile(setup_.Path() / "orvexky.kst",
            "[Header]\nProgramName=OrvexKy\n\n[PROGRAMS]\nArchiveFile_0=programs.zip\nExtract_0=\"programs/*.*\" R\n");
  // Builds an archive with the given number of refused entries and returns the shortest of three
  // timings, in seconds.
  const auto bestTime = [&](int count) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < count; ++i) files.emplace_back("programs/file" + std::to_string(i), "x");
    WriteFile(setup_.Path() / "programs.zip", StoredArchive(files, 1));  // every entry's CRC-32 is wrong
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      hooks_.shown.clear();
      // The clock starts before the constructor and is read after the inner block, so opening,
      // clicking and destroying the dialog all count.
      const double start = ThreadCpuSeconds();
      {
        CSetupDlg dialog(nullptr, setup_.Path().string());
        Button(dialog, kChooseRadio)->click();
        // An even number of clicks leaves the component checked again, so GO must be off at the
        // end.
        for (int click = 0; click < 4; ++click) Button(dialog, kProgramsCheck)->click();
        EXPECT_FALSE(Button(dialog, kGoButton)->isEnabled());
      }
      best = std::min(best, ThreadCpuSeconds() - start);
      EXPECT_EQ(hooks_.shown.size(), 1u);
      // The box lists ten entries and sums up the others: with 5,000 refused it ends in "... and
      // 4990 more."
      EXPECT_NE(hooks_.shown.at(0).find("... and " + std::to_string(count - 10) + " more."), std::string::npos);
    }
    return best;
  };
  const double small = bestTime(5000);
  const double large = bestTime(50000);
  // Ten times the entries should cost about 10 times as much, and quadratic work about 100 times;
  // 30 lies between them with room for noise.
  EXPECT_LT(large / small, 30.0) << small << " s for 5,000 refused entries, " << large << " s for 50,000";
}

TEST(InstallProgressDialog, ShowsTheBarAndShortenedTexts) {
  TestApplication();
  CInstallProgressDlg dialog;
  EXPECT_FALSE(FindControl(&dialog, kProgressAnimation)->isVisible());
  EXPECT_EQ(ShowInstallProgress(0, 40, 0, "", "", "", ""), 1);
  // The second argument becomes the bar's maximum and the third its value, as the checks on 40 and
  // 12 show.
  EXPECT_EQ(ShowInstallProgress(1, 40, 12, "Unpacking", "programs/orvexky", "To",
                                "/home/someone/Applications/Brelix/OrvexKy/programs/orvexky"),
            1);
  auto* bar = qobject_cast<QProgressBar*>(FindControl(&dialog, kProgressBar));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), 40);
  EXPECT_EQ(bar->value(), 12);
  auto text = [&](int id) { return qobject_cast<QLabel*>(FindControl(&dialog, id))->text().toStdString(); };
  // The last folder and the file name are kept, and each of the five folders before them shrinks
  // to "...".
  EXPECT_EQ(text(kDestinationText), "/.../.../.../.../.../programs/orvexky");
  EXPECT_EQ(text(kOperationText), "Unpacking");
}

TEST(SetupSplash, RevealsEvenRowsDownThenOddRowsUpOverAFixedPointGradient) {
  // Rows count from 0. With 5 rows the way back up starts at 3, with 6 at 5, so each row appears
  // exactly once for odd and even heights.
  EXPECT_EQ(RevealOrder(5), (std::vector<int>{0, 2, 4, 3, 1}));
  EXPECT_EQ(RevealOrder(6), (std::vector<int>{0, 2, 4, 5, 3, 1}));
  const QImage gradient = MakeVerticalGradient(QSize(2, 4), QColor(255, 128, 0), Qt::black);
  // Each row drops by a quarter of the range, and fractions are cut off: 255, 191.25, 127.5 and
  // 63.75 give these reds. The end colour itself is not reached in the last row.
  const int reds[] = {255, 191, 127, 63};
  const int greens[] = {128, 96, 64, 32};
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(qRed(gradient.pixel(1, y)), reds[y]);
    EXPECT_EQ(qGreen(gradient.pixel(1, y)), greens[y]);
  }
}

TEST(SetupSplash, TheWipeEndsAndReportsIt) {
  TestApplication();
  CSetupSplash splash;
  splash.Open();
  EXPECT_TRUE(splash.isVisible());
  // The wipe advances through the event loop, so the test has to keep that loop running; qWaitFor
  // does so for up to five seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.Busy(); }, 5000));
  bool closed = false;
  // The callback writes to a local variable, which is why the test waits for it before going out
  // of scope.
  splash.Close([&] { closed = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
  EXPECT_FALSE(splash.isVisible());
}

// The whole program run: GO installs, the wipe runs, and the installed program is started.
TEST_F(SetupDialogTest, TheSetupRunStartsTheInstalledProgramAfterGo) {
  const fs::path files = setup_.Path() / "files";
  const fs::path marker = target_.Path() / "started";
  // The program becomes a shell script that creates the marker file, so the marker proves that it
  // really ran.
  WriteFile(files / "programs/orvexky", "#!/bin/sh\ntouch " + testsupport::ShellQuote(marker.string()) + "\n");
  ::chmod((files / "programs/orvexky").c_str(), 0755);
  // Zip would update an existing archive and keep the old plug-in and help entries; removing it
  // first leaves the programs alone.
  fs::remove(setup_.Path() / "suite.zip");
  Zip(files, "", (setup_.Path() / "suite.zip").string(), "-r programs");
  WriteScript(false);
  const std::string folder = (target_.Path() / "OrvexKy").string();
  // Set before Run, which does not return until the modal dialog has ended. The timer fires inside
  // that dialog's event loop and finds it as the active modal widget.
  QTimer::singleShot(300, [&] {
    auto* dialog = dynamic_cast<CSetupDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    SetFolder(*dialog, folder);
    Button(*dialog, kGoButton)->click();
  });
  EXPECT_EQ(CSetupApp().Run(setup_.Path().string()), 0);
  // The started program runs on its own, so the marker may appear only after Run has returned.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(marker); }, 5000));
}

TEST_F(SetupDialogTest, CancellingTheSetupRunStartsNothing) {
  WriteScript(false);
  QTimer::singleShot(300, [&] {
    auto* dialog = dynamic_cast<CSetupDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    Button(*dialog, kCancelButton)->click();
  });
  EXPECT_EQ(CSetupApp().Run(setup_.Path().string()), 0);
  // The folder edit was not touched, so an installation would have gone to the default folder
  // under the home folder.
  EXPECT_FALSE(fs::exists(platform::HomeFolder() + "/.local/opt/Brelix/OrvexKy/programs"));
}

}  // namespace

namespace {

TEST(SetupHelpers, StartProcessWaitsForTheProgramToEndWhenAsked) {
  TestApplication();
  testsupport::TempFolder folder;
  const std::string marker = folder.File("done");
  // The shell takes the first argument after the command text as $0, so the marker's path needs no
  // quoting. The 0.3 s sleep would expose a call that returned early.
  EXPECT_EQ(StartProcess(false, "/bin/sh", {"-c", "sleep 0.3; touch \"$0\"", marker}, folder.Path().string()), 1);
  EXPECT_TRUE(fs::exists(marker));  // the run was waited for
  EXPECT_EQ(StartProcess(false, folder.File("no such program"), {}, folder.Path().string()), 0);
  // A program that cannot be started gives 0 with either value of the first argument.
  EXPECT_EQ(StartProcess(true, folder.File("no such program"), {}, folder.Path().string()), 0);
}

TEST(SetupHelpers, FreeSpaceIsThatOfTheNearestExistingFolder) {
  testsupport::TempFolder folder;
  // Three levels that do not exist: the lookup has to climb to the temporary folder to find a
  // volume to measure.
  const std::string missing = folder.File("not/yet/made");
  EXPECT_GT(GetFreeSpaceKB(missing), 0);
  EXPECT_EQ(VolumeOf(missing), VolumeOf(folder.Path().string()));
  EXPECT_FALSE(VolumeOf(missing).empty());
}

}  // namespace
