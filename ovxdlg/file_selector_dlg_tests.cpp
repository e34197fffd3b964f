/*
 * Drives the real selector through its exported call, ovxDlgOpenFileDialog, over a folder of small
 * files. The call blocks until the dialog ends, so each test first hands WhenModal the steps to
 * take in the dialog and checks the returned array afterwards. Those steps must end by confirming
 * or cancelling, or the call does not return. A message box opened by a click blocks in the same
 * way, so its answer is also set up before the click. The hook and the help launcher record into
 * globals, which the tests clear before use.
 */
#include "ovxdlg/file_selector_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "include/ovx_dialogs.h"
#include "ovxdlg/file_names.h"
#include "ovxdlg/message_box_dlg.h"
#include "ovxdlg/testdata/dialog_fixture.h"
#include "vyx/dir_tree.h"
#include "vyx/file_list_ctrl.h"
#include "vyx/help_opener.h"

namespace file_selector_dlg_tests {

namespace {

// The tests refer to these types by index: 0 is "*.Bmp", 1 is "*.tga" and 2 is "*.*".
constexpr const char* kFilter = "BMP Image File (*.Bmp)|*.Bmp|Targa (*.tga)|*.tga|All Files (*.*)|*.*||";

class FileSelectorFixture : public DialogFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, before the pictures are made.
    DialogFixture::SetUp();
    folder_ = pictures_.Path().string() + "/";
    // The mixed case of the endings shows that "*.Bmp" filters without regard to case, and sky.tga
    // and notes.txt are there to be filtered out.
    for (const char* name : {"a.bmp", "b.BMP", "c.bmp", "sky.tga", "notes.txt"}) std::ofstream(pictures_.File(name)) << "x";
  }
  testsupport::TempFolder pictures_;
  std::string folder_;
};

CFileSelectorDlg* Selector(QWidget* dialog) { return static_cast<CFileSelectorDlg*>(dialog); }

QStringList ListedNames(QWidget* dialog) {
  QStringList names;
  const CFileListCtrl* list = Selector(dialog)->List();
  for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
  return names;
}

void SelectNames(QWidget* dialog, const QStringList& names) {
  CFileListCtrl* list = Selector(dialog)->List();
  // Whatever was selected before is dropped, so that the selection is exactly the given names.
  // Names that are not listed are passed over without an error.
  list->clearSelection();
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (names.contains(list->topLevelItem(i)->text(0))) list->topLevelItem(i)->setSelected(true);
}

TEST_F(FileSelectorFixture, TypesFilterTheListAndRewriteTheName) {
  // One value for each type in kFilter, all different from each other and from the 0 in out, so
  // each check shows which type was reported last.
  int32_t values[3] = {11, 22, 33};
  int32_t out = 0;
  WhenModal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Orvex Ky - Save");
    EXPECT_EQ(Selector(dialog)->TypeCombo()->currentIndex(), 1);  // preselected by the name's extension
    // Written while the dialog was being set up: the name's "tga" chose type 1, and values[1] is
    // 22.
    EXPECT_EQ(out, 22);
    EXPECT_EQ(Selector(dialog)->NameField()->text(), "sky.tga");
    EXPECT_TRUE(ListedNames(dialog).contains("sky.tga"));
    EXPECT_FALSE(ListedNames(dialog).contains("a.bmp"));
    Selector(dialog)->TypeCombo()->setCurrentIndex(0);
    // The name lost ".tga" and took the first extension of "*.Bmp" in the filter's spelling.
    EXPECT_EQ(Selector(dialog)->NameField()->text(), "sky.Bmp");
    EXPECT_EQ(out, 11);
    const QStringList bitmaps = ListedNames(dialog);
    EXPECT_TRUE(bitmaps.contains("a.bmp") && bitmaps.contains("b.BMP") && bitmaps.contains("c.bmp"));
    EXPECT_FALSE(bitmaps.contains("sky.tga"));
    Selector(dialog)->TypeCombo()->setCurrentIndex(2);
    EXPECT_EQ(Selector(dialog)->NameField()->text(), "sky.Bmp");  // "*.*" keeps the name
    EXPECT_TRUE(ListedNames(dialog).contains("notes.txt"));
    Selector(dialog)->NameField()->setText("*.tga");
    Selector(dialog)->TypeCombo()->setCurrentIndex(0);
    EXPECT_EQ(Selector(dialog)->NameField()->text(), "*.tga");  // a pattern is not touched
    // Type 2 had set out to 33, so 11 shows that the value is written even when the name is left
    // alone.
    EXPECT_EQ(out, 11);
    SaveLook(dialog, "file_selector");
    Click(dialog, kFileCancel);
  });
  // Flags of 0 run the selector in save mode, and the 1 used by other tests here runs it in open
  // mode.
  EXPECT_EQ(ovxDlgOpenFileDialog((folder_ + "sky.tga").c_str(), "BMP", "Orvex Ky - Save", kFilter, 0, values, &out,
                                 nullptr),
            nullptr);
  EXPECT_EQ(out, 11);  // out follows the type changes also when the selector is cancelled
}

