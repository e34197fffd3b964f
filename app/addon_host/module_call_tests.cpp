// The sequences the host sends to loaders, generators, savers and filters, seen from the test add-ons'
// call log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/addon_host/host_services.h"
#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "picture/options.h"
#include "picture/picture_memory.h"
#include "platform/available_memory.h"
#include "platform/ui_hooks.h"
#include "testsupport/addons/addon_test_support.h"
#include "testsupport/child_cost.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::AddonPath;

// A picture document that records the steps the host asks of it.
class RecordingDocument : public CServiceDocument {
 public:
  CPicture* ServicePicture() override { return &picture; }
  CComposition* ServiceComposition() override { return nullptr; }
  CSprite* ServiceCurrentSprite() override { return nullptr; }
  CSelection* ServiceSelection() override { return nullptr; }
  bool InCompositionMode() override { return composition; }
  bool PushSpriteUndo(CSprite*) override { return false; }
  void CommitDisplay() override { steps += "commit "; }
  // The step is noted before the answer is given, so a refused snapshot still shows as "undo " in
  // the steps.
  bool SaveUndo() override { return steps += "undo ", snapshots; }
  void AbandonUndo() override { steps += "abandon "; }
  void UpdateDisplay() override { steps += "display "; }
  void RefreshComposition() override { steps += "composition "; }
  void RedrawFloatingSprite() override { steps += "sprite "; }

  // Starts without pixels; a test calls Create on it before it runs a filter.
  CPicture picture;
  bool composition = false;
  bool snapshots = true;  // whether the memory gives the undo snapshot
  std::string steps;
};

class ModuleCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the records are added, because registration reads the option: with it on, the
    // libraries would stay open with a reference of their own and init would already have run.
    AppliedOptions().KeepPluginsInMem = 0;
    for (const char* file : {"test_module.ovp", "test_module_second.ovp"})
      ASSERT_EQ(AddModuleRecord(AddonPath(file), ""), 1);
    log_.Clear();
  }
  // The list is static and outlives a test. Records left in it would shift the positions Command
  // uses, and the next SetUp would find the names listed already.
  void TearDown() override { FreeModuleList(); }

  std::string PictureFile(const std::string& text) {
    // The name is the same on each call, so a loop over several texts replaces the file of the
    // round before.
    const std::string path = folder_.File("picture.tst");
    testsupport::WriteFileBytes(path, text);
    return path;
  }
  // The module number is the registration order of SetUp. In module 0 the commands are 0 loader, 1
  // saver, 2 filter and 3 generator.
  CModuleCommand& Command(int module, int index) { return *ModuleList()[module]->commands[index]; }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder folder_;
  // Members are destroyed after TearDown has run, so the log still exists when FreeModuleList lets
  // kept modules exit.
  testsupport::AddonCallLog log_;
};

TEST_F(ModuleCallTest, EveryLoaderIsProbedOnceInListOrderWhenNoneRecognisesTheFile) {
  // Both inits come before the first probe and both exits after the last one. This needs a
  // reference held on the loader modules for the whole search; without it, with the option off,
  // every probe would load, init and exit its module by itself.
  const ModulePictureResult result = LoadPictureWithModules(PictureFile("not a picture"), false, nullptr);
  EXPECT_EQ(result.picture, nullptr);
  EXPECT_FALSE(result.cancelled);
  // The loaders stay loaded across the whole search.
  EXPECT_EQ(log_.Text(),
            "Test Module init\nSecond Module init\nTest Module loader code=13 param=7\n"
            "Second Module loader code=13 param=7\nTest Module exit\nSecond Module exit\n");
}

