// What the documents need of the program around them: message boxes, the loader and saver modules,
// the file dialogs, the recent-file list, the windows a new document shows in and the status texts.
// The main program installs them; tests install their own. A port left empty does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/progress_ops.h"

class CComposition;
class CPicture;
class QMenu;
class QWidget;
class CSprite;
class COrvexKyPictureDoc;

inline constexpr const char* kMessageTitle = "Orvex Ky - Message";
inline constexpr const char* kErrorTitle = "Orvex Ky - Error Message";
inline constexpr const char* kPlainErrorTitle = "Orvex Ky - Error";

// A picture made by the loader modules; cancelled when a module answered -1.
struct ModuleLoadResult {
  std::unique_ptr<CPicture> picture;
  bool cancelled = false;
};

// A path chosen in the save dialog and the saver that writes it (1 written, 0 failed, -1 cancelled).
struct PictureSaveTarget {
  std::string path;
  std::function<int(CPicture* picture, const std::string& path)> save;
};

// The dialog for one of the suite's own files: start path, filter, default extension, title.
struct NativeFileDialog {
  std::string startPath;
  const char* filter = "";
  const char* defaultExtension = "";
  const char* title = "";
  bool multiple = false;
};

struct DocumentPorts {
  // Caption (null for "Orvex Ky - Message"), text, Yes, OK, No: 1 Yes or OK, 0 No, -1 closed.
  std::function<int(const char* caption, const std::string& text, int yes, int ok, int no)> messageBox;
  // Probe and read through the loader modules, stopping at the first that reads the file. A progress table
  // (null: the program's) whose step answers 0 stops it; workers pass their own.
  std::function<ModuleLoadResult(const std::string& path, bool quiet, const ProgressOps* progress)> loadPicture;
  // The save dialog over the saver modules; nothing when cancelled.
  std::function<std::optional<PictureSaveTarget>(CPicture* picture)> askPictureSavePath;
  // Open and save dialogs of the suite's own files; no path when cancelled.
  std::function<std::vector<std::string>(const NativeFileDialog& dialog)> askOpenPaths;
  std::function<std::string(const NativeFileDialog& dialog)> askSavePath;
  std::function<void(const std::string& path)> addToRecent;
  // A new document: the program gives it a child frame with a picture form and lists it.
  std::function<void(COrvexKyPictureDoc* document)> documentCreated;
  // The text of the progress bar's information pane.
  std::function<void(const std::string& text)> setInfoText;
  // Whether closing asks about unsaved changes (option AskSaveDocument).
  std::function<bool()> askSaveDocument;
  // The loader modules held loaded around a series of loads (catalog browses, file previews).
  std::function<void()> loadLoaderModules;
  std::function<void()> releaseLoaderModules;
  // The program's progress bar and status text, for the user-interface thread only.
  std::function<const ProgressOps*()> programProgress;
  // The background colour as the active document shows it (blue, green, red).
  std::function<std::array<uint8_t, 3>()> backgroundColor;
  // The tool windows follow a change of the current sprite or selection.
  std::function<void()> refreshToolWindows;
  // Whether a sprite resized on the canvas keeps its aspect ratio (the Composition Tools' check box).
  std::function<bool()> keepSpriteAspect;
  // Whether a key pressed on the canvas leaves Full Screen Edit (it is on and a tool window is hidden).
  std::function<bool()> keyLeavesFullScreenEdit;
  // The Sprite Information and Composition Information dialogs; empty until they are installed.
  std::function<void(CSprite* sprite)> showSpriteProperties;
  std::function<void(CComposition* composition)> showCompositionProperties;
  // A canvas context menu (336 sprite, 337 picture, 338 composition) built under the parent, its items
  // enabled by the command table and its commands going to the main frame; null when there is none.
  std::function<QMenu*(int menu, QWidget* parent)> contextMenu;
};
DocumentPorts& DocPorts();

// The background colour port's colour, or black when none is installed.
std::array<uint8_t, 3> DocBackgroundColor();
// The tool windows follow the active document again, when the port is installed.
void DocRefreshToolWindows();
// The message box port, or 0 (No) when none is installed.
int DocMessageBox(const char* caption, const std::string& text, int yes, int ok, int no);

// The pattern with its "%s" replaced by the value.
std::string FormatText(const char* pattern, const std::string& value);
