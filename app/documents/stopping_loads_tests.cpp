// Loads the user stops in the program: a picture through a loader module, a metafile, a composition and a
// sprite file opened by File Open, and the catalog's thumbnail pass, each end within half a second of an
// Escape pressed in one of the program's windows, and not before it, leaving no document and no message;
// the program then takes the next command as usual.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/documents/catalog_documents.h"
#include "app/documents/testdata/program_fixture.h"
#include "app/shell/commands.h"
#include "app/shell/main_frame.h"
#include "docview/catalog_browser.h"
#include "docview/catalog_document.h"
#include "docview/catalog_form.h"
#include "docview/catalog_frame.h"
#include "docview/catalog_tree_form.h"
#include "docview/document_files.h"
#include "formats/claim_test_files.h"
#include "formats/drawing_cost_files.h"
#include "picture/byte_order.h"
#include "picture/native_records.h"
#include "platform/ui_hooks.h"
#include "vyx/dialog_template.h"

namespace stopping_loads_tests {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The codes of one plane of a row of `width` equal values: runs of 63 and what is left.
std::string FlatPlaneRow(int width, uint8_t value) {
  std::string codes;
  for (int left = width; left > 0; left -= 63) {
    const int run = std::min(left, 63);
    codes += static_cast<char>(0xC0 + run);
    codes += static_cast<char>(value);
  }
  return codes;
}

std::string Magic(const char* magic) {
  std::string field(magic);
  field.resize(26, '\0');
  return field;
}

std::string Le16(int value) {
  uint8_t bytes[2];
  WriteLe16(bytes, static_cast<uint16_t>(value));
  return std::string(reinterpret_cast<char*>(bytes), 2);
}

std::string Le32(int value) {
  uint8_t bytes[4];
  WriteLe32(bytes, static_cast<uint32_t>(value));
  return std::string(reinterpret_cast<char*>(bytes), 4);
}

// A run-length coded picture record of width x height in one colour, with an opaque alpha plane when asked,
// made without holding the picture.
std::string FlatPictureRecord(int width, int height, bool alpha) {
  std::string record = Magic(kPictureRecordMagic) + Le16(1) + Le16(1) + Le16(0) + Le32(width) +
                       Le32(height) + std::string(1, static_cast<char>(alpha ? 32 : 24)) + std::string(3, '\0') +
                       Le32(0);
  std::string row = FlatPlaneRow(width, 200) + FlatPlaneRow(width, 120) + FlatPlaneRow(width, 40);
  if (alpha) row += FlatPlaneRow(width, 255);
  record.reserve(record.size() + row.size() * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) record += row;
  return record;
}

// A composition file of a width x height background alone.
std::string FlatComposition(int width, int height) {
  return Magic(kCompositionMagic) + std::string(4, '\0') + Le16(1) + Le16(0) + Le16(width) + Le16(height) +
         Le16(0) + Le32(0) + Le32(0) + FlatPictureRecord(width, height, false);
}

// The header of a sprite record with `children` children and the box (0, 0) - (side, side).
std::string SpriteHeader(int children, int side) {
  return Magic(kSpriteRecordMagic) + Le16(1) + std::string(4, '\0') + Le32(children) + Le32(0) + Le32(0) +
         Le32(side) + Le32(side) + Le32(0);
}

// A sprite file of a group of `count` sprites of side x side, one over the other.
std::string FlatSpriteGroup(int count, int side) {
  std::string leaf = SpriteHeader(0, side) + FlatPictureRecord(side, side, true);
  std::string file = SpriteHeader(count, side);
  for (int i = 0; i < count; ++i) file += leaf;
  return file;
}

// A run-length coded 8-bit BMP of width x height, every row runs of 255 pixels of colour 1.
std::string RunLengthBmp(int width, int height) {
  std::string row;
  for (int left = width; left > 0; left -= 255) row += std::string(1, static_cast<char>(std::min(left, 255))) + '\1';
  row += std::string(2, '\0');
  std::string codes;
  for (int y = 0; y < height; ++y) codes += row;
  return formats_test::ClaimingRleBmp(8, width, height, codes + std::string("\0\1", 2));
}

constexpr milliseconds kPressDelay{300};
constexpr milliseconds kStopBound{500};
constexpr std::chrono::seconds kLoadStartBound{10};

// Presses Escape in the window `delay` after the program has begun a load (it then is busy), posted from
// another thread: the press waits for the window in the program's queue, where the running load looks for
// it.
class CEscapeLater {
 public:
  CEscapeLater(QObject* window, milliseconds delay)
      : thread_([this, window, delay] {
          for (const auto start = Clock::now(); platform::BusyLevel() == 0 && Clock::now() - start < kLoadStartBound;)
            std::this_thread::sleep_for(milliseconds(1));
          std::this_thread::sleep_for(delay);
          pressedAt_ = Clock::now();
          QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
          QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        }) {}
  ~CEscapeLater() {
    if (thread_.joinable()) thread_.join();
  }
  CEscapeLater(const CEscapeLater&) = delete;
  CEscapeLater& operator=(const CEscapeLater&) = delete;

