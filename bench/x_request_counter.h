// Counts the X requests that programs send: a display of its own (":N", with the lock file and socket an X
// server keeps) that forwards every connection to a real server's socket and reads the requests on their
// way. The server must take local connections without access control (an Xvfb started without -auth).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Relays X traffic through one pump thread, which polls a wake pipe, the listening socket and both
// ends of the connections, and copies bytes and descriptors across. Bytes from clients also go
// through Count, which finds request boundaries from the length fields and adds to an atomic total
// that other threads may read meanwhile. The constructor claims a display number before it starts
// the thread. From then on connections_ belongs to the thread, until the destructor has woken and
// joined it.
class CXRequestCounter {
 public:
  // `server` is the real server's display (":N").
  explicit CXRequestCounter(const std::string& server) {
    // A name without a colon and at least one more character leaves display_ empty and starts no
    // thread; ":5" gives the path /tmp/.X11-unix/X5.
    if (server.size() < 2 || server[0] != ':') return;
    serverSocket_ = "/tmp/.X11-unix/X" + server.substr(1);
    if (pipe(wake_) != 0) return;
    // A successful Claim fills display_, which ends the search; with 400 to 499 all refused it
    // stays empty.
    for (int number = 400; number < 500 && display_.empty(); ++number) Claim(number);
    if (!display_.empty()) pump_ = std::thread([this] { Pump(); });
  }
  ~CXRequestCounter() {
    // The byte makes the pipe readable and so ends a poll that has no timeout. The join comes
    // before the closing below because the thread uses the same descriptors.
    if (pump_.joinable()) {
      const char byte = 0;
      if (write(wake_[1], &byte, 1) != 1) pump_.detach();
      if (pump_.joinable()) pump_.join();
    }
    for (Connection& connection : connections_) close(connection.client), close(connection.server);
    // A lock file or socket path left behind would make a later Claim of this number fail.
    if (listener_ >= 0) close(listener_), unlink(socketPath_.c_str()), unlink(lockPath_.c_str());
    for (int fd : wake_)
      if (fd >= 0) close(fd);
  }
  CXRequestCounter(const CXRequestCounter&) = delete;
  CXRequestCounter& operator=(const CXRequestCounter&) = delete;

  // ":N" for the programs to connect to; empty when no display could be set up.
  const std::string& Display() const { return display_; }
  // Relaxed order is enough because the total publishes no other data. A request counts once its
  // header is complete and forwarded, even if its body is still on the way.
  long Requests() const { return requests_.load(std::memory_order_relaxed); }

 private:
  // What is known of one client's byte stream: the connection set-up first, then requests of 4-byte
  // headers whose length field counts 4-byte units (0: a 32-bit length follows, the big-requests form).
  struct Stream {
    bool setUp = false;
    bool bigEndian = false;
    // Header bytes gathered so far, kept between reads because a header can arrive in pieces.
    std::vector<std::uint8_t> head;
    // Body bytes still to pass over; 64 bits, since a 32-bit length times four can exceed 32 bits.
    std::uint64_t skip = 0;
  };
  struct Connection {
    int client = -1;
    int server = -1;
    Stream stream;
  };

  // Takes display `number` when its lock file can be made and its socket bound.
  void Claim(int number) {
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    // O_EXCL makes creation fail when the file exists, so a number that is already locked is
    // passed over.
    const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
    if (fd < 0) return;
    char pid[16];
    // Ten columns and a newline make the 11 bytes written below: pid 1234 becomes six spaces, four
    // digits and the newline.
    std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
    const bool written = write(fd, pid, 11) == 11;
    close(fd);
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // The lock file was made here, so a failure removes it again; otherwise the number would stay
    // taken.
    if (!written || listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0) {
      if (listener >= 0) close(listener);
      unlink(lock.c_str());
      return;
    }
    // The members are set only after every step has succeeded, so a non-empty display_ implies a
    // listening socket.
    listener_ = listener;
    lockPath_ = lock;
    socketPath_ = path;
    display_ = ":" + std::to_string(number);
  }

