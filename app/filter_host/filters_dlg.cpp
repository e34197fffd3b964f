/*
 * Runs the modal dialog in which a filter is chosen, set up, previewed and applied to a picture or
 * sprite. Edits go into a working copy of the filter's record; Changed() then restarts a short
 * timer, and UpdatePreview() takes a second copy for a worker thread, so editing can go on while
 * the worker reads. The worker fills its own pictures and posts PreviewFinished() back to the
 * dialog's thread, which updates the panes. StopPreview() has to run before the plug-in list, the
 * previewed record or the work pictures are replaced. Apply filters the alpha before the colours
 * and records undo in between.
 */
#include "app/filter_host/filters_dlg.h"

#include <QComboBox>
#include <QMetaObject>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>
#include <cstring>

#include "app/shell/commands.h"
#include "app/addon_host/filter_records.h"
#include "app/shell/help_system.h"
#include "app/addon_host/host_services.h"
#include "app/addon_host/module_manager.h"
#include "app/addon_host/preview_buttons.h"
#include "dialogs/dialog_errors.h"
#include "engine/pixel_ops.h"
#include "include/ovx_dialogs.h"
#include "picture/options.h"
#include "picture/picture_memory.h"
#include "picture/selection.h"
#include "picture/settings.h"
#include "picture/sprite.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/combo_box.h"
#include "vyx/picture_preview.h"
#include "vyx/progress.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

// The five rows are a window onto the filter's parameter slots: row r edits slot first_ + r. With
// first_ at 3, the last row (4) shows slot 7.
constexpr int kRows = 5;
constexpr int kOptions = 10;

