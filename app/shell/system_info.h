// What the About box tells of the machine: the system's name and version, the processor and how many
// there are, and the memory and swap sizes.
#pragma once

#include <cstdint>
#include <string>

struct SystemFacts {
  std::string platform;   // "Linux"
  int majorVersion = 0;   // of the kernel release
  int minorVersion = 0;
  std::string processor;  // the processor's model name, else the machine name
  int processors = 0;
  std::uint64_t physicalMemory = 0;  // bytes
  std::uint64_t freeMemory = 0;
  std::uint64_t pagingFile = 0;      // swap
  std::uint64_t freePagingFile = 0;
};

SystemFacts ReadSystemFacts();

// The first "model name" (or "Processor", "cpu model") of a /proc/cpuinfo text; empty when none.
std::string ProcessorNameFromCpuInfo(const std::string& cpuinfo);
