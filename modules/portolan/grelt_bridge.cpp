/*
 * Keeps one process-wide runtime library loaded and talks to it in text commands, turning its
 * answers into format names, sizes and pictures. Starting binds the exports, opens the procedure
 * library and only then registers the JPEG hooks; stopping undoes this in reverse. A query names
 * the file, runs the info procedure and parses a one-line answer. A load makes the same query
 * first, then asks for a bitmap handle and moves the pixels into the picture. The public entries
 * test the started flag and the file's first bytes before a query or load sends its commands.
 */
#include "modules/portolan/grelt_bridge.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "formats/companion_runtime.h"
#include "formats/format_table.h"
#include "include/windev_runtime.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"
#include "picture/progress_report.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "platform/dynamic_library.h"

namespace {

// The function pointers belong to `library` and must not be called once it is closed. `started` is
// what the public entries test; `open` says that `finish` is still owed before the library goes.
struct Runtime {
  platform::DynamicLibrary library;
  WDInitInstanceProc init = nullptr;
  WDCALLCProc call = nullptr;
  FinInstanceProc finish = nullptr;
  AffTexteLongCProc longText = nullptr;
  WSIPPARTAGEProc sharing = nullptr;
  WDGetBitmapProc getBitmap = nullptr;
  WDDeleteBitmapProc deleteBitmap = nullptr;
  WDTakeBitmapPixelsProc takePixels = nullptr;
  WDSetProgressProc setProgress = nullptr;
  bool started = false;
  bool open = false;
  std::string libraryPath;
  std::mutex lock;  // one command sequence at a time
};

Runtime runtime;

// Gives the folder with a trailing slash, so "/opt/suite" becomes "/opt/suite/programs/". A
// missing or relative product path gives an empty string, which makes the start fail rather than
// search the current folder.
std::string ProgramsFolder() {
  std::string folder = ReadRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, "");
  if (folder.empty() || folder[0] != '/') return {};
  if (folder.back() != '/') folder += '/';
  return folder + "programs/";
}

// Runs one command; its answer, at most 206 characters, goes to `answer` when given.
bool Send(const std::string& command, std::string* answer = nullptr) {
  char text[kWdAnswerSize] = {};
  const int done = runtime.call(command.c_str(), text, sizeof text);
  text[sizeof text - 1] = '\0';
  // The answer is copied even when the command fails, so callers must test the result first; it is
  // true for a return code of 1 alone.
  if (answer != nullptr) *answer = text;
  return done == 1;
}

// F is deduced from the field, so the export is cast to that field's own pointer type. A missing
// export leaves the field null and returns false, which ends the chain of binds in
// StartGreltBridge.
template <class F>
bool Bind(F* function, const char* name) {
  *function = runtime.library.GetFunction<F>(name);
  return *function != nullptr;
}

// Passes files that start with a zero byte, "II" or "MM". The second byte may be missing: it then
// keeps its initial 1, so a file holding the single byte "I" is refused while a single zero byte
// passes. An empty or unreadable file is refused.
bool FirstBytesAllowLibrary(const char* path) {
  std::ifstream file(path, std::ios::binary);
  char bytes[2] = {1, 1};
  if (!file.read(bytes, 1)) return false;
  file.read(bytes + 1, 1);
  return bytes[0] == 0 || (bytes[0] == bytes[1] && (bytes[0] == 'I' || bytes[0] == 'M'));
}