// The parameter buttons, edits, small buttons and option boxes need consecutive ids, because the
// code reaches them as base id plus row. The spin ids do not run on, so they are looked up in
// kFiltersParamSpins. Each spin shares its place with a "..." button, and ShowRows() shows at most
// one of the two.
const DialogControl kControls[] = {
    {1055, ControlKind::kText, "Plug-in name", 24, 8, 60, 10, kStyleLeft},
    {kFiltersPlugin, ControlKind::kCombo, "", 86, 6, 120, 80},
    {1054, ControlKind::kText, "Name", 24, 22, 60, 10, kStyleLeft},
    {kFiltersName, ControlKind::kCombo, "", 86, 20, 120, 80},
    {1061, ControlKind::kGroupBox, "Parameters", 20, 36, 199, 88},
    {kFiltersParamButton0, ControlKind::kButton, "Parameter 0", 24, 48, 80, 12},
    {kFiltersParamButton0 + 1, ControlKind::kButton, "Parameter 1", 24, 63, 80, 12},
    {kFiltersParamButton0 + 2, ControlKind::kButton, "Parameter 2", 24, 78, 80, 12},
    {kFiltersParamButton0 + 3, ControlKind::kButton, "Parameter 3", 24, 93, 80, 12},
    {kFiltersParamButton0 + 4, ControlKind::kButton, "Parameter 4", 24, 108, 80, 12},
    {kFiltersParamEdit0, ControlKind::kEdit, "", 108, 48, 70, 12},
    {kFiltersParamEdit0 + 1, ControlKind::kEdit, "", 108, 63, 70, 12},
    {kFiltersParamEdit0 + 2, ControlKind::kEdit, "", 108, 78, 70, 12},
    {kFiltersParamEdit0 + 3, ControlKind::kEdit, "", 108, 93, 70, 12},
    {kFiltersParamEdit0 + 4, ControlKind::kEdit, "", 108, 108, 70, 12},
    {1391, ControlKind::kSpin, "", 178, 48, 10, 12},
    {1132, ControlKind::kSpin, "", 178, 63, 10, 12},
    {1393, ControlKind::kSpin, "", 178, 78, 10, 12},
    {1394, ControlKind::kSpin, "", 178, 93, 10, 12},
    {1395, ControlKind::kSpin, "", 178, 108, 10, 12},
    {kFiltersParamSmall0, ControlKind::kButton, "...", 178, 48, 18, 12, kStyleHidden},
    {kFiltersParamSmall0 + 1, ControlKind::kButton, "...", 178, 63, 18, 12, kStyleHidden},
    {kFiltersParamSmall0 + 2, ControlKind::kButton, "...", 178, 78, 18, 12, kStyleHidden},
    {kFiltersParamSmall0 + 3, ControlKind::kButton, "...", 178, 93, 18, 12, kStyleHidden},
    {kFiltersParamSmall0 + 4, ControlKind::kButton, "...", 178, 108, 18, 12, kStyleHidden},
    {kFiltersScroll, ControlKind::kScrollBar, "", 202, 48, 10, 72, kStyleVertical | kStyleHidden},
    // The options in two columns wide enough for the plug-ins' longest option texts.
    {1343, ControlKind::kGroupBox, "Options", 20, 128, 199, 66},
    {kFiltersOption0, ControlKind::kCheckBox, "Options 0", 22, 140, 97, 10},
    {kFiltersOption0 + 1, ControlKind::kCheckBox, "Options 1", 120, 140, 97, 10},
    {kFiltersOption0 + 2, ControlKind::kCheckBox, "Options 2", 22, 150, 97, 10},
    {kFiltersOption0 + 3, ControlKind::kCheckBox, "Options 3", 120, 150, 97, 10},
    {kFiltersOption0 + 4, ControlKind::kCheckBox, "Options 4", 22, 160, 97, 10},
    {kFiltersOption0 + 5, ControlKind::kCheckBox, "Options 5", 120, 160, 97, 10},
    {kFiltersOption0 + 6, ControlKind::kCheckBox, "Options 6", 22, 170, 97, 10},
    {kFiltersOption0 + 7, ControlKind::kCheckBox, "Options 7", 120, 170, 97, 10},
    {kFiltersOption0 + 8, ControlKind::kCheckBox, "Options 8", 22, 180, 97, 10},
    {kFiltersOption0 + 9, ControlKind::kCheckBox, "Options 9", 120, 180, 97, 10},
    // The mask's five switches in two columns wide enough for their texts, and the group tall enough
    // for its last row.
    {1304, ControlKind::kGroupBox, "X Alpha Mask", 20, 198, 199, 46},
    {kFiltersMaskCombo, ControlKind::kDocumentCombo, "", 24, 210, 80, 80},
    {kFiltersClipMap, ControlKind::kCheckBox, "Clip map", 110, 208, 50, 10, kStyleDisabled},
    {kFiltersXAlpha, ControlKind::kCheckBox, "X Alpha", 110, 219, 50, 10, kStyleDisabled},
    {kFiltersNegative, ControlKind::kCheckBox, "Negative", 162, 208, 50, 10, kStyleDisabled},
    {kFiltersStretch, ControlKind::kCheckBox, "Stretch", 162, 219, 50, 10, kStyleDisabled},
    {kFiltersRepeat, ControlKind::kCheckBox, "Repeat", 110, 230, 50, 10, kStyleDisabled},
    {1484, ControlKind::kText, "Trans.", 24, 228, 24, 10, kStyleLeft},
    {kFiltersTransparency, ControlKind::kEdit, "0", 50, 226, 30, 12},
    {kFiltersTransparencySpin, ControlKind::kSpin, "", 80, 226, 10, 12},
    {1485, ControlKind::kText, "%", 92, 228, 10, 10, kStyleLeft},
    {kFiltersColorPreview, ControlKind::kPicturePreview, "", 222, 8, 96, 76, 0, FrameKind::kSunken},
    {kFiltersAlphaPreview, ControlKind::kPicturePreview, "", 322, 8, 96, 76, 0, FrameKind::kSunken},
    {kFiltersPreviewButtons[0][0], ControlKind::kButton, "Save Preview", 222, 87, 47, 10},
    {kFiltersPreviewButtons[0][1], ControlKind::kButton, "Copy Preview", 271, 87, 47, 10},
    {kFiltersPreviewButtons[0][2], ControlKind::kButton, "View Preview", 222, 98, 47, 10},
    {kFiltersPreviewButtons[0][3], ControlKind::kButton, "Export as new picture", 222, 109, 96, 10, kStyleTextToolTip},
    {kFiltersPreviewButtons[1][0], ControlKind::kButton, "Save Preview", 322, 87, 47, 10},
    {kFiltersPreviewButtons[1][1], ControlKind::kButton, "Copy Preview", 371, 87, 47, 10},
    {kFiltersPreviewButtons[1][2], ControlKind::kButton, "View Preview", 322, 98, 47, 10},
    {kFiltersPreviewButtons[1][3], ControlKind::kButton, "Export as new picture", 322, 109, 96, 10, kStyleTextToolTip},
    {kFiltersGauge, ControlKind::kProgress, "Preview Progression", 222, 123, 150, 8},
    {kFiltersStatus, ControlKind::kText, "Ready", 374, 122, 46, 10, kStyleLeft},
    {kFiltersEnablePreview, ControlKind::kCheckBox, "Enable preview", 222, 135, 90, 10},
    {1138, ControlKind::kGroupBox, "Apply to", 222, 149, 196, 26},
    {kFiltersRed, ControlKind::kCheckBox, "Red", 228, 161, 40, 10},
    {kFiltersGreen, ControlKind::kCheckBox, "Green", 272, 161, 40, 10},
    {kFiltersBlue, ControlKind::kCheckBox, "Blue", 316, 161, 40, 10},
    {kFiltersAlpha, ControlKind::kCheckBox, "Alpha", 360, 161, 40, 10},
    {kFiltersReset, ControlKind::kButton, "Reset settings", 222, 183, 64, 14},
    {kFiltersHelp, ControlKind::kButton, "Help", 290, 183, 40, 14},
    {kFiltersAbout, ControlKind::kButton, "About", 334, 183, 40, 14},
    {kFiltersApply, ControlKind::kButton, "&Apply", 222, 230, 60, 14},
    {kFiltersCancel, ControlKind::kButton, "&Cancel", 288, 230, 60, 14},
    {kFiltersFilterHelp, ControlKind::kButton, "&Help...", 354, 230, 60, 14},
    {1486, ControlKind::kText, "X Alpha", 422, 0, 96, 8, kStyleCenter},
    {kFiltersMaskView, ControlKind::kPicturePreview, "", 422, 8, 96, 76, 0, FrameKind::kSunken},
    {kFiltersMaskSave, ControlKind::kButton, "Save Alpha", 422, 87, 47, 10, kStyleDisabled},
    {kFiltersMaskCopy, ControlKind::kButton, "Copy Alpha", 471, 87, 47, 10, kStyleDisabled},
    {kFiltersMaskFullScreen, ControlKind::kButton, "View Alpha", 422, 98, 47, 10, kStyleDisabled},
    {kFiltersX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Orvex Ky - Filters", 524, 250, 0, "Ms Sans Serif", 8, kControls};

// The spin range of a parameter kind; false for kinds edited by a button or by the edit alone.
bool SpinRange(int kind, int* lower, int* upper) {
  // When the answer is false, lower and upper keep their old values, so callers may use them only
  // after true.
  switch (kind) {
    case 0: case 3: case 5: case 6: case 10: *lower = -32000; *upper = 32000; return true;
    case 9: *lower = -100; *upper = 100; return true;
    case 11: *lower = 0; *upper = 100; return true;
    case 12: case 15: *lower = 0; *upper = 32000; return true;
    case 13: *lower = -255; *upper = 255; return true;
    case 14: *lower = 0; *upper = 256; return true;
    default: return false;
  }
}

// None of these kinds has a range in SpinRange(), which keeps the "..." button and the spin in the
// same place from showing together. Kind 8 is in neither list and gets the edit alone.
bool HasButton(int kind) { return kind == 1 || kind == 2 || kind == 4 || kind == 7 || kind == 16; }

// The shared selectors and the help viewer for parameter editing.
class CDialogParameterUi : public CFilterParameterUi {
 public:
  // The colour is packed with red in the lowest byte: {255, 128, 0} becomes 255 + 128 * 256 =
  // 33023. The parts must lie in 0..255, or one would spill into the next. The chosen colour is
  // unpacked into the same array.
  bool ChooseColor(int rgb[3], const char* title) override {
    const OvxColorRef start = static_cast<OvxColorRef>(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16));
    const OvxColorRef chosen = ovxDlgOpenColorDialog(start, title);
    rgb[0] = chosen & 0xFF;
    rgb[1] = (chosen >> 8) & 0xFF;
    rgb[2] = (chosen >> 16) & 0xFF;
    return true;
  }
  // Takes the first path of the returned list; a null list or a null first entry gives an empty
  // string.
  std::string ChooseFile(bool save, const char* title, const char* filter) override {
    int32_t out = 0;
    char** paths = ovxDlgOpenFileDialog(nullptr, nullptr, title, filter, save ? 1 : 0, nullptr, &out, nullptr);
    return paths != nullptr && paths[0] != nullptr ? paths[0] : std::string();
  }
  // The leading :: is needed because this method hides the global function of the same name. The
  // arguments also change places: the topic goes before the page.
  void ShowHelp(const char* page, int topic) override { ::ShowHelp(nullptr, topic, page); }
  void ShowError(const char* text) override { platform::Ui().MessageBox("Orvex Ky - Error Message", text, false, true, false); }
};

}  // namespace

