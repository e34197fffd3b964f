/*
 * Checks the support code of an add-on module: its settings and options, its help topics and help
 * launching, the guard around its commands, and the texts for sizes and durations. The fixture
 * fills the registry with a product folder and a help folder under a temporary path, and swaps the
 * help launcher and the help question for recorders, so a test can read what would have been
 * opened or asked. Tests then write registry values or files and check what the module functions
 * answer or store. The last two tests use no fixture, as they need neither registry nor help
 * state.
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "modframe/module_frame.h"
#include "modframe/module_help.h"
#include "modframe/module_settings.h"
#include "modframe/size_time_texts.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/theme_client.h"

namespace {

// Ends in a backslash because HelpValue appends the topic title and another backslash to reach the
// key of one topic.
const std::string kHelpKey = std::string(kProductKey) + "Help\\Plug-ins\\Brelix Test\\";

// The recorders are static so that the capture-free lambdas of SetUp can reach them. Static state
// outlives a test, hence the clearing in SetUp; `answer` is not cleared, so a test that depends on
// it sets it first.
class ModuleFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    SetModuleName("Brelix Test");
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, folder_.Path().string() + "/");
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "HelpDir", folder_.File("help"));
    std::filesystem::create_directories(folder_.Path() / "help");
    // Comes after HelpDir is written, so that the loaded help settings point at the temporary
    // folder. A test that changes a help value later must load them again.
    LoadHelpSettings();
    launched.clear();
    asked.clear();
    SetHelpLauncher([](const std::string& program, const std::string& argument) {
      // Program and argument are joined by a bar; an entry that starts with the bar was launched
      // with an empty program name.
      launched.push_back(program + "|" + argument);
      return 1;
    });
    SetHelpQuestion([](const char*, const char* text, int) {
      asked.push_back(text);
      return answer;
    });
  }
  void TearDown() override {
    SetHelpLauncher(nullptr);
    SetHelpQuestion(nullptr);
    SetFaultReporter(nullptr);
    Theme().Free();
  }
  std::string HelpValue(const std::string& title, const char* value) {
    return ReadRegistryString(RegistryRoot::CurrentUser, kHelpKey + title + "\\", value, "<none>");
  }

  static inline std::vector<std::string> launched;
  static inline std::vector<std::string> asked;
  static inline int answer = 0;
  testsupport::TempSettingsStore store_;
  testsupport::TempFolder folder_;
};

TEST_F(ModuleFrameTest, SettingsReadDefaultsWithoutCreatingKeysAndIntegersReadAsAtoi) {
  EXPECT_EQ(ReadModuleSettingInt("Options", "Depth", 24), 24);
  EXPECT_EQ(ReadModuleSettingString("Options", "Name", "x"), "x");
  EXPECT_FALSE(OpenRegistryPath(RegistryRoot::CurrentUser, ModuleSettingsPath("Options")).has_value());

  // Text that is no number reads as 0 through the module reader, not as the default 24, while
  // ReadRegistryInt gives its default 5 for the same text.
  WriteModuleSettingString("Options", "Depth", "abc");
  EXPECT_EQ(ReadModuleSettingInt("Options", "Depth", 24), 0);
  WriteRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "UndoLevel", "abc");
  EXPECT_EQ(ReadRegistryInt(RegistryRoot::CurrentUser, kOptionsKey, "UndoLevel", 5), 5);

  WriteModuleSettingInt(nullptr, "Count", -7);
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, std::string(kProductKey) + "Plug-ins\\Brelix Test\\",
                               "Count", ""),
            "-7");
  // The folder variable is stored as written and expanded on reading, here to the product folder
  // with its final slash.
  WriteModuleSettingString(nullptr, "Where", "%orvexkydir%programs/x.wdl");
  EXPECT_EQ(ReadModuleSettingString(nullptr, "Where", ""), folder_.Path().string() + "/programs/x.wdl");
  // A long text is cut on reading: of 3000 characters 1023 come back.
  WriteModuleSettingString(nullptr, "Long", std::string(3000, 'a'));
  EXPECT_EQ(ReadModuleSettingString(nullptr, "Long", "").size(), 1023u);
}

TEST_F(ModuleFrameTest, OptionsTakeTheModulesCheckerSizeAndAMissingViewerForcesTheDefaultViewer) {
  WriteRegistryInt(RegistryRoot::CurrentUser, kOptionsKey, "UseDefaultHTMLViewer", 0);
  WriteRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "HTMLViewer", "/nowhere/viewer");
  OptionsRecord record;
  // The pattern size follows the second argument, 16 here and 8 below; no registry value is
  // written for it.
  ReadModuleOptions(&record, 16);
  EXPECT_EQ(record.UseDefaultHTMLViewer, 1);
  EXPECT_EQ(record.PatternWidth, 16);
  EXPECT_EQ(record.KeepPluginsInMem, 1);
  ReadModuleOptions(&record, 8);
  EXPECT_EQ(record.PatternHeight, 8);
}

TEST_F(ModuleFrameTest, HelpKindsAndTargets) {
  struct Case {
    const char* name;
    // 0 is a web address, 1 an HTML page, 2 a .hlp file, -1 anything else or null. Case is
    // ignored, and the address prefix wins over the extension: the first entry ends in .htm yet
    // gives 0.
    int kind;
  } cases[] = {{"HTTP://x.invalid/a.htm", 0}, {"http:\\x", 0}, {"a/b.HTML", 1}, {"p.htm", 1},
               {"lanyard.HLP", 2},         {"readme.txt", -1}, {nullptr, -1}};
  for (const Case& c : cases) EXPECT_EQ(GetHelpKind(c.name), c.kind) << (c.name ? c.name : "null");
  // A .hlp file counts as available only when it exists in the help folder, whereas an .htm page
  // is accepted even when missing.
  EXPECT_EQ(HelpTargetAvailable("missing.hlp"), 0);
  testsupport::WriteFileBytes(folder_.File("help/present.hlp"), "x");
  EXPECT_EQ(HelpTargetAvailable("present.hlp"), 1);
  EXPECT_EQ(HelpTargetAvailable("missing.htm"), 1);
  EXPECT_EQ(HelpTargetAvailable(nullptr), 0);
}

TEST_F(ModuleFrameTest, TopicsFallBackToTheirPagesAndATopicListThatShrankLosesItsOldTopics) {
  // With no test.hlp in the help folder yet, a topic is stored under its page with topic ID 0, or
  // with an empty file when it has no page.
  RegisterPluginHelpTopic("Brelix Test", "1. Old", "test.hlp", 3, "plug-ins/test/old.htm");
  const ModuleHelpTopic topics[] = {{"1. Table Of Content", "test.hlp", 0, "plug-ins/test/index.htm"},
                                    {"2. None", "test.hlp", 5, nullptr}};
  // Registering alone would leave "1. Old" behind, since it only writes the topics it is given;
  // the section has to be deleted first.
  DeletePluginHelpSection("Brelix Test");
  for (const ModuleHelpTopic& t : topics) RegisterPluginHelpTopic("Brelix Test", t.title, t.helpFile, t.topic, t.page);
  EXPECT_EQ(HelpValue("1. Table Of Content", "Help File"), "plug-ins/test/index.htm");
  EXPECT_EQ(HelpValue("1. Table Of Content", "Topic ID"), "0");
  EXPECT_EQ(HelpValue("2. None", "Help File"), "");
  EXPECT_EQ(HelpValue("1. Old", "Help File"), "<none>");

  // Once the help file exists, the topic keeps it and its own number 15 instead of the page.
  testsupport::WriteFileBytes(folder_.File("help/test.hlp"), "x");
  RegisterPluginHelpTopic("Brelix Test", "3. Saver", "test.hlp", 15, "plug-ins/test/output.htm");
  EXPECT_EQ(HelpValue("3. Saver", "Help File"), "test.hlp");
  EXPECT_EQ(HelpValue("3. Saver", "Topic ID"), "15");
}

TEST_F(ModuleFrameTest, AMissingPageAsksBeforeGoingOnlineAndNoOpensNothing) {
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "HttpDir", "https://help.invalid/");
  // SetUp loaded the help settings before HttpDir was written, so they are loaded again.
  LoadHelpSettings();
  answer = 0;
  EXPECT_EQ(ShowModuleHelp("test.hlp", 2, "plug-ins/test/input.htm"), 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("https://help.invalid/plug-ins/test/input.htm"), std::string::npos);
  EXPECT_TRUE(launched.empty());
  answer = 1;
  EXPECT_EQ(ShowModuleHelp("test.hlp", 2, "plug-ins/test/input.htm"), 1);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], "|https://help.invalid/plug-ins/test/input.htm");
}

TEST_F(ModuleFrameTest, AnUpperCaseHtmHelpFileIsThePageAndOpensLocally) {
  testsupport::WriteFileBytes(folder_.File("help/INDEX.HTM"), "<html/>");
  EXPECT_EQ(ShowModuleHelp("INDEX.HTM", 0, nullptr), 1);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], "|" + folder_.File("help/INDEX.HTM"));
  EXPECT_TRUE(asked.empty());
}

int faultReports = 0;
int Throwing(HostCall*) { throw std::runtime_error("broken"); }
int Done(HostCall*) { return 1; }

// Init starts a new load and so re-arms the report: two failures after the first init give one
// report, and one more after the second init brings the count to 2.
TEST_F(ModuleFrameTest, TheGuardReportsTheFirstFailureOfALoadOnlyAndAnswersZero) {
  faultReports = 0;
  SetFaultReporter([](const char* caption, const char* text) {
    ++faultReports;
    EXPECT_STREQ(caption, "Brelix Faultscope");
    EXPECT_NE(std::string(text).find("doesn\u2019t know"), std::string::npos);
  });
  const ModuleFrameSpec spec{"Brelix Test", 8, {}};
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile",
                      std::string(ORVEX_BINARY_DIR) + "/product/programs/ovxtheme.xtm");
  ASSERT_EQ(RunModuleInit(spec), 1);
  EXPECT_EQ(RunGuarded(nullptr, Done), 1);
  EXPECT_EQ(RunGuarded(nullptr, Throwing), 0);
  EXPECT_EQ(RunGuarded(nullptr, Throwing), 0);
  EXPECT_EQ(faultReports, 1);
  ASSERT_EQ(RunModuleInit(spec), 1);  // a new load
  EXPECT_EQ(RunGuarded(nullptr, Throwing), 0);
  EXPECT_EQ(faultReports, 2);
}

TEST_F(ModuleFrameTest, InitWithoutTheThemeLibraryToldAndLeavesTheHelpKeysAlone) {
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile", "/nowhere/theme.xtm");
  RegisterPluginHelpTopic("Brelix Test", "1. Kept", "test.hlp", 1, "kept.htm");
  QString text;
  // The message box blocks inside RunModuleInit, so the timer is set beforehand and fires in the
  // box's own event loop, where it notes the text and closes the box.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      box->accept();
    }
  });
  const ModuleHelpTopic topics[] = {{"1. New", "test.hlp", 0, "new.htm"}};
  // Init gives up before it touches the help section, so the old topic survives and the new one is
  // never written.
  EXPECT_EQ(RunModuleInit({"Brelix Test", 8, topics}), 0);
  EXPECT_EQ(text, "Cannot Load Thematic Library.");
  EXPECT_EQ(HelpValue("1. Kept", "Help File"), "kept.htm");
  EXPECT_EQ(HelpValue("1. New", "Help File"), "<none>");
}

// Decimals are cut, not rounded: 0.96 gives 0.9 and 59.99 gives 59.9s. A text without a point
// gains ".0", and one that ends in a point stays as it is.
TEST(SizeTimeTexts, DecimalsAreCutAndDurationsBuiltInParts) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"28.800000", "28.8"}, {"3", "3.0"}, {"0.96", "0.9"}, {"5.", "5."}};
  for (const Case& c : cases) {
    std::string text = c.in;
    FormatOneDecimal(text);
    EXPECT_EQ(text, c.out);
  }
  EXPECT_EQ(BuildSpeedText(28800), "28.8 Kbps");
  // Bytes against bits per second: 3600 * 8 / 28800 = 1 second.
  EXPECT_DOUBLE_EQ(DownloadSeconds(3600, 28800), 1.0);
  // 3725.5 = 1 * 3600 + 2 * 60 + 5.5. Parts that are zero are left out, so a duration of 0 gives
  // an empty text, and with the total asked for only " (0.0s)", leading space included.
  EXPECT_EQ(FormatDuration(3725.5, false), "1h 2m 5.5s");
  EXPECT_EQ(FormatDuration(3725.5, true), "1h 2m 5.5s (3725.5s)");
  EXPECT_EQ(FormatDuration(0, false), "");
  EXPECT_EQ(FormatDuration(0, true), " (0.0s)");
  EXPECT_EQ(FormatDuration(59.99, false), "59.9s");
}

TEST(SizeTimeTexts, ResourcesAreWrittenWholeAndMissingOnesRefused) {
  // The zero in the middle shows that the size, not a terminator, decides how much is written; the
  // expected string is given its length 5 for the same reason.
  static const uint8_t bytes[] = {1, 2, 3, 0, 5};
  const EmbeddedResource table[] = {{7, EmbeddedResourceType::kBitmap, bytes, sizeof bytes, 0, 0}};
  testsupport::TempFolder folder;
  EXPECT_EQ(WriteResourceToFile(table, folder.File("r.bmp"), 7, EmbeddedResourceType::kBitmap), 1);
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File("r.bmp")), std::string("\1\2\3\0\5", 5));
  // Number and type must both match an entry: 7 exists, but only as a bitmap. The next call fails
  // because the folder "none" does not exist and is not created.
  EXPECT_EQ(WriteResourceToFile(table, folder.File("s.bmp"), 7, EmbeddedResourceType::kTarga), 0);
  EXPECT_EQ(WriteResourceToFile(table, folder.File("none/t.bmp"), 7, EmbeddedResourceType::kBitmap), 0);
}

}  // namespace
