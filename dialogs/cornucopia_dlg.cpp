/*
 * Gathers pictures from the clipboard, the open documents and loaded files into a list, and turns
 * a chosen one into the pattern of the pattern brush. Refresh gives each row a number that says
 * where its picture comes from; a double click leads through ChooseItem, which resolves that
 * number, to SetCurrent, which keeps a copy and paints the preview. Apply then hands the copy and
 * the spin values to the brush. The numbers depend on how many documents were open, so the rows,
 * documents_, files_ and firstFileValue_ must change together. One window serves the whole program
 * and is hidden, not destroyed, when closed.
 */
#include "dialogs/cornucopia_dlg.h"

#include <QCoreApplication>
#include <QTreeWidget>

#include <algorithm>

#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "engine/brush_dabs.h"
#include "engine/paint_host.h"
#include "engine/pixel_ops.h"
#include "picture/clipboard_transfer.h"
#include "picture/file_helpers.h"
#include "picture/picture_memory.h"
#include "picture/resample.h"
#include "picture/settings.h"
#include "picture/sprite_clipboard.h"
#include "platform/ui_hooks.h"
#include "vyx/color_well.h"
#include "vyx/file_list_ctrl.h"
#include "vyx/picture_bitmap.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

// Remove starts disabled because it applies to rows of loaded files alone; SelectionChanged
// switches it on and off.
const DialogControl kControls[] = {
    {kCornucopiaList, ControlKind::kHandList, "", 8, 8, 220, 86, 0, FrameKind::kSunken},
    {kCornucopiaRefresh, ControlKind::kButton, "Refresh", 8, 98, 50, 12},
    {kCornucopiaLoad, ControlKind::kButton, "Load Image", 62, 98, 50, 12},
    {kCornucopiaRemove, ControlKind::kButton, "&Remove", 116, 98, 50, 12, kStyleDisabled},
    {1318, ControlKind::kLine, "", 8, 114, 220, 2},
    {kCornucopiaCurrent, ControlKind::kPictureView, "Current", 8, 120, 100, 64, 0, FrameKind::kSunken},
    {kCornucopiaSave, ControlKind::kSysButton, "Save BMP", 8, 188, 14, 14},
    {kCornucopiaCopy, ControlKind::kSysButton, "Copy to clipboard", 24, 188, 14, 14},
    {kCornucopiaView, ControlKind::kSysButton, "View", 40, 188, 14, 14},
    {kCornucopiaExport, ControlKind::kSysButton, "Export", 56, 188, 14, 14},
    {kCornucopiaColor0, ControlKind::kColorWell, "C0", 74, 190, 16, 10},
    {kCornucopiaColor1, ControlKind::kColorWell, "C1", 92, 190, 16, 10},
    {1319, ControlKind::kLine, "", 116, 120, 2, 80},
    {1172, ControlKind::kText, "Width :", 124, 122, 50, 10, kStyleLeft},
    {kCornucopiaWidth, ControlKind::kEdit, "", 176, 120, 40, 12},
    {kCornucopiaWidthSpin, ControlKind::kSpin, "", 216, 120, 10, 12},
    {1173, ControlKind::kText, "Height :", 124, 138, 50, 10, kStyleLeft},
    {kCornucopiaHeight, ControlKind::kEdit, "", 176, 136, 40, 12},
    {kCornucopiaHeightSpin, ControlKind::kSpin, "", 216, 136, 10, 12},
    {1174, ControlKind::kText, "Spacing :", 124, 154, 50, 10, kStyleLeft},
    {kCornucopiaSpacing, ControlKind::kEdit, "", 176, 152, 40, 12},
    {kCornucopiaSpacingSpin, ControlKind::kSpin, "", 216, 152, 10, 12},
    {1176, ControlKind::kText, "Transparency :", 124, 170, 50, 10, kStyleLeft},
    {kCornucopiaTransparency, ControlKind::kEdit, "", 176, 168, 40, 12},
    {kCornucopiaTransparencySpin, ControlKind::kSpin, "", 216, 168, 10, 12},
    {1320, ControlKind::kLine, "", 8, 204, 220, 2},
    {kCornucopiaHelp, ControlKind::kSysButton, "Help", 8, 210, 14, 14, kStyleHidden},
    {kCornucopiaAbout, ControlKind::kSysButton, "About", 24, 210, 14, 14},
    {kCornucopiaApply, ControlKind::kButton, "&Apply", 122, 212, 50, 12},
    {kCornucopiaClose, ControlKind::kButton, "&Close", 178, 212, 50, 12},
    {kCornucopiaCaptionX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Orvex Ky - Cornucopia", 236, 228, 0, "Ms Sans Serif", 8, kControls};

const PicturePaneButtons kPane{kCornucopiaSave, kCornucopiaCopy, kCornucopiaView, kCornucopiaExport};
const char kSection[] = "Cornucopia";
// The thumbnail size doubles as the list's icon size in OnInitDialog.
constexpr int kThumbWidth = 80;
constexpr int kThumbHeight = 60;

// Returns what follows the last slash: "a/b.bmp" gives "b.bmp", and a path without a slash comes
// back whole.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The one window, made on the first request; it goes when the program quits, before the application does.
CCornucopiaDlg* cornucopia = nullptr;

}  // namespace

// Paints the checker first and the picture over its middle, so transparent parts show the two
// colours. Larger pictures are shrunk to fit with their proportions kept; smaller ones are pasted
// at their own size.
void MakeCornucopiaThumbnail(CPicture* thumbnail, const CPicture& picture, const CVyxColor* first,
                             const CVyxColor* second) {
  thumbnail->Create(kThumbWidth, kThumbHeight);
  FillCheckerPattern(thumbnail, first, second);
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  CPicture scaled;
  const CPicture* shown = &picture;
  if (width > kThumbWidth || height > kThumbHeight) {
    // The smaller ratio wins, so both sides fit: 320 by 120 gives 0.25 and 0.5, hence 80 by 30.
    const float factor = std::min(static_cast<float>(kThumbWidth) / static_cast<float>(width),
                                  static_cast<float>(kThumbHeight) / static_cast<float>(height));
    // A very long picture would round one side down to nothing: 8000 by 10 has a factor of 0.01
    // and a height of 0.1, which is raised to 1.
    const int w = std::max(1, static_cast<int>(static_cast<float>(width) * factor));
    const int h = std::max(1, static_cast<int>(static_cast<float>(height) * factor));
    // When scaling fails the thumbnail stays a plain checker.
    if (ScalePictureWithAlphaInto(&scaled, &picture, w, h, nullptr) != 1) return;
    shown = &scaled;
  }
  // Half the free space goes on each side: an 80 by 30 picture lands at 0, 15.
  PastePictureAt(thumbnail, kThumbWidth / 2 - shown->GetWidth() / 2, kThumbHeight / 2 - shown->GetHeight() / 2, 0, 0,
                 shown, 0, 0);
}

CCornucopiaDlg::CCornucopiaDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

CCornucopiaDlg::~CCornucopiaDlg() = default;

void CCornucopiaDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle("Orvex Ky - Cornucopia");
  AddPanel(GetDlgItem(kCornucopiaCurrent), "Current");
  AddPanel(GetDlgItem(kCornucopiaList), "Available Pictures");
  const int help[] = {kCornucopiaHelp};
  SetPictureButtonKeys(*this, kPane, help, kCornucopiaAbout);
  const OptionsRecord& options = AppliedOptions();
  Item<CVyxColor>(this, kCornucopiaColor0)->SetRGB(options.PatternColor0[2], options.PatternColor0[1],
                                                    options.PatternColor0[0]);
  Item<CVyxColor>(this, kCornucopiaColor1)->SetRGB(options.PatternColor1[2], options.PatternColor1[1],
                                                    options.PatternColor1[0]);
  // Each row holds the edit, its spin, and the lowest and highest value. A pattern is at least one
  // pixel each way, while spacing and transparency may be 0.
  const int spins[][4] = {{kCornucopiaWidth, kCornucopiaWidthSpin, 1, 32000},
                          {kCornucopiaHeight, kCornucopiaHeightSpin, 1, 32000},
                          {kCornucopiaSpacing, kCornucopiaSpacingSpin, 0, 32000},
                          {kCornucopiaTransparency, kCornucopiaTransparencySpin, 0, 100}};
  for (const auto& spin : spins) {
    auto* arrows = Item<CVyxSpinButton>(this, spin[1]);
    arrows->SetBuddy(Item<CVyxEdit>(this, spin[0]));
    arrows->SetRange(spin[2], spin[3]);
  }
  auto* list = Item<QTreeWidget>(this, kCornucopiaList);
  list->setHeaderHidden(true);
  list->setIconSize(QSize(kThumbWidth, kThumbHeight));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double click chooses the picture; merely selecting a row affects nothing but the Remove
  // button.
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, this,
                   [this, list](QTreeWidgetItem* item) { ChooseItem(list->indexOfTopLevelItem(item)); });
  QObject::connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  Item<CVyxPicture>(this, kCornucopiaCurrent)->SetPicture(&preview_, 1, 1);
  // Runs last because the thumbnails need the colour wells set above.
  Refresh();
}

