// What one command-line argument asks of the program: a new picture, a new composition, the picture
// another program left on the clipboard opened as a new document, a folder shown in the catalog (the
// catalog file "orvexky.ovb" names its folder) or a file to open.
#pragma once

#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kCatalogFileName = "orvexky.ovb";
inline constexpr const char* kPastePictureSwitch = "/PASTEPICTURE";

enum class CommandAction { kNewPicture, kNewComposition, kPastePicture, kShowFolderInCatalog, kOpenFile };

struct CommandStep {
  CommandAction action;
  std::string path;  // the folder (ended by '/') or the file; empty for the switches

  bool operator==(const CommandStep&) const = default;
};

// The steps of one argument, in order: the switch "/NEWPICTURE", "/NEWCOMPOSITION" or "/PASTEPICTURE" (any
// case), then, when the text names an existing file, the catalog for "orvexky.ovb" (any case) or the file
// itself.
std::vector<CommandStep> ParseCommandLine(const std::string& text,
                                          const std::function<bool(const std::string&)>& isFile);
