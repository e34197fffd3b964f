/*
 * Tests the path helpers on a table of patterns, on a temporary folder with real links and a pipe,
 * and under changed XDG variables. Those variables belong to the whole process, so the two tests
 * that set them save the old value first and put it back as their last use of it. The folder
 * functions read the environment at each call, which is why a change shows at once.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "testsupport/temp_folder.h"

namespace platform {
namespace {

TEST(PathsTest, PatternsMatchWithoutRegardToCase) {
  // The second star of "m*iss*ppi" is met at index 4 of "mississippi" and grows until "ppi" fits
  // at index 8. With "ppx" the last letter fails there, and the name runs out before another fit
  // is found.
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"photo.BMP", "*.bmp", true},  {"photo.bmp.txt", "*.bmp", false}, {"README", "*.*", true},
      {".hidden", "*.*", true},      {"a.b.c", "*.c", true},            {"abc", "a?c", true},
      {"ac", "a?c", false},          {"Sprite.ovs", "s*.OV?", true},    {"x", "*", true},
      {"", "*", true},               {"abc", "", false},                {"aaab", "*a*b", true},
      {"plug.ovp", "*.ovp*", true},  {"mississippi", "m*iss*ppi", true}, {"mississippi", "m*iss*ppx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchFileNamePattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
  EXPECT_TRUE(IsHiddenFileName(".config"));
  EXPECT_FALSE(IsHiddenFileName("config."));
  EXPECT_EQ(ToPosixSeparators("programs\\ovxtheme.xtm"), "programs/ovxtheme.xtm");
}

TEST(PathsTest, ReadFolderTellsFilesFromFoldersThroughLinks) {
  testsupport::TempFolder folder;
  testsupport::WriteFileBytes(folder.File("file.txt"), "x");
  std::filesystem::create_directory(folder.File("sub"));
  std::filesystem::create_symlink(folder.File("sub"), folder.File("link-to-sub"));
  std::filesystem::create_symlink(folder.File("file.txt"), folder.File("link-to-file"));
  // A pipe is neither a folder nor a regular file, so it must come back with both flags false.
  ASSERT_EQ(mkfifo(folder.File("pipe").c_str(), 0600), 0);
  auto entries = ReadFolder(folder.Path().string());
  // ReadFolder promises no order, and the comparison below goes by position.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 5u);
  // In name order: file.txt, link-to-file, link-to-sub, pipe, sub. Each link shows the kind of its
  // target.
  const std::pair<bool, bool> expected[] = {{false, true}, {false, true}, {true, false}, {false, false}, {true, false}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].isFolder, expected[i].first) << entries[i].name;
    EXPECT_EQ(entries[i].isRegularFile, expected[i].second) << entries[i].name;
  }
  // The flag is true before the first call and false before the second, so both checks see the
  // call change it.
  bool readable = true;
  EXPECT_TRUE(ReadFolder(folder.File("missing"), &readable).empty());
  EXPECT_FALSE(readable);
  EXPECT_TRUE(ReadFolder(folder.File("sub"), &readable).empty());
  EXPECT_TRUE(readable);  // empty, but read
}

TEST(PathsTest, UserFoldersFollowXdgVariables) {
  const std::string saved = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(UserDataFolder(), "/data/orvexky");
  // A relative value must be passed over in favour of the default below the home folder.
  setenv("XDG_DATA_HOME", "relative", 1);
  EXPECT_EQ(UserDataFolder(), HomeFolder() + "/.local/share/orvexky");
  // An unset variable was saved as an empty text, so it is unset again rather than set to nothing.
  if (saved.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", saved.c_str(), 1);
  EXPECT_EQ(CurrentFolder(), std::filesystem::current_path().string());
}

TEST(PathsTest, PicturesFolderComesFromTheUserDirsFile) {
  testsupport::TempFolder config;
  const std::string saved = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  // With no user-dirs.dirs in the folder yet, the default is expected.
  EXPECT_EQ(PicturesFolder(), HomeFolder() + "/Pictures");
  std::FILE* file = std::fopen(config.File("user-dirs.dirs").c_str(), "w");
  ASSERT_NE(file, nullptr);
  // The first line has to be skipped and $HOME replaced by the home folder.
  std::fputs("# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", file);
  std::fclose(file);
  EXPECT_EQ(PicturesFolder(), HomeFolder() + "/Bilder");
  // Mode "w" empties the file, so the $HOME entry is gone and only the absolute one counts.
  file = std::fopen(config.File("user-dirs.dirs").c_str(), "w");
  std::fputs("XDG_PICTURES_DIR=\"/srv/photos\"\n", file);
  std::fclose(file);
  EXPECT_EQ(PicturesFolder(), "/srv/photos");
  if (saved.empty()) unsetenv("XDG_CONFIG_HOME"); else setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace platform