int CCornucopiaDlg::ItemCount() const { return Item<QTreeWidget>(this, kCornucopiaList)->topLevelItemCount(); }

int CCornucopiaDlg::ItemValue(int row) const {
  const QTreeWidgetItem* item = Item<QTreeWidget>(this, kCornucopiaList)->topLevelItem(row);
  // Rows outside the list give -1, which ChooseItem takes as nothing to choose.
  return item != nullptr ? item->data(0, Qt::UserRole).toInt() : -1;
}

QString CCornucopiaDlg::ItemText(int row) const {
  const QTreeWidgetItem* item = Item<QTreeWidget>(this, kCornucopiaList)->topLevelItem(row);
  return item != nullptr ? item->text(0) : QString();
}

// Rebuilds the list from its sources. The clipboard and the documents are asked again, while
// loaded files are kept from before and merely listed anew, since their numbers shift when the
// count of documents changes.
void CCornucopiaDlg::Refresh() {
  platform::WaitCursorScope wait;
  // The dialog owns both clipboard pictures; reset frees those of the previous refresh.
  clipboardPicture_.reset(GetClipboardPicture(false));
  clipboardSprites_.reset(PasteSpritesAsPicture());
  Item<QTreeWidget>(this, kCornucopiaList)->clear();
  AddListItem(clipboardPicture_.get(), "Clipboard (Picture)", kCornucopiaClipboardPicture);
  AddListItem(clipboardSprites_.get(), "Clipboard (Sprite) ", kCornucopiaClipboardSprites);
  documents_ = InfoPorts().openPictures ? InfoPorts().openPictures() : std::vector<OpenPictureEntry>{};
  for (size_t i = 0; i < documents_.size(); ++i)
    AddListItem(documents_[i].picture(), QString::fromStdString(documents_[i].name),
                kCornucopiaFirstDocument + static_cast<int>(i));
  // Files are numbered straight after the documents: with three documents, the first file's value
  // is kCornucopiaFirstDocument + 3.
  firstFileValue_ = kCornucopiaFirstDocument + static_cast<int>(documents_.size());
  // A removed file leaves a null slot, which AddListItem skips while j still counts it, so the
  // value of every other file still leads to its own slot.
  for (size_t j = 0; j < files_.size(); ++j)
    AddListItem(files_[j].get(), QString::fromStdString(fileNames_[j]), firstFileValue_ + static_cast<int>(j));
  auto* list = Item<QTreeWidget>(this, kCornucopiaList);
  if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
  // Called directly so that Remove is also set right when the list is empty and no row could be
  // selected.
  SelectionChanged();
}

