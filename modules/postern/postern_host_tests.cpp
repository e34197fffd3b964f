// The plug-in host module driven by the host's filter sequence: its command table lists the test
// plug-ins' filters, and a filter command runs its plug-in on the active picture with the write-back.
#include <gtest/gtest.h>

#include "modules/filtercommon/testdata/filter_test_host.h"
#include "modules/postern/plugin_database.h"

namespace {

using namespace filter_test;

class PosternThroughHost : public CFilterHostTest {
 protected:
  PosternThroughHost() : CFilterHostTest("postern.ovp") {
    WriteRegistryString(RegistryRoot::CurrentUser, kPosternCustomKey, "Tests", POSTERN_TEST_PLUGIN_DIR);
  }
  // The filters are found when the module starts, so the host keeps it loaded, as it does by default.
  void SetUp() override {
    CFilterHostTest::SetUp();
    FreeModuleList();
    AppliedOptions().KeepPluginsInMem = 1;
    ASSERT_EQ(AddModuleRecord(ProductFolder() + "programs/" + module_, ""), 1);
  }
};


TEST_F(PosternThroughHost, EachFilterFoundIsACommand) {
  std::vector<std::string> texts;
  for (const auto& command : ModuleList()[0]->commands) texts.push_back(command->Text());
  const std::vector<std::string> expected = {"Tests => Orvex Tests => Box Blur", "Tests => Orvex Tests => Invert",
                                             "Tests => Orvex Legacy => Foreground Fill"};
  EXPECT_EQ(texts, expected);
}

TEST_F(PosternThroughHost, AFilterCommandRunsItsPlugInOnThePicture) {
  CPicture original;
  original.Copy(&document_.picture);
  EXPECT_EQ(Call(Command("Tests => Orvex Tests => Invert"), kCallOptions), 1);
  EXPECT_EQ(Call(Command("Tests => Orvex Tests => Invert"), kCallApply), 1);
  EXPECT_EQ(document_.picture.GetRow(3)[10], 255 - original.GetRow(3)[10]);
  EXPECT_EQ(document_.picture.GetAlphaRow(3)[4], original.GetAlphaRow(3)[4]) << "alpha is kept";
}

}  // namespace
