// The help opener: kinds of target, the viewer started with an argument list, the on-line question,
// and the registry lists of topics.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <QAbstractButton>

#include "app/shell/about_dialog.h"
#include "app/shell/help_system.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "platform/ui_hooks.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

// Stands in for the program's message box: records each question as caption, text and button
// letters joined by bars, and replies with the preset answer. A Yes/No question ends in "YN", a
// plain notice in "O".
class AnsweringUi : public platform::UiHooks {
 public:
  int MessageBox(const std::string& caption, const std::string& text, bool yes, bool ok, bool no) override {
    asked.push_back(caption + "|" + text + "|" + (yes ? "Y" : "") + (ok ? "O" : "") + (no ? "N" : ""));
    return answer;
  }
  std::vector<std::string> asked;
  int answer = 0;
};

// Gives each test its own settings store, a help folder holding one page, and a shell script as
// the viewer, so a test can read back what would have been opened.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(help_.Path() / "book1");
    testsupport::WriteFileBytes(help_.File("book1/index.htm"), "<html></html>");
    SetHelpFolders(help_.Path().string(), "https://help.example.invalid/base");
    // The viewer writes each argument it gets on a line of its own.
    viewer_ = tools_.File("viewer");
    // Passing "$@" in quotes keeps an argument with spaces on one line, so a wrongly split
    // argument list would show up as extra lines.
    testsupport::WriteFileBytes(viewer_, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + output_ + "'\n");
    ::chmod(viewer_.c_str(), 0755);
    HelpViewer = {0, viewer_};
    platform::InstallUiHooks(&ui_);
  }
  void TearDown() override {
    // The hooks hold a pointer to ui_, which dies with the fixture, so it is taken out first.
    platform::InstallUiHooks(nullptr);
    HelpViewer = {};
  }
  // What the viewer was started with; empty when it did not start within a few seconds.
  std::string ViewerArguments() {
    // Waits at most 150 times 20 ms, about 3 seconds, since the viewer runs as a process of its
    // own.
    for (int i = 0; i < 150 && !std::filesystem::exists(output_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The shell creates the output file before the loop writes into it, so its existence alone
    // does not mean the arguments are there yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return testsupport::ReadFileBytes(output_);
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder help_, tools_;
  std::string viewer_;
  // Must stay declared after tools_, whose File it calls while the members are being initialized.
  std::string output_ = tools_.File("arguments");
  AnsweringUi ui_;
};

TEST(HelpKind, ByTheTargetsSchemeOrExtension) {
  // Case is ignored, and the extension counts only at the end of the target: "book.htm/tool" is
  // unknown. An ftp address is no web address here, but its .htm ending still makes it a page. A
  // single backslash after "http:" is enough for a web address.
  const struct {
    const char* target;
    int kind;
  } cases[] = {
      {"book1/INDEX.HTML", kHelpPage}, {"book1/index.htm", kHelpPage},   {"book1.hlp", kHelpFile},
      {"HTTP://x.invalid/a", kHelpWebAddress}, {"https://x.invalid/", kHelpWebAddress},
      {"http:\\x.invalid", kHelpWebAddress},   {"notes.txt", kHelpUnknown}, {"book.htm/tool", kHelpUnknown},
      {"ftp://x.invalid/a.htm", kHelpPage},    {nullptr, kHelpUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(GetHelpKind(c.target), c.kind) << (c.target ? c.target : "null");
}

TEST_F(HelpTest, ALocalPageOpensInTheViewerWithoutAQuestion) {
  // Both a help file and a page are given; the page is the one opened, and the topic number does
  // not reach the viewer.
  EXPECT_EQ(ShowHelp("book1.hlp", 3, "book1/index.htm"), 1);
  EXPECT_EQ(ViewerArguments(), help_.File("book1/index.htm") + "\n");
  EXPECT_TRUE(ui_.asked.empty());
}

TEST_F(HelpTest, TheAboutBoxsHelpButtonOpensItsPage) {
  // Qt needs an application object before the first widget is built.
  TestApplication();
  std::filesystem::create_directories(help_.Path() / "book2");
  testsupport::WriteFileBytes(help_.File("book2/about.htm"), "<html></html>");
  CAboutDlg about;
  about.show();
  auto* help = qobject_cast<QAbstractButton*>(about.GetDlgItem(CAboutDlg::kHelpButton));
  ASSERT_NE(help, nullptr);
  help->click();
  EXPECT_EQ(ViewerArguments(), help_.File("book2/about.htm") + "\n");
}

TEST_F(HelpTest, AMissingPageOffersTheOnlinePage) {
  // Answering 0 declines: ShowHelp gives 0 and the viewer is not started.
  ui_.answer = 0;
  EXPECT_EQ(ShowHelp(nullptr, 0, "book1/missing.htm"), 0);
  ASSERT_EQ(ui_.asked.size(), 1u);
  EXPECT_EQ(ui_.asked[0], "Orvex Ky Error|Cannot open help file. Maybe file \"" + help_.File("book1/missing.htm") +
                              "\" is missing. But you can consult this page online. Do you want to connect Brelix. "
                              "Internet site?\nhttps://help.example.invalid/base/book1/missing.htm|YN");
  EXPECT_FALSE(std::filesystem::exists(output_));
  // On Yes, the viewer gets the on-line base, a slash and the page's relative path.
  ui_.answer = 1;
  EXPECT_EQ(ShowHelp(nullptr, 0, "book1/missing.htm"), 1);
  EXPECT_EQ(ViewerArguments(), "https://help.example.invalid/base/book1/missing.htm\n");
}

TEST_F(HelpTest, OnlyPagesAndAddressesAreOpened) {
  const std::string script = tools_.File("run.sh");
  testsupport::WriteFileBytes(script, "#!/bin/sh\n");
  // The script exists, so the 0 does not come from a missing file.
  EXPECT_EQ(OpenHelpPage(script.c_str(), 0, true), 0);
  EXPECT_EQ(OpenHelpPage(nullptr, 0, true), 0);
  // A help file of the old kind opens its page of the same name.
  testsupport::WriteFileBytes(help_.File("book2.htm"), "<html></html>");
  // Topic 4 is dropped: the viewer gets the page's path alone.
  EXPECT_EQ(OpenHelpPage("book2.hlp", 4, false), 1);
  EXPECT_EQ(ViewerArguments(), help_.File("book2.htm") + "\n");
  // A help file without a page tells which file and topic failed.
  EXPECT_EQ(ShowHelp("book9.hlp", 12, nullptr), 0);
  // The one question comes from ShowHelp; the three OpenHelpPage calls before it asked nothing.
  ASSERT_EQ(ui_.asked.size(), 1u);
  EXPECT_EQ(ui_.asked[0], "Orvex Ky Error|Cannot open help file. Maybe file \"book9.hlp\" is missing or topic number "
                          "( 12 ) does not exist.|O");
}

TEST_F(HelpTest, TopicWritersStoreTheAvailableTargetOrNothing) {
  // book1.hlp does not exist yet while the page does, so the page is stored.
  RegisterHelpTopic("Book", "1. Title", "book1.hlp", 7, "book1/index.htm");
  EXPECT_EQ(ReadSettingString("Help\\Book\\1. Title", "Help File", "none"), "book1/index.htm");
  EXPECT_EQ(ReadSettingString("Help\\Book\\1. Title", "Topic ID", "none"), "7");
  testsupport::WriteFileBytes(help_.File("book1.hlp"), "x");
  // Now that the help file exists it is preferred, and writing the same topic again replaces the
  // stored page.
  RegisterHelpTopic("Book", "1. Title", "book1.hlp", 7, "book1/index.htm");
  EXPECT_EQ(ReadSettingString("Help\\Book\\1. Title", "Help File", "none"), "book1.hlp");
  // A backslash in the title nests the topic one level deeper. With no target available both
  // values are written empty, which the default "none" tells apart from values that are absent.
  RegisterHelpTopic("Book", "Sub\\2. Nested", "missing.hlp", 3, nullptr);
  EXPECT_EQ(ReadSettingString("Help\\Book\\Sub\\2. Nested", "Help File", "none"), "");
  EXPECT_EQ(ReadSettingString("Help\\Book\\Sub\\2. Nested", "Topic ID", "none"), "");
  // A web address is stored as it stands, with no local file behind it.
  RegisterPluginHelpTopic("Family", "Filter", "https://x.invalid/f", 2, nullptr);
  EXPECT_EQ(ReadSettingString("Help\\Plug-ins\\Family\\Filter", "Help File", ""), "https://x.invalid/f");
  DeleteHelpSection("Book");
  EXPECT_EQ(ReadSettingString("Help\\Book\\1. Title", "Help File", "gone"), "gone");
  // Deleting a book leaves the plug-in topics alone, though they lie under the same root.
  EXPECT_EQ(ReadSettingString("Help\\Plug-ins\\Family\\Filter", "Help File", ""), "https://x.invalid/f");
  DeletePluginHelpSection("Family");
  EXPECT_EQ(ReadSettingString("Help\\Plug-ins\\Family\\Filter", "Help File", "gone"), "gone");
  RegisterInternetLink("Site", "https://x.invalid/");
  EXPECT_EQ(ReadSettingString("Internet\\Site", "Help File", ""), "https://x.invalid/");
}

TEST_F(HelpTest, SettingsKeepAnExistingHelpFolder) {
  WriteSettingString("", "HelpDir", help_.Path().string());
  WriteSettingString("", "HttpDir", "https://elsewhere.invalid/");
  EXPECT_EQ(LoadHelpSettings(), 1);
  EXPECT_EQ(HelpFolder(), help_.Path().string());
  EXPECT_EQ(OnlineHelpBase(), "https://elsewhere.invalid/");
  // This folder is not created, so the stored setting cannot be kept.
  WriteSettingString("", "HelpDir", tools_.File("nowhere"));
  const int found = LoadHelpSettings();  // the current folder's "help", when there is one
  // The expected result depends on the folder the tests are run from.
  EXPECT_EQ(found, std::filesystem::is_directory("help") ? 1 : 0);
}

}  // namespace
