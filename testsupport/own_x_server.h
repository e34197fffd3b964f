// An X server of the test program's own (Xvfb) on a free display, stopped when the object is destroyed.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class OwnXServer {
 public:
  // `screen` as Xvfb takes it ("320x240x24"). A server that fails to start (it may lose a race for a
  // display number) is tried again.
  explicit OwnXServer(const char* screen);
  ~OwnXServer();
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;
  // ":N", or empty when no server came up.
  const std::string& Display() const { return display_; }

 private:
  void Start(const char* screen);

  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace testsupport
