/*
 * Runs the catalog with its real frame, tree, list and browser on a temporary folder, while
 * picture loading is replaced by text files that name a size. The fixture counts loads and
 * releases of the loader modules, and the tests use their balance to tell when a browse has been
 * handled to its end. Most checks therefore come after a wait on BrowseEnded; the closing test
 * instead destroys the frame while the worker is loading.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "dialogs/dialog_errors.h"
#include "docview/catalog_browser.h"
#include "docview/catalog_document.h"
#include "docview/catalog_form.h"
#include "docview/catalog_frame.h"
#include "docview/catalog_tree_form.h"
#include "docview/docview_test_support.h"
#include "picture/composition.h"
#include "picture/native_records.h"
#include "picture/options.h"
#include "picture/progress_report.h"
#include "picture/sprite.h"
#include "platform/large_blocks.h"
#include "platform/ui_hooks.h"
#include "vyx/dialog_template.h"
#include "vyx/dir_tree.h"
#include "vyx/testdata/qt_application.h"

namespace {

// One-colour pictures of the size a "W H" text file names.
ModuleLoadResult LoadTextPicture(const std::string& path, bool, const ProgressOps* progress) {
  const auto size = TextFileLoader::Read(path, progress);
  // A file without a readable size gives an empty result, which the browser treats as a file to
  // skip.
  if (!size) return {};
  auto picture = FilledPicture(size->first, size->second, 40, 80, 120);
  picture->SetFilePath(path.c_str());
  return {std::move(picture), false};
}

// Each test starts with two loadable pictures, one text file that does not load, and a shown frame
// that has no folder yet.
class CatalogFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    TextFileLoader::Reset();
    // The ports are replaced before the frame exists, so that no browse can miss the counters.
    DocPorts().loadPicture = LoadTextPicture;
    DocPorts().loadLoaderModules = [this] { ++modulesLoaded; };
    DocPorts().releaseLoaderModules = [this] { ++modulesReleased; };
    testsupport::WriteFileBytes(folder.File("one.pic"), "120 90");
    testsupport::WriteFileBytes(folder.File("two.pic"), "30 20");
    testsupport::WriteFileBytes(folder.File("readme.txt"), "text");
    document = new COrvexKyCatalogDoc;
    // The frame adds its forms to the document while it is built, so the document has to exist
    // first.
    frame = std::make_unique<COrvexKyCatalogFrame>(document);
    frame->resize(600, 400);
    frame->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The frame goes before the document, because its forms are the document's views and its
    // destructor stops the worker.
    frame.reset();
    delete document;
    StopBrowse();
    QApplication::processEvents();
  }

  std::string Folder() const { return folder.Path().string() + "/"; }
  QListWidget* List() const { return static_cast<QListWidget*>(FindControl(frame.get(), CCatalogForm::kListId)); }
  CVyxDirTree* Tree() const { return static_cast<CVyxDirTree*>(FindControl(frame.get(), CCatalogTreeForm::kTreeId)); }
  // Waits until no worker runs and its queued notifications have been handled.
  bool BrowseEnded() {
    // The worker can be finished while its end event is still queued, so the counters are compared
    // too. OnBrowseEnd sets the title before it releases the modules, so equal counters also mean
    // a final title. Before any browse 0 equals 0 and the wait succeeds at once.
    return QTest::qWaitFor([this] { return !IsBrowsing() && modulesReleased == modulesLoaded; }, 20000);
  }

  RecordingPorts ports;
  testsupport::TempFolderVariable cacheHome{"XDG_CACHE_HOME"};
  testsupport::TempFolder folder;
  // The form calls both ports on the user-interface thread, so plain integers are enough.
  int modulesLoaded = 0;
  int modulesReleased = 0;
  COrvexKyCatalogDoc* document = nullptr;
  std::unique_ptr<COrvexKyCatalogFrame> frame;
};

}  // namespace

TEST(CatalogTitleTest, CountsObjectsInTheSingularUpToOne) {
  EXPECT_EQ(CatalogTitle("/pics/", 0), "/pics/ - 0 object");
  EXPECT_EQ(CatalogTitle("/pics/", 1), "/pics/ - 1 object");
  EXPECT_EQ(CatalogTitle("/pics/", 2), "/pics/ - 2 objects");
}

TEST_F(CatalogFormsTest, FolderOpensWithItsTreeSelectionAndThumbnailList) {
  ASSERT_NE(List(), nullptr);
  ASSERT_NE(Tree(), nullptr);
  EXPECT_EQ(CatalogDocument(), document);
  EXPECT_EQ(CatalogFrame(), frame.get());
  document->SetFolder(Folder(), true, false);
  EXPECT_EQ(Tree()->GetItemPath(nullptr), Folder());
  ASSERT_TRUE(BrowseEnded());
  // Three files are in the folder, but readme.txt names no size and gets no thumbnail.
  ASSERT_EQ(List()->count(), 2);
  EXPECT_EQ(List()->item(0)->text(), "one.pic");
  EXPECT_EQ(List()->item(1)->text(), "two.pic");
  EXPECT_EQ(List()->iconSize(), QSize(80, 60));
  EXPECT_EQ(document->GetTitle(), Folder() + " - 2 objects");
  EXPECT_EQ(platform::BusyLevel(), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.File("orvexky.ovb")));
  // Selecting the folder in the tree started no second browse.
  QTest::qWait(CCatalogTreeForm::kFolderDelayMs + 50);
  EXPECT_EQ(modulesLoaded, 1);
}

// At the largest thumbnail size the options allow, cells the system will not give: the catalog shows no
// thumbnail and says once which picture it could not make.
TEST_F(CatalogFormsTest, CellsTheSystemRefusesAreSaidOnce) {
  const OptionsRecord applied = AppliedOptions();
  OptionsRecord largest = applied;
  largest.ThumbnailsWidth = largest.ThumbnailsHeight = 32000;
  ApplyOptions(largest);
  {
    // A cell of 32000 by 32000 has 1024000000 pixels, far beyond the 16777216 bytes set here,
    // while the largest source has only 120 by 90. The scope lasts until the browse has ended,
    // because the worker allocates during it.
    platform::ScopedFailingBlocks failing(size_t{16} << 20);
    document->SetFolder(Folder(), true, false);
    // EXPECT rather than ASSERT, so that a failed wait still reaches the line that puts the
    // process-wide options back.
    EXPECT_TRUE(BrowseEnded());
  }
  ApplyOptions(applied);
  EXPECT_EQ(List()->count(), 0);
  // Both pictures need a cell of that size, yet only one message may appear.
  ASSERT_EQ(ports.messages.size(), 1u);
  EXPECT_EQ(ports.messages[0].text,
            OutOfMemoryText(RefusedPicture{32000, 32000, PictureMemoryBytes(32000, 32000), 0}));
}

TEST_F(CatalogFormsTest, DoubleClickOpensTheThumbnailsFile) {
  document->SetFolder(Folder(), false, false);
  ASSERT_TRUE(BrowseEnded());
  // The list is sorted by name, so row 1 is two.pic.
  QListWidgetItem* item = List()->item(1);
  ASSERT_NE(item, nullptr);
  const QPoint at = List()->visualItemRect(item).center();
  // A real double click delivers an ordinary click first, which selects the item; OpenSelected
  // then reads that selection.
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(ports.documents.size(), 1u);
  EXPECT_EQ(ports.documents[0]->GetPicture()->GetFilePath(), folder.File("two.pic"));
  EXPECT_EQ(ports.recent, std::vector<std::string>{folder.File("two.pic")});
}

TEST_F(CatalogFormsTest, CompositionGetsAThumbnailAndOpensAsAComposition) {
  ASSERT_EQ(WriteOneSpriteComposition(folder.File("scene.ovc"), 6, 4, 1, 1, 2), 1);
  document->SetFolder(Folder(), false, false);
  ASSERT_TRUE(BrowseEnded());
  // Two pictures and the composition; the text file adds none.
  ASSERT_EQ(List()->count(), 3);
  QListWidgetItem* item = List()->findItems("scene.ovc", Qt::MatchExactly).value(0);
  ASSERT_NE(item, nullptr);
  List()->setCurrentItem(item);
  static_cast<CCatalogForm*>(List()->parentWidget())->OpenSelected();
  ASSERT_EQ(ports.documents.size(), 1u);
  EXPECT_TRUE(ports.documents[0]->IsCompositionMode());
}

TEST_F(CatalogFormsTest, DragCarriesTheSelectedThumbnailsFiles) {
  document->SetFolder(Folder(), false, false);
  ASSERT_TRUE(BrowseEnded());
  List()->selectAll();
  auto* list = static_cast<CCatalogList*>(List());
  std::vector<std::string> paths = list->SelectedPaths();
  // The order of selected items is not part of the check, so the paths are sorted before
  // comparing.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{folder.File("one.pic"), folder.File("two.pic")}));
}

TEST_F(CatalogFormsTest, RefreshUsesTheCacheAndRebuildMakesEveryThumbnailAgain) {
  document->SetFolder(Folder(), false, false);
  ASSERT_TRUE(BrowseEnded());
  // Reset only after the first browse has ended, or its worker could still add to the counter.
  TextFileLoader::loads = 0;
  frame->OnCommand(kCmdRefreshCatalog);
  // The command raises modulesLoaded before it returns, so this wait cannot pass on the balance
  // left by the previous browse.
  ASSERT_TRUE(BrowseEnded());
  EXPECT_EQ(TextFileLoader::loads.load(), 1);  // only the unreadable text file is tried again
  EXPECT_EQ(List()->count(), 2);
  TextFileLoader::loads = 0;
  frame->OnCommand(kCmdRebuildCatalog);
  ASSERT_TRUE(BrowseEnded());
  // Without the cache the two pictures and the text file are each tried.
  EXPECT_EQ(TextFileLoader::loads.load(), 3);
  EXPECT_EQ(List()->count(), 2);
}

TEST_F(CatalogFormsTest, QuickMovesThroughTheTreeStartOneBrowse) {
  // Each subfolder holds one picture, so a final count of 1 shows that the list was replaced and
  // not added to.
  for (const char* name : {"s1", "s2", "s3"}) {
    std::filesystem::create_directory(folder.Path() / name);
    testsupport::WriteFileBytes(folder.File(std::string(name) + "/a.pic"), "10 10");
  }
  document->SetFolder(Folder(), true, false);
  ASSERT_TRUE(BrowseEnded());
  const int before = modulesLoaded;
  QTreeWidgetItem* current = Tree()->currentItem();
  ASSERT_NE(current, nullptr);
  ASSERT_GE(current->childCount(), 3);
  // The loop never returns to the event loop, so the timer cannot fire between the moves and the
  // count below is unchanged.
  for (int i = 0; i < 3; ++i) Tree()->setCurrentItem(current->child(i));
  EXPECT_EQ(modulesLoaded, before);
  // BrowseEnded would succeed at once here, as no browse has started yet, so the start is awaited
  // first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return modulesLoaded > before; }, 2000));
  ASSERT_TRUE(BrowseEnded());
  // Longer than the 100 ms delay, so a second browse from a leftover timer would show in the
  // count.
  QTest::qWait(150);
  EXPECT_EQ(modulesLoaded, before + 1);
  EXPECT_EQ(document->Folder(), folder.File("s3") + "/");
  EXPECT_EQ(List()->count(), 1);
}

TEST_F(CatalogFormsTest, ClosingDuringABrowseWaitsForTheWorkerAndDropsItsUpdates) {
  TextFileLoader::slow = true;
  document->SetFolder(Folder(), false, false);
  // A counted load proves that the worker is busy, so the frame closes in the middle of a browse.
  ASSERT_TRUE(QTest::qWaitFor([] { return TextFileLoader::loads.load() > 0; }, 5000));
  frame.reset();
  EXPECT_TRUE(TextFileLoader::sawStop.load());
  EXPECT_FALSE(IsBrowsing());
  EXPECT_EQ(CatalogListForm(), nullptr);
  // Events queued for the destroyed form went with it, so none may run here and touch it.
  QApplication::processEvents();
  // An end event dropped with the form releases nothing, so the form's destructor has to balance
  // the counters and the busy level.
  EXPECT_EQ(modulesReleased, modulesLoaded);
  EXPECT_EQ(platform::BusyLevel(), 0);
}
