/*
 * Answers what modules ask of the host, either one id at a time through HostServiceProcedure,
 * which returns a value or a function pointer, or through the functions in the service table.
 * Document work goes to the installed CDocumentHost; without one, colours come from UiState,
 * loading goes to the module loaders, and the active-document, open-as-document and save services
 * answer 0. Pointers to documents' pictures are lent, while a loaded picture belongs to the caller
 * and goes back through ServiceFreePicture. Resizing and loading set up a PictureRefusalWatch
 * before the work and tell the user of a refusal after it.
 */
#include "app/addon_host/host_services.h"

#include <cstring>
#include <memory>

#include "app/shell/document_list.h"
#include "app/addon_host/module_call.h"
#include "app/shell/ui_thread.h"
#include "app/shell/ui_state.h"
#include "dialogs/dialog_errors.h"
#include "include/path_buffer.h"
#include "picture/picture.h"
#include "picture/picture_memory.h"
#include "picture/progress_report.h"
#include "picture/resample.h"
#include "picture/sprite.h"
#include "platform/ui_hooks.h"

namespace {

// Borrowed, not owned: nothing here deletes it, so whoever installs a host must install null
// before that host is destroyed.
CDocumentHost* g_documentHost = nullptr;

// A null pointer comes out as 0, so "there is none" and "the request was refused" look the same to
// the module.
template <typename T>
intptr_t Answer(T* pointer) {
  return reinterpret_cast<intptr_t>(pointer);
}

// Copies a path into a caller's buffer of kOvxPathBufferSize bytes; a path that does not fit is refused.
bool CopyPath(char* buffer, const std::string& path) {
  // The terminating zero needs a byte too, so the longest path accepted is kOvxPathBufferSize - 1
  // characters. A refused path leaves the buffer as it was rather than cut short.
  if (buffer == nullptr || path.size() >= kOvxPathBufferSize) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

// Both ways hand the caller a raw pointer it owns; release() takes the picture out of the loader's
// result, which would otherwise delete it on return.
CPicture* LoadWithHost(const std::string& path, bool quiet, const ProgressOps* progress) {
  if (g_documentHost != nullptr) return g_documentHost->LoadFileAsPicture(path, quiet, progress);
  return LoadPictureWithModules(path, quiet, progress).picture.release();
}

// Makes the picture blank at the size with an opaque alpha plane, as Create and CreateAlpha do; at another
// size the new pixels are made beside the old ones, which a refusal for want of memory leaves in place.
bool MakeBlank(CPicture* picture, int width, int height) {
  if (picture->HasPixels() && picture->GetWidth() == width && picture->GetHeight() == height)
    return picture->Create(width, height) && picture->CreateAlpha();
  CPicture blank;
  if (!blank.Create(width, height) || !blank.CreateAlpha()) return false;
  // Reached only when both the pixels and the alpha plane exist, so a failure above leaves the old
  // picture whole.
  picture->Take(blank);
  return true;
}

// The entries are matched to the fields of HostServiceTable by position, so their order must
// follow the struct. The first field lets a module see how large the table is.
const HostServiceTable kHostServiceTable = {
    sizeof(HostServiceTable), 12, ServiceResizePicture, ServiceResizeSprite, ServicePushSpriteUndo,
    ServiceBmpFileDialog, ServiceLoadPicture, ServiceFreePicture, ServiceSavePictureAs, ServiceOpenPictureFile,
};

}  // namespace

void SetDocumentHost(CDocumentHost* host) { g_documentHost = host; }
CDocumentHost* DocumentHost() { return g_documentHost; }

std::vector<CServiceDocument*> OpenServiceDocuments() {
  std::vector<CServiceDocument*> documents;
  for (COpenDocument* document : OpenDocuments()) {
    // A cross-cast between two unrelated bases: a document that does not implement
    // CServiceDocument gives null and is skipped, so service indices count only those that do.
    if (auto* service = dynamic_cast<CServiceDocument*>(document)) documents.push_back(service);
  }
  return documents;
}

const HostServiceTable& HostServices() { return kHostServiceTable; }

extern "C" intptr_t HostServiceProcedure(uint32_t id, uintptr_t index) {
  // The documents, their pictures and the windows belong to the user-interface thread: a service asked
  // from any other thread answers 0 and does nothing.
  if (!OnUiThread()) return 0;
  switch (id) {
    case kServiceDocumentCount:
      return static_cast<intptr_t>(OpenServiceDocuments().size());
    case kServiceDocumentPicture:
    case kServiceDocumentComposition: {
      const auto documents = OpenServiceDocuments();
      // The index is unsigned, so a -1 from a module arrives as a huge value and fails this same
      // check. The list is built anew on each call, so an index holds only until a document is
      // opened or closed.
      if (index >= documents.size()) return 0;
      return id == kServiceDocumentPicture ? Answer(documents[index]->ServicePicture())
                                           : Answer(documents[index]->ServiceComposition());
    }
    case kServiceDisplayForeColor:
      return Answer(g_documentHost != nullptr ? g_documentHost->DisplayForeColor() : UiState().foreground.data());
    case kServiceDisplayBackColor:
      return Answer(g_documentHost != nullptr ? g_documentHost->DisplayBackColor() : UiState().background.data());
    case kServiceForeColor:
      return Answer(UiState().foreground.data());
    case kServiceBackColor:
      return Answer(UiState().background.data());
    case kServiceActiveComposition:
    case kServiceActiveSprite:
    case kServiceActivePicture:
    case kServiceActiveSelection: {
      // All four ids need a host and an active document. Even then the answer can be 0, for
      // example when the document has no current sprite.
      CServiceDocument* active = g_documentHost != nullptr ? g_documentHost->ActiveDocument() : nullptr;
      if (active == nullptr) return 0;
      if (id == kServiceActiveComposition) return Answer(active->ServiceComposition());
      if (id == kServiceActiveSprite) return Answer(active->ServiceCurrentSprite());
      if (id == kServiceActivePicture) return Answer(active->ServicePicture());
      return Answer(active->ServiceSelection());
    }
    case kServiceTable:
      return Answer(&kHostServiceTable);
    case kServiceResizePicture:
      return reinterpret_cast<intptr_t>(&ServiceResizePicture);
    case kServiceResizeSprite:
      return reinterpret_cast<intptr_t>(&ServiceResizeSprite);
    case kServiceOpenAsDocument: {
      // For this id the index argument carries a picture pointer instead of a number.
      auto* picture = reinterpret_cast<CPicture*>(index);
      if (picture == nullptr || g_documentHost == nullptr) return 0;
      return g_documentHost->OpenPictureAsDocument(picture);
    }
    case kServicePushSpriteUndo:
      return reinterpret_cast<intptr_t>(&ServicePushSpriteUndo);
    case kServiceBmpFileDialog:
      return reinterpret_cast<intptr_t>(&ServiceBmpFileDialog);
    case kServiceLoadPicture:
      return reinterpret_cast<intptr_t>(&ServiceLoadPicture);
    case kServiceFreePicture:
      return reinterpret_cast<intptr_t>(&ServiceFreePicture);
    case kServiceOpenPictureFile:
      return reinterpret_cast<intptr_t>(&ServiceOpenPictureFile);
    case kServiceSavePictureAs:
      return reinterpret_cast<intptr_t>(&ServiceSavePictureAs);
    default:
      return 0;
  }
}

// Mode 0 scales, 1 resamples and 2 makes the picture blank at the new size. For the first two, any
// nonzero show gives the busy state and the text, but only show == 1 also passes on progress; with
// 2, for example, the text appears and no progress is reported.
int ServiceResizePicture(CPicture* picture, int width, int height, int mode, int show) {
  if (!OnUiThread()) return 0;
  if (picture == nullptr || mode < 0 || mode > 2) return 0;
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return 0;
  // Kept as copies, because the work below may replace what the picture holds; both are put back
  // after success and failure alike.
  const std::string path = picture->GetFilePath();
  const std::string name = picture->GetFormatName();
  // A picture refused for want of memory is the host's failure: the picture stays as it was and the user is
  // told the refused size.
  PictureRefusalWatch refusals;
  int result = 0;
  if (mode == 2) {
    result = MakeBlank(picture, width, height) ? 1 : 0;
  } else {
    const platform::BusyScope busy(show != 0);
    if (show != 0) ReportText(HostProgress(), "Resizing picture...");
    const ProgressOps* progress = show == 1 ? HostProgress() : nullptr;
    result = mode == 0 ? ScalePictureWithAlpha(picture, width, height, progress)
                       : ResizePictureWithAlpha(picture, width, height, progress);
  }
  // The busy scope has already ended with its block, so the message does not open under a busy
  // state.
  if (refusals.Refused()) ShowOutOfMemory(refusals.Refused());
  picture->SetFilePath(path.c_str());
  picture->SetFormatName(name.c_str());
  return result;
}

// On the user-interface thread the answer is 1 even for bad arguments, an unknown mode or a
// refused resize, so 1 does not prove that the sprite changed; its size does.
int ServiceResizeSprite(CSprite* sprite, int width, int height, int mode) {
  if (!OnUiThread()) return 0;
  if (sprite == nullptr || width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return 1;
  PictureRefusalWatch refusals;
  if (mode == 0 || mode == 1) {
    sprite->Resize(width, height, true);
  } else if (mode == 2) {
    sprite->Create(width, height);
  }
  if (refusals.Refused()) ShowOutOfMemory(refusals.Refused());
  return 1;
}

int ServicePushSpriteUndo(CSprite* sprite) {
  if (!OnUiThread()) return 0;
  CServiceDocument* active = g_documentHost != nullptr ? g_documentHost->ActiveDocument() : nullptr;
  if (sprite == nullptr || active == nullptr || !active->InCompositionMode()) return 0;
  // A copy the memory refused (the user told) answers -1: the module must leave the sprite as it is.
  PictureRefusalWatch refusals;
  if (active->PushSpriteUndo(sprite)) return 1;
  return refusals.Refused() ? -1 : 0;
}

char** ServiceBmpFileDialog(const char* folder, const char* file, const char* title, int multiple) {
  if (!OnUiThread()) return nullptr;
  // The list stays valid until the next call, as the shared dialogs' own list does.
  static std::vector<std::string> chosen;
  static std::vector<char*> list;
  std::vector<std::string> paths = platform::Ui().ShowOpenDialog(
      folder != nullptr ? folder : "", file != nullptr ? file : "", title != nullptr ? title : "Open", "BMP",
      "BMP Image File (*.Bmp)|*.Bmp|All Files (*.*)|*.*||");
  // A cancelled dialog returns before the static lists are touched, so the list from the previous
  // call still stands.
  if (paths.empty()) return nullptr;
  if (!multiple) paths.resize(1);
  chosen = std::move(paths);
  list.clear();
  // The pointers are taken only now that the strings are in the static vector; pointers into the
  // local one would not outlive this call. The null added after them marks the end of the list.
  for (std::string& path : chosen) list.push_back(path.data());
  list.push_back(nullptr);
  return list.data();
}

CPicture* ServiceLoadPicture(const char* path, int quiet, const ProgressOps* progress) {
  if (path == nullptr || !OnUiThread()) return nullptr;
  PictureRefusalWatch refusals;
  CPicture* picture = nullptr;
  {
    // The busy state is shown only when the caller is not quiet and brought no progress of its
    // own. The inner block ends it before a message can open.
    const platform::BusyScope busy(!quiet && progress == nullptr);
    picture = LoadWithHost(path, quiet != 0, progress != nullptr ? progress : HostProgress());
  }
  if (picture == nullptr && !quiet && refusals.Refused()) ShowOutOfMemory(refusals.Refused());
  return picture;
}

// Deleting null does nothing, so null is accepted and answers 1 as well.
int ServiceFreePicture(CPicture* picture) {
  delete picture;
  return 1;
}

int ServiceSavePictureAs(const char*, char* pathBuffer, const char*, CPicture* picture) {
  if (picture == nullptr || g_documentHost == nullptr || !OnUiThread()) return 0;
  CModuleCommand* saver = nullptr;
  const std::string path = g_documentHost->AskPictureSavePath(picture, &saver);
  if (path.empty()) return 0;
  // Checked before saving: a path the caller's buffer cannot hold ends the service with 0 and no
  // file written. Once copied, the path stays in the buffer even when the save then fails or is
  // cancelled.
  if (pathBuffer != nullptr && !CopyPath(pathBuffer, path)) return 0;
  return g_documentHost->SavePictureWithModule(picture, path, saver);
}

CPicture* ServiceOpenPictureFile(const char* folder, char* pathBuffer, const char* title, int quiet,
                                 const ProgressOps* progress) {
  if (!OnUiThread()) return nullptr;
  const std::string filter = g_documentHost != nullptr ? g_documentHost->OpenFilter() : "All Files (*.*)|*.*||";
  const std::vector<std::string> paths = platform::Ui().ShowOpenDialog(
      folder != nullptr ? folder : "", "", title != nullptr ? title : "Open", "BMP", filter);
  if (paths.empty()) return nullptr;
  // Only the first chosen path is used. It is copied before loading, so a failed load still leaves
  // the caller the path, while one that does not fit stops the load.
  if (pathBuffer != nullptr && !CopyPath(pathBuffer, paths.front())) return nullptr;
  return ServiceLoadPicture(paths.front().c_str(), quiet, progress);
}
