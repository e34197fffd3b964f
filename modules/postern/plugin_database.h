// The plug-in database: every filter found in a set of folders, grouped by source (the folder's name),
// category and filter, with the list of folders scanned and the two settings handed to the plug-ins.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modules/postern/plugin_properties.h"

inline constexpr const char* kPosternSettingsKey = "Software\\Brelix\\Postern\\Adobe PhotoShop\\";
inline constexpr const char* kPosternCustomKey = "Software\\Brelix\\Postern\\Custom\\";
inline constexpr const char* kPlugInPattern = "*.8bf";

struct PlugInCategory {
  std::string name;
  std::vector<std::unique_ptr<PlugInEntry>> entries;
};

struct PlugInSource {
  std::string name;
  std::vector<std::unique_ptr<PlugInCategory>> categories;
};

struct PlugInFolder {
  std::string path;
  std::string name;
};

class PlugInDatabase {
 public:
  const std::vector<std::unique_ptr<PlugInSource>>& Sources() const { return sources_; }
  const std::vector<PlugInFolder>& Folders() const { return folders_; }

  void Clear();
  // Clears, then scans the Custom folders, the product's plug-in subfolders, the saved folders and the
  // folders the installations' ini files name.
  int RebuildDatabase();
  // Scans the folder's plug-ins under the name. With `check`, a missing folder or one a listed folder
  // already covers (its path starts with a listed path, without regard to case) is refused, and a
  // scanned folder joins the folder list. With `recurse`, subfolders are scanned under the same name.
  void ScanPlugInFolder(const std::string& folder, const std::string& name, const char* pattern, bool recurse, bool check);
  // Writes the folder list; 0 when it is empty (nothing written).
  int SavePlugInFolders() const;

  int CountEntries() const;
  // "source => category => filter" of an entry by its indexes; empty when an index is out of range.
  std::string FormatCommandText(size_t source, size_t category, size_t entry) const;
  // The first entry whose source, category and name equal the text's three parts, or null.
  PlugInEntry* FindEntryByCommandText(const std::string& text) const;

  int SerialNumber() const { return serialNumber_; }
  // Keeps the serial number and writes it to the settings at once.
  void SetSerialNumber(int value);
  int Interpolation() const { return interpolation_; }
  void SetInterpolation(int value) { interpolation_ = value; }
  // The two settings, read when the module is loaded and written when it is unloaded.
  void ReadSettings();
  void WriteSettings() const;

 private:
  void AddEntry(const std::string& sourceName, PlugInEntry entry);

  std::vector<std::unique_ptr<PlugInSource>> sources_;
  std::vector<PlugInFolder> folders_;
  int serialNumber_ = 0;
  int interpolation_ = 2;
};

// The subfolders of a folder, hidden ones (names starting with '.') left out, symbolic links to folders
// not followed; a name written all in capitals becomes a capital and lower-case rest.
std::vector<std::string> ListSubfolders(const std::string& folder);

// The plug-in folders named by "photo*.ini" files in the folder (value PlugInDirectory of section
// "Photoshop"), added to the list unless it holds the path already. With an install folder, a plug-in
// folder more than one level inside it is replaced by its parent.
void ReadPhotoshopIni(const std::string& folder, std::vector<PlugInFolder>& list, const std::string* installFolder,
                      const std::string* name);
// The plug-in folders of the installations this machine has: the ini files of the suite's system folder.
std::vector<PlugInFolder> FindPhotoshopInstalls();
