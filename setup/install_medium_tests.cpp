// The install medium made from the build's own product folder, installed, started and uninstalled.
#include <sys/stat.h>

#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/registry_store.h"
#include "setup/setup_dialog.h"
#include "setup/setup_test_support.h"
#include "setup/user_session_test_support.h"
#include "setup/zip_damage_test_support.h"
#include "testsupport/own_x_server.h"
#include "vyx/dialog_template.h"
#include "vyx/testdata/qt_application.h"

namespace fs = std::filesystem;
using namespace setuptest;

namespace install_medium_tests {

// Relative paths of the regular files under a folder with their executable bit.
std::map<std::string, bool> FilesUnder(const fs::path& root) {
  std::map<std::string, bool> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    struct stat info {};
    ::stat(entry.path().c_str(), &info);
    files[fs::relative(entry.path(), root).string()] = (info.st_mode & 0100) != 0;
  }
  return files;
}

bool IsElf(const fs::path& file) { return ReadFile(file).substr(0, 4) == "\x7F" "ELF"; }

bool HoldsDebugInformation(const fs::path& file) {
  return testsupport::ToolOutput("readelf -S --wide " + testsupport::ShellQuote(file.string())).find(" .debug_info ") !=
         std::string::npos;
}

// The medium the script makes of the build's own product folder, made once for the tests of this file, with
// the debug information it keeps aside.
class InstallMediumTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = new testsupport::TempFolder;
    const std::string command = std::string(ORVEX_SOURCE_DIR) + "/scripts/make-install-medium.sh " +
                                testsupport::ShellQuote(Product().string()) + " " + testsupport::ShellQuote(Medium().string()) +
                                " " + testsupport::ShellQuote(Debug().string()) + " > /dev/null";
    made_ = testsupport::RunTool(command) == 0;
  }
  static void TearDownTestSuite() {
    delete work_;
    work_ = nullptr;
  }
  void SetUp() override {
    TestApplication();
    ASSERT_TRUE(made_);
  }

  static fs::path Product() { return fs::path(ORVEX_BINARY_DIR) / "product"; }
  static fs::path Medium() { return work_->Path() / "medium"; }
  static fs::path Debug() { return work_->Path() / "debug"; }

  // Installs every component from the medium through the setup dialog's GO.
  static void Install(const std::string& folder) {
    CSetupDlg dialog(nullptr, Medium().string());
    qobject_cast<QLineEdit*>(FindControl(&dialog, kFolderEdit))->setText(QString::fromStdString(folder));
    dialog.Install();
  }

  // Runs an uninstall command in the desktop session of the test's own X server and answers its windows
  // as a user does: Yes to the question, then OK to the closing message. Answers the exit code.
  static int UninstallAsTheUser(const std::vector<std::string>& command, const std::string& workingFolder) {
    static testsupport::OwnXServer server("800x600x24");
    EXPECT_FALSE(server.Display().empty());
    EXPECT_FALSE(command.empty());
    if (server.Display().empty() || command.empty()) return -1;
    QProcess uninstall;
    uninstall.setProcessEnvironment(DesktopEnvironment(server.Display()));
    if (!workingFolder.empty()) uninstall.setWorkingDirectory(QString::fromStdString(workingFolder));
    QStringList arguments;
    for (std::size_t i = 1; i < command.size(); ++i) arguments << QString::fromStdString(command[i]);
    uninstall.start(QString::fromStdString(command[0]), arguments);
    EXPECT_TRUE(uninstall.waitForStarted(10000)) << command[0];
    EXPECT_TRUE(AnswerWindow(server.Display(), uninstall, "Uninstall$", "Return")) << "no question was asked";
    EXPECT_TRUE(AnswerWindow(server.Display(), uninstall, "Uninstall$", "Return")) << "no closing message came";
    if (!uninstall.waitForFinished(30000)) uninstall.kill();
    uninstall.waitForFinished();
    EXPECT_EQ(uninstall.exitStatus(), QProcess::NormalExit) << uninstall.readAllStandardError().toStdString();
    return uninstall.exitStatus() == QProcess::NormalExit ? uninstall.exitCode() : -1;
  }

  static testsupport::TempFolder* work_;
  static bool made_;
};
testsupport::TempFolder* InstallMediumTest::work_ = nullptr;
bool InstallMediumTest::made_ = false;

