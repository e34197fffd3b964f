/*
 * Checks the pieces that start-up relies on: finding and repairing the product folder settings,
 * running the step list and turning a command line into steps. File lookups are replaced by
 * lambdas over fixed sets of paths where the tested function takes one; the repair test works on a
 * temporary settings store and folder instead, because those functions read and write for
 * themselves.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/shell/command_line.h"
#include "app/shell/product_folder.h"
#include "app/shell/startup_sequence.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"

namespace {

// The last two parts of the program's path are dropped and the ending separator is kept. The final
// case shows that backslashes come back as forward slashes.
TEST(ProductFolder, DerivedFromTheProgramsParentFolder) {
  struct Case {
    const char* program;
    const char* folder;
  } cases[] = {
      {"/opt/suite/programs/orvexky", "/opt/suite/"},
      {"/home/me/build/product/programs/orvexky", "/home/me/build/product/"},
      {"/programs/orvexky", "/"},
      {"\\Suite\\programs\\orvexky", "/Suite/"},
  };
  for (const Case& c : cases) EXPECT_EQ(DeriveProductDir(c.program), c.folder) << c.program;
}

// Only /installed holds the program here, so /moved and the empty text fall back to the folder
// derived from the running program's path. The second case shows that a missing end separator is
// added to the result.
TEST(ProductFolder, StoredFolderKeptOnlyWhenItHoldsTheProgram) {
  const std::set<std::string> files = {"/installed/programs/orvexky"};
  auto isFile = [&](const std::string& path) { return files.count(path) != 0; };
  EXPECT_EQ(ResolveProductDir("/installed/", "/build/programs/orvexky", isFile), "/installed/");
  EXPECT_EQ(ResolveProductDir("/installed", "/build/programs/orvexky", isFile), "/installed/");
  EXPECT_EQ(ResolveProductDir("/moved/", "/build/programs/orvexky", isFile), "/build/");
  EXPECT_EQ(ResolveProductDir("", "/build/programs/orvexky", isFile), "/build/");
}

TEST(ProductFolder, StartupRepairsStoreTheDerivedValues) {
  testsupport::TempSettingsStore store;
  testsupport::TempFolder product;
  const std::string folder = product.Path().string() + "/";
  EXPECT_EQ(RepairProductDir(folder + "programs/orvexky"), folder);
  EXPECT_EQ(ReadSettingString("", kProductDirValue, ""), folder);
  // A stored folder that holds the program is kept as written, without a separator added.
  std::filesystem::create_directories(product.Path() / "programs");
  testsupport::WriteFileBytes(folder + "programs/orvexky", "x");
  WriteSettingString("", kProductDirValue, product.Path().string());
  // The program path given here would derive /elsewhere/, so getting the product folder back
  // proves that the stored value was used.
  EXPECT_EQ(RepairProductDir("/elsewhere/programs/orvexky"), folder);
  EXPECT_EQ(ReadSettingString("", kProductDirValue, ""), product.Path().string());
  EXPECT_EQ(RepairHelpDir(folder), folder + "Help/en/");
  EXPECT_EQ(ReadSettingString("", kHelpDirValue, ""), folder + "Help/en/");
  EXPECT_EQ(RepairHttpDir(), kDefaultHttpDir);
  // A stored on-line base is kept.
  WriteSettingString("", kHttpDirValue, "https://help.example.invalid/");
  EXPECT_EQ(RepairHttpDir(), "https://help.example.invalid/");
  // The companion runtime is stored only when the product folder holds it.
  RepairCompanionRuntimePath(folder);
  // Reading back the default "none" shows that nothing was written while the runtime's file was
  // absent.
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kGreltKey, kGreltValue, "none"), "none");
  testsupport::WriteFileBytes(folder + "programs/grelt2.wdl", "x");
  RepairCompanionRuntimePath(folder);
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kGreltKey, kGreltValue, ""), folder + "programs/grelt2.wdl");
}

TEST(StartupSequence, AStepThatAnswersZeroEndsStartUp) {
  CStartupSequence steps;
  std::vector<std::string> done;
  for (const char* name : {"one", "two", "three"})
    steps.Add(name, [&done, name] {
      done.push_back(name);
      return 1;
    });
  EXPECT_EQ(steps.Run(), 1);
  EXPECT_EQ(done, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(steps.StoppedAt().empty());

  done.clear();
  ASSERT_TRUE(steps.Replace("two", [] { return 0; }));
  EXPECT_FALSE(steps.Replace("four", [] { return 1; }));
  EXPECT_EQ(steps.Run(), 0);
  // The replacement for "two" does not write to done, so done ends at "one" while Ran also lists
  // "two", the step that stopped the run.
  EXPECT_EQ(done, (std::vector<std::string>{"one"}));
  EXPECT_EQ(steps.StoppedAt(), "two");
  EXPECT_EQ(steps.Ran(), (std::vector<std::string>{"one", "two"}));
}

TEST(CommandLine, EachTextGivesItsSteps) {
  // These paths stand for the file system; /pics/missing.png is left out on purpose, so its text
  // must give no step.
  const std::set<std::string> files = {"/pics/a.png", "/pics/ORVEXKY.OVB", "/NEWPICTURE"};
  auto isFile = [&](const std::string& path) { return files.count(path) != 0; };
  using A = CommandAction;
  struct Case {
    const char* text;
    std::vector<CommandStep> steps;
  } cases[] = {
      {"", {}},
      {"/newpicture", {{A::kNewPicture, ""}}},
      {"/NewComposition", {{A::kNewComposition, ""}}},
      {"/pastepicture", {{A::kPastePicture, ""}}},
      {"/pics/a.png", {{A::kOpenFile, "/pics/a.png"}}},
      {"/pics/missing.png", {}},
      {"/pics/ORVEXKY.OVB", {{A::kShowFolderInCatalog, "/pics/"}}},
      // A switch that also names an existing file does both, as the steps run in every case.
      {"/NEWPICTURE", {{A::kNewPicture, ""}, {A::kOpenFile, "/NEWPICTURE"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.text, isFile), c.steps) << c.text;
}

}  // namespace
