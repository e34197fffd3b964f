// Plug-in files read without running them, damaged copies among them, and the database built from
// folders of them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "include/ps_filter.h"
#include "modules/postern/plugin_database.h"
#include "modules/postern/plugin_properties.h"
#include "modules/postern/plugin_resources.h"
#include "modules/postern/testplugins/resource_section.h"
#include "picture/registry.h"
#include "testsupport/temp_folder.h"

namespace plugin_database_tests {

namespace {

namespace fs = std::filesystem;
// The build supplies this directory as a macro. Tests join it to file names with a slash, and the
// path expected in an entry is exactly that joined string.
const std::string kPlugIns = POSTERN_TEST_PLUGIN_DIR;

// A file that cannot be opened gives an empty vector, so a caller has to check the size before
// indexing into the result.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary: it truncates an existing file, and is flushed and closed at the end
  // of the statement, so the file can be read back on the next line.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Covers both ways a filter is described: invert.8bf through a property list, legacy.8bf through
// the PIMI fallback, where the entry point is built from the resource id, 1 giving ENTRYPOINT1.
TEST(PlugInFiles, TheTestPlugInsDescribeTheirFilters) {
  const auto invert = ReadPlugInFile(kPlugIns + "/invert.8bf");
  ASSERT_EQ(invert.size(), 1u);
  EXPECT_EQ(invert[0].name, "Invert");
  EXPECT_EQ(invert[0].category, "Orvex Tests");
  EXPECT_EQ(invert[0].entryPoint, "InvertEntry");
  EXPECT_EQ(invert[0].path, kPlugIns + "/invert.8bf");
  // Without a property list the older resources name the filter and its numbered entry point.
  const auto legacy = ReadPlugInFile(kPlugIns + "/legacy.8bf");
  ASSERT_EQ(legacy.size(), 1u);
  EXPECT_EQ(legacy[0].name, "Foreground Fill");
  EXPECT_EQ(legacy[0].category, "Orvex Legacy");
  EXPECT_EQ(legacy[0].entryPoint, "ENTRYPOINT1");
}

// Offsets here follow the layout ParsePiPL reads: a 10-byte list header with the count at byte 6,
// then properties with a 16-byte header whose length field is at byte 12. The kind property comes
// first, so its value starts at 10 + 16 = 26.
TEST(PlugInFiles, PropertyListsAreReadWithinTheirBytes) {
  using test_plugins::FilterProperties;
  const auto good = FilterProperties("Name", "Category", "Entry");
  // The span stops at good.size, which marks the end of the list, so the parser's bounds are those
  // of the list and not of the array holding it.
  const std::span<const uint8_t> list(good.data.data(), good.size);
  ASSERT_TRUE(ParsePiPL(list).has_value());

  // The kind comes first: another kind, or a list cut before it, describes no filter.
  std::vector<uint8_t> other(list.begin(), list.end());
  std::memcpy(other.data() + 10 + 16, "MFB8", 4);
  // The stored kind becomes "XFB8", which the parser reads backwards as "8BFX" and refuses.
  other[10 + 16] = 'X';
  EXPECT_FALSE(ParsePiPL(other).has_value());
  // The cut leaves 28 bytes: the kind's header is complete, but only 2 of its 4 value bytes
  // remain, so parsing stops before a kind has been seen.
  EXPECT_FALSE(ParsePiPL(list.first(10 + 16 + 2)).has_value());

  // A name property whose length runs past the list stops the parsing: name and the rest stay empty.
  std::vector<uint8_t> overrun(list.begin(), list.end());
  // The kind property ends at 10 + 16 + 4 = 30, where the name property starts; its length field
  // is 12 bytes further on, at 42.
  const size_t nameLength = 10 + 16 + 4 + 12;
  overrun[nameLength] = 0xFF, overrun[nameLength + 1] = 0xFF;
  auto parsed = ParsePiPL(overrun);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->name, "");
  EXPECT_EQ(parsed->entryPoint, "");
  // A length byte larger than its property is cut to the property; a huge property count is harmless.
  std::vector<uint8_t> longName(list.begin(), list.end());
  // Byte 46 is the first byte of the name's value, its character count. The property's own length
  // is untouched, so 200 is cut to the four characters that follow. The count at bytes 6 to 9
  // becomes 0x7FFFFFFF, and the loop ends when no full property header is left.
  longName[10 + 16 + 4 + 16] = 200;
  longName[6] = 0xFF, longName[7] = 0xFF, longName[8] = 0xFF, longName[9] = 0x7F;
  parsed = ParsePiPL(longName);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->name, "Name");
  EXPECT_EQ(parsed->category, "Category");
}

