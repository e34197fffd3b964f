#include "platform/settings/hive_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/registry_hive.h"

namespace platform::store {
namespace {

// A parsed hive file together with the identity and the bytes of the file it came from. Files are only
// ever replaced by rename, never changed in place, so an unchanged identity means unchanged contents,
// except when a file was replaced twice within one tick of the file system's clock by one of the same size
// that reuses the inode. While its file is younger than kRacyWindow an entry is therefore checked against
// the file's bytes (a read, but no parse) before it is used.
struct CachedHive {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  off_t size = 0;
  bool known = false;       // the fields above describe the file the entry holds
  bool trusted = false;
  bool unreadable = false;  // the file exists but cannot be read: it must not be overwritten
  int badLines = 0;
  std::string text;  // the file's bytes
  RegistryHive hive;
};

constexpr auto kRacyWindow = std::chrono::milliseconds(100);

std::mutex gMutex;
std::map<std::string, CachedHive> gCache;

// The hives a RegistryBatch holds: locked against other processes, changed in memory, written at its end.
struct PendingHive {
  std::unique_ptr<FileLock> lock;
  RegistryHive hive;
  bool changed = false;
};
int gBatchDepth = 0;
std::map<std::string, PendingHive> gPending;

std::string StoreFolder() {
  if (const char* folder = std::getenv(kRegistryFolderVariable); folder != nullptr && *folder != '\0') return folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
    return std::string(config) + "/orvexky";
  return HomeFolder() + "/.config/orvexky";
}

const char* HiveFileName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::CurrentUser: return "current_user.reg";
    case RegistryRoot::LocalMachine: return "local_machine.reg";
    case RegistryRoot::ClassesRoot: return "classes_root.reg";
  }
  return "current_user.reg";
}

std::string HivePath(RegistryRoot root) { return StoreFolder() + "/" + HiveFileName(root); }

bool SameFile(const CachedHive& entry, const struct stat& info) {
  return entry.device == info.st_dev && entry.inode == info.st_ino && entry.size == info.st_size &&
         entry.modified.tv_sec == info.st_mtim.tv_sec && entry.modified.tv_nsec == info.st_mtim.tv_nsec;
}

bool ReadWhole(int fd, std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

void Remember(CachedHive& entry, const struct stat& info) {
  entry.device = info.st_dev;
  entry.inode = info.st_ino;
  entry.size = info.st_size;
  entry.modified = info.st_mtim;
  entry.known = true;
  const auto modified = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
  entry.trusted = std::chrono::system_clock::now() - modified > kRacyWindow;
}

void ReportDamage(const std::string& path, int badLines) {
  std::fprintf(stderr,
               "orvexky: %d unreadable lines in the settings file %s were left out; their settings take their "
               "default values, and the file is kept as %s.damaged when the settings are next saved\n",
               badLines, path.c_str(), path.c_str());
}

// The current contents of a hive file (empty when it does not exist or cannot be read). Called with
// gMutex held.
CachedHive& LoadHive(const std::string& path) {
  CachedHive& entry = gCache[path];
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    entry = CachedHive();
    return entry;
  }
  if (entry.known && entry.trusted && SameFile(entry, info)) return entry;

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string text;
  const bool read = fd >= 0 && ::fstat(fd, &info) == 0 && ReadWhole(fd, text);
  if (fd >= 0) ::close(fd);
  if (!read) {
    entry = CachedHive();
    entry.unreadable = true;
    return entry;
  }
  if (entry.known && !entry.unreadable && text == entry.text) {
    Remember(entry, info);
    return entry;
  }
  entry = CachedHive();
  entry.hive = RegistryHive::Parse(text, &entry.badLines);
  entry.text = std::move(text);
  if (entry.badLines > 0) ReportDamage(path, entry.badLines);
  Remember(entry, info);
  return entry;
}