TEST_F(ModuleCallTest, TheFirstLoaderThatRecognisesTheFileReadsIt) {
  const std::string path = PictureFile("TESTPIC 4 3 10 20 30");
  // The quiet flag changes the call codes the module receives, not the picture that comes back.
  for (const bool quiet : {false, true}) {
    log_.Clear();
    const ModulePictureResult result = LoadPictureWithModules(path, quiet, nullptr);
    ASSERT_NE(result.picture, nullptr);
    const CPicture& picture = *result.picture;
    EXPECT_EQ(picture.GetWidth(), 4);
    EXPECT_EQ(picture.GetHeight(), 3);
    EXPECT_EQ(picture.GetFormatName(), "Test Picture");
    EXPECT_EQ(picture.GetFilePath(), path);
    EXPECT_EQ(picture.GetBitCount(), 24);
    ASSERT_TRUE(picture.HasAlpha());
    EXPECT_EQ(picture.GetAlpha(3, 2), 255);
    // Three bytes a pixel in the order blue, green, red: byte 9 of row 2 starts pixel 3, the last
    // of the 4 x 3 picture. The file gives red first, so its 30 is found at byte 0 and its 10 at
    // byte 2.
    const uint8_t* pixel = picture.GetRow(2) + 9;
    EXPECT_EQ(pixel[0], 30);
    EXPECT_EQ(pixel[2], 10);
    // Probe and read have a code each: 13 then 10, or 17 then 16 when quiet. The second module is
    // loaded for the search but gets no loader call, as the first one has taken the file.
    const std::string probe = quiet ? "17" : "13", read = quiet ? "16" : "10";
    EXPECT_EQ(log_.Text(), "Test Module init\nSecond Module init\nTest Module loader code=" + probe +
                               " param=7\nTest Module loader code=" + read +
                               " param=7\nTest Module exit\nSecond Module exit\n");
  }
}

TEST_F(ModuleCallTest, ProbedSizesOutside1To32000AreNotRecognised) {
  // Both limits are tried from both sides: 32000 and 1 load, 32001 and 0 do not. 4294967295 is the
  // largest 32-bit unsigned value and reads as -1 when taken as signed, so a test against the
  // upper limit alone could let it through.
  const struct {
    const char* file;
    bool loaded;
  } cases[] = {
      {"TESTPIC 0 5 1 2 3", false},      {"TESTPIC 5 0 1 2 3", false},     {"TESTPIC 32001 1 1 2 3", false},
      {"TESTPIC 1 32001 1 2 3", false},  {"TESTPIC 32000 1 1 2 3", true},  {"TESTPIC 1 1 1 2 3", true},
      {"TESTPIC 4294967295 1 1 2 3", false},
  };
  for (const auto& c : cases) {
    const ModulePictureResult result = LoadPictureWithModules(PictureFile(c.file), true, nullptr);
    EXPECT_EQ(result.picture != nullptr, c.loaded) << c.file;
  }
}

TEST_F(ModuleCallTest, AProbeThatDescribesAFileItsReaderRefusesCostsNoPicture) {
  // The probe tells 32000 x 32000 (4 GB with the alpha plane); the read refuses the file.
  const std::string path = PictureFile("TESTPIC 32000 32000 -1 0 0");
  // Run in a child so that the peak memory and processor time belong to this one load and not to
  // the tests before it.
  const testsupport::ChildCost cost = testsupport::RunInChild([&] {
    const ModulePictureResult result = LoadPictureWithModules(path, true, nullptr);
    return result.picture == nullptr ? 0 : 1;
  });
  EXPECT_EQ(cost.result, 0);
  // Code 16 is the quiet read. Without this check a load that gave up after the probe would pass
  // the cost limits as well.
  EXPECT_NE(log_.Text().find("Test Module loader code=16"), std::string::npos) << "the file was not read";
  // The limit is 200 MB against about 4 GB for the pixels (32000 x 32000 x 4 bytes), so filling a
  // picture of the probed size before the read has succeeded would break it.
  EXPECT_LT(cost.peakKilobytes, 200 * 1024);
  EXPECT_LT(cost.cpuSeconds, 1.0);
}