  // Gives each client its own server connection, owned by the caller, or -1 after closing the
  // socket that failed to connect.
  int ConnectToServer() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, serverSocket_.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
  }

  // Reads what one side sent, with the file descriptors passed along with it (shared-memory segments).
  static ssize_t Receive(int fd, std::vector<std::uint8_t>& buffer, std::vector<int>& passed) {
    iovec part{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // The kernel installs received descriptors as new ones in this process, so the caller has to
    // close them.
    const ssize_t got = recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
    passed.clear();
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); got > 0 && header != nullptr; header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
      // The length covers header and data: two descriptors add 8 bytes to CMSG_LEN(0), and 8 / 4
      // gives 2.
      const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      const int* fds = reinterpret_cast<const int*>(CMSG_DATA(header));
      passed.insert(passed.end(), fds, fds + count);
    }
    return got;
  }

  // Sends the bytes to the other side, the passed descriptors with the first of them.
  static bool Send(int fd, const std::uint8_t* data, size_t size, const std::vector<int>& passed) {
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
    bool first = true;
    // sendmsg may accept only part of the bytes, so the loop resumes behind them; clearing first
    // keeps the descriptors from being sent twice.
    while (size > 0) {
      iovec part{const_cast<std::uint8_t*>(data), size};
      msghdr message{};
      message.msg_iov = &part;
      message.msg_iovlen = 1;
      if (first && !passed.empty()) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * passed.size());
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * passed.size());
        std::memcpy(CMSG_DATA(header), passed.data(), sizeof(int) * passed.size());
      }
      // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
      // the process.
      const ssize_t done = sendmsg(fd, &message, MSG_NOSIGNAL);
      if (done <= 0) return false;
      first = false;
      data += done;
      size -= static_cast<size_t>(done);
    }
    return true;
  }

  // Reads a number in the client's byte order: bytes 1, 2 give 258 big-endian and 513
  // little-endian. The head must already hold at + bytes bytes.
  std::uint32_t Card(const Stream& s, size_t at, size_t bytes) const {
    std::uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
      value |= static_cast<std::uint32_t>(s.head[at + i]) << (8 * (s.bigEndian ? bytes - 1 - i : i));
    return value;
  }

  // Accepts pieces cut at any point, because s carries the unfinished header or body over to the
  // next call.
  void Count(Stream& s, const std::uint8_t* data, size_t size) {
    while (size > 0) {
      if (s.skip > 0) {
        const size_t n = static_cast<size_t>(std::min<std::uint64_t>(s.skip, size));
        s.skip -= n, data += n, size -= n;
        continue;
      }
      // Worked out anew on each pass: 12 bytes for the set-up, 4 for a request, 8 once those 4
      // show a zero length.
      const size_t need = !s.setUp ? 12 : s.head.size() >= 4 && s.head[2] == 0 && s.head[3] == 0 ? 8 : 4;
      const size_t take = std::min(need - s.head.size(), size);
      s.head.insert(s.head.end(), data, data + take);
      data += take, size -= take;
      if (s.head.size() < need) continue;
      if (!s.setUp) {
        s.bigEndian = s.head[0] == 'B';
        const auto padded = [](std::uint32_t n) { return (n + 3) & ~3u; };
        // Both authorization strings are padded to 4 bytes: lengths 18 and 16 give 20 + 16 = 36 to
        // skip. The set-up is not counted as a request.
        s.skip = padded(Card(s, 6, 2)) + padded(Card(s, 8, 2));
        s.setUp = true;
      } else {
        // The head is kept here, so the next pass asks for 8 bytes and adds the missing 4.
        if (need == 4 && Card(s, 2, 2) == 0) continue;  // the 32-bit length is still to come
        // The length includes the header: 6 units are 24 bytes, of which 20 remain to skip. The
        // comparison below keeps a smaller length from wrapping round.
        const std::uint64_t bytes = 4ull * (need == 8 ? Card(s, 4, 4) : Card(s, 2, 2));
        s.skip = bytes > need ? bytes - need : 0;
        requests_.fetch_add(1, std::memory_order_relaxed);
      }
      s.head.clear();
    }
  }

  void Pump() {
    std::vector<std::uint8_t> buffer(1 << 16);
    std::vector<int> passed;
    for (;;) {
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const Connection& connection : connections_) {
        fds.push_back({connection.client, POLLIN, 0});
        fds.push_back({connection.server, POLLIN, 0});
      }
      // An interrupted poll is simply repeated.
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents != 0) return;
      if ((fds[1].revents & POLLIN) != 0) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = client >= 0 ? ConnectToServer() : -1;
        if (server >= 0)
          connections_.push_back({client, server, {}});
        else if (client >= 0)
          close(client);
      }
      std::vector<Connection> open;
      for (size_t i = 0; i < connections_.size(); ++i) {
        Connection& connection = connections_[i];
        bool alive = true;
        for (const bool fromClient : {true, false}) {
          const pollfd& ready = fds[2 + 2 * i + (fromClient ? 0 : 1)];
          if (!alive || ready.revents == 0) continue;
          const ssize_t got = Receive(ready.fd, buffer, passed);
          const int to = fromClient ? connection.server : connection.client;
          // End of stream, a read error or a failed send marks the connection as finished, and
          // both of its ends are closed below.
          alive = got > 0 && Send(to, buffer.data(), static_cast<size_t>(got), passed);
          // The receiver gets its own duplicates, so these are closed whether or not the send
          // worked; otherwise they would pile up.
          for (int fd : passed) close(fd);
          if (alive && fromClient) Count(connection.stream, buffer.data(), static_cast<size_t>(got));
        }
        if (alive)
          open.push_back(std::move(connection));
        else
          close(connection.client), close(connection.server);
      }
      connections_ = std::move(open);
    }
  }

  std::string serverSocket_;
  std::string display_;
  std::string lockPath_;
  std::string socketPath_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::vector<Connection> connections_;
  std::atomic<long> requests_{0};
  std::thread pump_;
};
