// What stays of the suite after it is uninstalled, found by running it as a user does: the build's install
// medium installed into a new user's home, the installed program started from its folder with a picture,
// every command that writes outside the installation used, the program closed, and the uninstaller run on
// the log the setup wrote. Every file and settings key left must be one that the README names as staying.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/addon_host/file_filters.h"
#include "app/addon_host/module_manager.h"
#include "app/desktop/single_instance.h"
#include "app/explorer/explorer_bar.h"
#include "app/program/program_parts.h"
#include "app/shell/commands.h"
#include "app/shell/document_list.h"
#include "app/shell/main_frame.h"
#include "app/shell/orvexky_app.h"
#include "dialogs/options_dlg.h"
#include "docview/catalog_browser.h"
#include "ovxdlg/message_box_dlg.h"
#include "picture/bmp_writer.h"
#include "picture/browser_cache_io.h"
#include "picture/picture.h"
#include "platform/registry_store.h"
#include "platform/ui_hooks.h"
#include "setup/setup_dialog.h"
#include "setup/setup_test_support.h"
#include "setup/uninstall_run.h"
#include "setup/user_session_test_support.h"
#include "testsupport/temp_folder.h"
#include "vyx/dialog_template.h"
#include "vyx/testdata/qt_application.h"

namespace fs = std::filesystem;
using platform::RegistryRoot;

namespace {

// The OK of the wallpaper's options, a window of the logo and wallpaper module.
constexpr int kWallpaperOk = 1015;

// Runs `act` on the next modal window that holds a control of that id, once its run has started.
void WhenModalWith(int id, std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, id, act] {
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr || FindControl(window, id) == nullptr) return;
    poll->stop();
    poll->deleteLater();
    act(window);
  });
  poll->start();
}

void Press(QWidget* window, int id) {
  QWidget* control = FindControl(window, id);
  ASSERT_NE(control, nullptr) << id;
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->click();
    return;
  }
  QTest::mouseClick(control, Qt::LeftButton);
}

// The item at or below `item` of the explorer bar whose text is `text`.
QTreeWidgetItem* FindItem(QTreeWidgetItem* item, const QString& text) {
  if (item->text(0) == text) return item;
  for (int i = 0; i < item->childCount(); ++i)
    if (QTreeWidgetItem* found = FindItem(item->child(i), text)) return found;
  return nullptr;
}

// Every key of the hive below `key`, as "parent\child" paths.
void ListKeys(RegistryRoot root, const std::string& key, std::vector<std::string>* keys) {
  for (const std::string& child : platform::RegistrySubKeys(root, key)) {
    const std::string path = key.empty() ? child : key + "\\" + child;
    keys->push_back(path);
    ListKeys(root, path, keys);
  }
}

void WriteBmp(const fs::path& path) {
  CPicture picture;
  ASSERT_TRUE(picture.Create(40, 30));
  fs::create_directories(path.parent_path());
  ASSERT_EQ(WriteBmpFile(path.string(), &picture, nullptr), 1);
}

// One thing the README names as staying: how it reads there, and the files or keys it covers.
struct Staying {
  const char* readme;
  const char* pattern;  // a regular expression over paths relative to the home folder, or keys
  bool always = true;   // left by every run like this one, else only by some
};