TEST(PlugInFiles, DamagedFilesGiveNoFiltersAndNeverCrash) {
  const std::vector<uint8_t> file = ReadBytes(kPlugIns + "/invert.8bf");
  ASSERT_GT(file.size(), 64u);
  const std::span<const uint8_t> section = FindElfSection(file, PS_RESOURCE_SECTION);
  ASSERT_FALSE(section.empty());
  // The section is a view into the file's bytes, so the pointer difference is its file offset,
  // which the damages below need to reach the resource directory.
  const size_t sectionOffset = static_cast<size_t>(section.data() - file.data());

  // Cut at every length up to the section header table and beyond: no read leaves the bytes.
  for (size_t length = 0; length < file.size(); length += 97) {
    const std::span<const uint8_t> cut(file.data(), length);
    ParseResourceSection(FindElfSection(cut, PS_RESOURCE_SECTION));
  }
  struct Damage {
    const char* name;
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  const uint64_t huge = 0x7FFFFFFFFFFFFFF0ull;
  std::vector<uint8_t> hugeBytes(8);
  std::memcpy(hugeBytes.data(), &huge, 8);
  // The first three offsets are e_shoff, e_shnum and e_shstrndx of a 64-bit ELF header, so the
  // test plug-ins must be 64-bit little-endian files. In the section the count follows the 4-byte
  // magic, and the first directory entry starts at byte 8, with its offset field 12 bytes and its
  // size field 16 bytes into it.
  const Damage damages[] = {
      {"section table far away", 0x28, hugeBytes},
      {"section count out of reach", 0x3C, {0xFF, 0xFF}},
      {"names section index out of range", 0x3E, {0xF0, 0xFF}},
      {"resource count huge", sectionOffset + 4, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"resource offset past the section", sectionOffset + 8 + 12, {0xF0, 0xFF, 0xFF, 0x7F}},
      {"resource size past the section", sectionOffset + 8 + 16, {0xF0, 0xFF, 0xFF, 0x7F}},
      {"magic broken", sectionOffset, {'X'}},
  };
  testsupport::TempFolder folder;
  for (const auto& damage : damages) {
    // Each damage is applied to a fresh copy, so a failure belongs to one change alone.
    std::vector<uint8_t> copy = file;
    std::copy(damage.bytes.begin(), damage.bytes.end(), copy.begin() + static_cast<long>(damage.offset));
    const std::string path = folder.File("damaged.8bf");
    WriteBytes(path, copy);
    const auto entries = ReadPlugInFile(path);
    // With a huge count the parser keeps what it read before the first entry that does not fit.
    // The other damages strike before any resource is accepted, so nothing is left to describe a
    // filter.
    if (std::string(damage.name) == "resource count huge")
      EXPECT_EQ(entries.size(), 1u) << damage.name << ": the entries that fit are still read";
    else
      EXPECT_TRUE(entries.empty()) << damage.name;
  }
  EXPECT_TRUE(ReadPlugInFile(folder.File("missing.8bf")).empty());
}

// A directory of 4,500 entries that each cover the whole 91 KB section.
std::vector<uint8_t> OverlappingSection() {
  // The directory must fit in the section, because the loop writes every entry into it unchecked:
  // 93,184 bytes leave room for at most 20 bytes per entry. Raise kSize together with kEntries.
  constexpr uint32_t kEntries = 4500;
  constexpr size_t kSize = 91 * 1024;
  std::vector<uint8_t> section(kSize, 0);
  PsResourceHeader header{};
  std::memcpy(header.magic, PS_RESOURCE_MAGIC, 4);
  header.count = kEntries;
  std::memcpy(section.data(), &header, sizeof header);
  for (uint32_t i = 0; i < kEntries; ++i) {
    PsResourceEntry entry{};
    std::memcpy(entry.type, "PIPL", 4);
    entry.id = static_cast<int32_t>(i);
    entry.offset = 0;
    entry.size = kSize;
    std::memcpy(section.data() + sizeof header + i * sizeof entry, &entry, sizeof entry);
  }
  return section;
}

// Copying every entry in full would take 4,500 × 93,184 bytes, about 419 MB. The first entry uses
// up the whole allowance, so the parser stops at the second.
TEST(PlugInFiles, OverlappingResourcesCopyNoMoreThanTheSection) {
  const std::vector<uint8_t> section = OverlappingSection();
  size_t copied = 0;
  for (const auto& resource : ParseResourceSection(section)) copied += resource.data.size();
  EXPECT_LE(copied, section.size());
}

// GoogleTest builds a new fixture for each test, so folders and database start afresh. Members are
// destroyed in reverse order, the database before the folder and the settings store.
class PlugInFolders : public ::testing::Test {
 protected:
  // folder/<name>/<file> copies of the test plug-ins.
  std::string Folder(const std::string& name, std::initializer_list<const char*> files) {
    const fs::path path = fs::path(root_.Path()) / name;
    fs::create_directories(path);
    for (const char* file : files) fs::copy_file(kPlugIns + "/" + file, path / file, fs::copy_options::overwrite_existing);
    return path.string();
  }
  testsupport::TempSettingsStore store_;
  testsupport::TempFolder root_;
  PlugInDatabase database_;
};

// The recursive scan puts Tests/Old under the same source, so three files with one filter each
// give one source with two categories. The category order relies on the folder's own files being
// added before those of its subfolder.
TEST_F(PlugInFolders, FiltersAreGroupedBySourceAndCategory) {
  const std::string tests = Folder("Tests", {"invert.8bf", "bands.8bf"});
  Folder("Tests/Old", {"legacy.8bf"});
  WriteBytes(tests + "/damaged.8bf", OverlappingSection());  // one bad file among them stops nothing
  database_.ScanPlugInFolder(tests, "Mine", kPlugInPattern, true, true);
  ASSERT_EQ(database_.Sources().size(), 1u);
  EXPECT_EQ(database_.CountEntries(), 3);
  const auto& categories = database_.Sources()[0]->categories;
  ASSERT_EQ(categories.size(), 2u);
  EXPECT_EQ(categories[0]->name, "Orvex Tests");
  EXPECT_EQ(categories[0]->entries.size(), 2u);
  EXPECT_EQ(database_.FormatCommandText(0, 1, 0), "Mine => Orvex Legacy => Foreground Fill");
  // The categories have indexes 0 and 1, so 2 is the first index out of range.
  EXPECT_EQ(database_.FormatCommandText(0, 2, 0), "");
  EXPECT_EQ(database_.FindEntryByCommandText("Mine => Orvex Tests => Invert")->entryPoint, "InvertEntry");
  EXPECT_EQ(database_.FindEntryByCommandText("Mine => Orvex Tests => Nothing"), nullptr);
  EXPECT_EQ(database_.FindEntryByCommandText("Mine"), nullptr);
  // Subfolders never join the folder list.
  ASSERT_EQ(database_.Folders().size(), 1u);
}

TEST_F(PlugInFolders, CoveredAndMissingFoldersAreRefused) {
  const std::string plugins = Folder("Plugins", {"invert.8bf"});
  // The cover check compares text, not path components: "Plugins2" begins with "Plugins", so this
  // sibling counts as covered once Plugins is listed.
  const std::string continued = Folder("Plugins2", {"bands.8bf"});
  database_.ScanPlugInFolder(plugins, "A", kPlugInPattern, true, true);
  database_.ScanPlugInFolder(plugins, "A", kPlugInPattern, true, true);
  database_.ScanPlugInFolder(continued, "B", kPlugInPattern, true, true);
  database_.ScanPlugInFolder(root_.File("nowhere"), "C", kPlugInPattern, true, true);
  EXPECT_EQ(database_.Folders().size(), 1u);
  EXPECT_EQ(database_.CountEntries(), 1);
}

// The order of the sources shows the order of the scans: custom folders, product folder, saved
// folders.
TEST_F(PlugInFolders, TheDatabaseIsRebuiltFromSettingsAndTheProductFolder) {
  const std::string custom = Folder("Custom", {"invert.8bf"});
  // In the custom key the value's name becomes the source name and its data is the folder.
  WriteRegistryString(RegistryRoot::CurrentUser, kPosternCustomKey, "My Filters", custom);
  WriteRegistryString(RegistryRoot::CurrentUser, "Software\\Brelix\\OrvexKy\\", "OrvexKyDir", root_.Path().string() + "/product/");
  Folder("product/plugins/FILTERS", {"legacy.8bf"});
  const std::string saved = Folder("Saved", {"bands.8bf"});
  // nDir tells how many Dir_ and PSName_ pairs to read, numbered from 0.
  WriteRegistryInt(RegistryRoot::CurrentUser, kPosternSettingsKey, "nDir", 2);
  WriteRegistryString(RegistryRoot::CurrentUser, kPosternSettingsKey, "Dir_0", saved);
  WriteRegistryString(RegistryRoot::CurrentUser, kPosternSettingsKey, "PSName_0", "Kept");
  WriteRegistryString(RegistryRoot::CurrentUser, kPosternSettingsKey, "Dir_1", custom);  // already listed

  database_.RebuildDatabase();
  ASSERT_EQ(database_.Sources().size(), 3u);
  EXPECT_EQ(database_.Sources()[0]->name, "My Filters");
  EXPECT_EQ(database_.Sources()[1]->name, "Filters") << "an all-capitals folder shows as a capitalised name";
  EXPECT_EQ(database_.Sources()[2]->name, "Kept");
  EXPECT_EQ(database_.CountEntries(), 3);

  ASSERT_EQ(database_.SavePlugInFolders(), 1);
  // Saving replaces the old list: the count goes from 2 to 3, and index 1, which held the custom
  // folder, now holds the product's.
  EXPECT_EQ(ReadRegistryInt(RegistryRoot::CurrentUser, kPosternSettingsKey, "nDir", 0), 3);
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kPosternSettingsKey, "PSName_1", ""), "Filters");
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kPosternSettingsKey, "Dir_1", ""),
            root_.Path().string() + "/product/plugins/FILTERS")
      << "the path keeps its real name";
  database_.Clear();
  EXPECT_EQ(database_.SavePlugInFolders(), 0);
}