TEST_F(FileSelectorFixture, OpenModeReturnsEverySelectedFileInListOrder) {
  WhenModal([&](QWidget* dialog) {
    SelectNames(dialog, {"c.bmp", "a.bmp", "b.BMP"});
    // Selected as c, a, b but shown in the order of the list, which is also the order of the
    // returned array.
    EXPECT_EQ(Selector(dialog)->NameField()->text(), "\"a.bmp\"\"b.BMP\"\"c.bmp\"");
    Click(dialog, kFileConfirm);
  });
  char** paths = ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Orvex Ky - Load", kFilter, 1, nullptr, nullptr, nullptr);
  ASSERT_NE(paths, nullptr);
  EXPECT_EQ(std::string(paths[0]), folder_ + "a.bmp");
  EXPECT_EQ(std::string(paths[1]), folder_ + "b.BMP");
  EXPECT_EQ(std::string(paths[2]), folder_ + "c.bmp");
  // The null behind the last path is how a caller finds the end, as no count is returned.
  EXPECT_EQ(paths[3], nullptr);

  // A cancelled selector answers null and leaves the previous array readable.
  WhenModal([&](QWidget* dialog) { Click(dialog, kFileClose); });
  EXPECT_EQ(ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Orvex Ky - Load", kFilter, 3, nullptr, nullptr, nullptr),
            nullptr);
  // The pointer comes from the first call. Cancelling does not reach FileResults::Replace, so its
  // strings are still there.
  EXPECT_EQ(std::string(paths[1]), folder_ + "b.BMP");
}

