// Reading a filter plug-in's names without keeping it: the library is loaded, checked to be a plug-in of
// this host (its identification text and host id), asked for its filters, asked to free them again and
// unloaded. The module manager registers and lists plug-ins this way.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ProbedFilter {
  std::string name;
  std::string family;  // the plug-in's name as its filters give it
};

// A list holds at most this many filters.
inline constexpr int kMaxProbedFilters = 255;

// The filters of the plug-in file, in the plug-in's order; nothing when the file is no plug-in of this
// host or does not answer its filter list.
std::optional<std::vector<ProbedFilter>> ProbeFilterPlugin(const std::string& path);
