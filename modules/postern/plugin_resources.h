// The resources of a `.8bf` plug-in, read from its file without loading it: the ELF section that holds
// them is found through the section headers, and its directory is read entry by entry. Every offset,
// count and length is checked against what the file holds; a damaged file gives no resources.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PlugInResource {
  std::string type;
  int32_t id = 0;
  std::vector<uint8_t> data;
};

// The bytes of the named section of an ELF file in memory; empty when the file is no little-endian ELF
// file, is damaged, or has no such section.
std::span<const uint8_t> FindElfSection(std::span<const uint8_t> file, const char* name);

// The resources of a resource section; parsing stops at the first entry that does not fit, and where the
// bytes copied so far and the entry's together would exceed the section.
std::vector<PlugInResource> ParseResourceSection(std::span<const uint8_t> section);

// The resources of a plug-in file; none for a missing, unreadable, oversized or damaged file.
std::vector<PlugInResource> ReadPlugInResources(const std::string& path);
