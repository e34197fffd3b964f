/*
 * Runs WriteLogo and ReadLogo from end to end against temporary settings, data and logo folders,
 * with a recording object in place of the desktop's wallpaper service. A round trip can compare
 * the file with the caller's picture, because writing leaves that picture in the form that was
 * saved.
 */
#include "modules/aubade/files/logo_request.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/bmp_file.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/aubade/files/logo_file.h"
#include "modules/aubade/files/wallpaper_service.h"
#include "picture/picture.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"

namespace {

// Keeps the last path and style it was given and reports `current` as the desktop's wallpaper. The
// initial style of -1 is no valid placement, so a call that never came can be told from one with
// style 0.
class RecordingWallpaper : public CWallpaperService {
 public:
  std::string CurrentWallpaper(std::string* error) override {
    if (current.empty()) *error = "none";
    return current;
  }
  bool SetWallpaper(const std::string& path, int style, std::string*) override {
    setPath = path;
    setStyle = style;
    return true;
  }
  std::string current, setPath;
  int setStyle = -1;
};

class LogoRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModuleName("Brelix Aubade");
    SetWallpaperService(&wallpaper_);
  }
  // The global service pointer is reset here because wallpaper_ is destroyed with the fixture.
  void TearDown() override { SetWallpaperService(nullptr); }

  testsupport::TempSettingsStore store_;
  testsupport::TempDataHome data_;
  testsupport::TempFolder folder_;
  RecordingWallpaper wallpaper_;
};

TEST_F(LogoRequests, WithoutALogoFolderNothingIsReadOrWritten) {
  EXPECT_EQ(GetLogoPath(kLogoStartup), "");
  CPicture picture;
  picture.Create(8, 8);
  // The default kind is kLogoStartup, so both calls below depend on the folder setting, which this
  // test leaves unset.
  LogoRequest request;
  std::string error;
  EXPECT_EQ(WriteLogo(&request, &picture, nullptr, &error), 0);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadLogo(&request, nullptr, &error), nullptr);
}

TEST_F(LogoRequests, ATrueColourPictureIsSavedAsA320By400LogoAndReadBack) {
  // Longer than any fixed buffer of 1024 bytes.
  std::string folder = folder_.Path().string();
  // Six names of 200 characters take the path past 1200, while each name stays below the 255-byte
  // limit common to file systems.
  for (int i = 0; i < 6; ++i) folder += "/" + std::string(200, char('a' + i));
  std::filesystem::create_directories(folder);
  WriteModuleSettingString(nullptr, kLogoFolderValue, folder);
  EXPECT_EQ(GetLogoPath(kLogoEnd), folder + "/logow.sys");
  EXPECT_EQ(GetLogoPath(kLogoStop), folder + "/logos.sys");

  CPicture picture;
  ASSERT_TRUE(testsupport::FillPattern(picture, 640, 480, false));
  LogoRequest request;
  request.kind = kLogoEnd;
  std::string error;
  ASSERT_EQ(WriteLogo(&request, &picture, nullptr, &error), 1) << error;
  EXPECT_EQ(std::filesystem::file_size(folder + "/logow.sys"), 129078u);
  // The 640 x 480 source was resized in place.
  EXPECT_EQ(picture.GetWidth(), 320);

  const auto read = ReadLogo(&request, nullptr, &error);
  ASSERT_NE(read, nullptr) << error;
  // The reduced picture has only palette colours, so the indices in the file give back the same
  // pixels.
  EXPECT_TRUE(testsupport::SamePixels(*read, picture));

  ASSERT_EQ(WriteLogo(&request, nullptr, nullptr, &error), 1);
  EXPECT_FALSE(std::filesystem::exists(folder + "/logow.sys"));
}

TEST_F(LogoRequests, TheWallpaperIsWrittenAtTheChosenSizeAndHandedToTheDesktop) {
  CPicture picture;
  ASSERT_TRUE(testsupport::FillPattern(picture, 50, 40, false));
  LogoRequest request;
  request.kind = kLogoWallpaper;
  request.style = kWallpaperMosaic;
  // From 50 x 40 this enlarges one side and shrinks the other, so an unchanged or swapped size
  // would show.
  request.width = 100;
  request.height = 30;
  std::string error;
  ASSERT_EQ(WriteLogo(&request, &picture, nullptr, &error), 1) << error;
  EXPECT_EQ(wallpaper_.setPath, WallpaperTargetPath());
  EXPECT_EQ(wallpaper_.setStyle, kWallpaperMosaic);
  int width = 0, height = 0, bits = 0;
  ASSERT_EQ(GetBmpInfo(wallpaper_.setPath.c_str(), &width, &height, &bits, nullptr), 1);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 30);
  EXPECT_EQ(bits, 24);

  // Lets the recorder report the file just written, so the read takes the wallpaper route to it.
  wallpaper_.current = wallpaper_.setPath;
  const auto read = ReadLogo(&request, nullptr, &error);
  ASSERT_NE(read, nullptr) << error;
  EXPECT_TRUE(testsupport::SamePixels(*read, picture));

  // One above the limit, so the request is refused before the picture is resized.
  request.width = 32001;
  EXPECT_EQ(WriteLogo(&request, &picture, nullptr, &error), 0);
  wallpaper_.current.clear();
  EXPECT_EQ(ReadLogo(&request, nullptr, &error), nullptr);
}

}  // namespace
