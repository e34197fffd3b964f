// The install medium made from the build's own product folder, installed, started and uninstalled.
#include <sys/stat.h>

#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/registry_store.h"
#include "setup/setup_dialog.h"
#include "setup/setup_test_support.h"
#include "vyx/dialog_template.h"
#include "vyx/testdata/qt_application.h"

namespace fs = std::filesystem;
using namespace setuptest;

namespace {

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

TEST(InstallMedium, TheProductInstallsFromItsMediumStartsAndUninstalls) {
  TestApplication();
  IsolatedUser user;
  testsupport::TempFolder work;
  const fs::path product = fs::path(ORVEX_BINARY_DIR) / "product";
  const fs::path medium = work.Path() / "medium";
  const fs::path debug = work.Path() / "debug";
  ASSERT_EQ(testsupport::RunTool("readelf --version > /dev/null"), 0);  // fails loudly when missing
  ASSERT_EQ(testsupport::RunTool(std::string(ORVEX_SOURCE_DIR) + "/scripts/make-install-medium.sh " +
                                 testsupport::ShellQuote(product.string()) + " " + testsupport::ShellQuote(medium.string()) +
                                 " " + testsupport::ShellQuote(debug.string()) + " > /dev/null"),
            0);
  EXPECT_TRUE(fs::exists(medium / "ovxsetup"));
  EXPECT_FALSE(HoldsDebugInformation(medium / "ovxsetup"));

  const std::string folder = (work.Path() / "Orvex Ky").string();
  CSetupDlg dialog(nullptr, medium.string());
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
    // The installed main program starts and keeps running (or ends well) on its own folder's add-ons.
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Its own single-instance lock, so that no other copy running meanwhile takes its start over.
    environment.insert("ORVEXKY_RUNTIME_DIR", QString::fromStdString((work.Path() / "runtime").string()));
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(QString::fromStdString(folder));
    run.start(QString::fromStdString(program), {});
    ASSERT_TRUE(run.waitForStarted(10000));
    // It records the product folder it derived from its own path early in its start-up; it may keep
    // running (it is then ended here) or end well.
    std::optional<std::string> productFolder;
    for (int wait = 0; wait < 300 && !productFolder && run.state() == QProcess::Running; ++wait) {
      run.waitForFinished(100);
      productFolder =
          platform::RegistryReadValue(platform::RegistryRoot::CurrentUser, "Software\\Brelix\\OrvexKy", "OrvexKyDir");
    }
    run.waitForFinished(2000);  // a start-up that fails after that point shows here
    if (run.state() == QProcess::Running) {
      run.kill();
      run.waitForFinished();
    } else {
      EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    }
    ASSERT_TRUE(productFolder.has_value());
    EXPECT_EQ(fs::path(*productFolder).lexically_normal(), fs::path(folder + "/").lexically_normal());
  }

  const std::string uninstallFolder = user.DataFolder() + "/orvexky/Brelix/OrvexKy";
  const std::string shortcut = user.Applications() + "/Brelix/Orvex Ky/Orvex Ky.desktop";
  EXPECT_EQ(fs::exists(shortcut), fs::exists(program));
  EXPECT_TRUE(fs::exists(user.Applications() + "/Brelix/Orvex Ky/Uninstall Orvex Ky.desktop"));

  // The installed uninstaller, started as its shortcut starts it, removes it all.
  QProcess uninstall;
  uninstall.start(QString::fromStdString(uninstallFolder + "/ovxuninstall"),
                  {QString::fromStdString(uninstallFolder + "/uninstall.kst")});
  ASSERT_TRUE(uninstall.waitForFinished(30000));
  EXPECT_EQ(uninstall.exitCode(), 0) << uninstall.readAllStandardError().toStdString();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(fs::exists(uninstallFolder));
  EXPECT_FALSE(fs::exists(user.Applications() + "/Brelix/Orvex Ky"));
  EXPECT_FALSE(platform::RegistryKeyExists(platform::RegistryRoot::CurrentUser, "Software\\Brelix\\OrvexKy"));
  EXPECT_FALSE(platform::RegistryKeyExists(platform::RegistryRoot::LocalMachine,
                                           "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OrvexKy"));
}

}  // namespace
