#include "testsupport/own_x_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-br", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buffer[16] = {};
  ssize_t got;
  do {
    got = read(fds[0], buffer, sizeof buffer - 1);
  } while (got < 0 && errno == EINTR);
  close(fds[0]);
  if (got > 0) {
    pid_ = pid;
    display_ = ":" + std::to_string(std::atoi(buffer));
  } else if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace testsupport
