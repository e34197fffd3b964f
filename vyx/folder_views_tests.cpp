// Folder listing, the directory tree and the file lists, on a temporary folder.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include <filesystem>

#include "picture/file_helpers.h"
#include "picture/picture.h"
#include "platform/paths.h"
#include "testsupport/temp_folder.h"
#include "vyx/dir_tree.h"
#include "vyx/file_list_ctrl.h"
#include "vyx/folder_listing.h"
#include "vyx/system_fonts.h"
#include "vyx/testdata/qt_application.h"

namespace {

namespace fs = std::filesystem;

// Sub-folders B, a and .cache (hidden), deep/er below a; files z.txt, A.TXT, pic.BMP, b.bmp and the
// hidden .notes.txt; a pipe that is no regular file.
class FolderFixture : public ::testing::Test {
 protected:
  // The application object comes first because several tests build widgets. Creating a/deep/er
  // also makes a and a/deep, and a must exist before a/inside.txt can be written.
  void SetUp() override {
    TestApplication();
    for (const char* folder : {"B", "a", ".cache", "a/deep/er"}) fs::create_directories(folder_.Path() / folder);
    for (const char* file : {"z.txt", "A.TXT", "pic.BMP", "b.bmp", ".notes.txt", "a/inside.txt"})
      testsupport::WriteFileBytes(folder_.File(file), "x");
  }
  std::string Root() const { return folder_.Path().string(); }

  testsupport::TempFolder folder_;
};

std::vector<std::string> Names(const FolderListing& listing) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < listing.Count(); ++i) names.push_back(*listing.GetName(i));
  return names;
}

TEST_F(FolderFixture, ListingPutsParentAndFoldersFirstAndComparesNamesWithoutCase) {
  FolderListing listing;
  std::vector<std::string> handed;
  listing.fileCallback = [&](const std::string& path) { handed.push_back(path); };
  listing.AddFolders(Root(), false);
  listing.AddFiles(Root(), "*.*", false);
  listing.Sort();
  // Kinds sort by number, 2 for the parent, 3 for folders and 4 for files, and only then by name.
  // In byte order "B" (66) would come before "a" (97), so this order shows that case is ignored.
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"..", "a", "B", "A.TXT", "b.bmp", "pic.BMP", "z.txt"}));
  EXPECT_EQ(listing.GetKind(0), kEntryParent);
  EXPECT_EQ(listing.GetKind(2), kEntryFolder);
  EXPECT_EQ(listing.GetKind(3), kEntryFile);
  EXPECT_EQ(*listing.GetPath(3), folder_.File("A.TXT"));  // the name as it is on disk
  // Only AddFiles calls the callback, so the three folder entries are not counted; the hidden
  // .notes.txt is filtered out before it.
  EXPECT_EQ(handed.size(), 4u);
  // Seven entries use the indices 0 to 6, so 7 is the first one beyond the end.
  EXPECT_EQ(listing.GetName(7), nullptr);
  EXPECT_EQ(listing.GetKind(7), 0);
  listing.Clear();
  EXPECT_EQ(listing.Count(), 0u);
  EXPECT_FALSE(listing.fileCallback);
}

TEST_F(FolderFixture, HiddenEntriesOnlyWhenAskedAndPatternsListAFileOnce) {
  // Patterns apply to files only, so "*.gif" still leaves the parent and both folders. In the
  // second case both patterns match the same two files, and the repeat check in Push keeps each of
  // them once.
  struct Case {
    bool hidden;
    std::vector<std::string> patterns;
    std::vector<std::string> names;
  } cases[] = {
      {true, {"*.*"}, {"..", ".cache", "a", "B", ".notes.txt", "A.TXT", "b.bmp", "pic.BMP", "z.txt"}},
      {false, {"*.bmp", "*.BMP"}, {"..", "a", "B", "b.bmp", "pic.BMP"}},
      {false, {"?.txt"}, {"..", "a", "B", "A.TXT", "z.txt"}},
      {false, {"*.gif"}, {"..", "a", "B"}},
  };
  for (const Case& c : cases) {
    FolderListing listing;
    listing.AddFolders(Root(), c.hidden);
    for (const std::string& pattern : c.patterns) listing.AddFiles(Root(), pattern, c.hidden);
    listing.Sort();
    EXPECT_EQ(Names(listing), c.names) << c.patterns[0];
  }
}