  // When Escape was pressed, once it has been.
  Clock::time_point PressedAt() {
    if (thread_.joinable()) thread_.join();
    return pressedAt_;
  }

 private:
  Clock::time_point pressedAt_;
  std::thread thread_;
};

class StoppingLoadsInProgram : public ProgramFixture {
 protected:
  void SetUp() override {
    StartWithPhoto("small.png", "-size 40x30 xc:red", "", {}, {"portolan.ovp", "alembic.ovp"});
    CollectMessages();
  }
  void TearDown() override {
    StopBrowse();
    ProgramFixture::TearDown();
  }

  // File Open of the file, as the user chooses it.
  void OpenWithFileOpen(const std::string& path) {
    DocPorts().askOpenPaths = [path](const NativeFileDialog&) { return std::vector<std::string>{path}; };
    RunCommand(kCmdFileOpen);
  }
};

// Each kind of file the program reads on its user-interface thread, large enough that reading it takes
// several seconds (the stop ends it long before): a picture through portolan.ovp, a metafile through
// alembic.ovp, and the suite's own composition and sprite files.
TEST_F(StoppingLoadsInProgram, EachKindOfFileStopsWithinHalfASecondOfEscapeAndNoSooner) {
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"picture.bmp", RunLengthBmp(14000, 14000)},
      {"drawing.wmf", formats_test::WmfPageRectangles(3000, 3000, 1200)},
      {"scene.ovc", FlatComposition(16000, 16000)},
      {"sprites.ovs", FlatSpriteGroup(20, 4000)},
  };
  for (const auto& [name, bytes] : files) {
    const std::string path = folder_.File(name);
    testsupport::WriteFileBytes(path, bytes);
    CEscapeLater escape(app_->Frame(), kPressDelay);
    OpenWithFileOpen(path);
    const Clock::time_point ended = Clock::now();
    const Clock::time_point pressed = escape.PressedAt();
    EXPECT_GT(ended, pressed) << name << ": the load ended before Escape was pressed";
    EXPECT_LT(ended - pressed, kStopBound) << name;
    EXPECT_TRUE(PictureFrames().empty()) << name << ": a stopped load made a document";
    EXPECT_TRUE(messages_.empty()) << name << ": a stopped load was reported";
    EXPECT_EQ(platform::BusyLevel(), 0) << name;
    std::filesystem::remove(path);
  }
  // An Escape pressed while no load runs stops nothing later, and the program opens the next file.
  QCoreApplication::postEvent(app_->Frame(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  QCoreApplication::processEvents();
  OpenWithFileOpen(photo_);
  ASSERT_EQ(PictureFrames().size(), 1u);
  EXPECT_EQ(PictureFrames()[0]->Document()->GetPicture()->GetWidth(), 40);
  EXPECT_TRUE(messages_.empty());
}

// The catalog makes its thumbnails on a worker while the program runs on: an Escape pressed in the catalog,
// in either of its panes, stops the pass; the thumbnails made before stay, and a later pass runs whole.
TEST_F(StoppingLoadsInProgram, EscapeInTheCatalogStopsItsThumbnailPass) {
  InstallCatalogDocuments();
  testsupport::TempFolder pictures;
  testsupport::WriteFileBytes(pictures.File("a-small.bmp"), RunLengthBmp(40, 30));
  testsupport::WriteFileBytes(pictures.File("b-scene.ovc"), FlatComposition(12000, 12000));
  OpenFolderInCatalog(pictures.Path().string() + "/");
  ASSERT_NE(CatalogFrame(), nullptr);
  QWidget* panes[] = {FindControl(CatalogFrame(), CCatalogForm::kListId),
                      FindControl(CatalogFrame(), CCatalogTreeForm::kTreeId)};
  for (QWidget* pane : panes) {
    ASSERT_NE(pane, nullptr);
    if (pane != panes[0]) CatalogFrame()->OnCommand(kCmdRebuildCatalog);
    QTest::qWait(static_cast<int>(kPressDelay.count()));
    ASSERT_TRUE(IsBrowsing()) << "the pass ended before Escape was pressed";
    QCoreApplication::postEvent(pane, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    const Clock::time_point pressed = Clock::now();
    ASSERT_TRUE(QTest::qWaitFor([] { return !IsBrowsing(); }, 10000));
    EXPECT_LT(Clock::now() - pressed, kStopBound);
    QTest::qWait(50);
    EXPECT_EQ(CatalogListForm()->Paths().size(), 1u) << "the small picture's thumbnail stays";
  }
  EXPECT_TRUE(PictureFrames().empty());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(platform::BusyLevel(), 0);
  // Without the large file the next pass runs to its end.
  std::filesystem::remove(pictures.File("b-scene.ovc"));
  CatalogFrame()->OnCommand(kCmdRefreshCatalog);
  ASSERT_TRUE(QTest::qWaitFor([] { return !IsBrowsing() && platform::BusyLevel() == 0; }, 10000));
  EXPECT_EQ(CatalogListForm()->Paths().size(), 1u);
}

}  // namespace stopping_loads_tests