TEST(UninstallLeftovers, WhatStaysAfterUninstallingIsWhatTheReadmeNames) {
  TestApplication();
  const fs::path medium = fs::path(ORVEX_BINARY_DIR) / "medium";
  ASSERT_TRUE(fs::exists(medium / "orvexky.kst")) << "the build made no install medium";
  setuptest::FreshHome home;
  testsupport::TempFolder work;
  qputenv(kInstanceFolderVariable, QByteArray::fromStdString(work.File("instance")));
  // The desktop's own wallpaper setting is the desktop's: a stand-in for its tool takes it.
  fs::create_directories(work.Path() / "bin");
  setuptest::WriteFile(work.Path() / "bin/gsettings", "#!/bin/sh\n");
  ::chmod((work.Path() / "bin/gsettings").c_str(), 0755);
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (work.File("bin") + ":" + path).c_str(), 1);

  // Installed as GO installs it.
  const std::string folder = (home.Path() / "Orvex Ky").string();
  {
    setuptest::CRecordingHooks hooks;
    platform::InstallUiHooks(&hooks);
    CSetupDlg dialog(nullptr, medium.string());
    qobject_cast<QLineEdit*>(FindControl(&dialog, kFolderEdit))->setText(QString::fromStdString(folder));
    dialog.Install();
    platform::InstallUiHooks(nullptr);
    ASSERT_EQ(hooks.shown, std::vector<std::string>{});
  }

  // The installed program, started with a picture of a folder it can write; another folder it cannot.
  const fs::path pictures = home.Path() / "Pictures";
  const fs::path locked = home.Path() / "Locked";
  ASSERT_NO_FATAL_FAILURE(WriteBmp(pictures / "a.bmp"));
  ASSERT_NO_FATAL_FAILURE(WriteBmp(locked / "b.bmp"));
  // Root writes everywhere: a folder in the catalog file's place stands for a folder that cannot be written.
  const bool root = geteuid() == 0;
  if (root)
    fs::create_directory(locked / kBrowserCacheFileName);
  else
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  {
    InstallProgramParts();
    COrvexKyApp app({(pictures / "a.bmp").string()}, folder + "/programs/orvexky");
    ASSERT_EQ(app.InitInstance(), 1);
    CMainFrame* frame = app.Frame();
    ASSERT_NE(frame, nullptr);

    // The picture as the wallpaper: a double click on the saver in the explorer bar, OK in its options.
    CExplorerTree* tree = ExplorerBarTree();
    ASSERT_NE(tree, nullptr);
    if (!tree->isVisible()) {
      ASSERT_TRUE(RunCommand(kCmdExplorerBar));
    }
    QTreeWidgetItem* savers = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && savers == nullptr; ++i) savers = FindItem(tree->topLevelItem(i), "Savers");
    ASSERT_NE(savers, nullptr);
    QTreeWidgetItem* wallpaper = FindItem(savers, "Wallpaper picture");
    ASSERT_NE(wallpaper, nullptr);
    for (QTreeWidgetItem* parent = wallpaper->parent(); parent != nullptr; parent = parent->parent()) parent->setExpanded(true);
    tree->scrollToItem(wallpaper);
    WhenModalWith(kWallpaperOk, [](QWidget* options) { Press(options, kWallpaperOk); });
    const QPoint at = tree->visualItemRect(wallpaper).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);

    // The preferences changed and applied, and the picture file types registered.
    WhenModalWith(kOptApply, [](QWidget* preferences) {
      Press(preferences, kOptColorCursor);
      Press(preferences, kOptApply);
      WhenModalWith(kMessageOk, [](QWidget* box) { Press(box, kMessageOk); });
      Press(preferences, kOptRegister);
      Press(preferences, kOptClose);
    });
    ASSERT_TRUE(RunCommand(kCmdPreferences));

    // The catalog of both folders.
    for (const fs::path& browsed : {pictures, locked}) {
      app.OpenFolderInCatalog(browsed.string() + "/");
      ASSERT_TRUE(QTest::qWaitFor([] { return !IsBrowsing(); }, 30000));
    }

    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetOpenDocumentsListener({});
    for (int id : {kCmdShellOpen, kCmdOpenInProgram, kCmdExplorerBar}) UnregisterCommand(id);
  }
  ForgetFileFilters();
  FreeModuleList();
  qunsetenv(kInstanceFolderVariable);
  setenv("PATH", path.c_str(), 1);
  if (!root) fs::permissions(locked, fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(home.Path() / ".local/share/orvexky/AbBackPic.Bmp")) << "no wallpaper was written";

  // Uninstalled by the log the setup wrote.
  std::vector<std::string> failures;
  EXPECT_EQ(RunUninstall((home.Path() / ".local/share/orvexky/Brelix/OrvexKy/uninstall.kst").string(), &failures), 1);
  EXPECT_EQ(failures, std::vector<std::string>{});

  const Staying staying[] = {
      {"`~/.config/orvexky/`", R"(\.config(/orvexky(/(current_user|classes_root)\.reg(\.lock)?)?)?)"},
      {"`~/.local/share/applications/orvexky-*.desktop`", R"(\.local(/share(/applications(/orvexky-[^/]+\.desktop)?)?)?)"},
      {"`~/.local/share/applications/mimeinfo.cache`", R"(\.local/share/applications/mimeinfo\.cache)"},
      {"`~/.local/share/mime/packages/orvexky-*.xml`", R"(\.local/share/mime(/.*)?)"},
      {"`~/.cache/orvexky/BrelixOVB/`", R"(\.cache(/orvexky(/BrelixOVB(/[^/]+\.tmb)?)?)?)"},
      {"`~/.local/share/orvexky/AbBackPic.Bmp`", R"(\.local/share/orvexky(/AbBackPic\.Bmp)?)"},
      {"`orvexky.ovb`", R"(Pictures/orvexky\.ovb)"},
      {"`atom`", R"(Software\\Brelix\\atom(\\.*)?)"},
      {"`Grelt`", R"(Software\\Brelix\\Grelt(\\.*)?)"},
      // The filter plug-in host keeps its plug-in folders when it has listed any.
      {"`Postern\\Adobe PhotoShop`", R"(Software\\Brelix\\Postern(\\Adobe PhotoShop)?)", false},
      {"`RipploX`", R"(Software\\Brelix\\RipploX(\\.*)?)"},
      {"`Vyxon\\ToolTip`", R"(Software\\Brelix\\Vyxon(\\ToolTip)?)"},
      {"`Software\\Brelix\\Common\\Browser Files`", R"(Software\\Brelix\\Common(\\Browser Files(\\[^\\]+)?)?)"},
      {"`classes_root.reg`", R"(classes root: .*)"},
  };
  // What the test made itself: the pictures and their folders.
  const std::regex own(R"(Pictures|Pictures/a\.bmp|Locked|Locked/b\.bmp|Locked/orvexky\.ovb|Software|Software\\Brelix)");
  std::vector<std::string> left = home.Everything();
  for (const RegistryRoot hive : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine})
    ListKeys(hive, "", &left);
  std::vector<std::string> types;
  ListKeys(RegistryRoot::ClassesRoot, "", &types);
  for (const std::string& type : types) left.push_back("classes root: " + type);

  std::vector<bool> found(std::size(staying), false);
  for (const std::string& thing : left) {
    if (std::regex_match(thing, own)) continue;
    bool named = false;
    for (std::size_t i = 0; i < std::size(staying); ++i) {
      if (!std::regex_match(thing, std::regex(staying[i].pattern))) continue;
      named = found[i] = true;
    }
    EXPECT_TRUE(named) << "left but not named in the README: " << thing;
  }
  const std::string readme = testsupport::ReadFileBytes(ORVEX_SOURCE_DIR "/README.md");
  for (std::size_t i = 0; i < std::size(staying); ++i) {
    if (staying[i].always) {
      EXPECT_TRUE(found[i]) << "named in the README but not left: " << staying[i].readme;
    }
    EXPECT_NE(readme.find(staying[i].readme), std::string::npos) << "not in the README: " << staying[i].readme;
  }
}

}  // namespace