int CCornucopiaDlg::AddListItem(const CPicture* picture, const QString& text, int value) {
  // Sources without pixels get no row. Row numbers therefore do not match sources, which is why
  // the value is stored with the item.
  if (picture == nullptr || !picture->HasPixels()) return 0;
  CPicture thumbnail;
  MakeCornucopiaThumbnail(&thumbnail, *picture, Item<CVyxColor>(this, kCornucopiaColor0),
                          Item<CVyxColor>(this, kCornucopiaColor1));
  QImage image;
  PictureToBitmap(&thumbnail, &image);
  auto* list = Item<QTreeWidget>(this, kCornucopiaList);
  auto* item = new QTreeWidgetItem(QStringList{text});
  item->setIcon(0, QIcon(QPixmap::fromImage(image)));
  item->setData(0, Qt::UserRole, value);
  list->addTopLevelItem(item);
  return list->indexOfTopLevelItem(item);
}

// Makes a picture the current one and sets the edits to suit it. Null or empty pictures are
// ignored, so callers may pass on a failed lookup as it is.
void CCornucopiaDlg::SetCurrent(const CPicture* picture) {
  if (picture == nullptr || !picture->HasPixels()) return;
  // The copy comes first: one the memory refuses is said, and the current picture and its preview stay.
  if (picture != current_.get()) {
    // Set up before the copy so that it is watching when memory is refused; the message is built
    // from what it saw.
    PictureRefusalWatch refusals;
    auto copy = std::make_unique<CPicture>();
    if (copy->Copy(picture) != 1) {
      ShowOutOfMemory(refusals.Refused());
      return;
    }
    current_ = std::move(copy);
  }
  // A preview the memory refuses shows nothing; the picture is chosen all the same.
  if (preview_.Create(current_->GetWidth(), current_->GetHeight())) {
    FillCheckerPattern(&preview_, Item<CVyxColor>(this, kCornucopiaColor0), Item<CVyxColor>(this, kCornucopiaColor1));
    PastePictureAt(&preview_, 0, 0, 0, 0, current_.get(), 0, 0);
  } else {
    preview_.Clear();
  }
  Item<CVyxPicture>(this, kCornucopiaCurrent)->SetPicture(&preview_, 1, 1);
  const int width = current_->GetWidth();
  const int height = current_->GetHeight();
  Item<CVyxEdit>(this, kCornucopiaWidth)->SetInt(width);
  Item<CVyxEdit>(this, kCornucopiaHeight)->SetInt(height);
  // Spacing starts at a quarter of the shorter side: 200 by 120 gives 30, and a side under 4 gives
  // 0.
  Item<CVyxEdit>(this, kCornucopiaSpacing)->SetInt(std::min(width, height) / 4);
  Item<CVyxEdit>(this, kCornucopiaTransparency)->SetInt(0);
}

