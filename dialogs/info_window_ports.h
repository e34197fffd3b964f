// What the information windows, the Options dialog, the File Properties dialog and the Cornucopia window
// need of the program around them: saving a composition, the desktop's facts about a file, the file-type
// registration, the file selectors, picture loading and the open picture documents. The main program
// installs them; tests install their own. A port left empty does nothing and answers nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CComposition;
class CPicture;

// An open picture document as a list shows it: its name, and its picture while the document is still
// open (null once it has closed), so a list entry keeps the document it was made for.
struct OpenPictureEntry {
  std::string name;
  std::function<CPicture*()> picture;
};

struct InfoWindowPorts {
  // Saves the composition through the save dialog, adding it to the recent files.
  std::function<int(CComposition* composition)> saveComposition;
  // The desktop's type name of a file ("Unknown" when none), whether it knows a program that opens it,
  // and opening it with that program.
  std::function<std::string(const std::string& path)> fileTypeName;
  std::function<bool(const std::string& path)> hasOpenCommand;
  std::function<void(const std::string& path)> openFile;
  // Registers the file types and answers the list of registered extensions, or removes them.
  std::function<std::optional<std::string>()> registerFileTypes;
  std::function<void()> unregisterFileTypes;
  // A file chosen in the open selector (start path, title, default extension, filter); empty when cancelled.
  std::function<std::string(const std::string& start, const char* title, const char* extension, const char* filter)>
      chooseFile;
  // Picture files chosen in the multi-file picture selector starting in the folder; none when cancelled.
  std::function<std::vector<std::string>(const std::string& folder)> choosePictureFiles;
  // A composition, sprite or picture file as one flat picture; null when it cannot be read.
  std::function<std::unique_ptr<CPicture>(const std::string& path)> loadPicture;
  // The open picture documents in the program's order.
  std::function<std::vector<OpenPictureEntry>()> openPictures;
  // The brush size in the Brush Options window follows the picture brush.
  std::function<void(int width, int height)> setBrushSize;
};
InfoWindowPorts& InfoPorts();
