/*
 * Runs the matrix editor window and keeps its controls, the live preview and the matrix files in
 * step. A matrix enters through ShowMatrix, whether it is the last one stored, a preset from the
 * tree or a file, and leaves through ReadGrid for the preview, a save or Apply. Changes to the
 * weights, numbers and switches lead to RefreshPreview, which hands the grid to a worker that
 * fills preview_. While filling_ is above 0 the window is setting controls itself and such changes
 * start nothing. The worker uses the pictures, so it has to end before they do.
 */
#include "modules/tumbril/tumbril_dlg.h"

#include <QIntValidator>
#include <QSlider>

#include <algorithm>
#include <climits>

#include "include/ovx_dialogs.h"
#include "modframe/module_settings.h"
#include "modframe/number_edits.h"
#include "modules/filtercommon/preview_pane_buttons.h"
#include "modules/tumbril/last_matrix.h"
#include "modules/tumbril/matrix_files.h"
#include "picture/selection.h"
#include "platform/thread_priority.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/dir_tree.h"
#include "vyx/folder_listing.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"
#include "vyx/static_controls.h"

namespace {

constexpr const char* kHelpFile = "tumbril.hlp";
constexpr int kHelpTopic = 2;
constexpr const char* kHelpPage = "plug-ins/tumbril/window.htm";
// Label and pattern pairs. Their order matters: SaveMatrixFile takes entry 1, the second pair
// counted from 0, as the .acf layout.
constexpr const char* kMatrixFilter =
    "Tumbril Matrix (*.qmx)|*.qmx|Adobe Custom Filters (*.acf)|*.acf|All Files (*.*)|*.*||";
// Shared by the two captions over the tree and the preview, so it cannot be used to look up
// either.
constexpr int kNoId = -1;
constexpr int kGridSide = 5;
constexpr int kPresetKind = 1000;  // tree items of presets: kind 1000 + preset number

// Cell ids row by row from the top-left cell.
constexpr int kCellIds[kGridSide][kGridSide] = {
    {1000, 1002, 1004, 1005, 1006},
    {1049, 1050, 1051, 1052, 1053},
    {1054, 1055, 1056, 1057, 1058},
    {1059, 1060, 1061, 1062, 1063},
    {1064, 1065, 1066, 1067, 1068},
};

// One grid row as five edits, 26 units apart so that they stand under the column captions at 22,
// 48, 74, 100 and 126. Only y changes between rows.
#define TUMBRIL_ROW(r, y)                                            \
  {kCellIds[r][0], ControlKind::kEdit, "", 22, y, 24, 12},           \
  {kCellIds[r][1], ControlKind::kEdit, "", 48, y, 24, 12},           \
  {kCellIds[r][2], ControlKind::kEdit, "", 74, y, 24, 12},           \
  {kCellIds[r][3], ControlKind::kEdit, "", 100, y, 24, 12},          \
  {kCellIds[r][4], ControlKind::kEdit, "", 126, y, 24, 12}

const DialogControl kTumbrilControls[] = {
    {1069, ControlKind::kText, "-2", 22, 6, 24, 10, kStyleCenter},
    {1070, ControlKind::kText, "-1", 48, 6, 24, 10, kStyleCenter},
    {1071, ControlKind::kText, "0", 74, 6, 24, 10, kStyleCenter},
    {1072, ControlKind::kText, "+1", 100, 6, 24, 10, kStyleCenter},
    {1073, ControlKind::kText, "+2", 126, 6, 24, 10, kStyleCenter},
    {1074, ControlKind::kText, "-2", 6, 18, 14, 10, kStyleCenter},
    {1075, ControlKind::kText, "-1", 6, 32, 14, 10, kStyleCenter},
    {1076, ControlKind::kText, "0", 6, 46, 14, 10, kStyleCenter},
    {1077, ControlKind::kText, "+1", 6, 60, 14, 10, kStyleCenter},
    {1078, ControlKind::kText, "+2", 6, 74, 14, 10, kStyleCenter},
    TUMBRIL_ROW(0, 16),
    TUMBRIL_ROW(1, 30),
    TUMBRIL_ROW(2, 44),
    TUMBRIL_ROW(3, 58),
    TUMBRIL_ROW(4, 72),
    {1085, ControlKind::kText, "Name :", 6, 94, 32, 10, kStyleLeft},
    {kTumbrilName, ControlKind::kEdit, "", 40, 92, 110, 12},
    {1043, ControlKind::kText, "Divide :", 6, 110, 32, 10, kStyleLeft},
    {kTumbrilDivide, ControlKind::kEdit, "", 40, 108, 34, 12},
    {kTumbrilDivideSpin, ControlKind::kSpin, "", 74, 108, 10, 12},
    {1046, ControlKind::kText, "Offset :", 6, 126, 32, 10, kStyleLeft},
    {kTumbrilOffset, ControlKind::kEdit, "", 40, 124, 34, 12},
    {kTumbrilOffsetSpin, ControlKind::kSpin, "", 74, 124, 10, 12},
    {kTumbrilOffsetSlider, ControlKind::kSlider, "", 88, 124, 62, 12},
    {1035, ControlKind::kText, "Mix :", 6, 142, 32, 10, kStyleLeft},
    {kTumbrilMix, ControlKind::kEdit, "", 40, 140, 34, 12},
    {kTumbrilMixSpin, ControlKind::kSpin, "", 74, 140, 10, 12},
    {kTumbrilMixSlider, ControlKind::kSlider, "", 88, 140, 62, 12},
    {1079, ControlKind::kGroupBox, "Apply To :", 158, 4, 58, 66},
    {kTumbrilRed, ControlKind::kCheckBox, "Red", 164, 16, 48, 10},
    {kTumbrilGreen, ControlKind::kCheckBox, "Green", 164, 28, 48, 10},
    {kTumbrilBlue, ControlKind::kCheckBox, "Blue", 164, 40, 48, 10},
    {kTumbrilGray, ControlKind::kCheckBox, "Gray", 164, 52, 48, 10},
    {kTumbrilLoad, ControlKind::kSysButton, "Load", 158, 74, 27, 14, kStyleTextToolTip},
    {kTumbrilSave, ControlKind::kSysButton, "Save", 189, 74, 27, 14, kStyleTextToolTip},
    {kTumbrilApply, ControlKind::kButton, "&Apply", 158, 100, 58, 14, kStyleGroup},
    {kTumbrilCancel, ControlKind::kButton, "&Cancel", 158, 118, 58, 14},
    {kTumbrilHelpButton, ControlKind::kButton, "&Help", 158, 136, 58, 14},
    {kNoId, ControlKind::kText, "Explorer", 222, 4, 100, 10, kStyleLeft},
    {kTumbrilTree, ControlKind::kDirTree, "", 222, 16, 104, 138, 0, FrameKind::kSunken},
    {kNoId, ControlKind::kText, "Preview", 332, 4, 98, 10, kStyleLeft},
    {kTumbrilPreview, ControlKind::kPictureView, "", 332, 16, 98, 106, 0, FrameKind::kSunken},
    {kTumbrilPreviewSave, ControlKind::kSysButton, "Save", 332, 126, 22, 12, kStyleTextToolTip},
    {kTumbrilPreviewCopy, ControlKind::kSysButton, "Copy to clipboard", 357, 126, 22, 12, kStyleTextToolTip},
    {kTumbrilPreviewExport, ControlKind::kSysButton, "Export to Orvex Ky", 382, 126, 22, 12, kStyleTextToolTip},
    {kTumbrilPreviewView, ControlKind::kSysButton, "View", 407, 126, 22, 12, kStyleTextToolTip},
    {kTumbrilEnablePreview, ControlKind::kCheckBox, "Enable Preview", 332, 144, 98, 10},
    {kTumbrilHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kTumbrilClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
#undef TUMBRIL_ROW

const DialogTemplate kTumbrilTemplate{"Tumbril", 436, 160, 0, "MS Sans Serif", 8, kTumbrilControls};

// The cast is unchecked, so the id must be that of a kEdit control in kTumbrilControls.
CVyxEdit* EditOf(const CVyxWindow* dialog, int id) { return static_cast<CVyxEdit*>(dialog->GetDlgItem(id)); }

// The folder of a path, with its separator; empty when it has none.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Accepts both separators: "a/b\c.png" gives "c.png". A path without one comes back whole, and one
// that ends in a separator gives an empty name.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The ids have gaps, since 1001 is the close button and 1003 the preview, so a cell's id has to be
// looked up and not computed. Row and column are not checked and must be 0..4.
int TumbrilCellId(int row, int column) { return kCellIds[row][column]; }

// Both pointers are borrowed and must outlive the dialog. The target must not be null, because
// OnInitDialog asks it for its file path.
CTumbrilDlg::CTumbrilDlg(CPicture* target, const CSelection* selection)
    : CModuleDialog(&kTumbrilTemplate, {kTumbrilApply, kTumbrilCancel, kTumbrilClose, kTumbrilHelp}, kHelpFile,
                    kHelpTopic, kHelpPage),
      target_(target), selection_(selection) {
  preview_.Copy(target_);
}

// Covers a dialog destroyed without passing through done(). After done() the pointer is already
// empty and this does nothing.
CTumbrilDlg::~CTumbrilDlg() { worker_.reset(); }

void CTumbrilDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  // Held until the end of the set-up. ShowMatrix below raises the count to 2 and drops it back to
  // 1, so its own RefreshPreview returns at once and the preview starts at most once, from the
  // last line here.
  ++filling_;
  SetTitle(QString::fromStdString("Tumbril [" + FileNameOf(target_->GetFilePath()) + "]"));
  const struct {
    int id;
    int key;
  } glyphs[] = {
      {kTumbrilPreviewSave, PreviewButtonThemeKey(PreviewButton::kSave)},
      {kTumbrilPreviewCopy, PreviewButtonThemeKey(PreviewButton::kCopy)},
      {kTumbrilPreviewExport, PreviewButtonThemeKey(PreviewButton::kExport)},
      {kTumbrilPreviewView, PreviewButtonThemeKey(PreviewButton::kView)},
      {kTumbrilLoad, 1043},
      {kTumbrilSave, 1067},
  };
  // The cast holds because each id listed is a kSysButton in the template. A plain kButton such as
  // Apply must not join the list.
  for (const auto& glyph : glyphs) static_cast<CVyxSysButton*>(GetDlgItem(glyph.id))->SetThemeKey(glyph.key);
  // The view gets the address of the same picture the worker is given, so preview_ has to stay in
  // place as long as the view shows it.
  static_cast<CVyxPicture*>(GetDlgItem(kTumbrilPreview))->SetPictureFitted(&preview_);

  for (int row = 0; row < kGridSide; ++row) {
    for (int column = 0; column < kGridSide; ++column) {
      CVyxEdit* cell = EditOf(this, kCellIds[row][column]);
      // The cell is the validator's parent and deletes it. The validator limits what the user
      // types, not text set by code.
      cell->setValidator(new QIntValidator(INT_MIN, INT_MAX, cell));
      connect(cell, &QLineEdit::textChanged, this, [this] { RefreshPreview(); });
    }
  }
  // Unlike the cells, the name edit is not connected to RefreshPreview, so renaming a matrix does
  // not restart the worker.
  EditOf(this, kTumbrilName)->setMaxLength(1024);
  BindNumberEdit(this, kTumbrilDivide, kTumbrilDivideSpin, -32767, 32767, 0);
  BindNumberEdit(this, kTumbrilOffset, kTumbrilOffsetSpin, -255, 255, 0);
  BindNumberEdit(this, kTumbrilMix, kTumbrilMixSpin, 0, 255, 255);
  LinkSlider(kTumbrilOffset, kTumbrilOffsetSlider, -255, 255);
  LinkSlider(kTumbrilMix, kTumbrilMixSlider, 0, 255);
  for (int id : {kTumbrilDivide, kTumbrilOffset, kTumbrilMix})
    connect(EditOf(this, id), &QLineEdit::textChanged, this, [this] { RefreshPreview(); });
  FillTree();
  // Comes after the sliders are linked, so that they follow the values set here through
  // textChanged.
  ShowMatrix(ReadLastMatrix());
  // Read before the closing RefreshPreview, which looks at this box. With no stored setting the
  // preview starts switched off.
  Check(kTumbrilEnablePreview, ReadModuleSettingInt(nullptr, "bEnablePreview", 0));
  --filling_;
  RefreshPreview();
}

// The two directions are not alike: a slider move writes the edit, and the edit's textChanged then
// reaches RefreshPreview, while a typed value moves the slider silently.
void CTumbrilDlg::LinkSlider(int editId, int sliderId, int lower, int upper) {
  auto* slider = static_cast<QSlider*>(GetDlgItem(sliderId));
  CVyxEdit* edit = EditOf(this, editId);
  slider->setRange(lower, upper);
  slider->setValue(edit->GetInt());
  connect(edit, &QLineEdit::textChanged, slider, [slider, edit] {
    // Without the block the slider would write its value back into the edit during typing. QSlider
    // holds values to its range, so a number past the end would be replaced under the user's
    // hands.
    const QSignalBlocker block(slider);
    slider->setValue(edit->GetInt());
  });
  connect(slider, &QSlider::valueChanged, edit, [edit](int value) { edit->SetInt(value); });
}

void CTumbrilDlg::FillTree() {
  auto* tree = static_cast<CVyxDirTree*>(GetDlgItem(kTumbrilTree));
  tree->patterns = SplitPatternList("*.qmx;*.acf");
  DirTreeRecord* desktop = tree->AddItem("Desktop", nullptr, -1, -1, kEntryRoot, nullptr, 0);
  tree->AddItem("", desktop->item, -1, -1, kEntryNoFile, nullptr, 0);
  DirTreeRecord* presets = tree->AddItem("Predefined", nullptr, -1, -1, kEntryBranch, nullptr, 0);
  // Presets keep their table order: each is appended below the ones before it.
  for (int i = 0; i < kPresetCount; ++i) {
    auto* item = new QTreeWidgetItem(presets->item, QStringList(QString::fromUtf8(PresetName(i))));
    // This data is what tells a preset from a file in OnTreeItem: preset 3 carries 1003.
    item->setData(0, Qt::UserRole, kPresetKind + i);
  }
  // Set once the tree is filled, so adding the items cannot call OnTreeItem.
  tree->SetSelChangeHandler([this](QTreeWidgetItem* item) { OnTreeItem(item); });
}

// Presets are recognised first, by their user data: 1003 - 1000 = 3 shows "Gaussian". Of the other
// items only files are loaded, and one with an empty path is passed over without a message.
void CTumbrilDlg::OnTreeItem(QTreeWidgetItem* item) {
  auto* tree = static_cast<CVyxDirTree*>(GetDlgItem(kTumbrilTree));
  const QVariant preset = item->data(0, Qt::UserRole);
  if (preset.isValid()) {
    ShowMatrix(PresetMatrix(preset.toInt() - kPresetKind));
    return;
  }
  if (tree->GetItemKind(item) != kEntryFile) return;
  const std::string path = tree->GetItemPath(item);
  if (!path.empty() && !LoadMatrixFile(path)) ReportUnreadable(path);
}

void CTumbrilDlg::ShowMatrix(const ConvolutionMatrix& matrix) {
  ++filling_;
  // Centring keeps every weight at its offset from the pixel, whatever the matrix's size.
  const int top = (kGridSide - matrix.lines) / 2;
  // For a 3 x 3 matrix top and left are 1, so cell (1, 1) shows weight (0, 0) and the outer ring
  // gets 0. For 7 x 7 they are -1: cell (0, 0) shows weight (1, 1), and the matrix's own outer
  // ring stays out of view.
  const int left = (kGridSide - matrix.columns) / 2;
  for (int row = 0; row < kGridSide; ++row) {
    for (int column = 0; column < kGridSide; ++column) {
      const int line = row - top;
      const int col = column - left;
      const bool inside = line >= 0 && line < matrix.lines && col >= 0 && col < matrix.columns;
      EditOf(this, kCellIds[row][column])->SetInt(inside ? matrix.Weight(line, col) : 0);
    }
  }
  EditOf(this, kTumbrilName)->SetText(QString::fromStdString(matrix.name));
  EditOf(this, kTumbrilDivide)->SetInt(matrix.divide);
  EditOf(this, kTumbrilOffset)->SetInt(matrix.offset);
  EditOf(this, kTumbrilMix)->SetInt(matrix.mix);
  Check(kTumbrilRed, matrix.red != 0);
  Check(kTumbrilGreen, matrix.green != 0);
  Check(kTumbrilBlue, matrix.blue != 0);
  Check(kTumbrilGray, matrix.gray != 0);
  // Up to 28 edits may have changed above, each calling RefreshPreview. The count drops first so
  // that the one call below goes through, unless an outer caller still holds it.
  --filling_;
  RefreshPreview();
}

// Tests the four edges of the grid first, then reads from cell (1, 1) with side 3 or from (0, 0)
// with side 5. A grid of zeros therefore gives a 3 x 3 matrix, and a 5 x 5 one with an empty ring
// comes back as 3 x 3 with the same weights around the centre.
ConvolutionMatrix CTumbrilDlg::ReadGrid() const {
  bool ringEmpty = true;
  for (int i = 0; i < kGridSide; ++i) {
    for (int id : {kCellIds[0][i], kCellIds[kGridSide - 1][i], kCellIds[i][0], kCellIds[i][kGridSide - 1]})
      if (EditOf(this, id)->GetInt() != 0) ringEmpty = false;
  }
  const int side = ringEmpty ? 3 : kGridSide;
  const int first = ringEmpty ? 1 : 0;
  ConvolutionMatrix matrix = NewMatrix(side, side);
  for (int line = 0; line < side; ++line)
    for (int column = 0; column < side; ++column)
      matrix.weights[static_cast<size_t>(line) * side + column] = EditOf(this, kCellIds[first + line][first + column])->GetInt();
  matrix.name = EditOf(this, kTumbrilName)->text().toStdString();
  matrix.divide = EditOf(this, kTumbrilDivide)->GetInt();
  matrix.offset = EditOf(this, kTumbrilOffset)->GetInt();
  // Clamped before the narrowing cast, which would otherwise wrap: 300 would become 44.
  matrix.mix = static_cast<uint8_t>(std::clamp(EditOf(this, kTumbrilMix)->GetInt(), 0, 255));
  matrix.red = static_cast<uint8_t>(Checked(kTumbrilRed));
  matrix.green = static_cast<uint8_t>(Checked(kTumbrilGreen));
  matrix.blue = static_cast<uint8_t>(Checked(kTumbrilBlue));
  matrix.gray = static_cast<uint8_t>(Checked(kTumbrilGray));
  return matrix;
}

// Switching the preview off only keeps new work from starting; a worker already made is kept for
// the next change.
void CTumbrilDlg::RefreshPreview() {
  if (filling_ != 0 || !Checked(kTumbrilEnablePreview)) return;
  const ConvolutionMatrix matrix = ReadGrid();
  // Made on first need, so a dialog whose preview stays off never starts a worker. Later changes
  // reuse it through Restart.
  if (!worker_) {
    auto* view = static_cast<CVyxPicture*>(GetDlgItem(kTumbrilPreview));
    worker_ = std::make_unique<CConvolutionPreview>(&preview_, view, target_);
    worker_->Start(platform::kPriorityNormal);
  }
  worker_->Restart(matrix, selection_);
}

// The content decides the format, not the extension: .qmx is tried first, then .acf. The controls
// are touched only after one of them has been read, so a failed load leaves the shown matrix as it
// was.
bool CTumbrilDlg::LoadMatrixFile(const std::string& path) {
  const platform::WaitCursorScope wait;
  std::optional<ConvolutionMatrix> matrix = ReadQmxFile(path);
  if (!matrix) matrix = ReadAcfFile(path);
  if (!matrix) return false;
  ShowMatrix(*matrix);
  return true;
}

// The chosen filter entry alone picks the layout and the path's extension is not looked at, so
// entry 2, all files, writes .qmx too.
bool CTumbrilDlg::SaveMatrixFile(const std::string& path, int filterEntry) {
  const ConvolutionMatrix matrix = ReadGrid();
  return (filterEntry == 1 ? WriteAcfFile(path, matrix) : WriteQmxFile(path, matrix)) == 1;
}

void CTumbrilDlg::ReportUnreadable(const std::string& path) {
  const std::string text = "This version of Tumbril cannot load file \"" + path +
                           "\".\nNewer versions of Tumbril can be downloaded from the Brelix web site.";
  ovxDlgMessageBox("Tumbril - Error Message", text.c_str(), 0, 1, 0);
}

void CTumbrilDlg::OnLoad() {
  const std::string start = ReadModuleSettingString(nullptr, "LastOpenFile", "");
  char** paths = ovxDlgOpenFileDialog(start.c_str(), "QMX", "Load", kMatrixFilter, 1, nullptr, nullptr, 0);
  // No path means nothing to load, and the remembered file stays as it was.
  if (paths == nullptr || paths[0] == nullptr) return;
  const std::string path = paths[0];
  // Remembered before the load, so the next dialog starts from this file even if it proves
  // unreadable.
  WriteModuleSettingString(nullptr, "LastOpenFile", path);
  if (!LoadMatrixFile(path)) ReportUnreadable(path);
}

void CTumbrilDlg::OnSave() {
  // With "C:/m/old.qmx" saved last and the name "Rise", this proposes "C:/m/Rise.qmx". Before any
  // save there is no folder and the proposal is just "Rise.qmx".
  const std::string proposed = FolderOf(ReadModuleSettingString(nullptr, "LastSaveFile", "")) +
                               EditOf(this, kTumbrilName)->text().toStdString() + ".qmx";
  int entries[] = {0, 1, 2};
  // Starts at 0, so the matrix is written as .qmx unless the dialog reports entry 1.
  int chosen = 0;
  char** paths = ovxDlgOpenFileDialog(proposed.c_str(), "QMX", "Save", kMatrixFilter, 0, entries, &chosen, 0);
  if (paths == nullptr || paths[0] == nullptr) return;
  const std::string path = paths[0];
  WriteModuleSettingString(nullptr, "LastSaveFile", path);
  if (!SaveMatrixFile(path, chosen)) {
    const std::string text = "Cannot save file \"" + path + "\".";
    ovxDlgMessageBox("Tumbril - Error Message", text.c_str(), 0, 1, 0);
  }
}

void CTumbrilDlg::OnCommand(int id) {
  switch (id) {
    case kTumbrilRed:
    case kTumbrilGreen:
    case kTumbrilBlue:
    case kTumbrilGray:
    case kTumbrilEnablePreview: RefreshPreview(); return;
    case kTumbrilLoad: OnLoad(); return;
    case kTumbrilSave: OnSave(); return;
    // The Help button is passed on under the id of the caption's help button, the one the
    // constructor gave the base class.
    case kTumbrilHelpButton: CModuleDialog::OnCommand(kTumbrilHelp); return;
    case kTumbrilPreviewSave: RunPreviewButton(PreviewButton::kSave, &preview_); return;
    case kTumbrilPreviewCopy: RunPreviewButton(PreviewButton::kCopy, &preview_); return;
    case kTumbrilPreviewExport: RunPreviewButton(PreviewButton::kExport, &preview_); return;
    case kTumbrilPreviewView: RunPreviewButton(PreviewButton::kView, &preview_); return;
    // Ids not listed here, Apply and Cancel among them, go to the base class.
    default: CModuleDialog::OnCommand(id);
  }
}

// Only stores the matrix. The picture is filtered by the module's separate apply call, which reads
// this matrix back with ReadLastMatrix.
void CTumbrilDlg::OnOk() { WriteLastMatrix(ReadGrid()); }

void CTumbrilDlg::done(int result) {
  // The worker ends before the pictures it reads and writes go away.
  worker_.reset();
  // Stored whatever the result, so the box is remembered after Cancel as well.
  WriteModuleSettingInt(nullptr, "bEnablePreview", Checked(kTumbrilEnablePreview));
  CModuleDialog::done(result);
}