TEST_F(ModuleCallTest, AProbedPictureTheMachineCannotHoldIsNotReadAndIsNoted) {
  const std::string path = PictureFile("TESTPIC 4000 4000 1 2 3");
  // 48 << 20 is 50331648 bytes, while 4000 x 4000 pixels at 4 bytes with alpha need 64000000.
  constexpr std::uint64_t kAvailable = std::uint64_t{48} << 20;  // the picture takes 64 MB
  {
    // The pretended amount holds to the end of the block, so the last load of the test sees the
    // real machine again.
    platform::ScopedAvailableMemory machine(kAvailable);
    PictureRefusalWatch watch;
    EXPECT_EQ(LoadPictureWithModules(path, true, nullptr).picture, nullptr);
    // The note carries the probed size, the bytes the picture would need and the bytes that were
    // available at that moment.
    EXPECT_EQ(watch.Refused(), (RefusedPicture{4000, 4000, PictureMemoryBytes(4000, 4000), kAvailable}));
  }
  // Both loaders probed; neither read.
  EXPECT_EQ(log_.Text(),
            "Test Module init\nSecond Module init\nTest Module loader code=17 param=7\n"
            "Second Module loader code=17 param=7\nTest Module exit\nSecond Module exit\n");
  // The same file now loads, which shows that the refusal came from the memory and not from the
  // file.
  EXPECT_NE(LoadPictureWithModules(path, true, nullptr).picture, nullptr);
}

// The step function has no context argument, so its count has to live outside the test.
int g_steps = 0;
int StopAtOnce(int) {
  ++g_steps;
  return 0;
}

TEST_F(ModuleCallTest, AStepThatStopsBeforeTheFirstProbeCallsNoModule) {
  const ProgressOps stop = {nullptr, StopAtOnce, nullptr};
  g_steps = 0;
  // The file is one the first loader would recognise, so a null picture can come from the stop
  // alone.
  const ModulePictureResult result = LoadPictureWithModules(PictureFile("TESTPIC 4 3 1 2 3"), false, &stop);
  EXPECT_EQ(result.picture, nullptr);
  // One step means the search ended at the first 0 and did not ask again before the second loader.
  EXPECT_EQ(g_steps, 1);
  // Looks for loader calls alone; init and exit lines may appear without failing the test.
  EXPECT_EQ(log_.Text().find("loader"), std::string::npos) << log_.Text();
}

TEST_F(ModuleCallTest, FilterTextsOfLoadersSaversAndGenerators) {
  // The text is a description and a pattern, each closed by a bar. A generator has no file type,
  // so its text is empty.
  EXPECT_EQ(ModuleFilterText(Command(0, 0)), "Test Picture (*.tst)|*.tst|");
  EXPECT_EQ(ModuleFilterText(Command(0, 1)), "Test Picture (*.tst)|*.tst|");
  EXPECT_EQ(ModuleFilterText(Command(0, 3)), "");
}

TEST_F(ModuleCallTest, AGeneratorKeepsItsModuleLoadedFromSettingsToRendering) {
  // The settings call (13) and the rendering call (10) must fall between one init and one exit:
  // init starts the module's state anew, so a reload between the two would lose the chosen
  // settings.
  const ModulePictureResult result = RunGeneratorCommand(Command(0, 3));
  ASSERT_NE(result.picture, nullptr);
  EXPECT_EQ(result.picture->GetWidth(), 16);
  EXPECT_EQ(result.picture->GetHeight(), 8);
  EXPECT_EQ(result.picture->GetFormatName(), "Test Generator");
  EXPECT_EQ(result.picture->GetRow(7)[0], 128);
  EXPECT_EQ(result.picture->GetAlpha(15, 7), 255);
  EXPECT_EQ(log_.Text(), "Test Module init\nTest Module generator code=13 param=10\n"
                         "Test Module generator code=10 param=10\nTest Module exit\n");
  // References taken around the two calls and inside them have all been given back.
  EXPECT_EQ(ModuleList()[0]->refCount, 0);
  EXPECT_EQ(platform::BusyLevel(), 0);
}

