// The module manager with the kit of test add-ons: registry lists, names, reference counting, the
// KeepPluginsInMem sequences and reloads of a module whose table grew or shrank.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "testsupport/addons/addon_test_support.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::AddonPath;

class ModuleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { AppliedOptions().KeepPluginsInMem = 0; }
  void TearDown() override {
    FreeModuleList();
    AppliedOptions().KeepPluginsInMem = 0;
    // The environment belongs to the whole process, so a leftover value would change the changing
    // module's table in later tests.
    unsetenv("ORVEX_TEST_MODULE_TABLE");
  }

  ModuleRecord& Add(const std::string& file) {
    EXPECT_EQ(AddModuleRecord(AddonPath(file), ""), 1) << file;
    // This is the new record only if the module's name was not listed before; for a listed name
    // AddModuleRecord also answers 1 but adds nothing.
    return *ModuleList().back();
  }
  // Runs a command with a call that asks for its filter text.
  static int RunFilterText(CModuleCommand& command) {
    CHostCall call(nullptr);
    call.Get()->code = kCallFilterText;
    // Taken from the record's copy before Run loads the module, so the first call after a table
    // change still carries the old parameter.
    call.Get()->param = command.Param();
    return command.Run(call.Get());
  }

  testsupport::TempSettingsStore store_;
  testsupport::AddonCallLog log_;
};