// Ties a record copy to its lifetime. It is held and handed on through unique_ptr, since copying
// the struct itself would leave two destructors freeing the same record data.
struct CFiltersDlg::RecordCopy {
  FilterRecord record{};
  // This also runs when CopyFilterRecord() failed and the holder is dropped, so the record starts
  // zeroed rather than uninitialised.
  ~RecordCopy() { FreeFilterRecordCopy(&record, false); }
};

// Progress of the preview worker: kept in an atomic and shown by the dialog on its own thread.
class CFiltersPreviewSink : public CFilterProgressSink {
 public:
  // The counter is borrowed and must outlive the sink; the dialog passes its own progress_ member.
  explicit CFiltersPreviewSink(std::atomic<int>* position) : position_(position) {}
  // The range is ignored because UpdatePreview() sets the gauge to the picture's height before the
  // worker starts.
  void SetRange(int, int) override {}
  // Called on the worker thread, where widgets must not be touched. The number is stored here, and
  // timerEvent() carries it to the gauge.
  void SetPos(int position) override { position_->store(position); }
  void SetText(const char*) override {}

 private:
  std::atomic<int>* position_;
};

CFiltersDlg::CFiltersDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

// Joins the worker before the members it uses are destroyed. Destroying a std::thread that is
// still joinable would also end the program.
CFiltersDlg::~CFiltersDlg() { StopPreview(); }

// Fills grey_ with the target's alpha as a grey picture. False means there is no usable grey
// picture; a target that has an alpha plane is never replaced by white when its conversion fails.
bool CFiltersDlg::MakeGreyPicture() {
  if (AlphaToGrayPicture(&grey_, target_)) return true;
  // A picture without an alpha plane is opaque: its grey picture is white.
  if (target_->HasAlpha() || !grey_.Create(target_->GetWidth(), target_->GetHeight())) return false;
  // Three bytes a pixel are set row by row through GetRow(), so nothing is assumed about how rows
  // follow each other. A width of 100 sets 300 bytes in each row.
  for (int y = 0; y < grey_.GetHeight(); ++y) std::memset(grey_.GetRow(y), 255, 3 * static_cast<size_t>(grey_.GetWidth()));
  return true;
}

// Null until ResetSettings() has made a copy. The pointer is good only until the next reset, which
// replaces the holder.
const FilterRecord* CFiltersDlg::WorkingCopy() const { return working_ ? &working_->record : nullptr; }

// Returns 1 when Apply went through and 2 for cancel, unusable arguments or a plug-in that did not
// load. The target, selection and document are borrowed and must stay alive until it returns.
int CFiltersDlg::Run(CPicture* target, CModuleCommand* command, bool red, bool green, bool blue,
                     CSelection* selection, CServiceDocument* document) {
  if (target == nullptr || !target->HasPixels() || command == nullptr || command->Owner() == nullptr) return 2;
  target_ = target;
  // A failure is not fatal here: the dialog still opens, and Apply tries again if the alpha is
  // wanted and grey_ has no pixels.
  MakeGreyPicture();
  red_ = red;
  green_ = green;
  blue_ = blue;
  selection_ = selection;
  document_ = document;
  colorPreview_.Copy(target);
  alphaPreview_.Copy(&grey_);
  command_ = command;
  // The command's parameter serves as the index of the filter in the plug-in's list. LoadPlugin()
  // checks that this index has a record, so it is set first.
  current_ = static_cast<int>(command->Param());
  // Has to come before DoModal(), because OnInitDialog() ends in ResetSettings(), which copies its
  // defaults from list_.
  if (!LoadPlugin(command->Owner()->path)) return 2;
  const int result = DoModal();
  platform::WaitCursorScope wait;
  // The worker calls into a plug-in taken from list_, so it must have ended before the list is
  // released on the next line.
  StopPreview();
  list_.reset();
  return result;
}

// Replaces the plug-in list and returns 1 when it holds a record for current_, which the caller
// sets beforehand. On 0 the user has been told and list_ is null.
int CFiltersDlg::LoadPlugin(const std::string& path) {
  // The worker may still be inside a plug-in of the old list.
  StopPreview();
  list_ = std::make_unique<CFilterList>();
  if (!list_->Load(path, false) || list_->GetRecord(current_) == nullptr) {
    // Without a record there is nothing to set up: say why and end.
    const std::string text = PluginErrorText().empty() ? "The plug-in has no such filter." : PluginErrorText();
    platform::Ui().MessageBox(kPluginErrorCaption, text, false, true, false);
    list_.reset();
    return 0;
  }
  return 1;
}

