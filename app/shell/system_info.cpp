/*
 * Gathers facts about the machine from uname, sysconf and the text files under /proc.
 * ReadSystemFacts fills the structure from the general sources first and then overwrites the
 * processor with a more exact name if one is found.
 */
#include "app/shell/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/available_memory.h"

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
  // For a lone carriage return the last search finds nothing, and its npos plus 1 wraps to a
  // length of 0, giving empty text.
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
      // A matching key with an empty value does not end the search; a later line may still name
      // the processor.
      if (!value.empty()) return value;
    }
  }
  return {};
}

SystemFacts ReadSystemFacts() {
  SystemFacts facts;
  struct utsname names {};
  if (uname(&names) == 0) {
    facts.platform = names.sysname;
    // A release such as 6.8.0-45-generic gives 6 and 8; a number that cannot be read keeps its
    // default of 0.
    std::sscanf(names.release, "%d.%d", &facts.majorVersion, &facts.minorVersion);
    facts.processor = names.machine;
  } else {
    facts.platform = "Linux";
  }
  // Without a model name the machine name from uname stays.
  if (std::string model = ProcessorNameFromCpuInfo(ReadTextFile("/proc/cpuinfo")); !model.empty())
    facts.processor = model;
  facts.processors = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  const std::string meminfo = ReadTextFile("/proc/meminfo");
  facts.physicalMemory = platform::MemInfoField(meminfo, "MemTotal");
  facts.freeMemory = platform::MemInfoField(meminfo, "MemAvailable");
  facts.pagingFile = platform::MemInfoField(meminfo, "SwapTotal");
  facts.freePagingFile = platform::MemInfoField(meminfo, "SwapFree");
  return facts;
}
