#include "app/desktop/folder_socket_path.h"

#include <QString>

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The longest path a local socket's name holds: its array less the ending zero byte.
constexpr size_t kLongestSocketName = sizeof(sockaddr_un::sun_path) - 1;

// Whether the toolkit's sockets, which take their names as text, bind and reach exactly these bytes.
bool KeptAsText(const std::string& path) { return QString::fromStdString(path).toStdString() == path; }

}  // namespace

CFolderSocketPath::CFolderSocketPath(const std::string& folder, const std::string& name)
    : path_(folder + "/" + name) {
  if (path_.size() <= kLongestSocketName && KeptAsText(path_)) {
    name_ = path_;
    return;
  }
  folderFd_ = open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd_ < 0) return;
  const std::string viaDescriptor = "/proc/self/fd/" + std::to_string(folderFd_) + "/" + name;
  if (viaDescriptor.size() <= kLongestSocketName) name_ = viaDescriptor;
}

CFolderSocketPath::~CFolderSocketPath() {
  if (folderFd_ >= 0) close(folderFd_);
}