// Null when there is no working copy or no mask is chosen. The picture comes from the mask combo
// and is not owned by the dialog.
CPicture* CFiltersDlg::MaskPicture() const {
  return working_ && working_->record.mask != nullptr ? working_->record.mask->mask : nullptr;
}

// A control that is missing or is not a check box counts as unchecked.
bool CFiltersDlg::Checked(int id) const {
  auto* box = dynamic_cast<CVyxCheckBox*>(GetDlgItem(id));
  return box != nullptr && box->GetCheck() != 0;
}

void CFiltersDlg::SetChecked(int id, bool on) {
  if (auto* box = dynamic_cast<CVyxCheckBox*>(GetDlgItem(id))) box->SetCheck(on ? 1 : 0);
}

void CFiltersDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  // Filling the controls fires their change signals. The handlers ignore them while this flag is
  // set; showEvent() clears it once the dialog appears.
  initialising_ = true;
  // The panes keep pointers to these members. Later previews are copied into the same objects, so
  // the pointers need not be set again.
  if (auto* view = dynamic_cast<CPicturePreview*>(GetDlgItem(kFiltersColorPreview))) view->picture = &colorPreview_;
  if (auto* view = dynamic_cast<CPicturePreview*>(GetDlgItem(kFiltersAlphaPreview))) view->picture = &alphaPreview_;
  auto* plugins = dynamic_cast<QComboBox*>(GetDlgItem(kFiltersPlugin));
  auto* names = dynamic_cast<QComboBox*>(GetDlgItem(kFiltersName));
  const auto& modules = ModuleList();
  for (size_t i = 0; i < modules.size(); ++i) {
    if (!modules[i]->isFilterPlugin) continue;
    // The module's index travels as item data, because combo positions skip modules that are not
    // filter plug-ins. If modules 0 and 2 are filters and 1 is not, combo position 1 carries 2.
    plugins->addItem(modules[i]->icon, QString::fromStdString(modules[i]->Name()), static_cast<int>(i));
    if (modules[i].get() == command_->Owner()) plugins->setCurrentIndex(plugins->count() - 1);
  }
  // The order of the commands must match the order of the filters in list_, since the name handler
  // uses the combo position directly as the record index.
  for (const auto& entry : command_->Owner()->commands) names->addItem(command_->Owner()->icon, QString::fromStdString(entry->Text()));
  names->setCurrentIndex(current_);
  if (auto* masks = dynamic_cast<CDocumentCombo*>(GetDlgItem(kFiltersMaskCombo))) masks->FillDocuments();
  SetChecked(kFiltersRed, red_);
  SetChecked(kFiltersGreen, green_);
  SetChecked(kFiltersBlue, blue_);
  for (int row = 0; row < kRows; ++row) {
    auto* spin = dynamic_cast<CVyxSpinButton*>(GetDlgItem(kFiltersParamSpins[row]));
    auto* edit = dynamic_cast<CVyxEdit*>(GetDlgItem(kFiltersParamEdit0 + row));
    // The filters read their numbers as decimals.
    edit->SetDecimal(true);
    spin->SetBuddy(edit);
    // The row is captured, not the slot: after scrolling, the same edit stands for another slot,
    // so first_ is read when the text changes.
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, row, edit](const QString& text) {
      if (initialising_ || !working_) return;
      // A numeric row hands the filter the number it holds, even when Apply comes before typing ends.
      if (WriteParameter(first_ + row, edit->HeldText(text))) Changed();
    });
  }
  auto* transparency = dynamic_cast<CVyxEdit*>(GetDlgItem(kFiltersTransparency));
  auto* transparencySpin = dynamic_cast<CVyxSpinButton*>(GetDlgItem(kFiltersTransparencySpin));
  transparency->SetDecimal(true);
  transparencySpin->SetBuddy(transparency);
  transparencySpin->SetRange(0, 100);
  QObject::connect(transparency, &QLineEdit::textChanged, this, [this] {
    if (!initialising_) WriteMask();
  });
  // A new plug-in starts at its first filter. current_ becomes 0 before loading because
  // LoadPlugin() tests that record; if loading fails there is no list left to work with, and the
  // dialog ends with 2.
  QObject::connect(plugins, &QComboBox::currentIndexChanged, this, [this, plugins](int index) {
    if (initialising_ || index < 0) return;
    const auto& list = ModuleList();
    const size_t record = static_cast<size_t>(plugins->itemData(index).toInt());
    if (record >= list.size()) return;
    ModuleRecord* module = list[record].get();
    current_ = 0;
    if (!LoadPlugin(module->path)) return EndWith(2);
    if (!module->commands.empty()) command_ = module->commands.front().get();
    // clear() and addItem() change the combo's index. Without the flag, the name handler would
    // reset the settings for each such step.
    initialising_ = true;
    auto* names = dynamic_cast<QComboBox*>(GetDlgItem(kFiltersName));
    names->clear();
    for (const auto& entry : module->commands) names->addItem(module->icon, QString::fromStdString(entry->Text()));
    names->setCurrentIndex(0);
    initialising_ = false;
    ResetSettings();
  });
  QObject::connect(names, &QComboBox::currentIndexChanged, this, [this](int index) {
    // An index without a record is refused before anything is stopped or changed, so current_
    // keeps naming a filter that exists.
    if (initialising_ || index < 0 || list_ == nullptr || list_->GetRecord(index) == nullptr) return;
    StopPreview();
    current_ = index;
    ResetSettings();
  });
  QObject::connect(dynamic_cast<QComboBox*>(GetDlgItem(kFiltersMaskCombo)), &QComboBox::currentIndexChanged, this,
                   [this] {
                     if (!initialising_) WriteMask();
                   });
  QObject::connect(dynamic_cast<QScrollBar*>(GetDlgItem(kFiltersScroll)), &QScrollBar::valueChanged, this,
                   [this](int value) {
                     // The bar's range runs to the highest used slot, which can exceed the last
                     // start that fills five rows. Clamping to kFilterSlots - kRows keeps the last
                     // row inside the slot array.
                     first_ = std::clamp(value, 0, kFilterSlots - kRows);
                     ShowRows();
                   });
  ResetSettings();
}