TEST_F(FileSelectorFixture, OpenWithNothingChosenStaysOpen) {
  bool stayed = false;
  WhenModal([&](QWidget* dialog) {
    Selector(dialog)->NameField()->clear();
    Click(dialog, kFileConfirm);
    // Read between the two clicks: the empty confirmation must leave the dialog up, and only then
    // does Cancel end it.
    stayed = dialog->isVisible();
    Click(dialog, kFileCancel);
  });
  EXPECT_EQ(ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Select", kFilter, 1, nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(stayed);
}

TEST_F(FileSelectorFixture, SavingOverAFileAsksAndNoKeepsTheSelectorOpen) {
  QStringList answers;
  bool stayed = false;
  WhenModal([&](QWidget* dialog) {
    Selector(dialog)->NameField()->setText("a.bmp");
    // The answer is set up before the click, because the click does not return while the question
    // is open.
    WhenModal([&](QWidget* question) {
        answers << question->windowTitle();
        Click(question, 1129);  // No
      }, dialog);
    Click(dialog, kFileConfirm);  // returns once the question is answered
    stayed = dialog->isVisible();
    // The first handler has been used up by the first question, so the second one needs its own.
    WhenModal([&](QWidget* question) {
        answers << question->windowTitle();
        Click(question, 1235);  // Yes
      }, dialog);
    Click(dialog, kFileConfirm);
  });
  char** paths = ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Save", kFilter, 0, nullptr, nullptr, nullptr);
  // Two entries show that the question came up again at the second attempt and that the first
  // answer was not remembered.
  EXPECT_EQ(answers, QStringList({"Save", "Save"}));
  EXPECT_TRUE(stayed);
  ASSERT_NE(paths, nullptr);
  EXPECT_EQ(std::string(paths[0]), folder_ + "a.bmp");
  EXPECT_EQ(paths[1], nullptr);
}

TEST_F(FileSelectorFixture, AWithdrawnOverwriteThenCancelKeepsThePreviousResult) {
  WhenModal([&](QWidget* dialog) {
    SelectNames(dialog, {"c.bmp"});
    Click(dialog, kFileConfirm);
  });
  // The first run confirms c.bmp to have an array that the second run could damage.
  char** previous = ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Open", kFilter, 1, nullptr, nullptr, nullptr);
  ASSERT_NE(previous, nullptr);
  WhenModal([&](QWidget* dialog) {
    Selector(dialog)->NameField()->setText("a.bmp");
    // Answering No returns from OnOpen before the array is replaced, and the selector then waits
    // for the Cancel below.
    WhenModal([&](QWidget* question) { Click(question, 1129); }, dialog);  // No
    Click(dialog, kFileConfirm);
    Click(dialog, kFileCancel);
  });
  EXPECT_EQ(ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Save", kFilter, 0, nullptr, nullptr, nullptr), nullptr);
  // Read through the pointer of the first run, so this fails if the withdrawn save had already put
  // a.bmp in its place.
  EXPECT_EQ(std::string(previous[0]), folder_ + "c.bmp");
  EXPECT_EQ(previous[1], nullptr);
}

TEST_F(FileSelectorFixture, SaveCompletesANameByTheTypeOrTheDefaultExtension) {
  // Type 0 completes the name from its pattern, and type 2, "*.*", from the default extension
  // "BMP". The selector only names the file and does not create it, so the second round meets no
  // overwrite question.
  for (int type : {0, 2}) {
    WhenModal([&](QWidget* dialog) {
      Selector(dialog)->TypeCombo()->setCurrentIndex(type);
      Selector(dialog)->NameField()->setText("sky");
      Click(dialog, kFileConfirm);
    });
    char** paths = ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Save", kFilter, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(std::string(paths[0]), folder_ + (type == 0 ? "sky.Bmp" : "sky.BMP"));
  }
}

TEST_F(FileSelectorFixture, DoubleClicksEnterFoldersAndConfirmFiles) {
  std::filesystem::create_directory(pictures_.Path() / "summer");
  std::ofstream(pictures_.File("summer/beach.bmp")) << "x";
  WhenModal([&](QWidget* dialog) {
    CFileListCtrl* list = Selector(dialog)->List();
    auto doubleClick = [&](const QString& name) {
      // OnDoubleClick asks the list for its selected entry and ignores the item in the signal, so
      // the entry has to be selected before the signal is sent.
      SelectNames(dialog, {name});
      // Looked up anew on each call, because the list is filled again whenever the folder changes.
      const QList<QTreeWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
      ASSERT_EQ(items.size(), 1) << name.toStdString();
      emit list->itemDoubleClicked(items.front(), 0);
    };
    // Joining with an empty name makes sure of one '/' at the end, whether or not the list's
    // folder has it.
    auto shown = [&] { return JoinFolder(list->Folder(), ""); };
    doubleClick("summer");
    EXPECT_EQ(shown(), folder_ + "summer/");
    doubleClick("..");
    EXPECT_EQ(shown(), folder_);
    doubleClick("summer");
    // A file and no folder, so this double click confirms and ends the dialog. No Cancel follows.
    doubleClick("beach.bmp");
  });
  char** paths = ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Open", kFilter, 1, nullptr, nullptr, nullptr);
  ASSERT_NE(paths, nullptr);
  EXPECT_EQ(std::string(paths[0]), folder_ + "summer/beach.bmp");
}

// The tree's open folder shows its name whole: inside the view (not under the vertical scroll bar) and
// in a column wide enough that it is not cut.
void ExpectOpenFolderShown(const CVyxDirTree* tree, const QString& name) {
  const QTreeWidgetItem* current = tree->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(0), name);
  // The cell is measured in the coordinates of the visible area, so its left edge is negative when
  // the view is scrolled too far to the right.
  const QRect cell = tree->visualItemRect(current);
  // Where the name ends: the left edge, then the icon, then the width of the text in the tree's
  // font.
  const int textRight = cell.left() + tree->iconSize().width() + tree->fontMetrics().horizontalAdvance(name);
  EXPECT_GE(cell.left(), 0) << name.toStdString();
  EXPECT_LE(textRight, tree->viewport()->width()) << name.toStdString();
  // Column widths count from the start of the content, so the scrolled distance is added back: a
  // cell at 30 in a view scrolled by 50 starts at 80 in the column.
  EXPECT_GE(tree->columnWidth(0), cell.left() + tree->horizontalScrollBar()->value() + tree->iconSize().width() +
                                      tree->fontMetrics().horizontalAdvance(name))
      << name.toStdString();
}

// However deep the open folder lies, the tree shows its name whole: the view scrolls sideways to it.
TEST_F(FileSelectorFixture, TheTreeShowsTheNameOfAFolderFiveLevelsDown) {
  const std::string deep = folder_ + "holidays/2019/summer/seaside/evenings";
  std::filesystem::create_directories(deep);
  std::ofstream(deep + "/sunset.bmp") << "x";
  WhenModal([&](QWidget* dialog) {
    ExpectOpenFolderShown(Selector(dialog)->Tree(), "evenings");
    SaveLook(dialog, "file_selector_deep");
    Click(dialog, kFileCancel);
  });
  // The added '/' matters: without it SplitStartPath would take "evenings" for the file name and
  // open its parent.
  EXPECT_EQ(ovxDlgOpenFileDialog((deep + "/").c_str(), "BMP", "Open", kFilter, 1, nullptr, nullptr, nullptr), nullptr);
}

// Reached by double-clicking folders in the file list, level after level, the open folder's name shows
// whole in the tree just as when the selector opens on it.
TEST_F(FileSelectorFixture, TheTreeShowsTheOpenFolderReachedByTheList) {
  const QStringList levels = {"holidays", "2019", "summer", "seaside", "evenings", "lanterns"};
  // Creates the whole chain at once; each level holds just the next folder.
  std::filesystem::create_directories(folder_ + levels.join('/').toStdString());
  WhenModal([&](QWidget* dialog) {
    CFileListCtrl* list = Selector(dialog)->List();
    for (const QString& level : levels) {
      const QList<QTreeWidgetItem*> items = list->findItems(level, Qt::MatchExactly);
      ASSERT_EQ(items.size(), 1) << level.toStdString();
      SelectNames(dialog, {level});
      emit list->itemDoubleClicked(items.front(), 0);
      // Lets pending layout and scrolling take place before the cells are measured.
      QApplication::processEvents();
      ExpectOpenFolderShown(Selector(dialog)->Tree(), level);
    }
    SaveLook(dialog, "file_selector_by_list");
    Click(dialog, kFileCancel);
  });
  EXPECT_EQ(ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Open", kFilter, 1, nullptr, nullptr, nullptr), nullptr);
}

// Global because the hook is a plain function pointer and has no way to carry a test's own state.
std::vector<std::pair<int, std::string>> g_hookEvents;
int RecordHook(int32_t event, void*, const char* path) {
  // Showing and closing come with a null path, from which no std::string may be built, so they are
  // stored with an empty one.
  g_hookEvents.emplace_back(event, path != nullptr ? path : "");
  return 0;
}

TEST_F(FileSelectorFixture, TheHookHearsShowingSelectionAndClosingOnce) {
  g_hookEvents.clear();
  WhenModal([&](QWidget* dialog) {
    SelectNames(dialog, {"a.bmp"});
    Click(dialog, kFileConfirm);
  });
  ASSERT_NE(ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Open", kFilter, 1, nullptr, nullptr, RecordHook), nullptr);
  // At least three and not exactly three, so further selection events in between do no harm.
  // First, last and the number of closings are checked instead.
  ASSERT_GE(g_hookEvents.size(), 3u);
  EXPECT_EQ(g_hookEvents.front().first, 0);
  EXPECT_EQ(g_hookEvents.back().first, 1);
  // OnOpen and Close both announce the closing, and the hook must still hear it once.
  EXPECT_EQ(std::count_if(g_hookEvents.begin(), g_hookEvents.end(), [](const auto& e) { return e.first == 1; }), 1);
  const auto selection = std::find_if(g_hookEvents.begin(), g_hookEvents.end(), [](const auto& e) { return e.first == 2; });
  ASSERT_NE(selection, g_hookEvents.end());
  EXPECT_EQ(selection->second, folder_ + "a.bmp");
}

TEST_F(FileSelectorFixture, AWithdrawnOverwriteKeepsTheCallersPreviewWhichHearsClosingOnlyAtTheEnd) {
  g_hookEvents.clear();
  // Starts as true so that the test also fails when the question never appears and the handler
  // below does not run.
  bool closingBeforeAnswer = true;
  WhenModal([&](QWidget* dialog) {
    Selector(dialog)->NameField()->setText("a.bmp");
    WhenModal([&](QWidget* question) {
        closingBeforeAnswer = std::any_of(g_hookEvents.begin(), g_hookEvents.end(), [](const auto& e) { return e.first == 1; });
        Click(question, kMessageNo);
      }, dialog);
    Click(dialog, kFileConfirm);
    Click(dialog, kFileCancel);
  });
  EXPECT_EQ(ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Save", kFilter, 0, nullptr, nullptr, RecordHook), nullptr);
  EXPECT_FALSE(closingBeforeAnswer);
  // The single closing event comes from the Cancel after the withdrawn save.
  EXPECT_EQ(std::count_if(g_hookEvents.begin(), g_hookEvents.end(), [](const auto& e) { return e.first == 1; }), 1);
}

TEST_F(FileSelectorFixture, ANameTooLongIsToldAndTheSelectorStaysThenAGoneStartFolderSavesInTheShownOne) {
  QString told;
  bool stayed = false;
  WhenModal([&](QWidget* dialog) {
    // 300 bytes are more than the 255 one name may have, while the path still fits the caller's
    // buffer, so the message about the name appears and not the one about the path.
    Selector(dialog)->NameField()->setText(QString(300, 'n'));
    WhenModal([&](QWidget* message) {
        // The text is read before the click, which ends the message box.
        told = qobject_cast<QTextEdit*>(FindControl(message, kMessageText))->toPlainText();
        Click(message, kMessageOk);
      }, dialog);
    Click(dialog, kFileConfirm);
    stayed = dialog->isVisible();
    Click(dialog, kFileCancel);
  });
  EXPECT_EQ(ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Save", kFilter, 0, nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(told, "The name of the file is too long.");

  WhenModal([&](QWidget* dialog) {
    Selector(dialog)->NameField()->setText("sky");
    Click(dialog, kFileConfirm);
  });
  // The folder "gone/" does not exist. The path returned uses the folder the list shows, here the
  // parent, and not the start path the caller gave.
  char** paths = ovxDlgOpenFileDialog((folder_ + "gone/").c_str(), "BMP", "Save", kFilter, 0, nullptr, nullptr, nullptr);
  ASSERT_NE(paths, nullptr);
  EXPECT_EQ(std::string(paths[0]), folder_ + "sky.Bmp");
}

// A name in Latin-1, as older tools wrote them: its 0xE9 is no UTF-8.
const std::string kLatinName = "caf\xe9.bmp";
// The character U+FFFD stands in for the byte that cannot be decoded.
const QString kLatinShown = QString("caf") + QChar(0xFFFD) + ".bmp";

// A name that is no UTF-8 reaches the file system byte for byte, chosen from the list or standing in
// the name field, and shows readably; a typed name is the typed text.
TEST_F(FileSelectorFixture, NamesThatAreNoUtf8KeepTheirBytesInSaveAndOpen) {
  std::ofstream(pictures_.File(kLatinName)) << "x";
  // This name is valid UTF-8 and is typed into the field at the end of the test.
  std::ofstream(pictures_.File("\xc3\xa9t\xc3\xa9.bmp")) << "x";
  QStringList questions;
  WhenModal([&](QWidget* dialog) {
    ASSERT_TRUE(ListedNames(dialog).contains(kLatinShown));
    // The entry is found by its shown text, yet the result must carry the original byte, so the
    // two forms have to stay connected inside the selector.
    SelectNames(dialog, {kLatinShown});
    EXPECT_EQ(Selector(dialog)->NameField()->text(), kLatinShown);
    WhenModal([&](QWidget* question) {
        // The question must have appeared, which means that the existing file was found under its
        // real bytes.
        questions << qobject_cast<QTextEdit*>(FindControl(question, kMessageText))->toPlainText();
        Click(question, kMessageYes);
      }, dialog);
    Click(dialog, kFileConfirm);
  });
  g_hookEvents.clear();
  char** saved = ovxDlgOpenFileDialog(folder_.c_str(), "BMP", "Save", kFilter, 0, nullptr, nullptr, RecordHook);
  ASSERT_NE(saved, nullptr);
  // Compared as bytes: a name taken from the field's text would hold the three bytes of U+FFFD in
  // place of 0xE9.
  EXPECT_EQ(std::string(saved[0]), folder_ + kLatinName);
  // The caller's preview is given the same bytes.
  EXPECT_NE(std::find(g_hookEvents.begin(), g_hookEvents.end(), std::pair<int, std::string>(2, folder_ + kLatinName)),
            g_hookEvents.end());
  ASSERT_EQ(questions.size(), 1) << "no overwrite question";
  EXPECT_TRUE(questions.front().contains(kLatinShown)) << questions.front().toStdString();

  // The start path's name, kept by the type "*.*", and Enter in the field.
  constexpr const char* kAllFirst = "All Files (*.*)|*.*|Targa (*.tga)|*.tga||";
  WhenModal([&](QWidget* dialog) {
    // "*.*" stands first in this filter, so setting up the dialog leaves the name alone. With
    // kFilter it would have become ".Bmp" and named another file.
    EXPECT_EQ(Selector(dialog)->NameField()->text(), kLatinShown);
    // No entry is selected, so Enter has to find the file through the name field, and it confirms
    // only because the kept bytes name a readable file.
    QTest::keyClick(Selector(dialog)->NameField(), Qt::Key_Return);
  });
  char** opened = ovxDlgOpenFileDialog((folder_ + kLatinName).c_str(), "BMP", "Open", kAllFirst, 1, nullptr, nullptr,
                                       nullptr);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(std::string(opened[0]), folder_ + kLatinName);

  // A type change renames the kept bytes; a name typed over them is the typed text in UTF-8.
  WhenModal([&](QWidget* dialog) {
    Selector(dialog)->TypeCombo()->setCurrentIndex(1);
    // The extension is exchanged in the bytes and the result shown again, so the replacement
    // character is still in the text.
    EXPECT_EQ(Selector(dialog)->NameField()->text(), QString("caf") + QChar(0xFFFD) + ".tga");
    // The field now differs from the text the selector last put there, so the kept bytes no longer
    // apply.
    Selector(dialog)->NameField()->setText(QString::fromUtf8("\xc3\xa9t\xc3\xa9.bmp"));
    Click(dialog, kFileConfirm);
  });
  opened = ovxDlgOpenFileDialog((folder_ + kLatinName).c_str(), "BMP", "Open", kAllFirst, 1, nullptr, nullptr, nullptr);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(std::string(opened[0]), folder_ + "\xc3\xa9t\xc3\xa9.bmp");
}

std::vector<std::string> g_openedHelp;

TEST_F(FileSelectorFixture, HelpOpensTheSelectorsPageOfTheHelpFolderReadAtInitialisation) {
  testsupport::TempFolder help;
  std::filesystem::create_directories(help.Path() / "book2");
  std::ofstream(help.File("book2/filesselector.htm")) << "<html></html>";
  // Written before the initialisation below, which is when the help folder is read.
  WriteSettingString("", "HelpDir", help.Path().string());
  ASSERT_EQ(ovxDlgInitialize(), 1);
  EXPECT_EQ(HelpFolder(), help.Path().string());
  g_openedHelp.clear();
  // Takes the place of the real launcher, so no help program is started, and joins program and
  // argument with '|' to check both in one string.
  SetHelpLauncher([](const std::string& program, const std::string& argument) {
    g_openedHelp.push_back(program + "|" + argument);
    return 1;
  });
  WhenModal([&](QWidget* dialog) {
    Click(dialog, kFileHelp);
    // Help leaves the selector open, so it still has to be cancelled.
    Click(dialog, kFileCancel);
  });
  // The missing default extension is accepted: Run treats null as an empty text.
  EXPECT_EQ(ovxDlgOpenFileDialog(folder_.c_str(), nullptr, "Orvex Ky - Open", kFilter, 1, nullptr, nullptr, nullptr),
            nullptr);
  // The launcher would otherwise stay in force for the tests that follow.
  SetHelpLauncher(nullptr);
  // Nothing stands before the '|', so the page was handed over without a program name, and it was
  // opened exactly once.
  EXPECT_EQ(g_openedHelp, std::vector<std::string>{"|" + help.File("book2/filesselector.htm")});
}

}  // namespace

}  // namespace file_selector_dlg_tests