// Resolves the row's value by range: the two clipboard values first, then documents below
// firstFileValue_, then files. With two documents, kCornucopiaFirstDocument + 1 is the second
// document and the value after it the first file.
void CCornucopiaDlg::ChooseItem(int row) {
  const int value = ItemValue(row);
  if (value < 0) return;
  const CPicture* picture = nullptr;
  if (value == kCornucopiaClipboardPicture) {
    picture = clipboardPicture_.get();
  } else if (value == kCornucopiaClipboardSprites) {
    picture = clipboardSprites_.get();
  } else if (value < firstFileValue_) {
    const size_t index = static_cast<size_t>(value - kCornucopiaFirstDocument);
    // The document is asked for its picture at this moment instead of being remembered from the
    // refresh, because it may have closed since.
    picture = index < documents_.size() ? documents_[index].picture() : nullptr;
    // The entry's document has closed since the list was made: the list is made anew instead.
    if (picture == nullptr) {
      Refresh();
      return;
    }
  } else {
    const size_t index = static_cast<size_t>(value - firstFileValue_);
    // An emptied slot gives null, which SetCurrent ignores.
    picture = index < files_.size() ? files_[index].get() : nullptr;
  }
  SetCurrent(picture);
}

void CCornucopiaDlg::LoadFiles(const std::vector<std::string>& paths) {
  if (paths.empty() || !InfoPorts().loadPicture) return;
  // The folder of the first path is remembered before loading, so it is kept even when no file can
  // be read.
  WriteSettingString(kSection, "FileOpenDir", ExtractFolder(paths.front(), false));
  const platform::BusyScope busy;
  for (const std::string& path : paths) {
    std::unique_ptr<CPicture> picture = InfoPorts().loadPicture(path);
    // A file that fails to load is passed over and the others still go in.
    if (!picture) continue;
    // The picture and its name are added as a pair, because Refresh reads both lists with the same
    // index.
    files_.push_back(std::move(picture));
    fileNames_.push_back(FileNameOf(path));
    AddListItem(files_.back().get(), QString::fromStdString(fileNames_.back()),
                firstFileValue_ + static_cast<int>(files_.size()) - 1);
  }
}

void CCornucopiaDlg::SelectionChanged() {
  auto* list = Item<QTreeWidget>(this, kCornucopiaList);
  QTreeWidgetItem* item = list->currentItem();
  // The current item need not be selected, so both are asked. Clipboard and document values lie
  // below firstFileValue_ and leave Remove disabled.
  const bool file = item != nullptr && item->isSelected() && item->data(0, Qt::UserRole).toInt() >= firstFileValue_;
  GetDlgItem(kCornucopiaRemove)->setEnabled(file);
}

