#include "testsupport/outside_tools.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace testsupport {

int RunTool(const std::string& commandLine) {
  const std::string tool = commandLine.substr(0, commandLine.find(' '));
  if (std::system(("command -v '" + tool + "' >/dev/null 2>&1").c_str()) != 0) {
    ADD_FAILURE() << "outside tool missing: " << tool;
    return -1;
  }
  const int status = std::system(commandLine.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ToolOutput(const std::string& commandLine) {
  std::string output;
  std::FILE* pipe = popen(commandLine.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run: " << commandLine;
    return output;
  }
  std::array<char, 65536> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "outside tool failed (is it installed?): " << commandLine;
    output.clear();
  }
  return output;
}

RgbImage DecodeWithImageMagick(const std::string& path) {
  RgbImage image;
  std::pair<int, int> size = IdentifySize(path);
  std::string bytes = ToolOutput("convert " + ShellQuote(path + "[0]") + " -auto-orient -depth 8 rgb:-");
  if (size.first <= 0 || bytes.size() != 3u * size.first * size.second) {
    ADD_FAILURE() << "ImageMagick could not decode " << path;
    return image;
  }
  image.width = size.first;
  image.height = size.second;
  image.rgb.assign(bytes.begin(), bytes.end());
  return image;
}

std::vector<uint8_t> AlphaWithImageMagick(const std::string& path) {
  std::string bytes = ToolOutput("convert " + ShellQuote(path + "[0]") + " -auto-orient -alpha extract -depth 8 gray:-");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::pair<int, int> IdentifySize(const std::string& path) {
  std::istringstream in(ToolOutput("identify -format '%w %h' " + ShellQuote(path + "[0]")));
  int width = 0, height = 0;
  in >> width >> height;
  return {width, height};
}

}  // namespace testsupport
