// Builds a test plug-in's resource section at compile time: the section header, the directory and each
// resource's bytes, and the property list of a filter.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "include/ps_filter.h"

namespace test_plugins {

inline constexpr size_t kSectionCapacity = 512;

struct Bytes {
  std::array<uint8_t, kSectionCapacity> data{};
  size_t size = 0;
  constexpr void Put8(uint32_t value) { data[size++] = static_cast<uint8_t>(value); }
  constexpr void Put32(uint32_t value) {
    for (int i = 0; i < 4; ++i) Put8(value >> (8 * i));
  }
  constexpr void PutText(std::string_view text) {
    for (char c : text) Put8(static_cast<uint8_t>(c));
  }
};

// A property list: kind "8BFM" (its bytes reversed), name, category and entry point.
constexpr Bytes FilterProperties(std::string_view name, std::string_view category, std::string_view entry) {
  Bytes list;
  list.Put8(0), list.Put8(0);  // reserved
  list.Put32(0);               // version
  list.Put32(4);               // property count
  const auto property = [&list](uint32_t key, uint32_t length) {
    list.Put32(PS_FOURCC('8', 'B', 'I', 'M'));
    list.Put32(key);
    list.Put32(0);
    list.Put32(length);
  };
  property(PS_FOURCC('k', 'i', 'n', 'd'), 4);
  list.PutText("MFB8");
  property(PS_FOURCC('n', 'a', 'm', 'e'), static_cast<uint32_t>(name.size() + 1));
  list.Put8(static_cast<uint32_t>(name.size()));
  list.PutText(name);
  property(PS_FOURCC('c', 'a', 't', 'g'), static_cast<uint32_t>(category.size() + 1));
  list.Put8(static_cast<uint32_t>(category.size()));
  list.PutText(category);
  property(PS_FOURCC('w', 'x', '8', '6'), static_cast<uint32_t>(entry.size() + 1));
  list.PutText(entry);
  list.Put8(0);
  return list;
}

struct Resource {
  std::string_view type;
  int32_t id;
  Bytes bytes;
};

// The section: header, directory, then each resource's bytes in order.
template <size_t N>
constexpr std::array<uint8_t, kSectionCapacity> Section(const std::array<Resource, N>& resources) {
  Bytes section;
  section.PutText(PS_RESOURCE_MAGIC);
  section.Put32(N);
  uint32_t offset = static_cast<uint32_t>(8 + 20 * N);
  for (const auto& resource : resources) {
    section.PutText(resource.type);
    for (size_t pad = resource.type.size(); pad < 8; ++pad) section.Put8(0);
    section.Put32(static_cast<uint32_t>(resource.id));
    section.Put32(offset);
    section.Put32(static_cast<uint32_t>(resource.bytes.size));
    offset += static_cast<uint32_t>(resource.bytes.size);
  }
  for (const auto& resource : resources)
    for (size_t i = 0; i < resource.bytes.size; ++i) section.Put8(resource.bytes.data[i]);
  return section.data;
}

// A zero-ended text after two leading bytes, as the older resources hold their texts.
constexpr Bytes TextFromByteTwo(std::string_view text) {
  Bytes bytes;
  bytes.Put8(0), bytes.Put8(0);
  bytes.PutText(text);
  bytes.Put8(0);
  return bytes;
}

}  // namespace test_plugins

// Places the section's bytes in the plug-in file under the section name the host reads.
#define PS_TEST_RESOURCES(...)                                                                        \
  extern "C" __attribute__((section(PS_RESOURCE_SECTION), used, visibility("default")))             \
  const std::array<uint8_t, test_plugins::kSectionCapacity> ps_test_resources = test_plugins::Section(__VA_ARGS__)
