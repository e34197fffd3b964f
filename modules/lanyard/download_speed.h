// The module's line speed, which turns encoded sizes into download times, and its text.
#pragma once

#include <string>

inline constexpr double kDefaultBps = 28800.0;

// Bits per second; a speed that is not above 0 (a damaged setting) becomes the default.
double LanyardBps();
void SetLanyardBps(double bitsPerSecond);
// "28.8 Kbps" for the current speed.
const std::string& LanyardSpeedText();
// "%s => %s @ %s": the size text, the download time of the bytes at the current speed, the speed text.
std::string DownloadEstimateText(double bytes);
