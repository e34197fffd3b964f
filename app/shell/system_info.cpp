#include "app/shell/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string ReadTextFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string ProcessorNameFromCpuInfo(const std::string& cpuinfo) {
  std::istringstream lines(cpuinfo);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, colon));
    if (key == "model name" || key == "Processor" || key == "cpu model") {
      const std::string value = Trim(line.substr(colon + 1));
      if (!value.empty()) return value;
    }
  }
  return {};
}

std::uint64_t MemInfoField(const std::string& meminfo, const std::string& name) {
  std::istringstream lines(meminfo);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
    unsigned long long kilobytes = 0;
    if (std::sscanf(line.c_str() + name.size() + 1, "%llu", &kilobytes) != 1) return 0;
    return static_cast<std::uint64_t>(kilobytes) * 1024;
  }
  return 0;
}

SystemFacts ReadSystemFacts() {
  SystemFacts facts;
  struct utsname names {};
  if (uname(&names) == 0) {
    facts.platform = names.sysname;
    std::sscanf(names.release, "%d.%d", &facts.majorVersion, &facts.minorVersion);
    facts.processor = names.machine;
  } else {
    facts.platform = "Linux";
  }
  if (std::string model = ProcessorNameFromCpuInfo(ReadTextFile("/proc/cpuinfo")); !model.empty())
    facts.processor = model;
  facts.processors = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  const std::string meminfo = ReadTextFile("/proc/meminfo");
  facts.physicalMemory = MemInfoField(meminfo, "MemTotal");
  facts.freeMemory = MemInfoField(meminfo, "MemAvailable");
  facts.pagingFile = MemInfoField(meminfo, "SwapTotal");
  facts.freePagingFile = MemInfoField(meminfo, "SwapFree");
  return facts;
}
