/*
 * Checks the explorer tree on its own, without the dock or the main frame. The fixture writes a
 * small set of help and web keys into a temporary settings store, and each test then makes a tree
 * and fills it from there. The tests cover the roots and topics, the document branch, the item
 * menus, and items whose target has gone. Since CreateExplorerBar is not called, no listener is
 * set and a test must call ListDocuments itself after a change.
 */
#include "app/explorer/explorer_bar.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include <filesystem>

#include "app/shell/document_list.h"
#include "app/addon_host/module_tree.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/folder_listing.h"
#include "vyx/testdata/qt_application.h"

namespace {

// Counts its activations so that a test can see whether RunItem reached it. Close does nothing, so
// the tests take it off the open list themselves.
class CNamedDocument : public COpenDocument {
 public:
  explicit CNamedDocument(std::string title) : title_(std::move(title)) {}
  bool CanClose() override { return true; }
  void Close() override {}
  std::string Title() const override { return title_; }
  void Activate() override { ++activated; }
  int activated = 0;

 private:
  std::string title_;
};

QTreeWidgetItem* TopLevel(const CExplorerTree& tree, const QString& text) {
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.topLevelItem(i)->text(0) == text) return tree.topLevelItem(i);
  return nullptr;
}

// Accepts a null parent and answers null, so a failed lookup can be passed on without a crash.
QTreeWidgetItem* Child(const QTreeWidgetItem* parent, const QString& text) {
  for (int i = 0; parent != nullptr && i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text) return parent->child(i);
  return nullptr;
}

class ExplorerBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    const std::string help = SettingSectionPath("Help");
    // "Book 1" itself gets no help file and so becomes a folder, with one reachable topic and one
    // whose file does not exist.
    WriteRegistryString(RegistryRoot::CurrentUser, help + "Book 1\\Getting started\\", "Help File",
                        "https://example.org/start.htm");
    WriteRegistryString(RegistryRoot::CurrentUser, help + "Book 1\\Getting started\\", "Topic ID", "12");
    WriteRegistryString(RegistryRoot::CurrentUser, help + "Book 1\\Missing book\\", "Help File", "/nowhere/gone.hlp");
    const std::string web = SettingSectionPath("Internet");
    WriteRegistryString(RegistryRoot::CurrentUser, web + "Maker\\Home page\\", "Help File", "https://example.org/");
    // Gives "Maker" a value of its own that is not a help file; the key must still count as a
    // folder.
    WriteRegistryString(RegistryRoot::CurrentUser, web + "Maker\\", "Other", "x");
  }
  // The open list is shared by the whole process and holds pointers to documents local to a test,
  // so it is emptied before the next test.
  void TearDown() override { OpenDocuments().clear(); }

  testsupport::TempSettingsStore settings;
};

}  // namespace

TEST_F(ExplorerBarTest, ListsEveryRootWithTheHelpTopicsAndWebLinks) {
  CExplorerTree tree;
  tree.Fill();
  for (const char* root : {"Plug-ins", "Desktop", "Help", "www", "Documents", "Applications"})
    EXPECT_NE(TopLevel(tree, root), nullptr) << root;
  EXPECT_EQ(tree.GetItemKind(tree.DesktopRoot()), kEntryRoot);
  EXPECT_GT(tree.DesktopRoot()->childCount(), 0);  // the drives
  EXPECT_EQ(tree.windowTitle(), "Orvex Ky Explorer");

  QTreeWidgetItem* book = Child(TopLevel(tree, "Help"), "Book 1");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(tree.GetItemKind(book), kItemBranch);
  QTreeWidgetItem* topic = Child(book, "Getting started");
  ASSERT_NE(topic, nullptr);
  EXPECT_EQ(tree.GetItemKind(topic), kItemHelpTopic);
  EXPECT_EQ(Child(book, "Missing book"), nullptr);  // an unavailable target is left out
  // "Getting started" and "Home page" make two; the missing book gets no entry. Help is read
  // before the web links, so the book's topic has index 0.
  ASSERT_EQ(tree.HelpItems().size(), 2u);
  EXPECT_EQ(tree.HelpItems()[0].file, "https://example.org/start.htm");
  EXPECT_EQ(tree.HelpItems()[0].topic, 12);

  // A web-link key without a help file is a folder under www.
  QTreeWidgetItem* maker = Child(TopLevel(tree, "www"), "Maker");
  ASSERT_NE(maker, nullptr);
  EXPECT_EQ(tree.GetItemKind(maker), kItemBranch);
  EXPECT_EQ(tree.GetItemKind(Child(maker, "Home page")), kItemHelpTopic);
}