// Drops the user's edits and starts again from the plug-in's own record, which stays untouched in
// list_. It also serves the first fill and each change of plug-in or filter.
void CFiltersDlg::ResetSettings() {
  if (list_ == nullptr) return;
  // The old state is put back at the end instead of plain false: during OnInitDialog() the flag
  // must stay set after this call.
  const bool wasInitialising = initialising_;
  initialising_ = true;
  first_ = 0;
  working_ = std::make_unique<RecordCopy>();
  if (!CopyFilterRecord(&working_->record, list_->GetRecord(current_), false)) {
    // With working_ null the edit handlers, WriteMask() and UpdatePreview() do nothing, so a
    // failed copy leaves the dialog open but idle.
    working_.reset();
    initialising_ = wasInitialising;
    return;
  }
  FilterRecord& record = working_->record;
  // Adjusts the fresh copy to the target's size. Because each reset begins with a new copy, the
  // scaling is never applied twice to the same values.
  ScaleSizeParameters(&record, target_->GetWidth(), target_->GetHeight());
  ShowRows();
  ShowOptions();
  // The mask boxes form two opposite pairs: mode 1 checks X Alpha and another mode checks Clip
  // map, while stretch decides between Stretch and Repeat.
  SetChecked(kFiltersXAlpha, record.mask->mode == 1);
  SetChecked(kFiltersClipMap, record.mask->mode != 1);
  SetChecked(kFiltersNegative, record.mask->negative != 0);
  SetChecked(kFiltersStretch, record.mask->stretch != 0);
  SetChecked(kFiltersRepeat, record.mask->stretch == 0);
  // The cast drops a fraction, so a default of 12.5 is shown as 12. WriteMask() below then reads
  // the shown number back into the record.
  dynamic_cast<CVyxEdit*>(GetDlgItem(kFiltersTransparency))->SetInt(static_cast<int>(record.transparency));
  int highest = 0;
  // Finds the highest slot with a name; gaps are allowed, so it is not a count. Names in slots 0,
  // 1 and 7 give 7.
  for (int slot = 1; slot < HostSlotCount(record.parameterCount); ++slot)
    if (record.parameters[slot].name[0] != '\0') highest = slot;
  auto* scroll = dynamic_cast<QScrollBar*>(GetDlgItem(kFiltersScroll));
  if (highest < 6) {
    ShowControl(scroll, false);
  } else {
    scroll->setRange(0, highest);
    scroll->setPageStep(5);
    scroll->setValue(0);
    ShowControl(scroll, true);
  }
  initialising_ = wasInitialising;
  // Must follow the setting of the boxes, which it reads back. It also takes the mask picture from
  // the combo again, so the chosen mask survives a reset.
  WriteMask();
  SetTitle(QString("Orvex Ky - %1 (%2)").arg(record.name, record.family));
  Changed();
}

// Shows the slots first_ to first_ + 4 in the five rows. It may be called at any time, and without
// a working copy it does nothing.
void CFiltersDlg::ShowRows() {
  if (!working_) return;
  const bool wasInitialising = initialising_;
  // Text set below would otherwise reach the textChanged handler and count as an edit by the user.
  initialising_ = true;
  const FilterRecord& record = working_->record;
  for (int row = 0; row < kRows; ++row) {
    const int slot = first_ + row;
    const FilterParameter* parameter = slot < HostSlotCount(record.parameterCount) ? &record.parameters[slot] : nullptr;
    // A slot beyond the record's count or with an empty name is unused, and its whole row is
    // hidden.
    const bool used = parameter != nullptr && parameter->name[0] != '\0';
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(kFiltersParamButton0 + row));
    auto* edit = dynamic_cast<CVyxEdit*>(GetDlgItem(kFiltersParamEdit0 + row));
    auto* spin = dynamic_cast<CVyxSpinButton*>(GetDlgItem(kFiltersParamSpins[row]));
    QWidget* small = GetDlgItem(kFiltersParamSmall0 + row);
    int lower = 0;
    int upper = 0;
    const bool hasSpin = used && SpinRange(parameter->kind, &lower, &upper);
    ShowControl(button, used);
    ShowControl(edit, used);
    ShowControl(spin, hasSpin);
    ShowControl(small, used && HasButton(parameter->kind));
    if (!used) continue;
    // strnlen() bounds the read, since a name that fills its buffer need not have a closing zero.
    button->setText(QString::fromUtf8(parameter->name, static_cast<int>(strnlen(parameter->name, kFilterTextSize))));
    const QString value = QString::fromUtf8(parameter->value, static_cast<int>(strnlen(parameter->value, kFilterTextSize)));
    if (hasSpin)
      spin->SetRange(lower, upper);
    else
      edit->ClearRange();
    // Set only when the edit shows another value, so that typing is not disturbed; the spin's position
    // follows its edit. A numeric row holds the filter's number as it shows it.
    const QString held = edit->HeldText(value);
    if (edit->HeldText(edit->text()) != held) edit->SetText(held);
    // The handler is muted here, so a value the edit holds in another form is written to the
    // record directly. The filter then gets what the row shows.
    if (held != value) WriteParameter(slot, held);
  }
  initialising_ = wasInitialising;
}

// Stores the text as UTF-8. The caller makes sure that working_ exists and that the slot is within
// the record.
bool CFiltersDlg::WriteParameter(int slot, const QString& text) {
  const std::string value = text.toStdString();
  // The size is counted in bytes and one must remain for the closing zero. A longer text is
  // refused whole, not cut, and the record keeps its old value.
  if (value.size() >= kFilterTextSize) return false;
  std::memcpy(working_->record.parameters[slot].value, value.c_str(), value.size() + 1);
  return true;
}

