/*
 * Tests the GNOME service against a shell script that takes the place of gsettings, so no real
 * desktop setting is read or changed. Each test picks the script's answer and exit code, then
 * checks the service's result or the logged arguments.
 */
#include "modules/aubade/files/wallpaper_service.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "testsupport/temp_folder.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// A PATH holding only a fake gsettings that logs its arguments one a line and answers `get` with a
// stored value.
class FakeGsettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
    previous_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", folder_.Path().c_str(), 1);
  }
  void TearDown() override { setenv("PATH", previous_.c_str(), 1); }

  // Each argument is appended on its own line, so one that contains spaces still shows as a single
  // argument. The log grows across calls, which lets a test check their order.
  void Install(const std::string& answer, int exitCode) {
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " + Log() +
                               "; done\nprintf '%s\\n' " + "'" + answer + "'\nexit " + std::to_string(exitCode) + "\n";
    WriteFileBytes(folder_.File("gsettings"), script);
    // Without execute permission findExecutable would pass over the script.
    chmod(folder_.File("gsettings").c_str(), 0755);
  }
  std::string Log() const { return folder_.File("calls.log"); }

  testsupport::TempFolder folder_;
  std::string previous_;
};

TEST_F(FakeGsettings, SetsPlacementAndFileAsArgumentsNeverThroughAShell) {
  Install("", 0);
  CGnomeWallpaperService service;
  std::string error;
  // A shell would split this at the space and the semicolon and run the part in parentheses.
  const std::string path = "/tmp/a b;$(touch x)/AbBackPic.Bmp";
  ASSERT_TRUE(service.SetWallpaper(path, kWallpaperMosaic, &error)) << error;
  EXPECT_EQ(ReadFileBytes(Log()),
            "set\norg.gnome.desktop.background\npicture-options\nwallpaper\n"
            "set\norg.gnome.desktop.background\npicture-uri\nfile:///tmp/a%20b;$(touch%20x)/AbBackPic.Bmp\n"
            "set\norg.gnome.desktop.background\npicture-uri-dark\nfile:///tmp/a%20b;$(touch%20x)/AbBackPic.Bmp\n");
}

TEST_F(FakeGsettings, ReadsTheWallpaperFileFromTheQuotedUri) {
  Install("'file:///home/u/my%20wall.bmp'", 0);
  CGnomeWallpaperService service;
  std::string error;
  // The %20 of the URI comes back as a space.
  EXPECT_EQ(service.CurrentWallpaper(&error), "/home/u/my wall.bmp");
  EXPECT_EQ(ReadFileBytes(Log()), "get\norg.gnome.desktop.background\npicture-uri\n");
}

TEST_F(FakeGsettings, FailuresAndMissingDesktopAreReported) {
  CGnomeWallpaperService service;
  std::string error;
  // The folder on PATH is still empty, so the search for the program fails before anything is
  // started.
  EXPECT_EQ(service.CurrentWallpaper(&error), "");  // no gsettings on PATH
  EXPECT_NE(error.find("not supported"), std::string::npos);
  error.clear();
  EXPECT_FALSE(service.SetWallpaper("/tmp/w.bmp", kWallpaperCenter, &error));
  EXPECT_FALSE(error.empty());

  // From here the program is found but exits with 1, the other way for a command to fail.
  Install("No such schema", 1);
  error.clear();
  EXPECT_FALSE(service.SetWallpaper("/tmp/w.bmp", kWallpaperStretch, &error));
  EXPECT_FALSE(error.empty());
  // This command succeeds but names no file, so the reason comes from CurrentWallpaper itself.
  Install("''", 0);
  error.clear();
  EXPECT_EQ(service.CurrentWallpaper(&error), "");
  EXPECT_FALSE(error.empty());
}

}  // namespace