// Reads a hive under the process lock and hands it to `read`; inside a batch, with its changes.
template <typename Result>
Result ReadHive(RegistryRoot root, const std::function<Result(const RegistryHive&)>& read) {
  std::lock_guard<std::mutex> guard(gMutex);
  const std::string path = HivePath(root);
  if (const auto pending = gPending.find(path); pending != gPending.end()) return read(pending->second.hive);
  return read(LoadHive(path).hive);
}

// Writes an edited hive over its file and remembers it as the file's contents; a hive that serialises to
// the bytes the file already holds is not written. Called with gMutex and the hive's lock file held, after
// LoadHive of the path.
long WriteHive(const std::string& path, RegistryHive edited) {
  CachedHive& entry = gCache[path];
  std::string text = edited.Serialise();
  if (entry.known && !entry.unreadable && entry.badLines == 0 && text == entry.text) return kRegistrySuccess;
  if (entry.badLines > 0) {
    // Keep the damaged file's bytes before the rewrite drops the lines that could not be read.
    const std::string copy = path + ".damaged";
    if (ReplaceFileContents(copy, entry.text))
      std::fprintf(stderr, "orvexky: the damaged settings file %s is kept as %s\n", path.c_str(), copy.c_str());
  }
  std::string reason;
  if (!ReplaceFileContents(path, text, &reason)) {
    std::fprintf(stderr, "orvexky: settings not saved: %s\n", reason.c_str());
    return kRegistryAccessDenied;
  }
  struct stat info {};
  entry = CachedHive();
  if (::stat(path.c_str(), &info) == 0) {
    entry.hive = std::move(edited);
    entry.text = std::move(text);
    Remember(entry, info);
  }
  return kRegistrySuccess;
}

// Changes a hive under the process lock and the hive's lock file: loads the newest file, lets `change`
// edit it (answering a status and whether anything changed) and writes the file back when it changed.
// Inside a batch the hive stays locked and edited in memory until the batch ends.
long ChangeHive(RegistryRoot root, const std::function<long(RegistryHive&, bool&)>& change) {
  std::lock_guard<std::mutex> guard(gMutex);
  const std::string folder = StoreFolder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string path = HivePath(root);
  if (const auto pending = gPending.find(path); pending != gPending.end()) {
    bool changed = false;
    const long status = change(pending->second.hive, changed);
    pending->second.changed |= changed;
    return status;
  }
  auto lock = std::make_unique<FileLock>(path + ".lock");
  // A store left empty may be removed with its folder between the folder's creation and the lock's.
  constexpr int kAttempts = 10;
  for (int attempt = 0; attempt < kAttempts && !lock->Locked(); ++attempt) {
    std::filesystem::create_directories(folder, error);
    lock = std::make_unique<FileLock>(path + ".lock");
  }
  if (!lock->Locked()) return kRegistryAccessDenied;

  CachedHive& entry = LoadHive(path);
  if (entry.unreadable) {
    std::fprintf(stderr, "orvexky: settings not saved: %s cannot be read\n", path.c_str());
    return kRegistryAccessDenied;
  }
  RegistryHive edited = entry.hive;
  bool changed = false;
  const long status = change(edited, changed);
  if (gBatchDepth > 0) {
    // The batch keeps the lock and the edited hive until it ends.
    PendingHive& pending = gPending[path];
    pending.lock = std::move(lock);
    pending.hive = std::move(edited);
    pending.changed = changed;
    return status;
  }
  if (!changed) return status;
  const long written = WriteHive(path, std::move(edited));
  return written == kRegistrySuccess ? status : written;
}

}  // namespace

void BeginBatch() {
  std::lock_guard<std::mutex> guard(gMutex);
  ++gBatchDepth;
}

void EndBatch() {
  std::lock_guard<std::mutex> guard(gMutex);
  if (gBatchDepth == 0 || --gBatchDepth > 0) return;
  for (auto& [path, pending] : gPending) {
    // The lock was held since the batch loaded the file: the cache still describes it.
    if (pending.changed) WriteHive(path, std::move(pending.hive));
  }
  gPending.clear();
}