void CFiltersDlg::ShowOptions() {
  const FilterRecord& record = working_->record;
  for (int i = 0; i < kOptions; ++i) {
    auto* box = dynamic_cast<CVyxCheckBox*>(GetDlgItem(kFiltersOption0 + i));
    // As with parameters, an empty name marks an unused option, and HostSlotCount() keeps the
    // index within the slots.
    const bool used = i < HostSlotCount(record.optionCount) && record.options[i].name[0] != '\0';
    ShowControl(box, used);
    if (!used) continue;
    box->setText(QString::fromUtf8(record.options[i].name));
    // Just a positive value checks the box; zero and negative values leave it clear.
    box->SetCheck(record.options[i].value > 0 ? 1 : 0);
  }
}

// Rebuilds the record's mask settings and transparency from the controls, so it has to be called
// after the boxes have their final state.
void CFiltersDlg::WriteMask() {
  if (!working_) return;
  FilterMaskInfo& mask = *working_->record.mask;
  // Only X Alpha is read, and Clip map is taken to be its opposite. OnCommand() keeps the two
  // boxes that way before it calls this.
  mask.mode = Checked(kFiltersXAlpha) ? 1 : 2;
  mask.negative = Checked(kFiltersNegative) ? 1 : 0;
  mask.stretch = Checked(kFiltersStretch) ? 1 : 0;
  working_->record.transparency = static_cast<float>(dynamic_cast<CVyxEdit*>(GetDlgItem(kFiltersTransparency))->GetFloat());
  auto* masks = dynamic_cast<CDocumentCombo*>(GetDlgItem(kFiltersMaskCombo));
  mask.mask = masks != nullptr ? masks->GetSelectedPicture() : nullptr;
  // Without a mask picture the switches and the pane's buttons have nothing to act on and are
  // disabled.
  for (int id : {kFiltersClipMap, kFiltersXAlpha, kFiltersNegative, kFiltersStretch, kFiltersRepeat, kFiltersMaskSave,
                 kFiltersMaskCopy, kFiltersMaskFullScreen})
    GetDlgItem(id)->setEnabled(mask.mask != nullptr);
  // The X alpha pane shows the chosen mask picture.
  if (auto* view = dynamic_cast<CPicturePreview*>(GetDlgItem(kFiltersMaskView))) {
    view->picture = mask.mask;
    view->update();
  }
  Changed();
}

void CFiltersDlg::Changed() {
  // Each change starts the 100 ms wait afresh, so quick typing leads to one preview after a pause
  // instead of one for each key.
  timer_.stop();
  // Asks a running worker to give up without waiting for it, so typing stays fluent. The join
  // follows in StopPreview().
  FilterStopFlag() = true;
  if (!initialising_ && Checked(kFiltersEnablePreview)) timer_.start(100, this);
}

void CFiltersDlg::showEvent(QShowEvent* event) {
  CVyxWindow::showEvent(event);
  // The handlers come alive only now, and the first preview is scheduled from here because
  // UpdatePreview() refuses to run while the dialog is hidden.
  initialising_ = false;
  Changed();
}

