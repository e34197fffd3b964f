// A window built from a template with a picture view, a directory tree and a file list, as a reader
// sees them.
#include <QTreeWidget>

#include <filesystem>

#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "vyx/dir_tree.h"
#include "vyx/file_list_ctrl.h"
#include "vyx/folder_listing.h"
#include "vyx/picture_part.h"
#include "vyx/picture_preview.h"
#include "vyx/picture_view.h"
#include "vyx/testdata/control_fixture.h"

namespace views_look_tests {

namespace {

enum { kPicture = 200, kTree, kFiles, kPart, kPreview, kHands };

const DialogControl kViewControls[] = {
    {kPicture, ControlKind::kPictureView, "", 8, 8, 120, 90},
    {kTree, ControlKind::kDirTree, "", 136, 8, 100, 90},
    {kFiles, ControlKind::kFileList, "", 244, 8, 100, 90},
    {kPart, ControlKind::kPicturePart, "", 8, 104, 60, 40},
    {kPreview, ControlKind::kPicturePreview, "", 76, 104, 52, 40},
    {kHands, ControlKind::kHandList, "", 136, 104, 100, 40},
};
const DialogTemplate kViewDialog{"Orvex Ky - Views", 352, 152, 0, "Ms Sans Serif", 8, kViewControls};

using ViewsLook = vyx_test::ControlFixture;

// Gives the views their content before grabbing the window, so that one image holds what they
// painted. The hand list is only checked for being there.
TEST_F(ViewsLook, TheTemplateMakesEveryViewAndTheWindowShowsThem) {
  testsupport::TempFolder folder;
  for (const char* name : {"Holidays", "Scans", "Work"}) std::filesystem::create_directories(folder.Path() / name);
  // The files hold a single x, not picture data, since the list is checked by its count alone;
  // notes.txt is one of the four files counted.
  for (const char* name : {"beach.png", "Harbour.JPG", "notes.txt", "sunset.bmp"})
    testsupport::WriteFileBytes(folder.File(name), "x");

  vyx_test::CRecordingWindow window(&kViewDialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* view = vyx_test::Control<CVyxPicture>(window, kPicture);
  auto* tree = vyx_test::Control<CVyxDirTree>(window, kTree);
  auto* files = vyx_test::Control<CFileListCtrl>(window, kFiles);
  auto* part = vyx_test::Control<CVyxPicturePart>(window, kPart);
  auto* preview = vyx_test::Control<CPicturePreview>(window, kPreview);
  ASSERT_NE(vyx_test::Control<CHandListCtrl>(window, kHands), nullptr);
  ASSERT_TRUE(view && tree && files && part && preview);

  CPicture picture;
  testsupport::FillPattern(picture, 400, 300, false);
  view->SetPicture(&picture, 1, 1);
  EXPECT_EQ(view->View().zoom, 64);  // halved until it fits
  part->SetPart(4, &picture, 200, 150, 0);
  CPicture small;
  testsupport::FillPattern(small, 30, 20, false);
  // The preview is handed a pointer, so the small picture has to live until the window is grabbed.
  preview->picture = &small;

  tree->linkedList = files;
  DirTreeRecord* root = tree->AddItem("Pictures", nullptr, -1, -1, kEntryDrive, nullptr, 0);
  // The label Pictures is no folder name, so the record carries the real path. Scans is never
  // added by hand, yet selecting its path must find it.
  root->path = folder.Path().string();
  tree->AddItem("no disk", root->item, -1, -1, kEntryFile, nullptr, 0);
  tree->SelectPath(folder.File("Scans"), nullptr);
  EXPECT_EQ(tree->GetItemPath(nullptr), folder.File("Scans") + "/");
  files->SetFolder(folder.Path().string(), true);
  EXPECT_EQ(files->topLevelItemCount(), 8);  // "..", three folders, four files

  QApplication::processEvents();
  const QImage look = window.grab().toImage();
  // A point 5 pixels in from the corner of the visible picture, in the view's coordinates. Mapping
  // it back gives the picture pixel expected there, so the check needs no zoom arithmetic of its
  // own.
  const QPoint inside = view->View().visible.ToQRect().topLeft() + QPoint(5, 5);
  int px = 0, py = 0;
  ASSERT_EQ(MapClientToPicture(&view->View(), inside.x(), inside.y(), &px, &py), 1);
  const uint8_t* p = picture.GetRow(py) + 3 * px;
  // Picture rows store blue, green, red, hence the reversed indices; adding the view's position
  // turns its point into one of the window image.
  EXPECT_EQ(look.pixel(inside + view->pos()), qRgb(p[2], p[1], p[0]));
  // The image is written only when the variable is set, and the outcome of saving does not affect
  // the test.
  const QByteArray saveTo = qgetenv("ORVEX_SAVE_LOOKS");
  if (!saveTo.isEmpty()) look.save(QString::fromLocal8Bit(saveTo) + "/views.png");
}

}  // namespace

}  // namespace views_look_tests
