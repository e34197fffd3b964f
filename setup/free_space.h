// Free space where the suite is about to be installed.
#pragma once

#include <cstdint>
#include <string>

// Kilobytes free for the user on the file system that holds the path (or the nearest folder above it
// that exists); -1 when it cannot be told.
std::int64_t GetFreeSpaceKB(const std::string& path);
// The mount point of that file system ("/", "/home"); empty when it cannot be told.
std::string VolumeOf(const std::string& path);