void CFiltersDlg::OnCommand(int id) {
  // Until the dialog is shown, commands are ignored except the two that close it.
  if (initialising_ && id != kFiltersCancel && id != kFiltersX) return;
  if (id >= kFiltersOption0 && id < kFiltersOption0 + kOptions && working_) {
    int checks[kOptions];
    for (int i = 0; i < kOptions; ++i) checks[i] = Checked(kFiltersOption0 + i) ? 1 : 0;
    // Checking one option can change others of its group, so all ten states are handed over
    // together and then written back to both boxes and record.
    UpdateRadioGroup(id - kFiltersOption0, &working_->record, checks, kOptions);
    for (int i = 0; i < kOptions; ++i) {
      SetChecked(kFiltersOption0 + i, checks[i] != 0);
      // There are always ten boxes, but the record may have fewer options; states beyond its count
      // are not stored.
      if (i < HostSlotCount(working_->record.optionCount)) working_->record.options[i].value = static_cast<int16_t>(checks[i]);
    }
    return Changed();
  }
  // The named button and the small "..." button of a row lead to the same edit. For other ids the
  // row is -1 and the switch below decides.
  const int row = id >= kFiltersParamSmall0 && id < kFiltersParamSmall0 + kRows ? id - kFiltersParamSmall0
                  : id >= kFiltersParamButton0 && id < kFiltersParamButton0 + kRows ? id - kFiltersParamButton0
                                                                                     : -1;
  if (row >= 0 && working_) {
    StopPreview();
    CDialogParameterUi ui;
    // The editor changes the working copy directly, so ShowRows() is needed afterwards to bring
    // the new value into the edit.
    EditFilterParameter(first_ + row, &working_->record, ui);
    ShowRows();
    return Changed();
  }
  switch (id) {
    // The pair acts like two radio buttons: the other box takes the opposite state before
    // WriteMask() reads it. Unchecking Clip map checks X Alpha, which gives mode 1.
    case kFiltersClipMap: SetChecked(kFiltersXAlpha, !Checked(kFiltersClipMap)); return WriteMask();
    case kFiltersXAlpha: SetChecked(kFiltersClipMap, !Checked(kFiltersXAlpha)); return WriteMask();
    case kFiltersStretch: SetChecked(kFiltersRepeat, !Checked(kFiltersStretch)); return WriteMask();
    case kFiltersRepeat: SetChecked(kFiltersStretch, !Checked(kFiltersRepeat)); return WriteMask();
    case kFiltersNegative: return WriteMask();
    case kFiltersRed: case kFiltersGreen: case kFiltersBlue: case kFiltersAlpha: case kFiltersEnablePreview:
      // With the preview switched off, Changed() starts no timer, so the colour pane is put back
      // to the unfiltered picture here.
      if (!Checked(kFiltersEnablePreview)) colorPreview_.Copy(target_), update();
      return Changed();
    case kFiltersReset: StopPreview(); return ResetSettings();
    case kFiltersPreviewButtons[0][0]: SavePictureAsBmp(&colorPreview_); return;
    case kFiltersPreviewButtons[0][1]: CopyPictureToClipboard(&colorPreview_); return;
    case kFiltersPreviewButtons[0][2]: ovxDlgFullScreen(&colorPreview_); return;
    case kFiltersPreviewButtons[0][3]: OpenPictureAsDocument(&colorPreview_); return;
    case kFiltersPreviewButtons[1][0]: SavePictureAsBmp(&alphaPreview_); return;
    case kFiltersPreviewButtons[1][1]: CopyPictureToClipboard(&alphaPreview_); return;
    case kFiltersPreviewButtons[1][2]: ovxDlgFullScreen(&alphaPreview_); return;
    case kFiltersPreviewButtons[1][3]: OpenPictureAsDocument(&alphaPreview_); return;
    case kFiltersMaskSave: SavePictureAsBmp(MaskPicture()); return;
    case kFiltersMaskCopy: CopyPictureToClipboard(MaskPicture()); return;
    case kFiltersMaskFullScreen:
      if (CPicture* mask = MaskPicture()) ovxDlgFullScreen(mask);
      return;
    case kFiltersHelp: ShowHelp("book5.hlp", 11, "book5/filters.htm"); return;
    case kFiltersAbout: RunCommand(kCmdAbout); return;
    case kFiltersFilterHelp:
      if (working_) ShowHelp(nullptr, working_->record.helpTopic, working_->record.helpPage);
      return;
    case kFiltersApply: {
      platform::WaitCursorScope wait;
      StopPreview();
      CFilterPlugin* plugin = list_ != nullptr ? list_->GetPlugin(current_) : nullptr;
      // The alpha is filtered first, in the dialog's own grey picture, and the picture's alpha plane is had
      // before its pixels change: a filter the memory refuses leaves the picture and its steps as they were,
      // and says so.
      PictureRefusalWatch refusals;
      // A grey picture the memory refused when the dialog opened is made again.
      if (Checked(kFiltersAlpha) && !grey_.HasPixels() && !MakeGreyPicture()) return EndRefused(refusals);
      // The grey run takes all three channels and alpha mode, so the bytes of a pixel stay equal.
      // If nothing was merged, alpha is false and the target's alpha plane is left alone below.
      const bool alpha =
          Checked(kFiltersAlpha) && ApplyFilterPlugin(&grey_, &working_->record, plugin, true, true, true, true, selection_);
      // So far only grey_ has changed, so the dialog can end without taking back an undo step.
      if (refusals.Refused()) return EndRefused(refusals);
      const bool composition = document_ != nullptr && document_->InCompositionMode();
      if (composition) {
        // The sprite is filtered only once its state before is recorded.
        if (!document_->PushSpriteUndo(document_->ServiceCurrentSprite()) && refusals.Refused()) return EndWith(2);
      } else if (document_ != nullptr) {
        document_->CommitDisplay();
        // The pixels change only after the undo state is saved; if that fails, the dialog ends
        // with the picture untouched.
        if (!document_->SaveUndo()) return EndWith(2);
      }
      // Remembers that the plane did not exist before, so that a later refusal can free it again.
      // A plane the target already had is not freed.
      const bool alphaMade = alpha && !target_->HasAlpha();
      // The plane is made only when the filtered alpha needs one; otherwise this is true without a
      // call. Making it before the colour run means a refusal here comes while the pixels are
      // still unchanged.
      const bool planeHad = !alphaMade || target_->CreateAlpha();
      if (planeHad)
        ApplyFilterPlugin(target_, &working_->record, plugin, Checked(kFiltersRed), Checked(kFiltersGreen),
                          Checked(kFiltersBlue), false, selection_);
      if (!planeHad || refusals.Refused()) {
        if (alphaMade) target_->FreeAlpha();
        // The step begun for the sprite changed nothing and is forgotten; the picture's snapshot goes.
        if (composition) document_->RefreshComposition();
        else if (document_ != nullptr) document_->AbandonUndo();
        return EndRefused(refusals);
      }
      // The alpha goes in last, when nothing that could still be refused remains. Its plane exists
      // by now, either from before or from CreateAlpha().
      if (alpha) SetAlphaFromGray(target_, &grey_);
      // A composition is left out here because RunFilterPluginCommand() refreshes it when the
      // dialog returns 1.
      if (document_ != nullptr && !composition) {
        document_->UpdateDisplay();
        document_->RedrawFloatingSprite();
      }
      return EndWith(1);
    }
    case kFiltersCancel:
    case kFiltersX:
      return EndWith(2);
    default:
      return;
  }
}

// Tells the user about the refused memory and ends with 2, the same result as Cancel, so the
// caller does not treat the picture as changed.
void CFiltersDlg::EndRefused(PictureRefusalWatch& refusals) {
  ShowOutOfMemory(refusals.Refused());
  refusals.MarkTold();
  EndWith(2);
}

// The common way out for Apply, Cancel and errors once the dialog is open. The check box is read
// before EndDialog(), and its state is saved even on Cancel.
void CFiltersDlg::EndWith(int result) {
  StopPreview();
  WriteSettingInt("FiltersOptions", "EnablePreview", Checked(kFiltersEnablePreview) ? 1 : 0);
  EndDialog(result);
}

void CFiltersDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() == progressTimer_.timerId()) {
    // A finished thread stays joinable until it is joined, so this timer runs on until
    // PreviewFinished() or StopPreview() has done that.
    if (!worker_.joinable()) progressTimer_.stop();
    if (auto* gauge = dynamic_cast<CVyxProgress*>(GetDlgItem(kFiltersGauge))) gauge->SetPos(progress_.load());
    return;
  }
  if (event->timerId() != timer_.timerId()) return CVyxWindow::timerEvent(event);
  // The timer would repeat; stopping it here makes one preview out of each wait.
  timer_.stop();
  UpdatePreview();
}