void RemoveEmptyHives() {
  std::lock_guard<std::mutex> guard(gMutex);
  if (gBatchDepth > 0) return;  // the batch holds its hives until it ends
  for (const RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine, RegistryRoot::ClassesRoot}) {
    const std::string path = HivePath(root);
    const std::string lockPath = path + ".lock";
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 && ::lstat(lockPath.c_str(), &info) != 0) continue;
    const FileLock lock(lockPath);
    if (!lock.Locked()) continue;
    const CachedHive& entry = LoadHive(path);
    // A file that cannot be read, or holds lines that could not, is never taken for an empty one.
    const RegistryHive::Values* rootValues = entry.hive.FindValues("");
    if (entry.unreadable || entry.badLines > 0 || entry.hive.HasSubKeys("") || (rootValues != nullptr && !rootValues->empty()))
      continue;
    ::unlink(path.c_str());
    gCache.erase(path);
    // Removed while held: a process waiting for it locks the next lock file instead (FileLock).
    ::unlink(lockPath.c_str());
  }
  ::rmdir(StoreFolder().c_str());  // stays while anything else is in it
}

bool KeyExists(RegistryRoot root, const std::string& path) {
  return ReadHive<bool>(root, [&](const RegistryHive& hive) { return hive.HasKey(path); });
}

long CreateKey(RegistryRoot root, const std::string& path) {
  if (!IsValidKeyPath(path)) return kRegistryInvalidParameter;
  return ChangeHive(root, [&](RegistryHive& hive, bool& changed) {
    changed = hive.CreateKey(path);
    return kRegistrySuccess;
  });
}

std::optional<std::string> ReadValue(RegistryRoot root, const std::string& path, const std::string& name) {
  return ReadHive<std::optional<std::string>>(root, [&](const RegistryHive& hive) -> std::optional<std::string> {
    const RegistryHive::Values* values = hive.FindValues(path);
    if (values == nullptr) return std::nullopt;
    auto it = values->find(name);
    if (it == values->end()) return std::nullopt;
    return it->second;
  });
}

long WriteValue(RegistryRoot root, const std::string& path, const std::string& name, const std::string& data) {
  if (!IsValidKeyPath(path)) return kRegistryInvalidParameter;
  return ChangeHive(root, [&](RegistryHive& hive, bool& changed) {
    changed = hive.SetValue(path, name, data);
    return kRegistrySuccess;
  });
}

long DeleteValue(RegistryRoot root, const std::string& path, const std::string& name) {
  return ChangeHive(root, [&](RegistryHive& hive, bool& changed) {
    changed = hive.DeleteValue(path, name);
    return changed ? kRegistrySuccess : kRegistryFileNotFound;
  });
}

long DeleteKey(RegistryRoot root, const std::string& path) {
  return ChangeHive(root, [&](RegistryHive& hive, bool& changed) {
    if (!hive.HasKey(path)) return kRegistryFileNotFound;
    if (path.empty() || hive.HasSubKeys(path)) return kRegistryAccessDenied;
    hive.DeleteTree(path);
    changed = true;
    return kRegistrySuccess;
  });
}

long DeleteTree(RegistryRoot root, const std::string& path) {
  return ChangeHive(root, [&](RegistryHive& hive, bool& changed) {
    if (!hive.HasKey(path)) return kRegistryFileNotFound;
    if (path.empty()) return kRegistryAccessDenied;
    hive.DeleteTree(path);
    changed = true;
    return kRegistrySuccess;
  });
}

std::vector<std::string> SubKeys(RegistryRoot root, const std::string& path) {
  return ReadHive<std::vector<std::string>>(root, [&](const RegistryHive& hive) { return hive.SubKeys(path); });
}

std::vector<std::string> ValueNames(RegistryRoot root, const std::string& path) {
  return ReadHive<std::vector<std::string>>(root, [&](const RegistryHive& hive) {
    std::vector<std::string> names;
    if (const RegistryHive::Values* values = hive.FindValues(path))
      for (const auto& [name, data] : *values) names.push_back(name);
    return names;
  });
}

}  // namespace platform::store
