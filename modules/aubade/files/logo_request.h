// The desktop pictures Aubade reads and writes: the start-up, end and stop logo files in the logo folder
// of the module's settings, and the wallpaper through the desktop's wallpaper service.
#pragma once

#include <memory>
#include <string>

#include "include/progress_ops.h"

class CPicture;

enum LogoKind { kLogoStartup = 0, kLogoEnd = 1, kLogoStop = 2, kLogoWallpaper = 3 };

// The module setting that names the logo folder.
inline constexpr const char* kLogoFolderValue = "LogoDir";

// One read or write. The wallpaper size is the one chosen in the options dialog.
struct LogoRequest {
  int kind = kLogoStartup;
  int style = 0;
  int width = 0;
  int height = 0;
  std::string path;
};

// The logo folder of the module's settings; empty while none is set.
std::string LogoFolder();
// The file of a logo kind in the logo folder; empty while no folder is set or for another kind.
std::string GetLogoPath(int kind);
// Where the wallpaper saver puts the file it hands to the desktop.
std::string WallpaperTargetPath();

// Kinds 0 to 2: the picture is brought to 320 x 400 in 256 colours and written as the kind's file; without
// a picture the file is deleted. Kind 3: the picture is resized (to the screen for Stretch), written as a
// 24-bit bitmap and given to the desktop. 1 done; 0 with the reason in `error`.
int WriteLogo(LogoRequest* request, CPicture* picture, const ProgressOps* progress, std::string* error);

// Kinds 0 to 2: the kind's logo file; kind 3: the desktop's wallpaper file (any bitmap). Null with the
// reason in `error`.
std::unique_ptr<CPicture> ReadLogo(LogoRequest* request, const ProgressOps* progress, std::string* error);
