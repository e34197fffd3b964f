/*
 * Checks the setup's text helpers against fixed inputs: shortened paths, byte counts, wildcards,
 * script values, relative names, command lines, desktop entries and page kinds. Most tests loop
 * over a local table and name the failing input in the message, so a new case is usually one more
 * row. The expected values pin down odd-looking results too, so they show what a change to a
 * helper would alter. No test needs files prepared beforehand; the one page that is opened must
 * not exist.
 */
#include "setup/setup_text.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "setup/command_line.h"
#include "setup/desktop_shortcut.h"
#include "setup/install_script.h"
#include "setup/match_wildcard.h"
#include "setup/setup_paths.h"
#include "setup/setup_shell.h"

namespace {

// Folders go one at a time and only while the path is too long: 38 bytes become 37 and then 34,
// which is within 35, so "Samples" and "Large" stay. The limit of 10 gives the same text, because
// the file name and separators already need 34.
TEST(SetupText, ShortenPathKeepsTheFileNameAndReplacesLeadingFoldersOneByOne) {
  struct Case {
    const char* path;
    std::size_t limit;
    const char* expected;
  } cases[] = {
      {"/data/short.txt", 35, "/data/short.txt"},
      {"/01234567890123456789012345678/ab.x", 35, "/01234567890123456789012345678/ab.x"},  // 35: whole
      // Each folder replaced costs four characters, so the file name and separators bound the shortening.
      {"/Data/Images/Samples/Large/picture.bmp", 35, "/.../.../Samples/Large/picture.bmp"},
      {"/Data/Images/Samples/Large/picture.bmp", 10, "/.../.../Samples/Large/picture.bmp"},
      {"/Documents/Photographs/Holidays/picture.bmp", 35, "/.../.../Holidays/picture.bmp"},
      // Hidden folders are never replaced, so a path of them stays as it is rather than looping.
      {"/.aaaaaaaaaaaaaaaa/.bbbbbbbbbbbbbbbbbbbb/f", 35, "/.aaaaaaaaaaaaaaaa/.bbbbbbbbbbbbbbbbbbbb/f"},
      {"/home/.config/orvexkysettings/picture.bmp", 35, "/.../.config/.../picture.bmp"},
      {"", 35, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenPath(c.path, c.limit), c.expected) << c.path << " " << c.limit;
}

// The rows sit on both sides of the unit limits, such as 1023 and 1024 or 1048575 and 1048576. The
// last count is past what 32 bits hold.
TEST(SetupText, ByteSizesAreCutAfterOneDecimal) {
  struct Case {
    std::int64_t bytes;
    bool detailed;
    const char* expected;
  } cases[] = {
      {0, false, "0 Byte"},
      {999, false, "999.0 Bytes"},
      {1023, false, "1023.0 Bytes"},
      {1024, false, "1.0 Kb"},
      {1048575, false, "1023.9 Kb"},
      {1048576, false, "1.0 Mb"},
      {1572864, false, "1.5 Mb"},
      {1572864, true, "1.5 Mb (1,572,864 bytes)"},
      {0x40000000, false, "1.0 Gb"},
      {6LL * 1024 * 1024 * 1024, true, "6.0 Gb (6,442,450,944 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSetupByteSize(c.bytes, c.detailed), c.expected) << c.bytes;
}

// "my.file.exe" fails "*.exe" because the star stops at the first '.', and later dots are not
// tried. A pattern that runs out counts as a match, hence "ABC" for "ABCD.TXT" and "*.exe" for
// "setup.exe.bak".
TEST(SetupText, WildcardsTryOnlyTheFirstOccurrenceAfterAStar) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"anything", "", true},         {"no dot", "*.*", true},          {"ABCD.TXT", "ABC", true},
      {"setup.exe", "*.exe", true},   {"setup.exe.bak", "*.exe", true}, {"my.file.exe", "*.exe", false},
      {"SETUP.EXE", "*.exe", true},   {"a", "a*", true},                {"ab", "a?", true},
      {"a", "a?", false},             {"a", "a**", true},               {"abc", "*?c", true},
      {"abc", "?b*", true},           {"abc", "x*", false},             {"readme.txt", "*.htm", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// In these rows each '/' comes back as '\', even in a web address, and an unclosed quote runs to
// the end of the text.
TEST(SetupText, ScriptValuesSplitIntoTwoStrings) {
  struct Case {
    const char* value;
    const char* first;
    const char* second;
  } cases[] = {
      {"", "", ""},
      {"programs.zip", "programs.zip", ""},
      {"\"programs/*.*\" \"R\"", "programs\\*.*", "R"},
      {"programs/orvexky \"Orvex Ky\"", "programs\\orvexky", "Orvex Ky"},
      {"\"Internet\\Home\" \"https://example.org/a\"", "Internet\\Home", "https:\\\\example.org\\a"},
      {"\"unclosed", "unclosed", ""},
  };
  for (const Case& c : cases) {
    const ScriptValue value = SplitScriptValue(c.value);
    EXPECT_EQ(value.first, c.first) << c.value;
    EXPECT_EQ(value.second, c.second) << c.value;
  }
}

TEST(SetupText, PlainComponentsRefuseEverythingThatLeavesItsBase) {
  const char* refused[] = {"", "/abs", "\\abs", "C:\\x", "c:x", "..", "a/../b", "a\\..\\b", "./a", "a//b", "a/",
                           "a\nb", "a\rb", "a\x7f"};
  for (const char* name : refused) EXPECT_FALSE(PlainComponents(name)) << name;
  EXPECT_EQ(PlainComponents("Orvex Ky/Tools\\Help"), (std::vector<std::string>{"Orvex Ky", "Tools", "Help"}));
  // Only a whole component of ".." is refused; dots within a longer name are ordinary characters.
  EXPECT_EQ(PlainComponents("..hidden...name"), (std::vector<std::string>{"..hidden...name"}));
}

TEST(SetupText, CommandLinesSplitBackIntoTheirArguments) {
  const std::vector<std::vector<std::string>> lists = {
      {"/opt/uninstall", "/home/u/.local/share/orvexky/Brelix/OrvexKy/uninstall.kst"},
      {"/path with spaces/un install", "/log \"quoted\" here.kst"},
  };
  for (const auto& list : lists) {
    QStringList expected;
    for (const std::string& argument : list) expected << QString::fromStdString(argument);
    // Splitting the quoted text with Qt checks the round trip rather than one form of quoting.
    EXPECT_EQ(QProcess::splitCommand(QString::fromStdString(QuoteCommandLine(list))), expected)
        << QuoteCommandLine(list);
  }
}

TEST(SetupText, DesktopExecLinesQuoteAndEscapeTheirArguments) {
  EXPECT_EQ(DesktopExecLine("/opt/ok/orvexky", {}), "/opt/ok/orvexky");
  EXPECT_EQ(DesktopExecLine("/opt/Orvex Ky/uninstall", {"/a b/log.kst"}), "\"/opt/Orvex Ky/uninstall\" \"/a b/log.kst\"");
  // A quoted backslash is escaped for the quoting and again for the string value; '%' is doubled.
  EXPECT_EQ(DesktopExecLine("/opt/a$b", {"100%", "x\\y", "q\"q"}),
            "\"/opt/a\\\\$b\" \"100%%\" \"x\\\\\\\\y\" \"q\\\\\"q\"");
}

TEST(SetupText, PagesAreClassifiedByAddressAndExtension) {
  EXPECT_EQ(ClassifyPage(nullptr), -1);
  // The address is tested before the extension, so this is 0 and not the 2 of ".hlp".
  EXPECT_EQ(ClassifyPage("HTTP://example.org/x.hlp"), 0);
  EXPECT_EQ(ClassifyPage("readme.htm"), 1);
  EXPECT_EQ(ClassifyPage("LISEZMOI.HTML"), 1);
  EXPECT_EQ(ClassifyPage("book1.HLP"), 2);
  EXPECT_EQ(ClassifyPage("notes.txt"), -1);
  // The missing help file is turned away before the shell is called, so the test starts no
  // program.
  EXPECT_EQ(OpenSetupPage("/no/such/folder/book.HLP"), 0);
}

}  // namespace