bool StartsAsJpeg(const char* path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char bytes[3] = {};
  return file.read(reinterpret_cast<char*>(bytes), 3) && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The description of a word in the format table, compared exactly; null when the word is not there.
const char* DescriptionOf(const std::string& word) {
  for (int id = 0; id < kFormatCount; ++id)
    if (word == kFormatTable[id].ext) return kFormatTable[id].name;
  return nullptr;
}

// Each output is optional on its own; a null pointer is skipped.
void SetOutputs(int* width, int* height, int* bits, int w, int h, int b) {
  if (width) *width = w;
  if (height) *height = h;
  if (bits) *bits = b;
}

// Reads "WORD width height bits" without reading past the answer.
bool ParseInfo(const std::string& answer, std::string* word, int* w, int* h, int* b) {
  // "ICO 32 32 24" gives the word ICO, width 32, height 32 and depth 24. Fewer than four fields, a
  // field that does not start with a number, or a number too large for an int fails. The outputs
  // may be partly written by then, so the caller drops them on failure.
  std::istringstream in(answer);
  std::string fields[4];
  for (std::string& field : fields)
    if (!(in >> field)) return false;
  *word = fields[0];
  int* numbers[3] = {w, h, b};
  for (int i = 0; i < 3; ++i) {
    const std::string& f = fields[i + 1];
    if (std::from_chars(f.data(), f.data() + f.size(), *numbers[i]).ec != std::errc()) return false;
  }
  return true;
}

// Resets the outputs before asking, so a refused file leaves zeros and the name for "BAD" rather
// than values from an earlier call. A recognised word without a table row still answers 1 and
// keeps that name.
int QueryInfoChecked(const char* path, char* name, int* width, int* height, int* bits) {
  if (name) StoreFormatName(name, GetFormatName("BAD"));
  SetOutputs(width, height, bits, 0, 0, 0);
  std::string answer;
  {
    // The commands share the runtime's GreltNomFichier variable, so another thread's path set
    // between them would make the answer describe the wrong file. The caller must not hold the
    // lock already, since a std::mutex cannot be taken twice by one thread; LoadChecked takes it
    // only after this returns.
    std::lock_guard guard(runtime.lock);
    if (!Send(std::string("AFFICHE ,GreltNomFichier=") + path) || !Send("EXECUTE ,GRELT_INFO") ||
        !Send("RECUPERE,GreltNomFichier", &answer))
      return 0;
  }
  std::string word;
  int w = 0, h = 0, b = 0;
  if (!ParseInfo(answer, &word, &w, &h, &b) || word == "WMF" || word == "BAD") return 0;
  SetOutputs(width, height, bits, w, h, b);
  if (const char* description = DescriptionOf(word); name && description) StoreFormatName(name, description);
  return 1;
}

// Runs the runtime's load of the file with the progress table, which it reports to between bands of rows and
// whose Step answering 0 stops it; the bitmap handle, 0 when there is none.
intptr_t RunLoad(const char* path, const ProgressOps* progress) {
  std::string answer;
  // The caller holds the lock, because the progress table is set for the whole runtime. It is
  // withdrawn after the commands, whether they succeeded or not, so the runtime does not keep a
  // pointer to the caller's table.
  runtime.setProgress(const_cast<ProgressOps*>(progress));
  const bool answered = Send(std::string("AFFICHE,GreltNomFichier=") + path) &&
                        Send("AFFICHE,GreltAfficheProgress=0") && Send("EXECUTE,GRELT_LOAD") &&
                        Send("RECUPERE,GreltHandle", &answer);
  runtime.setProgress(nullptr);
  intptr_t handle = 0;
  if (!answered || std::from_chars(answer.data(), answer.data() + answer.size(), handle).ec != std::errc()) return 0;
  return handle;
}

int LoadChecked(CPicture* picture, const char* path, char* name, int* width, int* height, int* bits,
                const ProgressOps* progress) {
  int w = 0, h = 0, b = 0;
  if (picture == nullptr || !QueryInfoChecked(path, name, &w, &h, &b)) return 0;
  // The size and depth are handed out before the load, so they stay filled even when the load then
  // fails and 0 is returned.
  SetOutputs(width, height, bits, w, h, b);
  std::lock_guard guard(runtime.lock);
  const intptr_t handle = RunLoad(path, progress);
  if (handle == 0) return 0;
  WDBitmap bitmap{};
  int loaded = 0;
  // The runtime's pixel block becomes the picture's without a copy: its rows the runtime holds no pixels for
  // are black, untouched.
  if (runtime.getBitmap(handle, &bitmap) && bitmap.bits != nullptr) {
    const int pictureWidth = static_cast<int>(bitmap.width), pictureHeight = static_cast<int>(bitmap.height);
    loaded = picture->AdoptPixels(MallocBlock(runtime.takePixels(handle)), pictureWidth, pictureHeight);
    picture->FreeAlpha();
    // The alpha plane is copied while the runtime still holds the bitmap, hence before
    // deleteBitmap. Widening to size_t first keeps the product whole: 70000 x 70000 is
    // 4,900,000,000, beyond 32 bits.
    if (loaded && bitmap.alpha != nullptr) {
      loaded = picture->CreateAlpha();
      if (loaded) std::memcpy(picture->GetAlphaPlane(), bitmap.alpha, size_t{bitmap.width} * bitmap.height);
    }
    // A failure after the pixels were adopted must not leave a picture without its alpha, so
    // everything is dropped.
    if (!loaded) picture->Clear();
  }
  runtime.deleteBitmap(handle);
  Send("EXECUTE,GRELT_RAZ");
  if (!loaded) return 0;
  picture->SetFilePath(path);
  picture->SetFormatName(name ? name : GetFormatName("BAD"));
  picture->SetBitCount(b);
  return 1;
}

}  // namespace

