#include "platform/registry_hive.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

std::string DeepKey(int components, const std::string& name) {
  std::string path;
  for (int i = 0; i < components; ++i) path += (i == 0 ? "" : "\\") + name;
  return path;
}

std::string HiveText(const std::string& keyLine) {
  return "ORVEXKY REGISTRY 1\n[Good]\n\"kept\"=\"1\"\n[" + keyLine + "]\n\"v\"=\"x\"\n[Good\\Later]\n\"also\"=\"2\"\n";
}

// A deep key costs its own length once: the parents exist through it. Before, every parent was a key of
// its own, so a file holding one long path grew with the square of its length when written back.
TEST(RegistryHiveTest, ALongKeyPathCostsSpaceInProportionToItsLength) {
  const std::string path = DeepKey(kMaxKeyDepth, "component-of-forty-bytes-................");
  ASSERT_GT(path.size(), 20000u);
  const std::string text = HiveText(path);
  int bad = -1;
  const RegistryHive hive = RegistryHive::Parse(text, &bad);
  EXPECT_EQ(bad, 0);
  EXPECT_LT(hive.Serialise().size(), text.size() + 64);
  EXPECT_TRUE(hive.HasKey(DeepKey(300, "COMPONENT-OF-FORTY-BYTES-................")));
  EXPECT_EQ(hive.SubKeys(DeepKey(3, "component-of-forty-bytes-................")),
            std::vector<std::string>{"component-of-forty-bytes-................"});
  EXPECT_EQ(hive.FindValues(path)->at("v"), "x");
}

// Keys beyond the bounds (depth, name length, line length) are damaged lines: they and their values are
// left out, everything else is read.
TEST(RegistryHiveTest, KeysAndLinesBeyondTheBoundsAreDamagedLines) {
  const struct {
    const char* what;
    std::string keyLine;
  } cases[] = {
      {"5,000 components", DeepKey(5000, "a")},
      {"one name of 20 KB", std::string(20000, 'n')},
      {"a line over its bound", DeepKey(2, std::string(kMaxHiveLineLength, 'x'))},
  };
  for (const auto& hostile : cases) {
    SCOPED_TRACE(hostile.what);
    const std::string text = HiveText(hostile.keyLine);
    int bad = 0;
    const RegistryHive hive = RegistryHive::Parse(text, &bad);
    EXPECT_EQ(bad, 2) << "the key line and its value";
    EXPECT_EQ(hive.FindValues("Good")->at("kept"), "1");
    EXPECT_EQ(hive.FindValues("good\\later")->at("also"), "2");
    EXPECT_EQ(hive.SubKeys(""), std::vector<std::string>{"Good"});
    EXPECT_LT(hive.Serialise().size(), 200u);
  }
  EXPECT_TRUE(IsValidKeyPath(DeepKey(kMaxKeyDepth, std::string(kMaxKeyNameLength, 'k'))));
  EXPECT_FALSE(IsValidKeyPath(DeepKey(kMaxKeyDepth + 1, "k")));
  EXPECT_FALSE(IsValidKeyPath(std::string(kMaxKeyNameLength + 1, 'k')));
}

// Parents that exist only through a deeper key enumerate once, keep the spelling they were created with,
// and survive when the key below them is deleted.
TEST(RegistryHiveTest, ParentsOfADeepKeyExistThroughIt) {
  RegistryHive hive;
  EXPECT_TRUE(hive.CreateKey("Root\\Mid\\Leaf"));
  EXPECT_TRUE(hive.CreateKey("ROOT\\MID\\Other"));
  EXPECT_FALSE(hive.CreateKey("root\\mid"));
  EXPECT_EQ(hive.SubKeys(""), std::vector<std::string>{"Root"});
  EXPECT_EQ(hive.SubKeys("root\\mid"), (std::vector<std::string>{"Leaf", "Other"}));
  EXPECT_EQ(hive.FindValues("root\\mid\\other"), hive.FindValues("Root\\Mid\\Other"));
  hive.DeleteTree("root\\mid\\leaf");
  hive.DeleteTree("root\\mid\\other");
  EXPECT_TRUE(hive.HasKey("Root\\Mid"));
  EXPECT_FALSE(hive.HasSubKeys("Root\\Mid"));
  EXPECT_EQ(hive.SubKeys("Root"), std::vector<std::string>{"Mid"});
  int bad = 0;
  const RegistryHive reread = RegistryHive::Parse(hive.Serialise(), &bad);
  EXPECT_EQ(reread.SubKeys("root"), std::vector<std::string>{"Mid"});
  hive.DeleteTree("ROOT");
  EXPECT_FALSE(hive.HasKey("Root"));
  EXPECT_TRUE(hive.SubKeys("").empty());
}

}  // namespace
}  // namespace platform
