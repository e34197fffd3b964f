// The logo and wallpaper module's command entries: generators that open the desktop's pictures and savers
// that write a picture back as one of them.
#pragma once

#include "include/host_call.h"

inline constexpr const char* kAubadeName = "Brelix Aubade";
inline constexpr const char* kAubadeHelpFile = "aubade.hlp";

int AubadeLoadLogoEntry(HostCall* call);
int AubadeLoadWallpaperEntry(HostCall* call);
int AubadeSaveLogoEntry(HostCall* call);
int AubadeSaveWallpaperEntry(HostCall* call);
