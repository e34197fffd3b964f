/*
 * Keeps the line speed and its text as a pair that only SetLanyardBps changes, so that the two
 * agree.
 */
#include "modules/lanyard/download_speed.h"

#include "modframe/size_time_texts.h"
#include "picture/number_texts.h"

namespace {

double speed = kDefaultBps;
std::string speedText = BuildSpeedText(kDefaultBps);

}  // namespace

double LanyardBps() { return speed; }

void SetLanyardBps(double bitsPerSecond) {
  // NaN fails this test too and gives the default.
  speed = bitsPerSecond > 0 ? bitsPerSecond : kDefaultBps;
  speedText = BuildSpeedText(speed);
}

const std::string& LanyardSpeedText() { return speedText; }

std::string DownloadEstimateText(double bytes) {
  const auto count = bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0;
  return FormatByteSize(count, false) + " => " + FormatDuration(DownloadSeconds(bytes, LanyardBps()), false) +
         " @ " + speedText;
}
