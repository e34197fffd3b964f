/*
 * Writes fixed tables and the add-on files found on disk into the settings and the registry.
 * RunStartupRegistration covers help, companion programs, links and add-ons, while the file type
 * functions pass table rows to Register and Unregister. These entry points open a RegistryBatch
 * before they write, so their many values go out as one change. Paths are built from the product
 * folder setting, which therefore has to be stored before any of them runs.
 */
#include "app/addon_host/addon_registration.h"

#include "app/shell/help_system.h"
#include "app/addon_host/help_topics.h"
#include "app/addon_host/module_manager.h"
#include "app/shell/product_folder.h"
#include "app/desktop/shell_integration.h"
#include "picture/file_helpers.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "platform/registry_store.h"

namespace {

struct CompanionProgram {
  const char* name;
  const char* file;
};
// The placeholder is stored as it stands and ReadSettingString expands it on reading, so these
// entries follow the product folder setting.
constexpr CompanionProgram kCompanionPrograms[] = {
    {"Brelix Mandrel", "%OrvexKyDir%programs/mandrel.exe"},
    {"Brelix Glimmet", "%OrvexKyDir%programs/glimmet.exe"},
    {"Loupet", "%OrvexKyDir%programs/Loupet.exe"},
};

constexpr const char* kRipploXKey = "Software\\Brelix\\RipploX\\";

// With iconFromProgram the type's icon is "<program>,<icon>", as ",4" for sprites; without it the
// .ico type gets "%1". Without passFile the open command is the bare program, with no file
// argument.
struct FileTypeRow {
  const char* extension;
  const char* typeName;
  const char* description;
  int icon;
  bool iconFromProgram;
  bool passFile;
};

constexpr FileTypeRow kCompositionTypes[] = {
    {".ovc", "Orvex.Ky.Composition", "Orvex Ky Composition", 5, true, true},
    {".ovs", "Orvex.Ky.Sprite", "Orvex Ky Sprite", 4, true, true},
};
// The order here is the order of the list RegisterFileTypes returns. The .ovp and .rpf rows share
// one type name, so their other columns have to stay equal, or the later row would change the type
// for both.
constexpr FileTypeRow kSuiteTypes[] = {
    {".ovb", "Orvex.Ky.Browser", "Orvex Browser File", 9, true, true},
    {".sel", "Orvex.Ky.Selection", "Orvex Ky Selection", 7, true, false},
    {".ovp", "Orvex.Ky.Plugin", "Orvex Ky Plug-in", 8, false, false},
    {".rpf", "Orvex.Ky.Plugin", "Orvex Ky Plug-in", 8, false, false},
    {".oip", "Orvex.Ky.Palette", "Orvex Ky Palette", 6, true, false},
    {".tcm", "Orvex.Ky.TrueColorMap", "Orvex Ky True Color Map File", 6, true, false},
    {".brs", "Orvex.Ky.Brushes", "Orvex Ky Brushes Library", 8, true, false},
};
// Has no extension of its own: Register and Unregister need one passed in, taken from the open
// filter.
constexpr FileTypeRow kPictureType = {"", "Orvex.Ky.Picture", "Orvex Ky Picture", 3, true, true};
constexpr FileTypeRow kBitmapType = {".bmp", "Orvex.Ky.Bitmap", "Orvex Ky Picture", 3, true, true};
constexpr FileTypeRow kIconType = {".ico", "Orvex.Ky.Icon", "Orvex Ky Icon", 3, false, true};

// A given extension replaces the row's own. The result is nonzero when the type was registered,
// which RegisterFileTypes uses to decide what it lists.
int Register(const FileTypeRow& row, const std::string& program, const std::string& extension = {}) {
  return RegisterFileType(extension.empty() ? row.extension : extension, row.typeName, row.description, program,
                          row.icon, row.iconFromProgram, row.passFile);
}

void Unregister(const FileTypeRow& row, const std::string& extension = {}) {
  UnregisterFileType(extension.empty() ? row.extension : extension, row.typeName);
}

// Writes "<extension>\ShellNew\" afresh with the command that makes a new file of the type.
void WriteShellNew(const std::string& extension, const std::string& command) {
  // Deleting the whole key first leaves Command as its only content, whatever was stored there
  // before.
  platform::RegistryDeleteTree(RegistryRoot::ClassesRoot, extension + "\\ShellNew");
  WriteRegistryString(RegistryRoot::ClassesRoot, extension + "\\ShellNew\\", "Command", command);
}

void RegisterBooks(const HelpBookEntry* books, size_t count, bool plugins) {
  for (size_t i = 0; i < count; ++i) {
    const HelpBookEntry& book = books[i];
    // Deleting the section first removes topics that are no longer in the table. It also means a
    // book name may occur only once per table, since a second entry would wipe the topics of the
    // first.
    plugins ? DeletePluginHelpSection(book.name) : DeleteHelpSection(book.name);
    for (const HelpTopicEntry& topic : book.topics) {
      if (plugins) {
        RegisterPluginHelpTopic(book.name, topic.title, book.helpFile, topic.topic, topic.page);
      } else {
        RegisterHelpTopic(book.name, topic.title, book.helpFile, topic.topic, topic.page);
      }
    }
  }
}

// The stored folder has to end in a separator, because callers append "programs/..." to it
// directly.
std::string ProductDir() { return ReadSettingString("", kProductDirValue, ""); }

}  // namespace

std::string ProgramFilePath() { return ProductDir() + kProgramRelativePath; }

