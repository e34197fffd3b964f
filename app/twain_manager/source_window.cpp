/*
 * Offers a modal scanner list, and a window that runs scans without blocking the UI. A Scan click
 * copies the chosen settings to the scanner and starts a worker thread, which posts progress and
 * the final result back as queued calls, so the widgets change on the UI thread only. ScanEnded
 * then joins the worker and hands the result to the owner. Starting a scan, closing the window and
 * destroying it all go through StopScan first, so two workers never share the scanner.
 */
#include "app/twain_manager/source_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

int ChooseScanner(QWidget* parent, const std::vector<CSaneSession::Device>& devices, int current) {
  QDialog dialog(parent);
  dialog.setWindowTitle("Select Source");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("Sources:", &dialog));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(kSourceListName);
  for (const auto& device : devices)
    list->addItem(QString::fromStdString(device.description.empty() ? device.name : device.description + " (" + device.name + ")"));
  // Rows match indexes into devices; a current outside the list, such as -1, falls back to row 0.
  list->setCurrentRow(current >= 0 && current < static_cast<int>(devices.size()) ? current : 0);
  if (devices.empty()) {
    list->addItem("No scanner was found.");
    list->item(0)->setFlags(Qt::NoItemFlags);
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText("Select");
  buttons->button(QDialogButtonBox::Ok)->setEnabled(!devices.empty());
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  // The placeholder row is no device, so an empty list gives -1 however the dialog ended.
  if (dialog.exec() != QDialog::Accepted || devices.empty()) return -1;
  return list->currentRow();
}

CScanSourceWindow::CScanSourceWindow(QWidget* parent, CSaneScanner* scanner, std::function<void(ScanResult)> scanned,
                                     std::function<void()> closing)
    : QDialog(parent), scanner_(scanner), scanned_(std::move(scanned)), closing_(std::move(closing)) {
  setWindowTitle(QString::fromStdString("Scan - " + scanner->Name()));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  mode_ = new QComboBox(this);
  mode_->setObjectName(kSourceModeName);
  for (const auto& mode : scanner->Modes()) mode_->addItem(QString::fromStdString(mode));
  mode_->setCurrentText(QString::fromStdString(scanner->Mode()));
  mode_->setEnabled(mode_->count() > 0);
  form->addRow("Mode:", mode_);
  resolution_ = new QSpinBox(this);
  resolution_->setObjectName(kSourceResolutionName);
  resolution_->setSuffix(" dpi");
  resolution_->setRange(scanner->MinResolution(), scanner->MaxResolution());
  resolution_->setValue(scanner->Resolution());
  resolution_->setEnabled(scanner->MaxResolution() > 0);
  form->addRow("Resolution:", resolution_);
  layout->addLayout(form);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(kSourceProgressName);
  // Thousandths of the scan: a reported fraction of 0.256 shows as 256.
  progress_->setRange(0, 1000);
  progress_->setValue(0);
  layout->addWidget(progress_);
  status_ = new QLabel(this);
  status_->setObjectName(kSourceStatusName);
  status_->setWordWrap(true);
  layout->addWidget(status_);
  auto* buttons = new QHBoxLayout;
  scan_ = new QPushButton("Scan", this);
  scan_->setObjectName(kSourceScanName);
  close_ = new QPushButton("Close", this);
  close_->setObjectName(kSourceCloseName);
  buttons->addStretch();
  buttons->addWidget(scan_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  // Cancelling only asks the scan to stop; the button reads Scan again once ScanEnded has run.
  connect(scan_, &QPushButton::clicked, this, [this] {
    if (scanning_)
      scanner_->Cancel();
    else
      StartScan();
  });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
}

// Destroying a joinable std::thread would end the program, and the worker still uses this window.
CScanSourceWindow::~CScanSourceWindow() { StopScan(); }

void CScanSourceWindow::StopScan() {
  if (worker_.joinable()) {
    // Asked before the join, which blocks the UI thread until Scan returns. The worker queues its
    // calls rather than waiting for them, so the join cannot deadlock.
    scanner_->Cancel();
    worker_.join();
  }
}

void CScanSourceWindow::SetScanning(bool scanning) {
  scanning_ = scanning;
  scan_->setText(scanning ? "Cancel" : "Scan");
  mode_->setEnabled(!scanning && mode_->count() > 0);
  resolution_->setEnabled(!scanning && scanner_->MaxResolution() > 0);
}

void CScanSourceWindow::StartScan() {
  StopScan();
  if (mode_->count() > 0) scanner_->SetMode(mode_->currentText().toStdString());
  if (scanner_->MaxResolution() > 0) scanner_->SetResolution(resolution_->value());
  status_->setText("Scanning...");
  progress_->setValue(0);
  SetScanning(true);
  // Cleared before the worker starts, so that a Cancel clicked during this scan is not wiped out.
  scanner_->ClearCancel();
  QPointer<CScanSourceWindow> self(this);
  worker_ = std::thread([this, self] {
    ScanResult result = scanner_->Scan([self](double fraction) {
      QMetaObject::invokeMethod(
          self.data(), [self, fraction] {
            if (self) self->progress_->setValue(static_cast<int>(std::lround(fraction * 1000)));
          },
          Qt::QueuedConnection);
    });
    // The window outlives the worker (its destructor joins), so the queued call always finds it.
    QMetaObject::invokeMethod(
        this, [this, result = std::move(result)]() mutable { ScanEnded(std::move(result)); }, Qt::QueuedConnection);
  });
}

void CScanSourceWindow::ScanEnded(ScanResult result) {
  // Queuing this call is the worker's last step, so the join is short; after closeEvent the worker
  // is already joined.
  if (worker_.joinable()) worker_.join();
  SetScanning(false);
  status_->setText(result.dib != nullptr ? "Scanned." : QString::fromStdString(result.error));
  progress_->setValue(result.dib != nullptr ? 1000 : 0);
  // Handed over last, because the move empties the result that the status and progress lines read.
  scanned_(std::move(result));
}

// QDialog answers Escape with reject, which would hide the window without a closeEvent; close()
// stops the scan and calls closing_ as well.
void CScanSourceWindow::reject() { close(); }

void CScanSourceWindow::closeEvent(QCloseEvent* event) {
  // The worker is joined before closing_ runs, but its queued ScanEnded can still arrive
  // afterwards while the window exists.
  StopScan();
  event->accept();
  closing_();
}
