/*
 * Gathers the plug-ins found on disk into a tree of sources, categories and entries, and turns a
 * place in that tree into command text and back. RebuildDatabase empties the tree and hands
 * folders from the registry and from ini files to ScanPlugInFolder, which reads the matching files
 * and files their entries through AddEntry. The order of those folders matters, because one whose
 * path begins with an already listed path is skipped. SavePlugInFolders stores the listed top
 * folders, and a later rebuild reads them back.
 */
#include "modules/postern/plugin_database.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "picture/file_helpers.h"
#include "picture/registry.h"
#include "platform/registry_store.h"

namespace {

// FindEntryByCommandText steps over this text with a literal 4, so its length and that number must
// change together.
constexpr const char* kSeparator = " => ";
constexpr size_t kMaxIniValue = 1024;

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// A lone "/" is kept, so the root does not turn into an empty path.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Digits and signs are allowed but one capital is required: "ABC3" counts, "123" does not.
bool IsAllCapitals(const std::string& name) {
  bool letter = false;
  for (unsigned char c : name) {
    if (std::islower(c)) return false;
    letter = letter || std::isupper(c);
  }
  return letter;
}

// The name a subfolder shows as a source: all capitals become a capital and lower-case rest.
std::string SourceNameOf(const std::string& path) {
  std::string name = FindFileName(WithoutTrailingSlash(path));
  // "ABC3" is shown as "Abc3", while a name with any lower-case letter stays as it is.
  if (IsAllCapitals(name))
    for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

// The value of a key in a section of an ini file, cut to kMaxIniValue characters; empty when missing.
std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key) {
  std::ifstream file(path);
  std::string line;
  bool inSection = false;
  while (std::getline(file, line)) {
    // Files with Windows line ends leave a carriage return, which would otherwise end up in the
    // value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      const size_t end = line.find(']');
      // Names are compared without case. A header with no closing bracket ends the current section
      // and opens none.
      inSection = end != std::string::npos && strcasecmp(line.substr(1, end - 1).c_str(), section.c_str()) == 0;
      continue;
    }
    const size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos) continue;
    std::string name = line.substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The first match wins. Spaces before the equals sign were dropped from the key, but spaces
    // after it stay in the value.
    if (strcasecmp(name.c_str(), key.c_str()) == 0) return line.substr(equals + 1, kMaxIniValue);
  }
  return {};
}

}  // namespace

