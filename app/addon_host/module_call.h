// Calling module commands: the HostCall record with the blocks the host owns, the host's progress
// table, and the sequences the host sends to loaders, savers, generators and filters. Plain functions
// over pictures: the document code opens what they make and keeps the undo and display state.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "include/host_call.h"
#include "picture/picture.h"

class CModuleCommand;
class CServiceDocument;

inline constexpr const char* kHostReleaseText = "Orvex Ky R1.2";

// The host's progress table: the main window's status text and gauge; silent without a main window.
const ProgressOps* HostProgress();
// The same for one picture load, which Escape stops (platform::UiHooks::LoadingProgress).
const ProgressOps* HostLoadingProgress();

// A HostCall as the host fills it for one picture (or none): version 1.2, the release text, the host
// service function, the progress table, a description of the picture, the picture's path and two empty
// 512-byte text buffers, all owned here.
class CHostCall {
 public:
  explicit CHostCall(CPicture* picture, const ProgressOps* progress = nullptr);
  CHostCall(const CHostCall&) = delete;
  CHostCall& operator=(const CHostCall&) = delete;

  HostCall* Get() { return &call_; }
  // The path handed to the module; null clears it.
  void SetPath(const char* path);
  const char* Path() const { return strings_.path; }
  std::string NameOut() const { return std::string(name_.data(), strnlen(name_.data(), name_.size())); }
  std::string TextOut() const { return std::string(text_.data(), strnlen(text_.data(), text_.size())); }
  const PictureDesc& Desc() const { return desc_; }

 private:
  HostCall call_ = {};
  PictureDesc desc_ = {};
  HostCallStrings strings_ = {};
  std::string path_;
  std::array<char, kHostCallTextSize> name_{};
  std::array<char, kHostCallTextSize> text_{};
};

// A size a probe or a settings dialog may ask for.
inline bool IsAcceptedPictureSize(uint32_t width, uint32_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// Outcome of a sequence that makes a picture.
struct ModulePictureResult {
  std::unique_ptr<CPicture> picture;  // null when nothing was made
  bool cancelled = false;             // a module answered -1 on the last call
};

// Asks every loader command of the module list, in order, to probe the file (13, or 17 when quiet) and
// lets the first that recognises it, at a size the machine can hold (a size it cannot is noted by the
// thread's PictureRefusalWatch), read it (10, or 16) into an empty picture, which the reader makes; the read
// picture then takes the probe's name, path and bit count where the reader gave none, and an opaque alpha
// plane. A null progress table uses the host's loading table, inside the busy state. A step that answers 0
// stops the search and the load counts as cancelled.
ModulePictureResult LoadPictureWithModules(const std::string& path, bool quiet, const ProgressOps* progress);
// A loader's or saver's file-dialog filter text (code 14); empty for a generator.
std::string ModuleFilterText(CModuleCommand& command);
// A generator: its settings (13), then rendering (10) into a new black picture with an opaque alpha
// plane of the size it asked for.
ModulePictureResult RunGeneratorCommand(CModuleCommand& command);

struct ModuleSaveResult {
  int result = 0;         // 1 saved, 0 failed, -1 cancelled
  std::string savedPath;  // the path the saver wrote, when it gave one
};
// A saver's options dialog and writing (12) of the picture to the path (none for a saver without a
// filter text). When it saves and names a path, the picture takes that path.
ModuleSaveResult SaveWithModule(CModuleCommand& command, CPicture* picture, const char* path);

// A saver whose filter text is empty, run on the document's picture with no path (code 12): it chooses its
// own files. 0 for a saver that wants a path.
int RunPathlessSaver(CModuleCommand& command, CServiceDocument* document);
// A filter or tool on the document's picture: its options (24), then, with an undo snapshot, applying (15).
void ApplyModuleCommand(CModuleCommand& command, CServiceDocument* document);
