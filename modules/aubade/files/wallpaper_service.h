// The desktop's wallpaper: which file it shows, and setting a file with a placement. The desktop
// implementation drives the GNOME background settings through the `gsettings` program.
#pragma once

#include <string>

// Placements of the wallpaper options: centred, tiled, stretched over the screen.
enum WallpaperStyle { kWallpaperCenter = 0, kWallpaperMosaic = 1, kWallpaperStretch = 2 };

class CWallpaperService {
 public:
  virtual ~CWallpaperService() = default;
  // The local file the desktop shows; empty with the reason in `error` when there is none or the desktop
  // is not supported.
  virtual std::string CurrentWallpaper(std::string* error) = 0;
  // Shows the file with the placement; false with the reason in `error`.
  virtual bool SetWallpaper(const std::string& path, int style, std::string* error) = 0;
};

class CGnomeWallpaperService : public CWallpaperService {
 public:
  std::string CurrentWallpaper(std::string* error) override;
  bool SetWallpaper(const std::string& path, int style, std::string* error) override;
};

// The service the module uses; tests may put another in its place (null restores the desktop's).
CWallpaperService& DesktopWallpaperService();
void SetWallpaperService(CWallpaperService* service);
