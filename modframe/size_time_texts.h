// Texts under the modules' previews (line speed, download time) and two small helpers the module
// writers share: copying an embedded resource into a file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "theme/embedded_resource.h"

// Keeps exactly one character after the '.' (cut, not rounded), or appends ".0" when there is none.
int FormatOneDecimal(std::string& number);
// The line speed in bits per second as "28.8 Kbps".
std::string BuildSpeedText(double bitsPerSecond);
// Seconds to send the bytes at the line speed.
double DownloadSeconds(double bytes, double bitsPerSecond);
// "1h 2m 5.5s", with the detailed flag followed by " (3725.5s)"; empty for 0 seconds.
std::string FormatDuration(double seconds, bool detailed);
// Writes the embedded resource's bytes to the file (through a temporary file). 1 when written, 0 when the
// resource is missing or the file cannot be written.
int WriteResourceToFile(std::span<const EmbeddedResource> table, const std::string& path, int id,
                        EmbeddedResourceType type);
