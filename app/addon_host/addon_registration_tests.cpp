// Start-up registration over a product folder holding the test add-ons, the file types, and the
// explorer's add-on branches built from what was registered.
#include <gtest/gtest.h>

#include <QByteArray>

#include <filesystem>
#include <functional>
#include <thread>
#include <algorithm>
#include <chrono>

#include "app/addon_host/addon_registration.h"
#include "app/addon_host/module_manager.h"
#include "app/addon_host/module_tree.h"
#include "picture/options.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "platform/registry_store.h"
#include "testsupport/addons/addon_test_support.h"
#include "testsupport/temp_folder.h"
#include "vyx/dir_tree.h"
#include "vyx/testdata/qt_application.h"

namespace {

using testsupport::AddonPath;
namespace fs = std::filesystem;

// Gives each test its own settings store, data home and product folder, so registration starts
// from nothing and touches no real settings. Tests install add-ons first and then run the
// registration, which finds the folder through the setting written in SetUp.
class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(product_.Path() / "programs");
    fs::create_directories(product_.Path() / "plugins");
    WriteSettingString("", kProductDirValue, ProductDir());
    AppliedOptions().KeepPluginsInMem = 0;
  }
  // Runs before the members are destroyed, so the modules are released while their files and
  // settings still exist.
  void TearDown() override { FreeModuleList(); }

  // The closing slash is needed because the registration code appends "programs/..." directly to
  // the stored value.
  std::string ProductDir() const { return product_.Path().string() + "/"; }
  // The target names folder and file, so an add-on can be installed under another name or
  // extension than its own.
  void Install(const std::string& addon, const std::string& target) {
    fs::copy_file(AddonPath(addon), product_.Path() / target, fs::copy_options::overwrite_existing);
  }
  // Reads through the settings layer, which expands "%OrvexKyDir%", so callers compare with full
  // paths.
  static std::string Entry(const std::string& section) {
    return ReadSettingString(section, kPluginFileValue, "<none>");
  }
  // With one argument this reads what the key itself holds, such as the type name under an
  // extension.
  static std::string Classes(const std::string& key, const std::string& value = "") {
    return ReadRegistryString(RegistryRoot::ClassesRoot, key + "\\", value, "<none>");
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempDataHome data_;
  testsupport::TempFolder product_;
};

// Covers the whole start-up pass at once: a duplicate module, a misnamed brush library, a refused
// module, a file that is no library, and a stale help topic.
TEST_F(RegistrationTest, AddonsHelpTopicsAndProgramsAreRecorded) {
  Install("test_module.ovp", "programs/test_module.ovp");
  Install("test_brushes.brs", "programs/test_brushes.brs");
  Install("test_module.ovp", "plugins/test_module.ovp");        // the same module again: the plugins path wins
  Install("test_filters.rpf", "plugins/test_filters.rpf");
  Install("test_brushes_custom.brs", "plugins/custom.ovp");    // a brush library whatever its extension
  Install("test_filters_bad_id.rpf", "plugins/bad.rpf");        // no add-on of this host
  testsupport::WriteFileBytes(product_.File("plugins/notes.ovp"), "not a library");
  // A stale topic in a book goes; the book holds only the topics of the list.
  WriteSettingString("Help\\Book 1 - General\\9. Old", "Help File", "old.htm");

  RunStartupRegistration();

  EXPECT_EQ(Entry("Plug-ins\\Test Module"), ProductDir() + "plugins/test_module.ovp");
  // Reads the same entry past the settings layer to show that the placeholder, not the full path,
  // is what is stored.
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, SettingSectionPath("Plug-ins\\Test Module"),
                               kPluginFileValue, ""),
            "%OrvexKyDir%plugins/test_module.ovp");
  EXPECT_EQ(Entry("Plug-ins\\Test Filters"), ProductDir() + "plugins/test_filters.rpf");
  EXPECT_EQ(Entry("BrushLib\\Test Brushes"), ProductDir() + "programs/test_brushes.brs");
  EXPECT_EQ(Entry("BrushLib\\Custom"), ProductDir() + "plugins/custom.ovp");
  // The exact list shows that the module installed twice has one entry, that bad.rpf and notes.ovp
  // left none, and that the misnamed brush library is not recorded as a plug-in.
  EXPECT_EQ(platform::RegistrySubKeys(RegistryRoot::CurrentUser, "Software\\Brelix\\OrvexKy\\Plug-ins"),
            (std::vector<std::string>{"Test Filters", "Test Module"}));
  EXPECT_EQ(Entry("Applications\\Loupet"), ProductDir() + "programs/Loupet.exe");
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Brelix\\RipploX\\", "Grelt", ""),
            ProductDir() + "programs/grelt.exe");

  // Getting the fallback back proves that the topic written before the run was deleted.
  EXPECT_EQ(ReadSettingString("Help\\Book 1 - General\\9. Old", "Help File", "gone"), "gone");
  // Eight is the number of topics in the table's book; the stale topic would have made it nine.
  EXPECT_EQ(platform::RegistrySubKeys(RegistryRoot::CurrentUser, "Software\\Brelix\\OrvexKy\\Help\\Book 1 - General")
                .size(),
            8u);
  // The space before the 9 belongs to the section name, as does the one that ends "Matrix
  // Dithering " below; without them the lookups miss.
  EXPECT_EQ(ReadSettingString("Help\\Book 2 - Brelix Vyxon\\ 9. Menus Description\\10. Help", "Help File", ""),
            "book2/help.htm");
  EXPECT_EQ(ReadSettingString("Help\\Book 2 - Brelix Vyxon\\ 9. Menus Description\\10. Help", "Topic ID", ""), "15");
  EXPECT_EQ(ReadSettingString("Help\\Plug-ins\\Brelix Scallop\\Matrix Dithering ", "Help File", ""),
            "plug-ins/scallop/2x2matrixdithering.htm");
  EXPECT_EQ(platform::RegistrySubKeys(RegistryRoot::CurrentUser,
                                      "Software\\Brelix\\OrvexKy\\Help\\Plug-ins\\Brelix Pictures Filters")
                .size(),
            34u);
  EXPECT_FALSE(platform::RegistrySubKeys(RegistryRoot::CurrentUser, "Software\\Brelix\\OrvexKy\\Internet").empty());
}