void RegisterModuleFiles(const std::vector<std::string>& paths, AddonFolder folder) {
  const std::string prefix = folder == kPluginsFolder ? "%OrvexKyDir%plugins/" : "%OrvexKyDir%programs/";
  for (const std::string& path : paths) {
    bool isBrush = false;
    // The module itself tells whether it is a brush library; the extension has no say, so a brush
    // library named custom.ovp still goes to BrushLib.
    const auto name = ReadModuleName(path, &isBrush);
    if (!name) continue;
    // Only the file name is kept from the path: "/x/plugins/a.rpf" is stored as
    // "%OrvexKyDir%plugins/a.rpf".
    const std::string stored = prefix + FindFileName(path);
    isBrush ? WriteBrushLibEntry(name->c_str(), stored) : WritePluginEntry(name->c_str(), stored);
  }
}

void RunStartupRegistration() {
  // Some three hundred values: written as one change of the settings file.
  platform::RegistryBatch batch;
  RegisterBooks(kHelpBooks, std::size(kHelpBooks), false);
  for (const CompanionProgram& program : kCompanionPrograms) WriteApplicationEntry(program.name, program.file);
  RegisterBooks(kPluginHelpFamilies, std::size(kPluginHelpFamilies), true);
  for (const WebLinkEntry& link : kWebLinks) RegisterInternetLink(link.name, link.address);
  const std::string productDir = ProductDir();
  // Entries are keyed by module name and a later one overwrites an earlier one. With "plugins"
  // last, a module present in both folders is recorded with its plugins path.
  for (const AddonFolder folder : {kProgramsFolder, kPluginsFolder}) {
    const std::string path = JoinPath(productDir, folder == kPluginsFolder ? "plugins" : "programs");
    for (const char* pattern : kAddonPatterns) RegisterModuleFiles(ListFolderFiles(path, pattern), folder);
  }
  // Unlike the add-on entries, this value holds the full path and no placeholder.
  WriteRegistryString(RegistryRoot::CurrentUser, kRipploXKey, "Grelt", productDir + "programs/grelt.exe");
}

void RegisterCompositionFileTypes() {
  const std::string program = ProgramFilePath();
  if (!FileExists(program)) return;
  platform::RegistryBatch batch;
  // Holds back the desktop database rebuild until all types are written; one rebuild per type
  // could overlap with the next and fail. Locals end in reverse order, so this batch closes before
  // the registry batch does.
  CDesktopEntriesBatch entries;
  for (const FileTypeRow& row : kCompositionTypes) Register(row, program);
  WriteShellNew(".ovc", program + " /NEWCOMPOSITION");
}

std::vector<std::string> OpenFilterExtensions(const std::string& openFilter) {
  std::vector<std::string> extensions;
  size_t bar = openFilter.find('|');
  // A pattern list has to start with a star. The first one that does not ends the scan, so
  // "A|x.a||" yields nothing.
  while (bar != std::string::npos && bar + 1 < openFilter.size() && openFilter[bar + 1] == '*') {
    const size_t close = openFilter.find('|', bar + 1);
    // For "A (*.a)|*.a|B|*.b;*.c||" the first round has bar 7 and close 11 and takes the 3
    // characters "*.a"; the second has bar 13 and close 21 and takes "*.b;*.c". A last list
    // without a closing bar runs to the end of the text.
    const std::string patterns = openFilter.substr(bar + 1, close == std::string::npos ? std::string::npos
                                                                                      : close - bar - 1);
    for (size_t start = 0; start <= patterns.size();) {
      // The last item has no semicolon after it, so the search result is cut to the length:
      // "*.b;*.c" gives ends 3 and 7, then start 8 leaves the loop.
      const size_t end = std::min(patterns.find(';', start), patterns.size());
      const std::string item = patterns.substr(start, end - start);
      // Dropping the star turns "*.b" into ".b" and "*.*" into ".*". Skipping empty items also
      // keeps substr(1) within range.
      if (!item.empty()) extensions.push_back(item.substr(1));
      start = end + 1;
    }
    // A double bar ends the filter even if more text follows: "A|*.a||B|*.b||" yields only ".a".
    if (close == std::string::npos || openFilter.compare(close, 2, "||") == 0) break;
    bar = openFilter.find('|', close + 1);  // past the next description
  }
  return extensions;
}

std::optional<std::string> RegisterFileTypes(bool registerPictures, bool wantList, const std::string& openFilter) {
  const std::string program = ProgramFilePath();
  if (!FileExists(program)) return std::nullopt;
  platform::RegistryBatch batch;
  CDesktopEntriesBatch entries;
  std::string list;
  for (const FileTypeRow& row : kSuiteTypes) {
    Register(row, program);
    list += (list.empty() ? "" : "; ") + std::string(row.extension);
  }
  for (const std::string& extension : OpenFilterExtensions(openFilter)) {
    if (!registerPictures) {
      Unregister(kPictureType, extension);
    } else if (Register(kPictureType, program, extension)) {
      // The suite types have already filled the list, so the separator can go in front without a
      // check. Extensions that Register refuses, such as ".*", are left out.
      list += "; " + extension;
    }
  }
  if (registerPictures) {
    // Has to follow the loop: a filter with "*.bmp" has just given .bmp the general picture type,
    // and this replaces it with the bitmap type. Neither row is added to the list, so .bmp and
    // .ico appear there only if the filter names them.
    Register(kBitmapType, program);
    Register(kIconType, program);
    WriteShellNew(".bmp", program + " /NEWPICTURE");
  } else {
    Unregister(kBitmapType);
    Unregister(kIconType);
  }
  if (!wantList) return std::nullopt;
  return list;
}
