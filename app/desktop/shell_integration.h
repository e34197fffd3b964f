// The host's meeting points with the desktop: file types (the classes-root registry entries beside a
// freedesktop .desktop file and shared-mime-info entries in the user's data folder), the program a file
// type opens with, file icons and type names, and starting programs or opening files and addresses.
// Programs are always started with an argument list, never through a shell.
#pragma once

#include <QIcon>

#include <functional>
#include <string>
#include <vector>

// Registers the extension (".ovc") under the type name: "<ext>\" = type name, "<type>\" = description,
// "<type>\Shell\Open\Command\" = the program (followed by " %1" when the file is passed), and
// "<type>\DefaultIcon\" = "<program>,<index>" or "%1"; then the desktop's entries for the type. 0 when the
// extension holds '*', else 1.
int RegisterFileType(const std::string& extension, const std::string& typeName, const std::string& description,
                     const std::string& program, int iconIndex, bool iconFromProgram, bool passFile);
// Removes both keys with everything below them and the desktop's entries; nothing for an extension with '*'.
void UnregisterFileType(const std::string& extension, const std::string& typeName);

// While one lives, the desktop's databases are refreshed once, when the outermost one ends and an entry
// changed, instead of after every changed entry: two refreshes at once over one folder fail.
class CDesktopEntriesBatch {
 public:
  CDesktopEntriesBatch();
  ~CDesktopEntriesBatch();
  CDesktopEntriesBatch(const CDesktopEntriesBatch&) = delete;
  CDesktopEntriesBatch& operator=(const CDesktopEntriesBatch&) = delete;
};

// The shared-mime-info type and the .desktop file name that stand for a registered type name.
std::string FileTypeMimeName(const std::string& typeName);
std::string FileTypeDesktopFileName(const std::string& typeName);
// The user's data folder that takes the desktop's entries ($XDG_DATA_HOME, else ~/.local/share).
std::string DesktopDataFolder();

// The open command registered for the path's extension (a path without an extension is taken as the
// extension itself); the path itself for a program file (".exe", or a file the user may run); else the
// command of the desktop's default program for the file's type. Empty when there is none.
std::string FindAssociatedProgram(const std::string& path);
int HasOpenCommand(const std::string& path);
// Opens an existing file with that program, started with an argument list in the file's folder; 1 when
// it started, 0 when there is no such program or it could not be started.
int OpenWithAssociatedProgram(const std::string& path);

// The desktop's description of the file's type, "Unknown" when it has none.
std::string GetFileTypeName(const std::string& path);
// "<file>,<index>": the desktop's icon of the file (vyx/file_icons.h; one icon per file here, whatever
// the index); a null icon when there is none.
QIcon ExtractIconFromText(const std::string& text);

// Starts a program with its arguments in the folder (empty: the current one) without waiting. 1 when
// it started, 0 when it could not be started.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder);
// Starts a program as RunProgram does and waits for it without holding up the user interface: the call
// returns at once, the event loop runs on, and `ended` runs from it once the program has ended. 1 when it
// started, 0 (and `ended` never runs) when it could not be started.
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, std::function<void()> ended);
// Starts the program with no argument but its own name, without waiting; 1 whatever happens.
int StartProgramNoWait(const std::string& program);