int StartGreltBridge() {
  if (runtime.started) return 1;
  const std::string programs = ProgramsFolder();
  if (programs.empty()) return 0;
  std::string libraryPath = ReadRegistryString(RegistryRoot::CurrentUser, kGreltKey, kGreltValue, "");
  // A stored path that is empty, relative or no longer there is replaced by the library file in
  // the programs folder, and that path is stored for the next start.
  if (libraryPath.empty() || libraryPath[0] != '/' || !FileExists(libraryPath)) {
    libraryPath = programs + kCompanionFileName;
    if (!FileExists(libraryPath)) return 0;
    WriteRegistryString(RegistryRoot::CurrentUser, kGreltKey, kGreltValue, libraryPath);
  }
  if (!runtime.library.Open(programs + kRuntimeFileName)) return 0;
  // The init call stands last in the chain, so it runs only once every export has been found.
  if (!Bind(&runtime.init, "WDInitInstance") || !Bind(&runtime.call, "WDCALLC") ||
      !Bind(&runtime.finish, "FinInstance") || !Bind(&runtime.longText, "AffTexteLongC") ||
      !Bind(&runtime.sharing, "WSIPPARTAGE") || !Bind(&runtime.getBitmap, "WDGetBitmap") ||
      !Bind(&runtime.deleteBitmap, "WDDeleteBitmap") || !Bind(&runtime.takePixels, "WDTakeBitmapPixels") ||
      !Bind(&runtime.setProgress, "WDSetProgress") || runtime.init() != 1) {
    runtime.library.Close();
    return 0;
  }
  if (!Send("BIBLI,disque," + libraryPath) || !Send("PROJET,DdeServ.WDP")) {
    // From here on the runtime is initialised, so it must be finished before its library is
    // closed.
    runtime.finish();
    runtime.library.Close();
    return 0;
  }
  runtime.libraryPath = libraryPath;
  runtime.open = true;
  runtime.started = true;
  // The hooks come last because both of them answer 0 until `started` is set.
  SetCompanionRuntime(GreltJpegLoad, GreltJpegInfo);
  return 1;
}

// The hooks are withdrawn first so the format library stops calling in, and `finish` runs while
// its code is still loaded.
void StopGreltBridge() {
  if (!runtime.started) return;
  SetCompanionRuntime(nullptr, nullptr);
  if (runtime.open) runtime.finish();
  runtime.library.Close();
  runtime.open = false;
  runtime.started = false;
}

bool GreltBridgeRunning() { return runtime.started; }

int GreltQueryInfo(const char* path, char* name, int* width, int* height, int* bits) {
  // A file stopped here leaves the outputs untouched, unlike one the runtime refuses, whose
  // outputs are reset.
  if (!runtime.started || path == nullptr || !FirstBytesAllowLibrary(path)) return 0;
  return QueryInfoChecked(path, name, width, height, bits);
}

// The name goes to a local buffer first, so the format can be compared even when the caller wants
// no name. On a mismatch the answer is 0 although the name and size outputs are already filled.
int GreltProbe(const char* path, int formatId, char* name, int* width, int* height, int* bits, int acceptAny) {
  char found[256] = {};
  if (GreltQueryInfo(path, found, width, height, bits) != 1) return 0;
  if (name) StoreFormatName(name, found);
  if (acceptAny) return 1;
  return formatId >= 0 && formatId < kFormatCount && std::strcmp(found, kFormatTable[formatId].name) == 0 ? 1 : 0;
}

int GreltLoadPicture(CPicture* picture, const char* path, char* name, int* width, int* height, int* bits,
                     const ProgressOps* progress) {
  // The first step is reported before the file is opened, so a stop at this point costs nothing
  // and leaves the picture as it was.
  if (!runtime.started || !ReportStep(progress, 0)) return 0;
  if (path == nullptr || !FirstBytesAllowLibrary(path)) return 0;
  return LoadChecked(picture, path, name, width, height, bits, progress);
}

// JPEG needs its own entry because its first byte, FF, does not pass FirstBytesAllowLibrary.
int GreltJpegInfo(const char* path, char* name, int* width, int* height, int* bits) {
  if (!runtime.started || path == nullptr || !StartsAsJpeg(path)) return 0;
  return QueryInfoChecked(path, name, width, height, bits);
}

int GreltLoadJpeg(const char* path, CPicture* picture, ProgressOps* progress, char* name, int* width, int* height,
                  int* bits) {
  if (!runtime.started || !ReportStep(progress, 0)) return 0;
  if (path == nullptr || !StartsAsJpeg(path)) return 0;
  // LoadChecked labels the picture with the name buffer it is given and falls back to the "BAD"
  // name without one. The local buffer gives the picture its real format name even when the caller
  // passes null, as GreltJpegLoad does.
  char found[256] = {};
  if (LoadChecked(picture, path, found, width, height, bits, progress) != 1) return 0;
  if (name) StoreFormatName(name, found);
  return 1;
}

int GreltJpegLoad(const char* path, CPicture* picture, ProgressOps* progress) {
  return GreltLoadJpeg(path, picture, progress, nullptr, nullptr, nullptr, nullptr);
}
