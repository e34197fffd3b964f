// The test add-ons load by absolute path, export only their entry points and record the calls they get.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "include/brush_header.h"
#include "include/filter_request.h"
#include "include/module_header.h"
#include "include/ovx_dialogs.h"
#include "platform/dynamic_library.h"
#include "testsupport/addons/addon_test_support.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::AddonPath;

// The names of the defined dynamic symbols of a shared object, as `nm -D` lists them.
std::set<std::string> ExportedNames(const std::string& path) {
  std::istringstream lines(testsupport::ToolOutput("nm -D --defined-only " + testsupport::ShellQuote(path)));
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    // The name is what follows the last space: "0000000000004010 R ovxHeaderBloc" gives
    // ovxHeaderBloc. A line without a space adds nothing.
    const size_t space = line.find_last_of(' ');
    if (space != std::string::npos) names.insert(line.substr(space + 1));
  }
  return names;
}

using CallLog = testsupport::AddonCallLog;

// Looks up each expected name through the loader first, so that a missing one is reported by name.
// The comparison with the whole set that nm lists then catches a symbol exported by accident.
TEST(AddonKit, EachAddonExportsOnlyItsEntryPoints) {
  const struct {
    const char* file;
    std::set<std::string> exports;
  } cases[] = {
      {"test_module.ovp", {"ovxHeaderBloc"}},
      {"test_module_twin.ovp", {"ovxHeaderBloc"}},
      {"test_module_second.ovp", {"ovxHeaderBloc"}},
      {"test_module_changing.ovp", {"ovxHeaderBloc"}},
      {"test_module_own_path.ovp", {"ovxHeaderBloc"}},
      {"test_brushes.brs", {"ovxBrushHeaderBloc"}},
      {"test_brushes_refused.brs", {"ovxBrushHeaderBloc"}},
      {"test_brushes_custom.brs", {"ovxBrushHeaderBloc"}},
      {"test_filters.rpf", {"Brelix_Plugin_Entry", "Ripplo_Filter_Plugin_Entry"}},
      {"test_filters_bad_id.rpf", {"Brelix_Plugin_Entry", "Ripplo_Filter_Plugin_Entry"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    platform::DynamicLibrary library;
    ASSERT_TRUE(library.Open(AddonPath(c.file))) << library.Error();
    for (const std::string& name : c.exports) EXPECT_NE(library.Symbol(name.c_str()), nullptr) << name;
    EXPECT_EQ(ExportedNames(AddonPath(c.file)), c.exports);
  }
}

TEST(AddonKit, ModuleRecordsInitEntryAndExitAcrossReloads) {
  // Set up before a library opens, since the add-on finds its log through the environment variable
  // this object sets. It also outlives both runs, so the second one appends to the lines of the
  // first.
  CallLog log;
  for (int run = 0; run < 2; ++run) {
    platform::DynamicLibrary library;
    ASSERT_TRUE(library.Open(AddonPath("test_module.ovp")));
    const auto* header = static_cast<const ModuleHeader*>(library.Symbol("ovxHeaderBloc"));
    ASSERT_NE(header, nullptr);
    EXPECT_STREQ(header->name, "Test Module");
    header->init();
    char name[kHostCallTextSize] = {}, text[kHostCallTextSize] = {};
    HostCallStrings strings = {nullptr, name, text};
    PictureDesc desc = {};
    HostCall call = {1, 2, "test", kCallFilterText, header->commands[0].param, nullptr, nullptr, nullptr, &desc, &strings};
    EXPECT_EQ(header->commands[0].entry(&call), 1);
    EXPECT_STREQ(text, "Test Picture (*.tst)|*.tst|");
    header->exit();
  }
  // The 7 is the last field of the loader's row in the module's command table, passed back in
  // through the call; 14 is the code of the filter text request.
  const std::string once = "Test Module init\nTest Module loader code=14 param=7\nTest Module exit\n";
  EXPECT_EQ(log.Text(), once + once);
}

TEST(AddonKit, BrushLibraryAnswersSelectionAndRefusedVariantsSayWhy) {
  CallLog log;
  platform::DynamicLibrary library;
  ASSERT_TRUE(library.Open(AddonPath("test_brushes.brs")));
  const auto* header = static_cast<const BrushHeader*>(library.Symbol("ovxBrushHeaderBloc"));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->init(), 1);
  BrushMessage message = {};
  message.code = kBrushSelected;
  // The second entry has id 2 and the brush answers with three times its id, hence the width of 6
  // below.
  message.brushId = header->entries[1].brushId;
  EXPECT_EQ(header->entries[1].procedure(&message), 1);
  EXPECT_EQ(message.width, 6);
  EXPECT_EQ(message.advancedEnabled, 0);
  // A row with a null name closes the brush table, so the library holds two brushes.
  EXPECT_EQ(header->entries[2].name, nullptr);
  // Compared before the refused variant's init runs, which would add a line of its own to the same
  // log.
  EXPECT_EQ(log.Text(), "Test Brushes init\nTest Brushes brush=2 code=54\n");

  platform::DynamicLibrary refused;
  ASSERT_TRUE(refused.Open(AddonPath("test_brushes_refused.brs")));
  EXPECT_EQ(static_cast<const BrushHeader*>(refused.Symbol("ovxBrushHeaderBloc"))->init(), 0);
  platform::DynamicLibrary custom;
  ASSERT_TRUE(custom.Open(AddonPath("test_brushes_custom.brs")));
  // Only the header is read here, so no init call is needed for the name.
  EXPECT_STREQ(static_cast<const BrushHeader*>(custom.Symbol("ovxBrushHeaderBloc"))->name, "Custom");
}

TEST(AddonKit, FilterPluginIdentifiesListsAndFreesItsFilters) {
  for (const char* file : {"test_filters.rpf", "test_filters_bad_id.rpf"}) {
    platform::DynamicLibrary library;
    ASSERT_TRUE(library.Open(AddonPath(file)));
    auto identify = library.GetFunction<BrelixPluginEntryProc>("Brelix_Plugin_Entry");
    char identity[kPluginIdentifySize] = {};
    ASSERT_EQ(identify(1, 0, identity), 1);
    // Both sides are truth values: the identity must match for the good file and must not match
    // for the bad one.
    EXPECT_EQ(std::string(identity) == RIPPLO_PLUGIN_IDENTITY, std::string(file) == "test_filters.rpf") << file;
    // Both identities have 18 characters, so the bad one differs in content and not in length.
    EXPECT_EQ(std::string(identity).size(), 18u);
    const PluginInfo* info = nullptr;
    // Code 2 hands out a pointer to data inside the library, so the info can be read only while
    // the library stays loaded.
    ASSERT_EQ(identify(2, 0, &info), 1);
    EXPECT_STREQ(info->name, "Test Filters");
    EXPECT_EQ(info->hostIds[0], static_cast<uint32_t>(kRipploHostId));
    EXPECT_EQ(info->hostIds[1], 0u);
  }
  platform::DynamicLibrary library;
  ASSERT_TRUE(library.Open(AddonPath("test_filters.rpf")));
  auto filters = library.GetFunction<RipploFilterEntryProc>("Ripplo_Filter_Plugin_Entry");
  FilterList list = {};
  // The fill call takes the address of a pointer to the list, not of the list itself, hence this
  // extra variable.
  FilterList* holder = &list;
  // Register builds the table that fill hands out; without it the count below would be 0.
  ASSERT_EQ(filters(kFilterListRegister, 0, nullptr), 1);
  ASSERT_EQ(filters(kFilterListFill, 0, &holder), 1);
  // Has to stop the test when it fails, because the checks below read the second record.
  ASSERT_EQ(list.count, 2);
  EXPECT_STREQ(list.records[1].name, "Test Brighten");
  EXPECT_STREQ(list.records[1].family, "Test Filters");
  // Each filter owns 11 slots and counts one fewer, whether or not a slot has a name.
  EXPECT_EQ(list.records[1].parameterCount, 10);
  EXPECT_EQ(list.records[1].parameters[1].kind, 5);
  // Comes last because the records in the list point into storage that this call releases.
  EXPECT_EQ(filters(kFilterListFree, 0, nullptr), 1);
}

}  // namespace
