/*
 * Builds the small frameless window of a running installation and feeds it through one file-level
 * pointer instead of a passed object. The constructor lays out the controls from the template and
 * enters the window in that pointer, and the destructor takes it out again. Each report finds its
 * controls by id, so ShowInstallProgress can stay a plain function, and without a window it drops
 * the report.
 */
#include "setup/install_progress_dialog.h"

#include <QLabel>
#include <QProgressBar>

#include "setup/setup_controls.h"
#include "setup/setup_icon.h"
#include "setup/setup_text.h"
#include "vyx/dialog_template.h"

namespace {

constexpr std::size_t kLabelLimit = 35;

constexpr DialogControl kControls[] = {
    {kProgressIcon, ControlKind::kText, "", 6, 6, 20, 20},
    {kProgressAnimation, ControlKind::kCustom, "", 30, 4, 20, 20, kStyleHidden},
    {kOperationText, ControlKind::kText, "Operation", 32, 4, 175, 8},
    {kSourceText, ControlKind::kText, "Source", 32, 12, 175, 8},
    {kToText, ControlKind::kText, "To", 32, 20, 175, 8},
    {kDestinationText, ControlKind::kText, "Destination", 32, 28, 175, 8},
    {kProgressBar, ControlKind::kProgress, "", 6, 40, 201, 9},
};
constexpr DialogTemplate kTemplate = {"", 213, 54, 0, "MS Sans Serif", 8, kControls};

// The dialog made last receives the reports; null while there is none.
CInstallProgressDlg* g_progressDialog = nullptr;

// Needs a dialog in g_progressDialog, which ShowInstallProgress checks first.
void SetLabel(int id, const std::string& text) {
  if (auto* label = qobject_cast<QLabel*>(FindControl(g_progressDialog, id)))
    label->setText(QString::fromStdString(ShortenPath(text, kLabelLimit)));
}

}  // namespace

CInstallProgressDlg::CInstallProgressDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setFixedSize(BuildDialogControls(this, kTemplate, MakeSetupControl));
  if (auto* icon = qobject_cast<QLabel*>(FindControl(this, kProgressIcon))) icon->setPixmap(SetupIconPixmap(32));
  if (auto* bar = qobject_cast<QProgressBar*>(FindControl(this, kProgressBar))) bar->setTextVisible(false);
  setWindowIcon(SetupIcon());
  g_progressDialog = this;
}

CInstallProgressDlg::~CInstallProgressDlg() {
  // A dialog made later may have taken the pointer over; it keeps its reports when this one goes.
  if (g_progressDialog == this) g_progressDialog = nullptr;
}

int ShowInstallProgress(int what, int count, int position, const std::string& operation, const std::string& source,
                        const std::string& to, const std::string& destination) {
  if (g_progressDialog == nullptr) return 1;
  auto* bar = qobject_cast<QProgressBar*>(FindControl(g_progressDialog, kProgressBar));
  if (what == 0 && bar != nullptr) {
    bar->setRange(0, count);
    // setRange keeps an old value that still fits the new range, so the bar is put back to its
    // start here.
    bar->setValue(0);
  } else if (what == 1) {
    if (bar != nullptr) bar->setValue(position);
    SetLabel(kOperationText, operation);
    SetLabel(kSourceText, source);
    SetLabel(kToText, to);
    SetLabel(kDestinationText, destination);
  }
  // repaint draws before it returns; update would wait for an event loop that the installation
  // keeps busy.
  if (g_progressDialog->isVisible()) g_progressDialog->repaint();
  return 1;
}