TEST_F(ExplorerBarTest, DocumentsBranchFollowsTheOpenDocumentsAndActivatesThem) {
  CExplorerTree tree;
  tree.Fill();
  CNamedDocument photo("photo.jpg");
  CNamedDocument catalog("");
  AddOpenDocument(&photo);
  AddOpenDocument(&catalog);
  tree.ListDocuments();
  ASSERT_EQ(tree.DocumentsBranch()->childCount(), 1);  // the catalog has no title and is not listed
  QTreeWidgetItem* item = tree.DocumentsBranch()->child(0);
  EXPECT_EQ(item->text(0), "photo.jpg");
  EXPECT_EQ(tree.GetItemKind(item), kItemDocument);
  tree.RunItem(item);
  EXPECT_EQ(photo.activated, 1);
  RemoveOpenDocument(&photo);
  RemoveOpenDocument(&catalog);
  // The tree has not been listed again since the removal, so the item still exists and still holds
  // the document's pointer.
  tree.RunItem(item);  // a stale item of a closed document does nothing
  EXPECT_EQ(photo.activated, 1);
  tree.ListDocuments();
  EXPECT_EQ(tree.DocumentsBranch()->childCount(), 0);
}

TEST_F(ExplorerBarTest, FilesAndFoldersHaveTheirMenuDrivesAndBranchesNone) {
  testsupport::TempFolder folder;
  testsupport::WriteFileBytes(folder.File("a.txt"), "x");
  std::filesystem::create_directory(folder.Path() / "sub");
  CExplorerTree tree;
  tree.Fill();
  // Makes the temporary folder the current item, with its content listed below it for the lookups
  // that follow.
  tree.SelectPath(folder.Path().string(), tree.DesktopRoot());
  QTreeWidgetItem* shown = tree.currentItem();
  ASSERT_NE(shown, nullptr);
  QTreeWidgetItem* file = Child(shown, "a.txt");
  QTreeWidgetItem* sub = Child(shown, "sub");
  ASSERT_NE(file, nullptr);
  ASSERT_NE(sub, nullptr);
  const std::unique_ptr<QMenu> menu = tree.MakeItemMenu(file);
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  // Separators have no text to compare, so they are written as "-" to check their place too.
  for (const QAction* action : menu->actions()) texts << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(texts, (QStringList{"&Open", "Open &in Orvex Ky...", "-", "&Properties..."}));
  EXPECT_NE(tree.MakeItemMenu(sub), nullptr);
  EXPECT_EQ(tree.MakeItemMenu(tree.DesktopRoot()->child(0)), nullptr);  // a drive
  EXPECT_EQ(tree.MakeItemMenu(TopLevel(tree, "Help")), nullptr);
}

TEST_F(ExplorerBarTest, CommandItemWhoseModuleHasGoneDoesNothing) {
  CExplorerTree tree;
  // An invented address that belongs to no module command. Reading through it would most likely
  // crash the test, so returning from RunItem is the whole check.
  auto* gone = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x1000));
  QTreeWidgetItem* item = tree.AddItem("Old loader", nullptr, -1, -1, kItemModuleCommand, gone, 0)->item;
  tree.RunItem(item);  // must not touch the pointer
  SUCCEED();
}
