/*
 * Text commands are split at their first comma and dispatched by verb, and they pass data to one
 * another through the shared variable map. A library must be opened before a project is named or a
 * procedure run. A load reads its path from one variable and leaves a handle in another, and that
 * handle then reaches the picture through the bitmap table.
 */
#include "modules/portolan/runtime/wd_runtime.h"

#include <fstream>

#include "modules/portolan/runtime/runtime_decoders.h"

namespace {

constexpr const char* kFileVariable = "GreltNomFichier";
constexpr const char* kHandleVariable = "GreltHandle";
// A library file is a short text; anything longer is not one.
constexpr std::streamsize kMaxLibraryLine = 256;
constexpr int kMaxLibraryLines = 64;

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) text.pop_back();
  return text;
}

}  // namespace

bool CWdRuntime::OpenLibrary(const std::string& path) {
  // Dropping the old names first means a missing file or a wrong signature leaves nothing
  // declared.
  procedures_.clear();
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line) || TrimRight(line) != kLibrarySignature) return false;
  for (int n = 0; n < kMaxLibraryLines && std::getline(file, line); ++n) {
    line = TrimRight(line);
    if (line.size() > static_cast<size_t>(kMaxLibraryLine)) return false;
    // The prefix is 10 characters, so "PROCEDURE GRELT_LOAD" declares "GRELT_LOAD". A line with no
    // name has lost its blank to the trim and does not match.
    if (line.rfind("PROCEDURE ", 0) == 0) procedures_.insert(line.substr(10));
  }
  return !procedures_.empty();
}

bool CWdRuntime::Execute(const std::string& procedure) {
  if (procedures_.count(procedure) == 0) return false;
  if (procedure == "GRELT_INFO") {
    const RuntimeFileInfo info = DescribeRuntimeFile(Variable(kFileVariable));
    // The description replaces the path, so a load after this needs the variable set again.
    variables_[kFileVariable] = info.word + " " + std::to_string(info.width) + " " + std::to_string(info.height) +
                                " " + std::to_string(info.bits);
    return true;
  }
  if (procedure == "GRELT_LOAD") {
    Decoded decoded;
    decoded.picture = DecodeRuntimeFile(Variable(kFileVariable), &decoded.heldRows, progress_);
    // A failed decode still counts as a procedure that ran: Run answers "OK", and only the handle
    // 0 tells the caller.
    intptr_t handle = 0;
    if (decoded.picture) {
      // The counter is not rewound by GRELT_RAZ or Reset, so a stale handle cannot name a later
      // bitmap.
      handle = nextHandle_++;
      bitmaps_[handle] = std::move(decoded);
    }
    variables_[kHandleVariable] = std::to_string(handle);
    return true;
  }
  if (procedure == "GRELT_RAZ") {
    variables_.erase(kFileVariable);
    variables_.erase(kHandleVariable);
    variables_.erase("GreltAfficheProgress");
    bitmaps_.clear();
    return true;
  }
  return false;
}

bool CWdRuntime::Run(const std::string& command, std::string* answer) {
  *answer = "ERR";
  const size_t comma = command.find(',');
  if (comma == std::string::npos) return false;
  const std::string verb = TrimRight(command.substr(0, comma));
  const std::string rest = command.substr(comma + 1);
  bool done = false;
  if (verb == "BIBLI") {
    constexpr const char* kDisk = "disque,";
    done = rest.rfind(kDisk, 0) == 0 && OpenLibrary(rest.substr(std::char_traits<char>::length(kDisk)));
  } else if (verb == "PROJET") {
    done = !procedures_.empty() && !rest.empty();
    if (done) project_ = rest;
  } else if (verb == "AFFICHE") {
    const size_t equals = rest.find('=');
    // An empty name is refused but an empty value is accepted; "A=b=c" sets A to "b=c".
    done = equals != std::string::npos && equals > 0;
    if (done) variables_[rest.substr(0, equals)] = rest.substr(equals + 1);
  } else if (verb == "EXECUTE") {
    done = Execute(rest);
  } else if (verb == "RECUPERE") {
    const auto found = variables_.find(rest);
    done = found != variables_.end();
    if (done) {
      *answer = found->second;
      // Returning here keeps the value from being overwritten by "OK" below.
      return true;
    }
  }
  if (done) *answer = "OK";
  return done;
}

void CWdRuntime::Reset() {
  procedures_.clear();
  project_.clear();
  variables_.clear();
  bitmaps_.clear();
}

const CWdRuntime::Decoded* CWdRuntime::Bitmap(intptr_t handle) const {
  const auto found = bitmaps_.find(handle);
  // The pointer stays valid while other bitmaps are added or deleted, as map entries do not move.
  return found != bitmaps_.end() ? &found->second : nullptr;
}

bool CWdRuntime::DeleteBitmap(intptr_t handle) { return bitmaps_.erase(handle) > 0; }

MallocBlock CWdRuntime::TakePixels(intptr_t handle) {
  const auto found = bitmaps_.find(handle);
  // The picture needs no null check because only successful decodes enter the table.
  return found != bitmaps_.end() ? found->second.picture->ReleasePixels() : nullptr;
}

// An unset variable reads as empty text here, whereas RECUPERE refuses it.
std::string CWdRuntime::Variable(const std::string& name) const {
  const auto found = variables_.find(name);
  return found != variables_.end() ? found->second : std::string();
}
