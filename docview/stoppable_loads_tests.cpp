// The suite's own files (compositions and sprite files) load as the loader modules' pictures do: busy,
// with "Loading "<name>"..." and the main window's gauge, and stopped by the loading table's step, which
// then leaves no object, no message and no recent-file entry.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docview/docview_test_support.h"
#include "picture/composition.h"
#include "picture/native_records.h"
#include "picture/progress_report.h"
#include "picture/sprite.h"
#include "platform/ui_hooks.h"
#include "testsupport/temp_folder.h"

namespace stoppable_loads_tests {

// The program's hooks as a load meets them: the texts shown, the busy changes and a loading table that counts
// the steps of a load and asks to stop from the `stopAt`-th on (never when it is 0).
class CLoadRecordingHooks : public platform::UiHooks {
 public:
  CLoadRecordingHooks() {
    texts.clear();
    busyChanges.clear();
    stopAt = 0;
    platform::InstallUiHooks(this);
  }
  ~CLoadRecordingHooks() override { platform::InstallUiHooks(nullptr); }
  CLoadRecordingHooks(const CLoadRecordingHooks&) = delete;
  CLoadRecordingHooks& operator=(const CLoadRecordingHooks&) = delete;

  const ProgressOps* LoadingProgress() override {
    steps = 0;
    return &kTable;
  }
  void BusyStateChanged(bool busy) override { busyChanges.push_back(busy); }

  static inline std::vector<std::string> texts;
  static inline std::vector<bool> busyChanges;
  static inline int stopAt = 0;
  static inline int steps = 0;

 private:
  static int Step(int) { return ++steps < stopAt || stopAt == 0 ? 1 : 0; }
  static void Text(const char* text, const char*) { texts.emplace_back(text); }
  static constexpr ProgressOps kTable = {nullptr, Step, Text};
};

class StoppableLoadsTest : public ::testing::Test {
 protected:
  StoppableLoadsTest() {
    // A background of 40 x 100 and one sprite: ten steps of the gauge for the background alone.
    EXPECT_EQ(WriteOneSpriteComposition(folder.File("scene.ovc"), 40, 100, 3, 4, 5), 1);
    CSprite leaf(2, 2);
    leaf.Create(30, 100);
    EXPECT_EQ(WriteSpriteFile(folder.File("leaf.ovs"), &leaf, nullptr), 1);
  }

  // Answers the open dialogs with the file.
  void Choose(const std::string& name) {
    DocPorts().askOpenPaths = [path = folder.File(name)](const NativeFileDialog&) {
      return std::vector<std::string>{path};
    };
  }

