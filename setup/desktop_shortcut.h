// Menu shortcuts as freedesktop desktop entries in the user's applications folder.
#pragma once

#include <string>
#include <vector>

// The desktop entry's Exec value for a program and its arguments, each quoted as the desktop entry
// format asks, so that a path with blanks or quotes stays one argument.
std::string DesktopExecLine(const std::string& program, const std::vector<std::string>& arguments);

// What a menu entry passes and shows besides its program.
struct ShortcutOptions {
  std::vector<std::string> arguments;  // passed first, each as one argument
  std::string icon;                    // the picture file the desktop shows; none when empty
  bool takesFiles = false;             // the desktop adds the files it opens with the entry ("%F")
};

// Writes linkFolder/linkName (a ".desktop" file, written whole or not at all) starting folder/target with
// the options, its working folder the target's folder and its name the link name without extension.
// 1 when written; 0 when the target file does not exist; -1 when a text holds a line break or the file
// cannot be written (why in `reason`, when asked for).
int MakeShortcut(const std::string& folder, const std::string& target, const std::string& linkFolder,
                 const std::string& linkName, const std::string& description, const ShortcutOptions& options,
                 std::string* reason = nullptr);
