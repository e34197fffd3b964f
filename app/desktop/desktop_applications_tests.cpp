// The desktop's program for a file's type, read from application lists and desktop entries in folders of
// the test's own, and the Exec lines of desktop entries made into argument lists.
#include "app/desktop/desktop_applications.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "testsupport/temp_folder.h"

namespace {

TEST(DesktopApplications, ExecLinesBecomeArgumentLists) {
  const std::string file = "/pictures/a b.bmp";
  const struct {
    const char* exec;
    std::vector<std::string> arguments;
  } cases[] = {
      {"viewer %F", {"viewer", file}},
      {"\"/opt/my \\\"suite\\\"/viewer\" %f", {"/opt/my \"suite\"/viewer", file}},
      {"viewer  --open=%u --fast", {"viewer", "--open=" + file, "--fast"}},
      {"viewer %i %c 100%%", {"viewer", "100%", file}},  // codes that stand for nothing; the file comes last
      {"viewer \"unfinished", {}},
      {"  ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExecLineArguments(c.exec, file), c.arguments) << c.exec;
}

// Every folder the lookup reads is the test's own (the system's data folder lends only its file types);
// each entry starts one program with its own name as the first argument, so the answer shows which entry
// won.
class DesktopDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory_symlink("/usr/share/mime", dataDirs_.Path() / "mime");
    std::filesystem::create_directories(dataHome_.Path() / "applications/vendor");
    program_ = tools_.File("viewer");
    testsupport::WriteFileBytes(program_, "#!/bin/sh\n");
    ::chmod(program_.c_str(), 0755);
  }
  void Entry(const std::string& id, const std::string& name, const std::string& extra = "",
             const std::string& program = "") {
    testsupport::WriteFileBytes(Applications(id), "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=\"" +
                                                      (program.empty() ? program_ : program) + "\" " + name +
                                                      " %f\n" + extra);
  }
  std::string Applications(const std::string& name) const { return (dataHome_.Path() / "applications" / name).string(); }
  std::string Winner(const std::string& path) const {
    const std::vector<std::string> arguments = DesktopOpenArguments(path);
    return arguments.size() == 3 && arguments[0] == program_ && arguments[2] == path ? arguments[1] : "";
  }

  testsupport::TempDataHome dataHome_;
  testsupport::TempFolderVariable dataDirs_{"XDG_DATA_DIRS"};
  testsupport::TempFolderVariable configHome_{"XDG_CONFIG_HOME"};
  testsupport::TempFolderVariable configDirs_{"XDG_CONFIG_DIRS"};
  testsupport::TempFolder tools_;
  std::string program_;
};

TEST_F(DesktopDefaults, TheWeightiestUsableEntryOfTheTypeWins) {
  const std::string picture = "/pictures/a.bmp";
  EXPECT_EQ(DesktopDefaultCommand(picture), "") << "the desktop knows no program";

  Entry("viewer.desktop", "viewer");
  Entry("vendor/nested.desktop", "nested");
  Entry("terminal.desktop", "terminal", "Terminal=true\n");
  Entry("hidden.desktop", "hidden", "Hidden=true\n");
  Entry("gone.desktop", "gone", "", "/nowhere/viewer");
  Entry("chosen.desktop", "chosen");
  testsupport::WriteFileBytes(Applications("mimeinfo.cache"), "[MIME Cache]\nimage/bmp=viewer.desktop;\n");
  EXPECT_EQ(Winner(picture), "viewer") << "the folder's cache";
  EXPECT_EQ(DesktopDefaultCommand(picture), "\"" + program_ + "\" viewer %f");

  testsupport::WriteFileBytes(Applications("mimeapps.list"),
                              "[Removed Associations]\nimage/bmp=viewer.desktop;\n"
                              "[Added Associations]\nimage/bmp=vendor-nested.desktop;\n");
  EXPECT_EQ(Winner(picture), "nested") << "removed from the cache, added in a sub-folder";

  const std::string defaults = (configHome_.Path() / "mimeapps.list").string();
  testsupport::WriteFileBytes(
      defaults, "[Default Applications]\nimage/bmp=terminal.desktop;hidden.desktop;gone.desktop;missing.desktop\n");
  EXPECT_EQ(Winner(picture), "nested") << "no default can be started here";
  testsupport::WriteFileBytes(defaults, "[Default Applications]\nimage/bmp=hidden.desktop;chosen.desktop\n"
                                        "text/plain=viewer.desktop\n");
  EXPECT_EQ(Winner(picture), "chosen");
  EXPECT_EQ(Winner("/sources/a.c"), "viewer") << "C source is plain text";
}

}  // namespace
