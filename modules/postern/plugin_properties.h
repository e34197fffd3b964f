// What a plug-in file says of its filters: the property lists (PiPL) of its resources, or the older
// PIMI resources when it has none, read without running the plug-in.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/postern/plugin_resources.h"

struct PlugInEntry {
  int reserved = 0;
  int kind = 0;  // 0: a filter, the only kind read
  std::string name;
  std::string category;
  std::string entryPoint;
  std::string path;  // the .8bf file
};

// The filter a property list describes; nothing when it has no kind property, its kind is not a
// filter, or the list is cut short before the kind. Counts and lengths are bounded by the data: parsing
// stops at the first property that does not fit.
std::optional<PlugInEntry> ParsePiPL(std::span<const uint8_t> data);
// The first resource of each type and id.
using PlugInResourceIndex = std::map<std::pair<std::string_view, int32_t>, const PlugInResource*>;
PlugInResourceIndex IndexResources(const std::vector<PlugInResource>& resources);
// The filter of the PIMI resource with that id and the "_8BFM" resource of the same id.
std::optional<PlugInEntry> ParsePIMI(const PlugInResourceIndex& resources, int id);
// Every filter of a plug-in file, each with the file's path.
std::vector<PlugInEntry> ReadPlugInFile(const std::string& path);
