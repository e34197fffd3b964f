/*
 * Finds a named section in an ELF file and copies the resources listed in it. ReadPlugInResources
 * loads the file, FindElfSection picks the 32-bit or 64-bit layout and returns a view into the
 * loaded bytes, and ParseResourceSection copies each resource out, so the results outlive the
 * buffer. Offsets and sizes from the file are checked against the bytes before use, and a failed
 * check gives an empty or shortened result.
 */
#include "modules/postern/plugin_resources.h"

#include <elf.h>

#include <cstring>
#include <fstream>

#include "include/ps_filter.h"

namespace {

// Plug-ins are small; a larger file is not read.
constexpr std::uintmax_t kMaxPlugInFileSize = 64u << 20;

// Copying avoids alignment trouble, as a file offset may fall anywhere. The offset is tested first
// so that the subtraction cannot wrap.
template <typename T>
bool ReadAt(std::span<const uint8_t> bytes, uint64_t offset, T* out) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::memcpy(out, bytes.data() + offset, sizeof(T));
  return true;
}

// Never adds offset and size, because two large values from the file could wrap round to a small
// sum.
bool FitsIn(std::span<const uint8_t> bytes, uint64_t offset, uint64_t size) {
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

template <typename Ehdr, typename Shdr>
std::span<const uint8_t> FindSection(std::span<const uint8_t> file, const char* name) {
  Ehdr header;
  if (!ReadAt(file, 0, &header) || header.e_shoff == 0 || header.e_shentsize < sizeof(Shdr)) return {};
  Shdr first;
  if (!ReadAt(file, header.e_shoff, &first)) return {};
  // More sections than the header can count keep their number in the first section header.
  const uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
  const uint64_t namesIndex = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first.sh_link;
  // Bounding the count by division keeps count * e_shentsize within the file size, so the product
  // in the next check cannot overflow.
  if (count == 0 || namesIndex >= count || count > file.size() / header.e_shentsize) return {};
  if (!FitsIn(file, header.e_shoff, count * header.e_shentsize)) return {};
  Shdr names;
  if (!ReadAt(file, header.e_shoff + namesIndex * header.e_shentsize, &names) || names.sh_type == SHT_NOBITS ||
      !FitsIn(file, names.sh_offset, names.sh_size))
    return {};
  const std::span<const uint8_t> table = file.subspan(names.sh_offset, names.sh_size);
  const size_t wanted = std::strlen(name);
  for (uint64_t index = 0; index < count; ++index) {
    Shdr section;
    // The result needs no check: the whole table fits in the file, and each entry is at least as
    // large as Shdr.
    ReadAt(file, header.e_shoff + index * header.e_shentsize, &section);
    // A name must have room for its closing zero, which the comparison below includes; without it
    // a longer name with the same beginning would match.
    if (section.sh_name >= table.size() || table.size() - section.sh_name <= wanted) continue;
    if (std::memcmp(table.data() + section.sh_name, name, wanted + 1) != 0) continue;
    if (section.sh_type == SHT_NOBITS || !FitsIn(file, section.sh_offset, section.sh_size)) return {};
    return file.subspan(section.sh_offset, section.sh_size);
  }
  return {};
}

}  // namespace

std::span<const uint8_t> FindElfSection(std::span<const uint8_t> file, const char* name) {
  if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 || file[EI_DATA] != ELFDATA2LSB) return {};
  if (file[EI_CLASS] == ELFCLASS64) return FindSection<Elf64_Ehdr, Elf64_Shdr>(file, name);
  if (file[EI_CLASS] == ELFCLASS32) return FindSection<Elf32_Ehdr, Elf32_Shdr>(file, name);
  return {};
}

std::vector<PlugInResource> ParseResourceSection(std::span<const uint8_t> section) {
  std::vector<PlugInResource> resources;
  PsResourceHeader header;
  if (!ReadAt(section, 0, &header) || std::memcmp(header.magic, PS_RESOURCE_MAGIC, 4) != 0) return resources;
  // Each byte of the section belongs to at most one resource, so the copies together never exceed the
  // section: a damaged directory whose entries overlap stops where they would.
  uint64_t copied = 0;
  for (uint64_t index = 0; index < header.count; ++index) {
    PsResourceEntry entry;
    // An entry that does not fit ends the reading, and the resources before it are kept.
    if (!ReadAt(section, sizeof header + index * sizeof entry, &entry) || !FitsIn(section, entry.offset, entry.size)) break;
    if (entry.size > section.size() - copied) break;
    copied += entry.size;
    PlugInResource resource;
    // A type that fills its field has no closing zero, so the length is bounded by the field.
    resource.type.assign(entry.type, strnlen(entry.type, sizeof entry.type));
    resource.id = entry.id;
    resource.data.assign(section.begin() + entry.offset, section.begin() + entry.offset + entry.size);
    resources.push_back(std::move(resource));
  }
  return resources;
}

std::vector<PlugInResource> ReadPlugInResources(const std::string& path) {
  // Opening at the end makes tellg give the size; the seek below returns to the start before
  // reading.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return {};
  const std::streamoff size = file.tellg();
  if (size <= 0 || static_cast<std::uintmax_t>(size) > kMaxPlugInFileSize) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return ParseResourceSection(FindElfSection(bytes, PS_RESOURCE_SECTION));
}