TEST_F(ModuleCallTest, ASaverWritesAndThePictureTakesThePath) {
  CPicture picture;
  ASSERT_TRUE(picture.Create(3, 2));
  // The bytes are blue, green, red, so this is red 200, which the saved file lists first as "200 0
  // 0".
  uint8_t red[3] = {0, 0, 200};
  picture.SetPixel(0, 0, red);
  const std::string path = folder_.File("saved.tst");
  const ModuleSaveResult saved = SaveWithModule(Command(0, 1), &picture, path.c_str());
  EXPECT_EQ(saved.result, 1);
  EXPECT_EQ(saved.savedPath, path);
  EXPECT_EQ(picture.GetFilePath(), path);
  EXPECT_EQ(testsupport::ReadFileBytes(path), "TESTPIC 3 2 200 0 0\n");
  EXPECT_EQ(log_.Text(), "Test Module init\nTest Module saver code=12 param=8\nTest Module exit\n");
}

TEST_F(ModuleCallTest, APathASaverHandsBackIsCopiedBeforeItsModuleIsReleased) {
  // Added after the two modules of SetUp, so it is the last record of the list.
  ASSERT_EQ(AddModuleRecord(AddonPath("test_module_own_path.ovp"), ""), 1);
  CPicture picture;
  ASSERT_TRUE(picture.Create(1, 1));
  const std::string path = folder_.File("given.tst");
  // The module overwrites and frees its buffer in its exit, which runs as the call returns.
  const ModuleSaveResult saved = SaveWithModule(*ModuleList().back()->commands[1], &picture, path.c_str());
  EXPECT_EQ(saved.result, 1);
  // The module answers with a buffer of its own. The expected text is whole only if it was copied
  // before exit ran, and the picture must take this path and not the one it was given.
  EXPECT_EQ(saved.savedPath, path + ".own");
  EXPECT_EQ(picture.GetFilePath(), path + ".own");
}

TEST_F(ModuleCallTest, AFilterGetsItsOptionsThenRunsWithAnUndoSnapshot) {
  RecordingDocument document;
  ASSERT_TRUE(document.picture.Create(2, 2));
  ApplyModuleCommand(Command(0, 2), &document);
  // The snapshot is asked for before the filter changes any pixels, and the display steps follow
  // when it is done.
  EXPECT_EQ(document.steps, "commit undo display composition sprite ");
  // Row 1, byte 5 is the last byte of the last pixel (1 x 3 + 2). A new picture is black, so
  // inverting gives 255.
  EXPECT_EQ(document.picture.GetRow(1)[5], 255);  // black inverted
  // The options call (24) and the run (15) each have their own init and exit; unlike a generator,
  // the filter's module is released in between.
  EXPECT_EQ(log_.Text(), "Test Module init\nTest Module filter code=24 param=9\nTest Module exit\n"
                         "Test Module init\nTest Module filter code=15 param=9\nTest Module exit\n");
  EXPECT_EQ(platform::BusyLevel(), 0);

  // In composition mode the host takes no undo snapshot and redraws no floating sprite.
  document.composition = true;
  document.steps.clear();
  ApplyModuleCommand(Command(0, 2), &document);
  EXPECT_EQ(document.steps, "commit display composition ");
  ApplyModuleCommand(Command(0, 2), nullptr);  // no active document: nothing
}

TEST_F(ModuleCallTest, AFilterWhoseUndoSnapshotIsRefusedDoesNotRun) {
  RecordingDocument document;
  ASSERT_TRUE(document.picture.Create(2, 2));
  document.snapshots = false;
  ApplyModuleCommand(Command(0, 2), &document);
  EXPECT_EQ(document.steps, "commit undo ");
  EXPECT_EQ(document.picture.GetRow(1)[5], 0);  // still black
  // The options call comes before the snapshot is asked for, so it is in the log; the run (15) is
  // missing.
  EXPECT_EQ(log_.Text(), "Test Module init\nTest Module filter code=24 param=9\nTest Module exit\n");
  // The path that gives up early must bring the busy level back down too.
  EXPECT_EQ(platform::BusyLevel(), 0);
}

}  // namespace