TEST_F(FolderFixture, UnreadableFoldersListNothingAndTheTopHasNoParent) {
  FolderListing listing;
  // A missing folder gives no entries, not even "..", although hidden names are asked for.
  listing.AddFolders(folder_.File("missing"), true);
  listing.AddFiles(folder_.File("missing"), "*.*", true);
  EXPECT_EQ(listing.Count(), 0u);
  listing.AddFolders("/", false);
  // What lies in "/" differs between machines, so only the absence of a parent entry can be
  // checked.
  for (std::size_t i = 0; i < listing.Count(); ++i) EXPECT_NE(listing.GetKind(i), kEntryParent);
}

TEST_F(FolderFixture, RootsAreTheTopTheHomeFolderAndVolumesAndTheCurrentFolderStays) {
  const std::string before = platform::CurrentFolder();
  FolderListing listing;
  listing.AddDrives();
  listing.Sort();
  EXPECT_EQ(platform::CurrentFolder(), before);
  ASSERT_GE(listing.Count(), 1u);
  // All roots have the same kind, so the name decides, and "/" is the shortest beginning of every
  // absolute path.
  EXPECT_EQ(*listing.GetName(0), "/");
  EXPECT_EQ(*listing.GetPath(0), "/");
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < listing.Count(); ++i) {
    EXPECT_EQ(listing.GetKind(i), kEntryDrive);
    paths.push_back(*listing.GetPath(i));
  }
  // AddDrives skips a home folder that does not exist, so the check depends on the same condition.
  if (FolderExists(platform::HomeFolder())) {
    EXPECT_NE(std::find(paths.begin(), paths.end(), platform::HomeFolder()), paths.end());
  }
}

std::vector<std::string> ListTexts(const QTreeWidget& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.topLevelItemCount(); ++i) texts.push_back(list.topLevelItem(i)->text(0).toStdString());
  return texts;
}

std::vector<std::string> ChildTexts(const QTreeWidgetItem* item) {
  std::vector<std::string> texts;
  for (int i = 0; i < item->childCount(); ++i) texts.push_back(item->child(i)->text(0).toStdString());
  return texts;
}

TEST_F(FolderFixture, FileListShowsTheFolderWithItsPatternsAndOnlyStoresWhileRefreshIsOff) {
  CFileListCtrl list;
  list.SetFolder(Root(), true);
  EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"..", "a", "B", "A.TXT", "b.bmp", "pic.BMP", "z.txt"}));
  EXPECT_EQ(list.ItemPath(6), folder_.File("z.txt"));
  EXPECT_EQ(list.ItemValue(1), kEntryFolder);

  // The same pattern twice must not double the files; the folders stay because patterns do not
  // touch them.
  list.patterns = {"*.bmp", "*.bmp"};
  list.Refresh();
  EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"..", "a", "B", "b.bmp", "pic.BMP"}));

  // While refreshing is off, SetFolder changes the stored folder but the five old rows stay until
  // Refresh is called with it on again.
  list.refreshEnabled = 0;
  list.SetFolder(folder_.File("a"), true);
  EXPECT_EQ(list.Folder(), folder_.File("a"));
  EXPECT_EQ(list.topLevelItemCount(), 5);
  list.refreshEnabled = 1;
  list.Refresh();
  // The file inside.txt is missing because the "*.bmp" patterns set above still apply.
  EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"..", "deep"}));

  // The icon timer visits every item once and stops; ".." keeps the generic folder icon.
  const QIcon generic = list.topLevelItem(0)->icon(0);
  // One tick handles one row, so two rows need two ticks and leave the position at 2, the row
  // count.
  for (int i = 0; i < list.topLevelItemCount(); ++i) list.OnIconTimer();
  EXPECT_EQ(list.IconPosition(), 2);
  EXPECT_EQ(list.topLevelItem(0)->icon(0).cacheKey(), generic.cacheKey());

  list.topLevelItem(1)->setSelected(true);
  EXPECT_EQ(list.GetFirstSelected(), 1);
  EXPECT_EQ(list.GetLastSelected(), 1);
  // The hand shows over items only.
  list.resize(200, 200);
  // Sends a made-up move straight to the viewport. sendEvent returns only after the event is
  // handled, so the cursor can be read at once.
  auto moveTo = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, list.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    return list.viewport()->cursor().shape();
  };
  EXPECT_EQ(moveTo(list.visualItemRect(list.topLevelItem(1)).center()), VyxCursor(kPointingHandCursor).shape());
  // The list is 200 pixels high and holds two rows, so y = 190 lies below the last item.
  EXPECT_EQ(moveTo(QPoint(100, 190)), Qt::ArrowCursor);
  // A row inserted by hand keeps the caller's value, here 77, and has no path; the result is the
  // row it got.
  EXPECT_EQ(list.InsertItem(0, "mine", -1, 77), 0);
  EXPECT_EQ(list.ItemValue(0), 77);
  EXPECT_EQ(list.ItemPath(0), "");
}

