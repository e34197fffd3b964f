/*
 * Turns speeds and durations into short texts and copies embedded resources to files. Numbers are
 * first written in fixed notation, then cut to one decimal by FormatOneDecimal.
 */
#include "modframe/size_time_texts.h"

#include <cmath>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/numbers.h"

namespace {

std::string FixedText(double value) { return platform::FormatFixed(value); }

}  // namespace

// "28.80" has its dot at 2 and is cut to 4 characters, "28.8"; "9.96" becomes "9.9", and "5"
// becomes "5.0".
int FormatOneDecimal(std::string& number) {
  const size_t dot = number.find('.');
  if (dot == std::string::npos)
    number += ".0";
  else if (dot + 2 < number.size())
    number.resize(dot + 2);
  return 1;
}

std::string BuildSpeedText(double bitsPerSecond) {
  std::string text = FixedText(bitsPerSecond * 0.001);
  FormatOneDecimal(text);
  return text + " Kbps";
}

// 3600 bytes at 28800 bits per second take 28800 / 28800 = 1 second. The speed must not be 0.
double DownloadSeconds(double bytes, double bitsPerSecond) { return bytes * 8 / bitsPerSecond; }

// For 3725.5, one hour leaves 125.5, two minutes leave 5.5, and that goes out as seconds. A part
// that is zero is skipped, so 3605 gives "1h 5.0s".
std::string FormatDuration(double seconds, bool detailed) {
  std::string text;
  double rest = seconds;
  if (rest >= 3600) {
    const double hours = std::floor(rest / 3600);
    text += std::to_string(static_cast<long long>(hours)) + "h ";
    rest -= hours * 3600;
  }
  if (rest >= 60) {
    const double minutes = std::floor(rest / 60);
    text += std::to_string(static_cast<long long>(minutes)) + "m ";
    rest -= minutes * 60;
  }
  if (rest > 0) {
    std::string part = FixedText(rest);
    FormatOneDecimal(part);
    text += part + "s";
  }
  if (detailed) {
    std::string total = FixedText(seconds);
    FormatOneDecimal(total);
    text += " (" + total + "s)";
  }
  return text;
}

int WriteResourceToFile(std::span<const EmbeddedResource> table, const std::string& path, int id,
                        EmbeddedResourceType type) {
  const EmbeddedResource* resource = FindEmbeddedResource(table, type, id);
  // A missing resource returns before the target file is touched.
  if (resource == nullptr) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(resource->data), resource->size);
  return platform::ReplaceFileContents(path, bytes) ? 1 : 0;
}