TEST_F(ModuleManagerTest, NamesOfEveryKindOfAddon) {
  struct Case {
    std::string path;
    const char* name;  // null: no add-on
    bool brush;
  } cases[] = {
      {AddonPath("test_module.ovp"), "Test Module", false},
      {AddonPath("test_brushes.brs"), "Test Brushes", true},
      {AddonPath("test_filters.rpf"), "Test Filters", false},
      {AddonPath("test_filters_bad_id.rpf"), nullptr, false},  // wrong identification: no plug-in, no header
      {ORVEX_SOURCE_DIR "/README.md", nullptr, false},
      {AddonPath("missing.ovp"), nullptr, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of what is expected, so the check fails if ReadModuleName leaves the
    // flag unset on some path, including those for files that are no add-ons.
    bool brush = !c.brush;
    const auto name = ReadModuleName(c.path, &brush);
    EXPECT_EQ(name.has_value(), c.name != nullptr) << c.path;
    if (c.name != nullptr) {
      EXPECT_EQ(*name, c.name) << c.path;
    }
    EXPECT_EQ(brush, c.brush) << c.path;
  }
}

TEST_F(ModuleManagerTest, RegistryListsGiveOneRecordPerModuleName) {
  testsupport::TempFolder folder;
  const std::string program = folder.File("tool.exe");
  const std::string marker = folder.File("started");
  // The program leaves a file behind as its sign of life, because Run starts it without waiting
  // and returns nothing of what it did.
  testsupport::WriteFileBytes(program, "#!/bin/sh\ntouch '" + marker + "'\n");
  ::chmod(program.c_str(), 0755);
  WritePluginEntry("A", AddonPath("test_module.ovp"));
  WritePluginEntry("B", AddonPath("test_module_twin.ovp"));  // the same module name: left out
  WritePluginEntry("C", AddonPath("test_brushes.brs"));      // a brush library is no module
  WritePluginEntry("D", AddonPath("missing.ovp"));
  // The placeholder stands for the product directory, which the next line sets to the test
  // add-ons' folder; the entry then names the copy made below.
  WritePluginEntry("E", "%OrvexKyDir%filters.rpf");
  WriteSettingString("", kProductDirValue, ORVEX_TEST_ADDON_DIR "/");
  std::filesystem::copy_file(AddonPath("test_filters.rpf"), ORVEX_TEST_ADDON_DIR "/filters.rpf",
                             std::filesystem::copy_options::overwrite_existing);
  WriteApplicationEntry("Companion Tool", program);
  LoadProgramModuleLists();

  // Six entries give three records: the module, the filter plug-in and the program. B repeats a
  // name, C has no module header and D does not exist.
  ASSERT_EQ(ModuleList().size(), 3u);
  const ModuleRecord& module = *ModuleList()[0];
  EXPECT_EQ(module.Name(), "Test Module");
  EXPECT_EQ(module.path, AddonPath("test_module.ovp"));
  ASSERT_EQ(module.commands.size(), 4u);
  EXPECT_EQ(module.commands[3]->Text(), "Test Generator");
  EXPECT_EQ(module.commands[3]->Kind(), static_cast<uint32_t>(kCommandGenerator));
  // With the option off, registration closes the library again once it has copied the table.
  EXPECT_FALSE(module.library.IsOpen());

  const ModuleRecord& plugin = *ModuleList()[1];
  EXPECT_EQ(plugin.Name(), "Test Filters");
  EXPECT_TRUE(plugin.isFilterPlugin);
  ASSERT_EQ(plugin.commands.size(), 2u);
  EXPECT_EQ(plugin.commands[1]->Text(), "Test Brighten");
  // The parameter of a plug-in filter is its position in the plug-in, counted from 0.
  EXPECT_EQ(plugin.commands[1]->Param(), 1u);
  // A null call works here because kind 6 answers 0 before the call is looked at.
  EXPECT_EQ(plugin.commands[1]->Run(nullptr), 0);  // plug-in filters run through the Filters dialog

  CModuleCommand& tool = *ModuleList()[2]->commands.at(0);
  EXPECT_EQ(tool.Text(), "Companion Tool");
  EXPECT_EQ(tool.Kind(), static_cast<uint32_t>(kCommandProgram));
  // 1 tells that the program was started, not that it has finished, hence the wait below.
  EXPECT_EQ(tool.Run(nullptr), 1);
  // Looks up to 100 times with 20 ms between, so about 2 seconds at most.
  for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(std::filesystem::exists(marker)) << "the companion program did not start";
  EXPECT_EQ(IsModuleCommand(&tool), 1);
  // The copy lies in the shared add-on folder, not in the temporary one, so it has to be removed
  // by hand.
  std::filesystem::remove(ORVEX_TEST_ADDON_DIR "/filters.rpf");
}

TEST_F(ModuleManagerTest, EveryRunLoadsInitsCallsExitsWithTheOptionOff) {
  ModuleRecord& record = Add("test_module.ovp");
  EXPECT_EQ(log_.Text(), "");  // registration reads the header without init
  CModuleCommand& loader = *record.commands[0];
  // Two separate runs, so that the log must show the whole sequence twice: the first one's exit
  // has to come before the second one's init.
  EXPECT_EQ(RunFilterText(loader), 1);
  EXPECT_EQ(RunFilterText(loader), 1);
  const std::string once = "Test Module init\nTest Module loader code=14 param=7\nTest Module exit\n";
  EXPECT_EQ(log_.Text(), once + once);
  EXPECT_FALSE(record.library.IsOpen());
  EXPECT_EQ(record.refCount, 0);
}

TEST_F(ModuleManagerTest, KeptModulesInitOnceAtRegistrationAndExitAtTheEnd) {
  // Has to be set before Add, as registration is where the option is read.
  AppliedOptions().KeepPluginsInMem = 1;
  ModuleRecord& record = Add("test_module.ovp");
  EXPECT_TRUE(record.library.IsOpen());
  // This reference is registration's own; no caller gives it back.
  EXPECT_EQ(record.refCount, 1);
  EXPECT_EQ(RunFilterText(*record.commands[0]), 1);
  EXPECT_EQ(RunFilterText(*record.commands[0]), 1);
  // Each run went from 1 to 2 and back to 1, so the last reference was not released and neither
  // init nor exit ran again.
  EXPECT_EQ(record.refCount, 1);
  EXPECT_EQ(log_.Text(),
            "Test Module init\nTest Module loader code=14 param=7\nTest Module loader code=14 param=7\n");
  // Free does not wait for the count to fall: it sets it to 1 and releases, which lets the module
  // exit.
  FreeModuleList();
  EXPECT_EQ(log_.Text(), "Test Module init\nTest Module loader code=14 param=7\nTest Module loader code=14 "
                         "param=7\nTest Module exit\n");
}

TEST_F(ModuleManagerTest, AFailedLoadGivesItsReferenceBack) {
  testsupport::TempFolder folder;
  const std::string copy = folder.File("copy.ovp");
  std::filesystem::copy_file(AddonPath("test_module.ovp"), copy);
  ASSERT_EQ(AddModuleRecord(copy, ""), 1);
  ModuleRecord& record = *ModuleList().back();
  // The file the record names has gone (another path, which was never loaded).
  record.path = folder.File("gone.ovp");
  // The count goes to 1 and, when the library cannot be opened, back to 0. The second call would
  // show a reference left behind by the first.
  EXPECT_EQ(record.Load(), 0);
  EXPECT_EQ(record.Load(), 0);
  EXPECT_EQ(record.refCount, 0);
  // Run gives up before the module's entry and without a Release of its own.
  EXPECT_EQ(RunFilterText(*record.commands[0]), 0);
  // The pair used around a loader search has to come out even as well when the module cannot be
  // loaded.
  LoadLoaderModules();
  ReleaseLoaderModules();
  EXPECT_EQ(record.refCount, 0);
  EXPECT_EQ(record.Release(), 0);  // nothing loaded: the count stays at 0
  EXPECT_EQ(record.refCount, 0);

  record.path = copy;
  // With its path restored the same record works again, so the failures have left nothing behind
  // in it.
  EXPECT_EQ(record.Load(), 1);
  EXPECT_EQ(record.refCount, 1);
  EXPECT_EQ(record.Release(), 1);
  EXPECT_EQ(record.refCount, 0);
  EXPECT_FALSE(record.library.IsOpen());
  // One init and one exit in the whole test: registration and the failed loads have not called the
  // module.
  EXPECT_EQ(log_.Text(), "Test Module init\nTest Module exit\n");
}

TEST_F(ModuleManagerTest, AReloadRefreshesTheCommandsBothTablesHaveAndMarksTheRestDead) {
  // The module starts from its first table.
  {
    platform::DynamicLibrary library;
    ASSERT_TRUE(library.Open(AddonPath("test_module_changing.ovp"), true));
    // A library stays mapped once loaded, so state from an earlier test may still be there.
    // Calling exit on the plain library resets it without a record or a reference count.
    static_cast<const ModuleHeader*>(library.Symbol("ovxHeaderBloc"))->exit();
  }
  ModuleRecord& record = Add("test_module_changing.ovp");
  ASSERT_EQ(record.commands.size(), 4u);
  // Kept across the reloads to show that the record refreshes its command objects in place and
  // does not replace them.
  CModuleCommand* generator = record.commands[3].get();

  // Grown: the record keeps its four commands, refreshed; the new one is not added.
  setenv("ORVEX_TEST_MODULE_TABLE", "grown", 1);
  // Two runs after each change of the variable: a load copies the table before it calls init, so a
  // table the module switches in init or exit is seen by the load after that.
  EXPECT_EQ(RunFilterText(*record.commands[0]), 1);
  EXPECT_EQ(RunFilterText(*record.commands[0]), 1);
  EXPECT_EQ(record.commands.size(), 4u);
  EXPECT_EQ(record.commands[3].get(), generator);
  EXPECT_EQ(generator->Kind(), static_cast<uint32_t>(kCommandGenerator));

  // Shrunk: the two commands left follow the module; the others answer 0 without calling anything.
  setenv("ORVEX_TEST_MODULE_TABLE", "shrunk", 1);
  EXPECT_EQ(RunFilterText(*record.commands[0]), 1);
  // The first run after the change is not of interest; the log below is compared for the second
  // run alone.
  log_.Clear();
  EXPECT_EQ(RunFilterText(*record.commands[0]), 1);
  // The shrunk table's parameter, taken over by the load inside the run.
  EXPECT_EQ(record.commands[0]->Param(), 17u);
  EXPECT_EQ(generator->Entry(), nullptr);
  EXPECT_EQ(generator->Kind(), 0u);
  // With kind 0 the run ends before any load, which is why the count stays at 0 and the log below
  // holds nothing of it.
  EXPECT_EQ(RunFilterText(*generator), 0);
  EXPECT_EQ(record.refCount, 0);
  EXPECT_FALSE(record.library.IsOpen());
  EXPECT_EQ(record.HasCommandKind(kCommandGenerator), 0);
  // The call was filled from the record's copy before the load refreshed it; a dead command loads nothing.
  EXPECT_EQ(log_.Text(), "Changing Module init\nChanging Module loader code=14 param=7\nChanging Module exit\n");

  // Back to the first table: the commands come back.
  setenv("ORVEX_TEST_MODULE_TABLE", "", 1);
  // The revival comes through command 0, whose load refreshes all four commands. The dead
  // generator could not bring itself back, since its own run loads nothing.
  EXPECT_EQ(RunFilterText(*record.commands[0]), 1);
  EXPECT_EQ(RunFilterText(*record.commands[0]), 1);
  EXPECT_EQ(generator->Kind(), static_cast<uint32_t>(kCommandGenerator));
  EXPECT_EQ(record.commands[0]->Param(), 7u);
}

TEST_F(ModuleManagerTest, FindCommandWalksOneKind) {
  ModuleRecord& record = Add("test_module.ovp");
  int index = 0;
  // The search starts at 0, passes the loader and stops at the saver, leaving its position in the
  // index.
  EXPECT_EQ(record.FindCommand(kCommandSaver, index), record.commands[1].get());
  EXPECT_EQ(index, 1);
  index = 2;
  // Starting at 2 is already past the module's one saver.
  EXPECT_EQ(record.FindCommand(kCommandSaver, index), nullptr);
  EXPECT_EQ(record.HasCommandKind(kCommandPluginFilter), 0);
  EXPECT_EQ(IsModuleCommand(nullptr), 0);
  // It has a listed record as its owner but is not among that record's commands; belonging to the
  // list is decided by address, not by owner.
  CModuleCommand stray(&record, {"Stray", kCommandFilter, nullptr, 0});
  EXPECT_EQ(IsModuleCommand(&stray), 0);
}

}  // namespace