// A tree with one root item standing for the temporary folder.
QTreeWidgetItem* AddTempRoot(CVyxDirTree& tree, const std::string& path) {
  // The path is set on the record afterwards because AddItem is given only the shown text. The "no
  // disk" child is a placeholder that the folder's real content replaces when the root is opened.
  DirTreeRecord* root = tree.AddItem("temp", nullptr, -1, -1, kEntryDrive, nullptr, 0);
  root->path = path;
  tree.AddItem("no disk", root->item, -1, -1, kEntryFile, nullptr, 0);
  return root->item;
}

TEST_F(FolderFixture, OpeningAFolderListsFoldersThenFilesAndPathsComeFromTheRecords) {
  CVyxDirTree tree;
  QTreeWidgetItem* root = AddTempRoot(tree, Root());
  root->setExpanded(true);
  // The tree shows the hidden folder .cache but not the hidden file .notes.txt, and it has no ".."
  // entry.
  EXPECT_EQ(ChildTexts(root),
            (std::vector<std::string>{".cache", "a", "B", "A.TXT", "b.bmp", "pic.BMP", "z.txt"}));
  // Folder paths from the tree end in "/", file paths do not.
  EXPECT_EQ(tree.GetItemPath(root), Root() + "/");
  QTreeWidgetItem* a = root->child(1);
  EXPECT_EQ(tree.GetItemKind(a), kEntryFolder);
  EXPECT_EQ(tree.GetItemPath(a), folder_.File("a") + "/");
  EXPECT_EQ(tree.GetItemPath(root->child(3)), folder_.File("A.TXT"));
  EXPECT_EQ(ChildTexts(a), (std::vector<std::string>{"no file"}));  // not opened yet
  a->setExpanded(true);
  EXPECT_EQ(ChildTexts(a), (std::vector<std::string>{"deep", "inside.txt"}));
  // Opened folders show their selected picture, closed ones their picture.
  const DirTreeRecord* record = tree.RecordOf(a);
  // Copies of a QIcon share their cache key, so equal keys mean the item shows that very image
  // from the tree's list.
  EXPECT_EQ(a->icon(0).cacheKey(), tree.Images()[static_cast<size_t>(record->selectedImage)].cacheKey());
  a->setExpanded(false);
  EXPECT_EQ(a->icon(0).cacheKey(), tree.Images()[static_cast<size_t>(record->image)].cacheKey());

  tree.showFiles = 0;
  // The changed setting shows only after closing and opening again, because opening is what lists
  // the folder.
  root->setExpanded(false);
  root->setExpanded(true);
  EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{".cache", "a", "B"}));
}

TEST_F(FolderFixture, ItemPicturesAreCentredOnTheWindowColourBlendedByAlpha) {
  CVyxDirTree tree;
  CPicture picture;
  ASSERT_TRUE(picture.Create(8, 6) && picture.CreateAlpha());
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      // The bytes are in the order blue, green, red, so this is the pure red expected below as
      // qRgb(255, 0, 0).
      const uint8_t red[3] = {0, 0, 255};
      picture.SetPixel(x, y, red);
      picture.SetAlpha(x, y, x < 4 ? 255 : 0);
    }
  const int index = tree.AddImage(picture);
  ASSERT_EQ(index, 0);
  // Centring puts the 8 by 6 picture at x = (16 - 8) / 2 = 4 and y = (16 - 6) / 2 = 5. Its opaque
  // columns 0 to 3 land on x 4 to 7, and x = 9 is its column 5, which has alpha 0.
  const QImage image = tree.Images()[0].pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(16, 16));
  EXPECT_EQ(image.pixel(4, 5), qRgb(255, 0, 0));  // the picture's opaque half, placed at (4, 5)
  EXPECT_EQ(qAlpha(image.pixel(9, 5)), 0);        // its clear half shows the window colour: see-through
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST_F(FolderFixture, RefillingForgetsQueuedIconsOfDeletedItems) {
  CVyxDirTree tree;
  QTreeWidgetItem* root = AddTempRoot(tree, Root());
  root->setExpanded(true);
  const std::size_t first = tree.PendingIcons();
  // One icon is queued for each of the seven children.
  EXPECT_EQ(first, 7u);
  QTreeWidgetItem* a = root->child(1);
  // The record outlives its item, which is why it may still be read after the refill; its item
  // pointer is then null.
  const DirTreeRecord* oldA = tree.RecordOf(a);
  // Collapsing and reopening lists the folder again; the items of the first listing are gone.
  root->setExpanded(false);
  root->setExpanded(true);
  EXPECT_EQ(oldA->item, nullptr);
  // Refilling does not shorten the queue: seven entries of deleted items stay beside the seven new
  // ones, 14 in all.
  EXPECT_EQ(tree.PendingIcons(), 2 * first);
  tree.DeleteChildren(root);
  std::size_t ticks = 0;
  // Each tick takes one entry, also when its item is gone, so 14 ticks empty the queue. The limit
  // of 100 ends the loop should the queue stop shrinking.
  while (tree.PendingIcons() > 0 && ticks < 100) {
    tree.OnIconTimer();
    ++ticks;
  }
  EXPECT_EQ(ticks, 2 * first);
  EXPECT_EQ(root->childCount(), 0);
}