void CFiltersDlg::UpdatePreview() {
  // updating_ keeps a second call from entering while this one is replacing the record and the
  // worker.
  if (!isVisible() || initialising_ || updating_ || !working_) return;
  const bool boxes[4] = {Checked(kFiltersRed), Checked(kFiltersGreen), Checked(kFiltersBlue), Checked(kFiltersAlpha)};
  // If neither the record nor the four channel boxes differ from the last preview, there is
  // nothing new to compute.
  if (previewed_ && CompareFilterRecords(&previewed_->record, &working_->record) &&
      std::equal(boxes, boxes + 4, previewedBoxes_))
    return;
  updating_ = true;
  // The worker reads the last-previewed copy: it ends before that copy is replaced.
  StopPreview();
  auto copy = std::make_unique<RecordCopy>();
  // If the copy fails, previewed_ keeps the earlier record and the preview runs with that one.
  if (CopyFilterRecord(&copy->record, &working_->record, false)) {
    previewed_ = std::move(copy);
    std::copy(boxes, boxes + 4, previewedBoxes_);
  }
  if (Checked(kFiltersEnablePreview) && previewed_) {
    // The worker fills pictures of its own; the panes take them on this thread when it has finished.
    workColor_.Copy(target_);
    workAlpha_.Copy(&grey_);
    // Cleared only after StopPreview() has joined the old worker. Cleared earlier, it would let
    // that worker carry on.
    FilterStopFlag() = false;
    sink_ = std::make_unique<CFiltersPreviewSink>(&progress_);
    CFilterPlugin* plugin = list_->GetPlugin(current_);
    FilterRecord* record = &previewed_->record;
    // The box states are copied into values because the worker must not read widgets. A null
    // selection_ means every pixel.
    const FilterMergeSettings colour{boxes[0], boxes[1], boxes[2], false, selection_};
    const bool alpha = boxes[3];
    dynamic_cast<CVyxText*>(GetDlgItem(kFiltersStatus))->setText("Applying...");
    if (auto* gauge = dynamic_cast<CVyxProgress*>(GetDlgItem(kFiltersGauge))) gauge->SetRange(0, target_->GetHeight());
    // Numbers this run, so that its closing message can be told from that of an earlier one.
    const int generation = ++generation_;
    progress_ = 0;
    EnablePreviewButtons(false);
    progressTimer_.start(50, this);
    worker_ = std::thread([this, plugin, record, colour, alpha, generation] {
      // With all three colour boxes off, the colour run is skipped and workColor_ stays a plain
      // copy of the target.
      if (colour.red || colour.green || colour.blue) RunFilterOnPicture(&workColor_, record, plugin, colour, sink_.get());
      // The flag is tested between the two runs, so a stop during the colours does not start the
      // alpha.
      if (alpha && !FilterStopFlag().load())
        RunFilterOnPicture(&workAlpha_, record, plugin, {true, true, true, true, selection_}, sink_.get());
      // The queued call runs in the dialog's thread, where the panes may be touched. It is posted
      // even after a stop; the generation decides whether it still counts.
      QMetaObject::invokeMethod(this, [this, generation] { PreviewFinished(generation); }, Qt::QueuedConnection);
    });
  } else if (!Checked(kFiltersEnablePreview)) {
    colorPreview_.Copy(target_);
    update();
  }
  ShowRows();
  updating_ = false;
}

void CFiltersDlg::PreviewFinished(int generation) {
  // The news of a worker that was stopped (and perhaps replaced) is old.
  if (generation != generation_) return;
  // The worker has nothing left to do after posting, so this wait is short. It is needed because
  // giving worker_ a new thread while the old one is joinable would end the program.
  if (worker_.joinable()) worker_.join();
  progressTimer_.stop();
  // From the join until the next start no worker touches the work pictures, so they can be copied
  // without a lock.
  colorPreview_.Copy(&workColor_);
  alphaPreview_.Copy(&workAlpha_);
  if (auto* gauge = dynamic_cast<CVyxProgress*>(GetDlgItem(kFiltersGauge))) gauge->SetPos(progress_.load());
  dynamic_cast<CVyxText*>(GetDlgItem(kFiltersStatus))->setText("Ready");
  ++shown_;
  for (int id : {kFiltersColorPreview, kFiltersAlphaPreview}) GetDlgItem(id)->update();
  EnablePreviewButtons(true);
}

void CFiltersDlg::EnablePreviewButtons(bool enable) {
  for (const auto& pane : kFiltersPreviewButtons)
    for (int id : pane)
      if (QWidget* button = GetDlgItem(id)) button->setEnabled(enable);
}

// Ends the worker and waits for it. Afterwards the list, the previewed record, the sink and the
// work pictures may be replaced. It must be called on the dialog's thread, never by the worker,
// which would wait for itself.
void CFiltersDlg::StopPreview() {
  // Set before the join, or the wait would last for the whole filter. It stays set until
  // UpdatePreview() starts the next run.
  FilterStopFlag() = true;
  if (!worker_.joinable()) return;
  worker_.join();
  // A message the ended worker has already queued now carries an old number: posted as 7, it meets
  // 8 and PreviewFinished() drops it.
  ++generation_;
  progressTimer_.stop();
  // UpdatePreview() disabled these buttons, and the dropped message will not enable them again.
  EnablePreviewButtons(true);
}

// Runs the dialog for a menu command and returns 1 when the filter was applied, else 2. In
// composition mode the target is the current sprite, otherwise the document's picture; with
// neither, no dialog opens.
int RunFilterPluginCommand(CModuleCommand& command, CServiceDocument* document, QWidget* parent) {
  if (document == nullptr) return 2;
  const bool composition = document->InCompositionMode();
  CPicture* target = composition ? static_cast<CPicture*>(document->ServiceCurrentSprite()) : document->ServicePicture();
  if (target == nullptr) return 2;
  // The run starts from the document's channel switches; a sprite of a composition takes all three.
  const CServiceDocument::ChannelSwitches channels =
      composition ? CServiceDocument::ChannelSwitches{} : document->ServiceChannelSwitches();
  CFiltersDlg dialog(parent);
  // A composition passes no selection, so the whole sprite is filtered.
  const int result = dialog.Run(target, &command, channels.red, channels.green, channels.blue,
                                composition ? nullptr : document->ServiceSelection(), document);
  // The Apply branch redraws a plain picture itself and leaves the composition to this call; after
  // a cancel nothing changed and no refresh is needed.
  if (result == 1 && composition) document->RefreshComposition();
  return result;
}