// Follows add-ons through the full chain: files on disk, registry entries, loaded module lists,
// tree items.
TEST_F(RegistrationTest, RegisteredAddonsAreListedInTheExplorerBranches) {
  // Qt needs the application object before the first widget is made, and the tree below is one.
  TestApplication();
  Install("test_module.ovp", "plugins/test_module.ovp");
  Install("test_filters.rpf", "plugins/test_filters.rpf");
  Install("test_brushes.brs", "plugins/test_brushes.brs");
  RunStartupRegistration();
  // Has to follow the registration, since it loads the modules from the entries just written.
  LoadProgramModuleLists();
  // Three add-ons are installed but two are counted, because the brush library does not go into
  // this list.
  ASSERT_EQ(ModuleList().size(), 2u);

  CVyxDirTree tree;
  AddModuleBranches(&tree);
  // Each item as "label/label/..." with its kind, in tree order.
  std::vector<std::string> items;
  // A std::function, because the lambda calls itself by name for the children.
  std::function<void(QTreeWidgetItem*, const std::string&)> walk = [&](QTreeWidgetItem* item,
                                                                      const std::string& prefix) {
    const std::string path = prefix + item->text(0).toStdString();
    items.push_back(path + " " + std::to_string(tree.GetItemKind(item)));
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), path + "/");
  };
  for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i), "");
  // Test Module has commands of four kinds and so appears under four branches, each time with just
  // the command of that kind. Test Filters has only filters and appears once.
  const std::vector<std::string> expected = {
      "Applications 10",
      "Plug-ins 10",
      "Plug-ins/Filters 10",
      "Plug-ins/Filters/Test Filters 10",
      "Plug-ins/Filters/Test Filters/Test Brighten 1000",
      "Plug-ins/Filters/Test Filters/Test Invert 1000",
      "Plug-ins/Filters/Test Module 10",
      "Plug-ins/Filters/Test Module/Test Filter 1000",
      "Plug-ins/Generators 10",
      "Plug-ins/Generators/Test Module 10",
      "Plug-ins/Generators/Test Module/Test Generator 1000",
      "Plug-ins/Loaders 10",
      "Plug-ins/Loaders/Test Module 10",
      "Plug-ins/Loaders/Test Module/Test Loader 1000",
      "Plug-ins/Savers 10",
      "Plug-ins/Savers/Test Module 10",
      "Plug-ins/Savers/Test Module/Test Saver 1000",
  };
  // Comparing the whole sequence makes an extra, missing or reordered item fail, as well as a
  // wrong kind.
  EXPECT_EQ(items, expected);
}