// Installed under a new user's home, the product is the product folder stripped; its program starts, and
// the menu entry "Uninstall Orvex Ky", started as the desktop starts it, removes it all and leaves nothing of
// the suite in the home folder.
TEST_F(InstallMediumTest, TheProductInstallsStartsAndUninstallsFromItsMenuEntry) {
  FreshHome home;
  testsupport::TempFolder work;
  const fs::path product = Product();
  const fs::path debug = Debug();
  ASSERT_EQ(testsupport::RunTool("readelf --version > /dev/null"), 0);  // fails loudly when missing
  EXPECT_TRUE(fs::exists(Medium() / "ovxsetup"));
  EXPECT_FALSE(HoldsDebugInformation(Medium() / "ovxsetup"));
  WriteFile(home.Path() / "Pictures/mine.png", "the user's own");

  const std::string folder = (home.Path() / "Orvex Ky").string();
  CSetupDlg dialog(nullptr, Medium().string());
  qobject_cast<QLineEdit*>(FindControl(&dialog, kFolderEdit))->setText(QString::fromStdString(folder));
  dialog.Install();

  // The installed tree is the product folder without the setup program and its uninstaller.
  std::map<std::string, bool> expected;
  for (const char* part : {"programs", "plugins", "help", "samples"})
    for (const auto& [name, executable] : FilesUnder(product / part)) expected[std::string(part) + "/" + name] = executable;
  expected.erase("programs/ovxsetup");
  expected.erase("programs/ovxuninstall");
  EXPECT_EQ(FilesUnder(folder), expected);
  // Programs and add-ons come stripped, their debug information kept aside; every other file as it is.
  for (const auto& [name, executable] : expected) {
    if (!IsElf(product / name)) {
      EXPECT_EQ(ReadFile(fs::path(folder) / name), ReadFile(product / name)) << name;
      continue;
    }
    EXPECT_FALSE(HoldsDebugInformation(fs::path(folder) / name)) << name;
    EXPECT_LE(fs::file_size(fs::path(folder) / name), fs::file_size(product / name)) << name;
    EXPECT_EQ(HoldsDebugInformation(debug / (name + ".debug")), HoldsDebugInformation(product / name)) << name;
  }

  const std::string program = folder + "/programs/orvexky";
  EXPECT_EQ(dialog.ProgramToStart(), program);
  if (fs::exists(product / "programs/orvexky")) {
    // The installed main program starts on its own folder's add-ons and closes as soon as its main frame
    // shows, ending as when the user closes it: what it keeps when it ends stays after the uninstall.
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ORVEXKY_QUIT_WHEN_SHOWN", "1");
    // Its own single-instance lock, so that no other copy running meanwhile takes its start over.
    environment.insert("ORVEXKY_RUNTIME_DIR", QString::fromStdString((work.Path() / "runtime").string()));
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(QString::fromStdString(folder));
    run.start(QString::fromStdString(program), {});
    ASSERT_TRUE(run.waitForStarted(10000));
    const bool ended = run.waitForFinished(60000);
    if (!ended) {
      run.kill();
      run.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the program did not close";
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // It records the product folder it derived from its own path.
    const std::optional<std::string> productFolder =
        platform::RegistryReadValue(platform::RegistryRoot::CurrentUser, "Software\\Brelix\\OrvexKy", "OrvexKyDir");
    ASSERT_TRUE(productFolder.has_value());
    EXPECT_EQ(fs::path(*productFolder).lexically_normal(), fs::path(folder + "/").lexically_normal());
  }

  const std::string menuGroup = home.Path().string() + "/.local/share/applications/Brelix/Orvex Ky";
  EXPECT_EQ(fs::exists(menuGroup + "/Orvex Ky.desktop"), fs::exists(program));
  if (fs::exists(program)) {  // started without files, the program's entry drops its %F
    EXPECT_EQ(ReadDesktopCommand(menuGroup + "/Orvex Ky.desktop").arguments, std::vector<std::string>{program});
  }
  const std::string menuEntry = menuGroup + "/Uninstall Orvex Ky.desktop";
  ASSERT_TRUE(fs::exists(menuEntry));

  const DesktopCommand command = ReadDesktopCommand(menuEntry);
  ASSERT_EQ(command.arguments.size(), 2u) << ReadFile(menuEntry);
  EXPECT_EQ(fs::path(command.arguments[0]).filename(), fs::path("ovxuninstall"));
  EXPECT_EQ(UninstallAsTheUser(command.arguments, command.workingFolder), 0);
  // What stays is the user's own and what the program registered for itself when it ran and kept when it
  // closed, which the uninstall log does not list (the README names it all): its file types in the settings
  // store and the desktop's entries for them, and its keys beside its own under Software\Brelix.
  const std::vector<std::string> programsOwn = {".config", ".local/share/applications/orvexky-", ".local/share/mime"};
  for (const std::string& left : home.Everything()) {
    const bool expected = left.starts_with("Pictures") || left == ".local" || left == ".local/share" ||
                          left == ".local/share/applications" || left == ".local/share/applications/mimeinfo.cache" ||
                          std::any_of(programsOwn.begin(), programsOwn.end(),
                                      [&left](const std::string& own) { return left.starts_with(own); });
    EXPECT_TRUE(expected) << left;
  }
  EXPECT_EQ(ReadFile(home.Path() / "Pictures/mine.png"), "the user's own");
  EXPECT_EQ(platform::RegistrySubKeys(platform::RegistryRoot::CurrentUser, ""), std::vector<std::string>{"Software"});
  EXPECT_EQ(platform::RegistrySubKeys(platform::RegistryRoot::CurrentUser, "Software"), std::vector<std::string>{"Brelix"});
  EXPECT_EQ(platform::RegistrySubKeys(platform::RegistryRoot::CurrentUser, "Software\\Brelix"),
            (std::vector<std::string>{"atom", "Grelt", "Postern", "RipploX", "Vyxon"}));
  EXPECT_EQ(platform::RegistrySubKeys(platform::RegistryRoot::CurrentUser, "Software\\Brelix\\Postern"),
            std::vector<std::string>{"Adobe PhotoShop"});
  EXPECT_EQ(platform::RegistrySubKeys(platform::RegistryRoot::CurrentUser, "Software\\Brelix\\Vyxon"),
            std::vector<std::string>{"ToolTip"});
  EXPECT_EQ(platform::RegistrySubKeys(platform::RegistryRoot::ClassesRoot, ""),
            (std::vector<std::string>{".ovc", ".ovs", "Orvex.Ky.Composition", "Orvex.Ky.Sprite"}));
  EXPECT_FALSE(platform::RegistryKeyExists(platform::RegistryRoot::LocalMachine, "SOFTWARE"));
}

// The uninstall command the setup stores with the uninstall entry, started as its command line reads,
// removes the installation too; files the user put into the installed folders stay where they are.
TEST_F(InstallMediumTest, TheStoredUninstallCommandRemovesTheInstallationAndKeepsTheUsersFiles) {
  FreshHome home;
  const std::string folder = (home.Path() / "Apps/OrvexKy").string();
  Install(folder);
  ASSERT_TRUE(fs::exists(folder + "/programs"));
  WriteFile(folder + "/plugins/my-filter.rpf", "the user's own");

  const auto stored = platform::RegistryReadValue(
      platform::RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OrvexKy", "UninstallString");
  ASSERT_TRUE(stored.has_value());
  std::vector<std::string> command;
  for (const QString& argument : QProcess::splitCommand(QString::fromStdString(*stored))) command.push_back(argument.toStdString());
  ASSERT_EQ(command.size(), 2u) << *stored;
  EXPECT_EQ(fs::path(command[0]).filename(), fs::path("ovxuninstall"));
  EXPECT_EQ(UninstallAsTheUser(command, ""), 0);
  // Nothing of the suite stays: not its menu entries, its uninstall folder, nor its settings store; the
  // desktop's configuration folder made for the store is the user's, as for any program with settings.
  EXPECT_EQ(home.Everything(), (std::vector<std::string>{".config", "Apps", "Apps/OrvexKy", "Apps/OrvexKy/plugins",
                                                         "Apps/OrvexKy/plugins/my-filter.rpf"}));
}

// The medium with its programs archive damaged at each place where the archive's directory and its entries
// must agree: the setup dialog names the archive as it opens, GO stays off, and nothing is installed.
TEST_F(InstallMediumTest, ADamagedProgramsArchiveIsNamedWhenTheDialogOpensAndNothingIsInstalled) {
  CRecordingHooks hooks;
  platform::InstallUiHooks(&hooks);
  const std::string programs = ReadFile(Medium() / "programs.zip");
  for (const ZipDamage& damage : ZipDamages()) {
    SCOPED_TRACE(damage.what);
    FreshHome home;
    // A medium of links to the build's own, but for the damaged archive.
    testsupport::TempFolder work;
    const fs::path medium = work.Path() / "medium";
    fs::create_directories(medium);
    for (const auto& file : fs::directory_iterator(Medium()))
      if (file.path().filename() != "programs.zip") fs::create_symlink(file.path(), medium / file.path().filename());
    ZipBytes zip(programs);
    damage.apply(zip);
    WriteFile(medium / "programs.zip", zip.Bytes());

    hooks.shown.clear();
    CSetupDlg dialog(nullptr, medium.string());
    ASSERT_EQ(hooks.shown.size(), 1u);
    EXPECT_NE(hooks.shown[0].find("The setup cannot use all of the install medium"), std::string::npos) << hooks.shown[0];
    EXPECT_NE(hooks.shown[0].find((medium / "programs.zip").string() + ": "), std::string::npos) << hooks.shown[0];
    EXPECT_NE(hooks.shown[0].find(damage.told), std::string::npos) << hooks.shown[0];
    EXPECT_FALSE(FindControl(&dialog, kGoButton)->isEnabled());
    const std::string folder = (home.Path() / "Orvex Ky").string();
    qobject_cast<QLineEdit*>(FindControl(&dialog, kFolderEdit))->setText(QString::fromStdString(folder));
    dialog.Install();  // what GO would do, were it enabled
    EXPECT_EQ(hooks.shown.size(), 2u);
    EXPECT_EQ(dialog.ProgramToStart(), "");
    EXPECT_EQ(home.Everything(), std::vector<std::string>{});
  }
  platform::InstallUiHooks(nullptr);
}

}  // namespace install_medium_tests
