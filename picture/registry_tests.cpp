/*
 * Exercises the registry functions by writing values through them, reading them back and asking
 * the platform store which keys exist. The cases cover how a path is cut to a key, how stored text
 * becomes an integer, what a tree delete removes and leaves, and that binary data survives a write
 * and a read. Each test declares its own TempSettingsStore before it touches a key.
 */
#include "picture/registry.h"

#include <gtest/gtest.h>

#include "picture/string_utils.h"
#include "testsupport/temp_folder.h"

namespace registry_tests {

namespace {

constexpr auto kUser = RegistryRoot::CurrentUser;

TEST(RegistryTest, OnlyComponentsEndedBySeparatorNameTheKey) {
  testsupport::TempSettingsStore store;
  // The doubled separator makes an empty component, which adds no key, and "ignored" has no
  // separator after it, so the value lands in Software\Brelix\OrvexKy.
  EXPECT_EQ(WriteRegistryString(kUser, "Software\\Brelix\\\\OrvexKy\\ignored", "Value", "text"), 0);
  EXPECT_TRUE(platform::RegistryKeyExists(kUser, "Software\\Brelix\\OrvexKy"));
  EXPECT_FALSE(platform::RegistryKeyExists(kUser, "Software\\Brelix\\OrvexKy\\ignored"));
  // Both the key path and the value name differ in case from what was written, and the value must
  // still be found.
  EXPECT_EQ(ReadRegistryString(kUser, "software\\brelix\\orvexky\\", "value", "default"), "text");
  EXPECT_EQ(ReadRegistryString(kUser, "Software\\Brelix\\OrvexKy\\Other\\", "Value", "default"), "default");
  EXPECT_EQ(RegistryKeyPath("no separator"), "");
  ASSERT_TRUE(OpenRegistryPath(kUser, "Software\\Brelix\\"));
  EXPECT_EQ(OpenRegistryPath(kUser, "Software\\Brelix\\")->path, "Software\\Brelix");
  EXPECT_FALSE(OpenRegistryPath(kUser, "Software\\Missing\\"));
}

TEST(RegistryTest, IntegersReadAsPercentDWithTheDefaultForNonNumbers) {
  testsupport::TempSettingsStore store;
  const std::string path = "Software\\Test\\";
  WriteRegistryInt(kUser, path, "Number", -12);
  WriteRegistryString(kUser, path, "Mixed", "12abc");
  WriteRegistryString(kUser, path, "Text", "abc");
  WriteRegistryString(kUser, path, "Empty", "");
  // The explicit length of 3 keeps the NUL in the string; built from the pointer alone it would
  // stop at "34".
  WriteRegistryString(kUser, path, "Terminated", std::string("34\0", 3));
  EXPECT_EQ(ReadRegistryString(kUser, path, "Number", ""), "-12");
  EXPECT_EQ(ReadRegistryInt(kUser, path, "Number", 7), -12);
  EXPECT_EQ(ReadRegistryInt(kUser, path, "Mixed", 7), 12);
  EXPECT_EQ(ReadRegistryInt(kUser, path, "Text", 7), 7);
  EXPECT_EQ(ReadRegistryInt(kUser, path, "Empty", 7), 7);
  EXPECT_EQ(ReadRegistryInt(kUser, path, "Missing", 7), 7);
  EXPECT_EQ(ReadRegistryInt(kUser, "Software\\Nowhere\\", "Number", 7), 7);
  EXPECT_EQ(ReadRegistryString(kUser, path, "Terminated", ""), "34") << "a stored terminator is not part of the text";
  EXPECT_EQ(ReadRegistryInt(kUser, path, "Terminated", 7), 34);
}

TEST(RegistryTest, DeleteTreeRemovesEverythingBelowAndStopsOnErrors) {
  testsupport::TempSettingsStore store;
  WriteRegistryString(kUser, "Software\\Brelix\\Tree\\A\\B\\", "v", "1");
  WriteRegistryString(kUser, "Software\\Brelix\\Tree\\A\\C\\", "v", "1");
  WriteRegistryString(kUser, "Software\\Brelix\\Tree\\", "keep", "1");
  auto key = OpenRegistryPath(kUser, "Software\\Brelix\\Tree\\");
  ASSERT_TRUE(key);
  // The lower-case "a" must match the key created as "A", whose sub-keys B and C go with it. The
  // opened key is only a root and a path text, so it can be used again for the second delete.
  EXPECT_EQ(DeleteRegistryTree(*key, "a"), 0);
  EXPECT_FALSE(platform::RegistryKeyExists(kUser, "Software\\Brelix\\Tree\\A"));
  EXPECT_EQ(ReadRegistryString(kUser, "Software\\Brelix\\Tree\\", "keep", ""), "1");
  EXPECT_EQ(DeleteRegistryTree(*key, "A"), platform::kRegistryFileNotFound);

  DeleteRegistrySubTree(kUser, "Software\\Missing\\", "Tree");  // a missing path does nothing
  DeleteRegistrySubTree(kUser, "Software\\", "Brelix");
  EXPECT_FALSE(platform::RegistryKeyExists(kUser, "Software\\Brelix"));
  EXPECT_TRUE(platform::RegistryKeyExists(kUser, "Software"));
}

TEST(RegistryTest, BinaryValuesKeepEveryByte) {
  testsupport::TempSettingsStore store;
  const std::string path = "Control Panel\\Desktop\\WindowMetrics\\";
  // The 14 bytes are five two-byte characters, a two-byte zero and one more character. The raw
  // read must return them all, while StripNulBytes is expected to give the name without the
  // trailing "x".
  const std::string faceName("A\0r\0i\0a\0l\0\0\0x\0", 14);
  WriteRegistryString(kUser, path, "CaptionFont", faceName);
  auto raw = ReadRegistryBinary(kUser, path, "CaptionFont");
  ASSERT_TRUE(raw);
  EXPECT_EQ(*raw, faceName);
  EXPECT_EQ(StripNulBytes(*raw), "Arial");
  EXPECT_FALSE(ReadRegistryBinary(kUser, path, "Missing"));
  EXPECT_FALSE(ReadRegistryBinary(kUser, "Missing\\", "CaptionFont"));
}

}  // namespace

}  // namespace registry_tests