TEST_F(FolderFixture, ALinkedListFollowsTheSelectedFolderAndTheTreeShowsNoFiles) {
  CVyxDirTree tree;
  CFileListCtrl list;
  tree.linkedList = &list;
  QTreeWidgetItem* root = AddTempRoot(tree, Root());
  root->setExpanded(true);
  // With a linked list the files belong to that list, so the tree holds folders only.
  EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{".cache", "a", "B"}));
  // Selecting is enough to fill the list; the folder a has not been opened in the tree.
  tree.setCurrentItem(root->child(1));
  EXPECT_EQ(list.Folder(), folder_.File("a") + "/");
  EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"..", "deep", "inside.txt"}));

  // Without a list, the selection goes to the handler.
  CVyxDirTree plain;
  std::vector<QTreeWidgetItem*> selected;
  plain.SetSelChangeHandler([&](QTreeWidgetItem* item) { selected.push_back(item); });
  QTreeWidgetItem* other = AddTempRoot(plain, Root());
  plain.setCurrentItem(other);
  EXPECT_EQ(selected, std::vector<QTreeWidgetItem*>{other});
}

TEST_F(FolderFixture, SelectPathOpensEveryFolderDownToTheLastOneFound) {
  CVyxDirTree tree;
  CFileListCtrl list;
  tree.linkedList = &list;
  // Both roots contain the temporary folder, so the search has to choose between them.
  DirTreeRecord* top = tree.AddItem("/", nullptr, -1, -1, kEntryDrive, nullptr, 0);
  top->path = "/";
  tree.AddItem("no disk", top->item, -1, -1, kEntryFile, nullptr, 0);
  QTreeWidgetItem* root = AddTempRoot(tree, Root());

  // The folder "missing" does not exist, so the descent ends at a/deep and the last part, "er", is
  // not reached.
  tree.SelectPath(folder_.File("a/deep/missing/er"), nullptr);
  // The temporary root holds the path more closely than "/".
  EXPECT_TRUE(root->isExpanded());
  EXPECT_FALSE(top->item->isExpanded());
  // With a null item the tree answers for the current one.
  EXPECT_EQ(tree.GetItemPath(nullptr), folder_.File("a/deep") + "/");
  EXPECT_EQ(list.Folder(), folder_.File("a/deep") + "/") << "the list shows the folder the tree found";

  // Folders past 511 characters are followed and listed whole, never cut to their parent.
  std::string deep = folder_.File("B");
  while (deep.size() + 101 < 509) deep += "/" + std::string(100, 'd');
  deep += "/" + std::string(509 - deep.size(), 'e');  // 510 characters
  fs::create_directories(deep + "/sub");
  CVyxDirTree fresh;
  CFileListCtrl freshList;
  fresh.linkedList = &freshList;
  AddTempRoot(fresh, Root());
  // With "/sub" the path has 514 characters, past the 511 mentioned above.
  fresh.SelectPath(deep + "/sub", nullptr);
  EXPECT_EQ(fresh.GetItemPath(nullptr), deep + "/sub/");
  EXPECT_EQ(freshList.Folder(), deep + "/sub");

  // A relative path starts at the current folder.
  const std::string relative = fs::relative(folder_.Path() / "a" / "deep" / "er", platform::CurrentFolder()).string();
  tree.SelectPath(relative, nullptr);
  EXPECT_EQ(tree.GetItemPath(nullptr), folder_.File("a/deep/er") + "/");

  // A path outside every root changes nothing.
  CVyxDirTree lone;
  QTreeWidgetItem* only = AddTempRoot(lone, Root());
  // The only root stands for the temporary folder, which does not contain /proc, so nothing is
  // opened or selected.
  lone.SelectPath("/proc", nullptr);
  EXPECT_FALSE(only->isExpanded());
  EXPECT_EQ(lone.currentItem(), nullptr);
}

}  // namespace