  RecordingPorts ports;
  testsupport::TempFolder folder;
  CLoadRecordingHooks hooks;
};

TEST_F(StoppableLoadsTest, CompositionsAndSpriteFilesLoadBusyShowingTheirNameAndStopWithoutATrace) {
  std::vector<std::unique_ptr<CSprite>> inserted;
  std::unique_ptr<CPicture> picture;
  // How each command loads the file, and how many objects it has made so far.
  struct Case {
    const char* name;
    const char* file;
    std::function<void()> load;
    std::function<size_t()> made;
  };
  const auto documents = [this] { return ports.documents.size(); };
  const Case cases[] = {
      {"open composition", "scene.ovc", [this] { OpenAnyFile(folder.File("scene.ovc"), true); }, documents},
      {"load composition", "scene.ovc",
       [this] {
         Choose("scene.ovc");
         LoadCompositionsWithDialog(true);
       },
       documents},
      {"open sprite file", "leaf.ovs", [this] { OpenAnyFile(folder.File("leaf.ovs"), true); }, documents},
      {"sprite load", "leaf.ovs",
       [this] {
         Choose("leaf.ovs");
         LoadSpritesWithDialog(false, true, nullptr);
       },
       documents},
      {"sprite insert", "leaf.ovs",
       [this, &inserted] {
         Choose("leaf.ovs");
         LoadSpritesWithDialog(true, true, &inserted);
       },
       [&inserted] { return inserted.size(); }},
      {"insert composition", "scene.ovc",
       [this] {
         Choose("scene.ovc");
         LoadFilesForInsert(false);
       },
       [] { return FileLayer().insert.compositions.size(); }},
      {"insert sprite file", "leaf.ovs",
       [this] {
         Choose("leaf.ovs");
         LoadFilesForInsert(false);
       },
       [] { return FileLayer().insert.sprites.size(); }},
      {"picture of a composition", "scene.ovc",
       [this, &picture] { picture = LoadFileAsPicture(folder.File("scene.ovc"), false); },
       [&picture] { return static_cast<size_t>(picture != nullptr); }},
  };
  for (const Case& load : cases) {
    const std::string loading = std::string("Loading \"") + load.file + "\"...";
    const size_t before = load.made();
    CLoadRecordingHooks::stopAt = 4;
    CLoadRecordingHooks::texts.clear();
    CLoadRecordingHooks::busyChanges.clear();
    load.load();
    EXPECT_EQ(load.made(), before) << load.name << ": a stopped load made something";
    EXPECT_TRUE(ports.messages.empty()) << load.name << ": a stopped load was reported";
    ASSERT_FALSE(CLoadRecordingHooks::texts.empty()) << load.name;
    EXPECT_EQ(CLoadRecordingHooks::texts.front(), loading) << load.name;
    EXPECT_EQ(CLoadRecordingHooks::busyChanges, (std::vector<bool>{true, false})) << load.name;
    // Left to run, the same command makes its object.
    CLoadRecordingHooks::stopAt = 0;
    load.load();
    EXPECT_EQ(load.made(), before + 1) << load.name;
    EXPECT_TRUE(ports.messages.empty()) << load.name;
    ports.messages.clear();
  }
  EXPECT_EQ(ports.recent.size(), 5u) << "only the loads left to run joined the recent files";
}

// Opening a file is one load from its first byte to its document: a stop at any step of it, the steps of
// the document's own passes over the pixels included, leaves no document and no message. The files are
// tall, so that each of those passes takes several steps.
TEST_F(StoppableLoadsTest, AStopAtAnyStepOfAnOpenLeavesNoDocument) {
  ASSERT_EQ(WriteOneSpriteComposition(folder.File("tall.ovc"), 40, 1000, 3, 4, 5), 1);
  CSprite group(0, 0);
  for (int left : {0, 7}) {
    auto* child = new CSprite(left, 0);
    child->Create(30, 1000);
    group.AddChild(child, false);
  }
  ASSERT_EQ(WriteSpriteFile(folder.File("group.ovs"), &group, nullptr), 1);
  const std::string picturePath = folder.File("plain.pic");
  testsupport::WriteFileBytes(picturePath, "a picture the loader port reads");
  DocPorts().loadPicture = [](const std::string& path, bool, const ProgressOps* progress) {
    ModuleLoadResult result;
    result.cancelled = ReportStep(progress, 0) == 0;
    if (result.cancelled) return result;
    result.picture = FilledPicture(40, 1000, 1, 2, 3);
    result.picture->SetFilePath(path.c_str());
    return result;
  };
  const ProgressOps* table = hooks.LoadingProgress();
  const struct {
    const char* file;
    std::function<void()> read;  // the file's read alone, without its document
  } cases[] = {
      {"tall.ovc", [&] { CComposition read; ReadCompositionFile(folder.File("tall.ovc"), &read, table); }},
      {"group.ovs", [&] { CSprite read(0, 0); ReadSpriteFile(folder.File("group.ovs"), &read, table); }},
      {"plain.pic", [&] { DocPorts().loadPicture(picturePath, false, table); }},
  };
  for (const auto& [file, read] : cases) {
    CLoadRecordingHooks::stopAt = 0;
    hooks.LoadingProgress();
    read();
    const int readSteps = CLoadRecordingHooks::steps;
    ASSERT_EQ(OpenAnyFile(folder.File(file), false), 1) << file;
    const int openSteps = CLoadRecordingHooks::steps;
    EXPECT_GT(openSteps, readSteps + 4) << file << ": the document's making reports no steps";
    ports.documents.clear();
    for (int stop = 1; stop <= openSteps; ++stop) {
      CLoadRecordingHooks::stopAt = stop;
      EXPECT_EQ(OpenAnyFile(folder.File(file), false), 0) << file << " stopped at step " << stop;
      EXPECT_TRUE(ports.documents.empty()) << file << " stopped at step " << stop;
      EXPECT_TRUE(ports.messages.empty()) << file << " stopped at step " << stop;
    }
  }
}

// A composition read as one picture is drawn band by band: the picture is the one the whole composition
// draws, and a stop between bands leaves none.
TEST_F(StoppableLoadsTest, ACompositionReadAsOnePictureIsDrawnWholeAndStopsBetweenBands) {
  const std::string path = folder.File("tall.ovc");
  ASSERT_EQ(WriteOneSpriteComposition(path, 20, 600, 3, 250, 12), 1);
  CComposition whole;
  ASSERT_EQ(ReadCompositionFile(path, &whole, nullptr), 1);
  ASSERT_EQ(whole.Create(20, 600), 1);
  whole.RenderAll();
  const std::unique_ptr<CPicture> picture = LoadFileAsPicture(path, false);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->GetHeight(), 600);
  for (int y = 0; y < 600; ++y)
    ASSERT_EQ(std::memcmp(picture->GetRow(y), whole.GetRow(y), 3 * 20), 0) << "row " << y;
  // The last step of the load comes between the last two bands.
  CLoadRecordingHooks::stopAt = CLoadRecordingHooks::steps;
  EXPECT_EQ(LoadFileAsPicture(path, false), nullptr);
  EXPECT_TRUE(ports.messages.empty());
}

}  // namespace stoppable_loads_tests