TEST_F(PlugInFolders, IniFilesNameInstallations) {
  const std::string install = root_.File("Install");
  const std::string deep = Folder("Install/Plug-ins/Filters", {});
  // This file has CRLF line ends and a trailing slash on the folder; the expected path has
  // neither. The digits 40 in the file name become version 4.0 in the folder's name.
  std::ofstream(root_.File("photos40.ini")) << "[Photoshop]\r\nPlugInDirectory=" << deep << "/\r\n";
  // The folder named here does not exist, and the single result expected below shows that it is
  // left out.
  std::ofstream(root_.File("photoXY.ini")) << "[Photoshop]\nPlugInDirectory=" << root_.File("missing") << "\n";
  std::vector<PlugInFolder> found;
  ReadPhotoshopIni(root_.Path().string(), found, nullptr, nullptr);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Adobe Photoshop 4.0");
  EXPECT_EQ(found[0].path, deep);
  const std::string name = "Suite";
  // The list is added to, not replaced, so the first call's entry has to go before the size is
  // checked again.
  found.clear();
  ReadPhotoshopIni(root_.Path().string(), found, &install, &name);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, install + "/Plug-ins") << "two levels inside the installation: its parent";
  EXPECT_EQ(found[0].name, "Suite");
}

}  // namespace

}  // namespace plugin_database_tests