std::vector<std::string> ListSubfolders(const std::string& folder) {
  std::vector<std::string> folders;
  std::error_code error;
  // With the error code given, a folder that can't be opened yields an empty list instead of an
  // exception.
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = item.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    struct stat info{};
    if (::lstat(item.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;  // links are not followed
    folders.push_back(item.path().string());
  }
  // Directory order is not defined; sorting makes the scan, and so the order of the tree,
  // repeatable.
  std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  return folders;
}

// Destroys the entries, so pointers from FindEntryByCommandText are no longer valid afterwards.
// The settings are kept.
void PlugInDatabase::Clear() {
  sources_.clear();
  folders_.clear();
}

// Source names must match exactly, category names without case. The first spelling names the
// category: "Blur" followed by "BLUR" gives one category, "Blur". Entries are held by pointer, so
// their addresses survive later additions.
void PlugInDatabase::AddEntry(const std::string& sourceName, PlugInEntry entry) {
  auto source = std::find_if(sources_.begin(), sources_.end(), [&](const auto& s) { return s->name == sourceName; });
  if (source == sources_.end()) {
    sources_.push_back(std::make_unique<PlugInSource>());
    sources_.back()->name = sourceName;
    // push_back may move the vector's storage, so the iterator is taken anew.
    source = sources_.end() - 1;
  }
  auto& categories = (*source)->categories;
  auto category = std::find_if(categories.begin(), categories.end(),
                               [&](const auto& c) { return strcasecmp(c->name.c_str(), entry.category.c_str()) == 0; });
  if (category == categories.end()) {
    categories.push_back(std::make_unique<PlugInCategory>());
    categories.back()->name = entry.category;
    category = categories.end() - 1;
  }
  (*category)->entries.push_back(std::make_unique<PlugInEntry>(std::move(entry)));
}

void PlugInDatabase::ScanPlugInFolder(const std::string& folder, const std::string& name, const char* pattern, bool recurse,
                                      bool check) {
  // Set for top folders only: a missing folder, or one whose path begins with a listed path, is
  // dropped, and an accepted one is listed for saving.
  if (check) {
    if (!FolderExists(folder)) return;
    for (const auto& listed : folders_)
      if (StartsWithNoCase(folder, listed.path)) return;
    folders_.push_back({folder, name});
  }
  for (const auto& file : ListFolderFiles(folder, pattern))
    for (auto& entry : ReadPlugInFile(file)) AddEntry(name, std::move(entry));
  // Subfolders go in unchecked, since their paths begin with the folder just listed and would all
  // be skipped. They keep the source name of the top folder.
  if (recurse)
    for (const auto& subfolder : ListSubfolders(folder)) ScanPlugInFolder(subfolder, name, pattern, true, false);
}

int PlugInDatabase::RebuildDatabase() {
  Clear();
  // These come first, so their value names become the source names even where a later step finds
  // the same folder.
  for (const auto& valueName : platform::RegistryValueNames(RegistryRoot::CurrentUser, kPosternCustomKey)) {
    const std::string path = ReadRegistryString(RegistryRoot::CurrentUser, kPosternCustomKey, valueName, "");
    if (FolderExists(path)) ScanPlugInFolder(path, valueName, kPlugInPattern, true, true);
  }
  std::string product = ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Brelix\\OrvexKy\\", "OrvexKyDir", "");
  if (!product.empty()) {
    for (const auto& subfolder : ListSubfolders(JoinPath(product, "plugins")))
      ScanPlugInFolder(subfolder, SourceNameOf(subfolder), kPlugInPattern, true, true);
  }
  const int saved = ReadRegistryInt(RegistryRoot::CurrentUser, kPosternSettingsKey, "nDir", 0);
  // Folders saved earlier that the steps above have already listed are dropped by the check in
  // ScanPlugInFolder.
  for (int i = 0; i < saved; ++i) {
    const std::string index = std::to_string(i);
    ScanPlugInFolder(ReadRegistryString(RegistryRoot::CurrentUser, kPosternSettingsKey, "Dir_" + index, ""),
                     ReadRegistryString(RegistryRoot::CurrentUser, kPosternSettingsKey, "PSName_" + index, ""),
                     kPlugInPattern, true, true);
  }
  for (const auto& found : FindPhotoshopInstalls()) ScanPlugInFolder(found.path, found.name, kPlugInPattern, true, true);
  return 1;
}

int PlugInDatabase::SavePlugInFolders() const {
  // An empty list leaves the stored folders untouched.
  if (folders_.empty()) return 0;
  // The count limits what RebuildDatabase reads, so higher-numbered values left from a longer list
  // are ignored.
  WriteRegistryInt(RegistryRoot::CurrentUser, kPosternSettingsKey, "nDir", static_cast<int>(folders_.size()));
  for (size_t i = 0; i < folders_.size(); ++i) {
    const std::string index = std::to_string(i);
    WriteRegistryString(RegistryRoot::CurrentUser, kPosternSettingsKey, "Dir_" + index, folders_[i].path);
    WriteRegistryString(RegistryRoot::CurrentUser, kPosternSettingsKey, "PSName_" + index, folders_[i].name);
  }
  return 1;
}

int PlugInDatabase::CountEntries() const {
  int count = 0;
  for (const auto& source : sources_)
    for (const auto& category : source->categories) count += static_cast<int>(category->entries.size());
  return count;
}

std::string PlugInDatabase::FormatCommandText(size_t source, size_t category, size_t entry) const {
  if (source >= sources_.size()) return {};
  const PlugInSource& s = *sources_[source];
  if (category >= s.categories.size()) return {};
  const PlugInCategory& c = *s.categories[category];
  if (entry >= c.entries.size()) return {};
  return s.name + kSeparator + c.name + kSeparator + c.entries[entry]->name;
}

PlugInEntry* PlugInDatabase::FindEntryByCommandText(const std::string& text) const {
  const size_t first = text.find(kSeparator);
  if (first == std::string::npos) return nullptr;
  // In "A => Blur => Box" the separators are at 1 and 9, so the category is the 4 characters from
  // 5 and the entry starts at 13. Only the first two separators split, so an entry name may
  // contain one.
  const size_t second = text.find(kSeparator, first + 4);
  if (second == std::string::npos) return nullptr;
  const std::string sourceName = text.substr(0, first);
  const std::string categoryName = text.substr(first + 4, second - first - 4);
  const std::string entryName = text.substr(second + 4);
  for (const auto& source : sources_) {
    if (source->name != sourceName) continue;
    for (const auto& category : source->categories) {
      if (category->name != categoryName) continue;
      for (const auto& entry : category->entries)
        if (entry->name == entryName) return entry.get();
      // AddEntry makes one category per name within a source, so no later one can match. Names are
      // compared with case here.
      return nullptr;
    }
    return nullptr;
  }
  return nullptr;
}

void PlugInDatabase::SetSerialNumber(int value) {
  serialNumber_ = value;
  WriteRegistryInt(RegistryRoot::CurrentUser, kPosternSettingsKey, "SerialNumber", value);
}

void PlugInDatabase::ReadSettings() {
  serialNumber_ = ReadRegistryInt(RegistryRoot::CurrentUser, kPosternSettingsKey, "SerialNumber", 0);
  interpolation_ = ReadRegistryInt(RegistryRoot::CurrentUser, kPosternSettingsKey, "Interpolation", 2);
}

void PlugInDatabase::WriteSettings() const {
  platform::RegistryBatch batch;
  WriteRegistryInt(RegistryRoot::CurrentUser, kPosternSettingsKey, "SerialNumber", serialNumber_);
  WriteRegistryInt(RegistryRoot::CurrentUser, kPosternSettingsKey, "Interpolation", interpolation_);
}

void ReadPhotoshopIni(const std::string& folder, std::vector<PlugInFolder>& list, const std::string* installFolder,
                      const std::string* name) {
  for (const auto& ini : ListFolderFiles(folder, "photo*.ini")) {
    std::string plugIns = WithoutTrailingSlash(ReadIniValue(ini, "Photoshop", "PlugInDirectory"));
    if (plugIns.empty() || !FolderExists(plugIns)) continue;
    if (installFolder != nullptr) {
      const std::string install = WithoutTrailingSlash(*installFolder);
      // The added slash keeps "/apps/ps2" from passing as part of "/apps/ps". A plug-in folder
      // directly below the install folder is kept; one a level deeper, such as
      // "/ps/Plugins/Filters", is replaced by what ExtractFolder returns.
      if (StartsWithNoCase(plugIns, install + "/") &&
          std::count(plugIns.begin() + static_cast<long>(install.size()) + 1, plugIns.end(), '/') >= 1)
        plugIns = ExtractFolder(plugIns, true);
    }
    std::string label;
    if (name != nullptr) {
      label = *name;
    } else {
      std::string stem = FindFileName(ini);
      RemoveExtension(stem);
      // The last two characters of the file name are read as digits: "photos40.ini" gives 4 and 0,
      // shown as "4.0".
      const int major = stem.size() >= 2 ? stem[stem.size() - 2] - '0' : 0;
      const int minor = stem.size() >= 1 ? stem.back() - '0' : 0;
      label = "Adobe Photoshop " + std::to_string(major) + "." + std::to_string(minor);
    }
    // Several ini files may name one folder; it is listed once, under the label met first.
    const bool listed = std::any_of(list.begin(), list.end(),
                                    [&](const auto& known) { return strcasecmp(known.path.c_str(), plugIns.c_str()) == 0; });
    if (!listed) list.push_back({plugIns, label});
  }
}

std::vector<PlugInFolder> FindPhotoshopInstalls() {
  std::vector<PlugInFolder> found;
  std::string systemFolder;
  GetWindowsAndCurrentFolder(&systemFolder, nullptr);
  // No install folder and no name are passed, so paths stay as the ini files give them and labels
  // come from the file names.
  ReadPhotoshopIni(systemFolder, found, nullptr, nullptr);
  return found;
}