// The desktop's mime database is rebuilt once after both composition types are written: two rebuilds
// at once over one folder fail. Stand-in tools on the PATH log their runs.
TEST_F(RegistrationTest, CompositionTypesRefreshTheDesktopOnce) {
  testsupport::TempFolder tools;
  const std::string log = tools.Path().string() + "/runs.log";
  // Each script appends its own name as one line, so the lines of the log count the runs.
  for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
    const std::string script = tools.Path().string() + "/" + tool;
    testsupport::WriteFileBytes(script, "#!/bin/sh\necho " + std::string(tool) + " >> " + log + "\n");
    fs::permissions(script, fs::perms::owner_all);
  }
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(tools.Path().string()) + ":" + path);
  // An empty file is enough: the registration only checks that the program exists.
  testsupport::WriteFileBytes(ProductDir() + "programs/orvexky", "");
  RegisterCompositionFileTypes();
  // The environment belongs to the whole process, so it is put back for the tests that follow.
  qputenv("PATH", path);
  std::string runs;
  // The tools may still be running after the call returns, so this polls up to 100 times at 50 ms,
  // about five seconds. It ends early once the log is as long as one line from each tool, 21 + 24
  // = 45 bytes.
  for (int wait = 0; wait < 100 && runs.size() < std::string("update-mime-database\nupdate-desktop-database\n").size();
       ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    runs = fs::exists(log) ? testsupport::ReadFileBytes(log) : "";
  }
  // Gives a surplus third run time to reach the log; counting right after the second line could
  // miss it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  runs = testsupport::ReadFileBytes(log);
  EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 2) << runs;
  EXPECT_NE(runs.find("update-mime-database"), std::string::npos);
}

TEST_F(RegistrationTest, FileTypesNeedTheProgramAndRemovingKeepsTheSuiteTypes) {
  // Three entries with a purpose each: extensions in mixed case, a "*.*" that must not be
  // registered, and *.bmp, which also has a type of its own.
  const std::string filter = "Test Picture (*.tst;*.TSX)|*.tst;*.TSX|Any (*.*)|*.*|Bitmaps|*.bmp||";
  // The program file does not exist yet, so both functions have to leave without writing anything.
  EXPECT_EQ(RegisterFileTypes(true, true, filter), std::nullopt);
  RegisterCompositionFileTypes();
  EXPECT_EQ(Classes(".ovc"), "<none>");

  const std::string program = ProductDir() + "programs/orvexky";
  testsupport::WriteFileBytes(program, "");
  RegisterCompositionFileTypes();
  EXPECT_EQ(Classes(".ovc"), "Orvex.Ky.Composition");
  EXPECT_EQ(Classes("Orvex.Ky.Sprite\\DefaultIcon"), program + ",4");
  EXPECT_EQ(Classes(".ovc\\ShellNew", "Command"), program + " /NEWCOMPOSITION");

  // The ".*" from the filter is refused and missing here. The .bmp comes from the filter's last
  // entry, and .ico is registered but not listed because the filter does not name it.
  EXPECT_EQ(RegisterFileTypes(true, true, filter),
            ".ovb; .sel; .ovp; .rpf; .oip; .tcm; .brs; .tst; .TSX; .bmp");
  EXPECT_EQ(Classes(".TSX"), "Orvex.Ky.Picture");
  // The filter loop first gives .bmp the picture type, so this checks that the bitmap row is
  // written after it.
  EXPECT_EQ(Classes(".bmp"), "Orvex.Ky.Bitmap");
  EXPECT_EQ(Classes(".bmp\\ShellNew", "Command"), program + " /NEWPICTURE");
  EXPECT_EQ(Classes("Orvex.Ky.Icon\\DefaultIcon"), "%1");
  // Plug-in types do not pass the file, so the command is the program path alone.
  EXPECT_EQ(Classes("Orvex.Ky.Plugin\\Shell\\Open\\Command"), program);

  // Removing the picture types still registers the suite types, which is why the list shrinks to
  // those seven and .brs keeps its type below.
  EXPECT_EQ(RegisterFileTypes(false, true, filter), ".ovb; .sel; .ovp; .rpf; .oip; .tcm; .brs");
  EXPECT_EQ(Classes(".tst"), "<none>");
  EXPECT_EQ(Classes(".bmp"), "<none>");
  EXPECT_EQ(Classes(".ico"), "<none>");
  EXPECT_EQ(Classes(".brs"), "Orvex.Ky.Brushes");
  // Shows that the list is left out when it is not asked for, even though the program exists and
  // the types are registered.
  EXPECT_EQ(RegisterFileTypes(true, false, filter), std::nullopt);
}

// The rows cover several lists in one filter, text after the closing double bar, the catch-all
// pattern, a pattern without a star, an empty filter and a missing closing bar.
TEST(OpenFilterExtensions, EachPatternListOfTheFilter) {
  const struct {
    const char* filter;
    std::vector<std::string> extensions;
  } cases[] = {
      {"A (*.a)|*.a|B|*.b;*.c||", {".a", ".b", ".c"}},
      {"A|*.a||B|*.b||", {".a"}},
      {"All|*.*||", {".*"}},
      {"A|x.a||", {}},
      {"", {}},
      {"A|*.a", {".a"}},
  };
  // The filter text is added to the failure message, since all rows share this one check.
  for (const auto& c : cases) EXPECT_EQ(OpenFilterExtensions(c.filter), c.extensions) << c.filter;
}

}  // namespace