// Repaints the preview in the new colours; the thumbnails in the list take them up at the next
// Refresh.
void CCornucopiaDlg::OnValueChanged(QWidget* control) {
  const int id = ControlId(control);
  if ((id == kCornucopiaColor0 || id == kCornucopiaColor1) && current_) SetCurrent(current_.get());
}

// Does nothing until a picture has been chosen. The colours are stored first, so they are kept
// even if the brush then refuses the pattern.
void CCornucopiaDlg::Apply() {
  if (!current_) return;
  WriteSettingInt(kSection, "Color0", static_cast<int>(Item<CVyxColor>(this, kCornucopiaColor0)->GetColor()));
  WriteSettingInt(kSection, "Color1", static_cast<int>(Item<CVyxColor>(this, kCornucopiaColor1)->GetColor()));
  // Sizes are read through the spins, which were given their ranges in OnInitDialog.
  const int width = Item<CVyxSpinButton>(this, kCornucopiaWidthSpin)->GetPos();
  const int height = Item<CVyxSpinButton>(this, kCornucopiaHeightSpin)->GetPos();
  // A pattern the memory refuses is said; the picture brush and the brush size stay as they were.
  PictureRefusalWatch refusals;
  if (!GetPatternBrush().SetPattern(current_.get(), width, height,
                                    Item<CVyxSpinButton>(this, kCornucopiaSpacingSpin)->GetPos(),
                                    Item<CVyxSpinButton>(this, kCornucopiaTransparencySpin)->GetPos())) {
    ShowOutOfMemory(refusals.Refused());
    return;
  }
  // Reached once the pattern is accepted, so that pattern and brush size change together.
  if (InfoPorts().setBrushSize) InfoPorts().setBrushSize(width, height);
}

void CCornucopiaDlg::OnCommand(int id) {
  // The pane works on preview_, checker included, and is given null until a picture has been
  // chosen.
  if (RunPaneButton(kPane, id, current_ ? &preview_ : nullptr)) return;
  switch (id) {
    case kCornucopiaRefresh: Refresh(); break;
    case kCornucopiaLoad:
      // The chooser opens in the folder LoadFiles last remembered; an empty choice is ignored
      // there.
      if (InfoPorts().choosePictureFiles)
        LoadFiles(InfoPorts().choosePictureFiles(ReadSettingString(kSection, "FileOpenDir", "")));
      break;
    case kCornucopiaRemove: {
      auto* list = Item<QTreeWidget>(this, kCornucopiaList);
      QTreeWidgetItem* item = list->currentItem();
      if (item == nullptr) break;
      const int value = item->data(0, Qt::UserRole).toInt();
      // Rows of the clipboard and of documents have smaller values and cannot be removed.
      if (value < firstFileValue_) break;
      const size_t index = static_cast<size_t>(value - firstFileValue_);
      // The slot stays, empty, so the later files keep their values.
      if (index < files_.size()) files_[index].reset();
      // Deleting a tree item also takes it out of the list. The current row changes with it, so
      // the Remove button is set again afterwards.
      delete item;
      SelectionChanged();
      break;
    }
    case kCornucopiaApply: Apply(); break;
    // "&Close" hides the cornucopia as "X" does.
    case kCornucopiaClose:
    // Hiding keeps the loaded files and the current picture for the next time the window is shown.
    case kCornucopiaCaptionX: hide(); break;
    case kCornucopiaAbout: ShowAboutBox(); break;
    default: break;
  }
}

// Zero is ignored rather than hiding the window; any other value brings it up, making it on the
// first call.
void ShowCornucopiaWindow(int show) {
  if (show == 0) return;
  const bool made = cornucopia == nullptr;
  if (made) {
    cornucopia = new CCornucopiaDlg(nullptr);
    // The window has no parent to delete it, and a Qt widget must go before the application object
    // does. Clearing the pointer makes CornucopiaWindow report that it is gone.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
      delete cornucopia;
      cornucopia = nullptr;
    });
  }
  cornucopia->show();
  cornucopia->raise();
  cornucopia->repaint();
  // A new window has just filled its list in OnInitDialog; one shown again may hold an outdated
  // clipboard and documents that have closed.
  if (!made) cornucopia->Refresh();
}

// Null before the first request and again once the program is quitting.
CCornucopiaDlg* CornucopiaWindow() { return cornucopia; }

void InstallCornucopiaWindow() { SetShowCornucopiaHandler(ShowCornucopiaWindow); }
