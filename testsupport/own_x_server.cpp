#include "testsupport/own_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace testsupport {

OwnXServer::OwnXServer(const char* screen) {
  for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) Start(screen);
}

OwnXServer::~OwnXServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

void OwnXServer::Start(const char* screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The server dies with the test program and never holds the test runner's output open.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-br", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The server writes its display number and a line feed once it listens; anything else, or nothing
  // within 20 seconds, is a failure.
  std::string number;
  char c = 0;
  ssize_t got = 0;
  while (number.size() < 8) {
    pollfd ready{fds[0], POLLIN, 0};
    const int polled = poll(&ready, 1, 20000);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) {
      got = 0;
      break;
    }
    got = read(fds[0], &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  const bool written = got == 1 && c == '\n' && !number.empty() &&
                       number.find_first_not_of("0123456789") == std::string::npos;
  // A server that lost a race for the number ends soon after: it counts once its socket is there and it
  // still runs a moment later.
  const std::string socket = "/tmp/.X11-unix/X" + number;
  bool up = false;
  bool ended = pid <= 0;
  for (int wait = 0; written && !ended && wait < 100 && !up; ++wait) {
    ended = waitpid(pid, nullptr, WNOHANG) != 0;
    up = !ended && access(socket.c_str(), F_OK) == 0;
    if (!up) usleep(20000);
  }
  if (up) {
    usleep(100000);
    ended = waitpid(pid, nullptr, WNOHANG) != 0;
  }
  if (up && !ended) {
    pid_ = pid;
    display_ = ":" + number;
  } else if (!ended) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace testsupport
