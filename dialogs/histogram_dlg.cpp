/*
 * Plots the histograms of a picture that a worker thread counts. SetPicture stops the running
 * count, raises generation_, copies the picture and starts a CHistogramThread with OnCountReport
 * as its callback. That callback runs on the worker's thread and only posts an event; event()
 * unpacks it on the window's thread, and TakeReport writes the numbers into the graph if the
 * generation still matches. The worker holds plain pointers to counted_ and target_, so StopCount
 * has to end it before either is released. Until OnInitDialog has set ready_, SetPicture just
 * remembers the picture.
 */
#include "dialogs/histogram_dlg.h"

#include <QCoreApplication>
#include <QEvent>

#include <vector>

#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "engine/histogram_thread.h"
#include "picture/picture_memory.h"
#include "platform/thread_priority.h"
#include "vyx/check_box.h"
#include "vyx/graph.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"

namespace {

const DialogControl kControls[] = {
    {kHistogramPicture, ControlKind::kPictureView, "Picture", 8, 8, 100, 100, 0, FrameKind::kSunken},
    {kHistogramGraph, ControlKind::kGraph, "Hisogram", 116, 8, 156, 100, 0, FrameKind::kSunken},
    {kHistogramRed, ControlKind::kCheckBox, "Red", 116, 112, 30, 10},
    {kHistogramGreen, ControlKind::kCheckBox, "Green", 148, 112, 34, 10},
    {kHistogramBlue, ControlKind::kCheckBox, "Blue", 184, 112, 30, 10},
    {kHistogramLuminosity, ControlKind::kCheckBox, "Luminosity", 216, 112, 50, 10},
    {kHistogramCurves, ControlKind::kCheckBox, "Curves", 116, 124, 40, 10},
    {kHistogramSave, ControlKind::kSysButton, "Save", 8, 112, 14, 14},
    {kHistogramCopy, ControlKind::kSysButton, "Copy To Clipboard", 24, 112, 14, 14},
    {kHistogramView, ControlKind::kSysButton, "View", 40, 112, 14, 14},
    {kHistogramHelp, ControlKind::kSysButton, "Help", 62, 112, 14, 14},
    {kHistogramAbout, ControlKind::kSysButton, "About", 78, 112, 14, 14},
    {kHistogramRefresh, ControlKind::kButton, "&Refresh", 168, 124, 50, 12},
    {kHistogramClose, ControlKind::kButton, "&Close", 222, 124, 50, 12},
    {kHistogramX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Histogram", 280, 140, 0, "Ms Sans Serif", 8, kControls};

// Series colours as the graph shows them: red, green, blue, black.
const QColor kSeriesColours[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(0, 0, 0)};
constexpr PicturePaneButtons kPane{kHistogramSave, kHistogramCopy, kHistogramView, 0};
// The index is the graph's series number, so the order has to match kSeriesColours and the report
// types of the worker, which TakeReport uses as series numbers directly.
constexpr int kSeriesBoxes[4] = {kHistogramRed, kHistogramGreen, kHistogramBlue, kHistogramLuminosity};

// One report of the worker, copied on its thread and delivered on the window's.
class CHistogramReport : public QEvent {
 public:
  // The type is registered on the first call. Both threads may get here first, and the
  // initialisation of a local static runs once even then.
  static QEvent::Type Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  // The numbers are copied because the event is handled after the callback has returned. A null
  // pointer gives an empty vector, whatever the count says.
  CHistogramReport(unsigned generation, int type, const int* values, int count)
      : QEvent(Kind()), generation(generation), type(type), values(values, values + (values != nullptr ? count : 0)) {}
  unsigned generation;
  int type;
  std::vector<int> values;
};

}  // namespace

// What the worker's callback needs: where to post, and which count it reports for.
struct CHistogramDlg::ReportTarget {
  QObject* window;
  // Fixed when the count starts, so a late report carries the number of its own count and not the
  // current one.
  unsigned generation;
};

CHistogramDlg::CHistogramDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

// Members are destroyed in reverse order of declaration, which would free counted_ and target_
// while the worker still runs; stopping it here first prevents that. Reports still queued for the
// window are discarded by Qt along with it.
CHistogramDlg::~CHistogramDlg() { StopCount(); }

int CHistogramDlg::Run(CPicture* picture) {
  runFlag_ = true;
  picture_ = picture;
  return DoModal();
}

void CHistogramDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  AddPanel(GetDlgItem(kHistogramPicture), "Picture");
  AddPanel(GetDlgItem(kHistogramGraph), "Histogram");
  auto* graph = Item<CVyxGraph>(this, kHistogramGraph);
  // One point for each value of an 8-bit channel. The order of the calls gives the series their
  // numbers, 0 to 3.
  for (const QColor& colour : kSeriesColours) graph->AddSeries(256, colour, 1);
  for (int id : kSeriesBoxes) Item<CVyxCheckBox>(this, id)->SetCheck(1);
  Item<CVyxCheckBox>(this, kHistogramCurves)->SetCheck(1);
  graph->SetLineMode(1, false);
  SetPictureButtonKeys(*this, kPane, std::array{int{kHistogramHelp}}, kHistogramAbout);
  SetTitle("Orvex Ky - Histogram");
  // Set only once the graph has its series and the boxes are checked. A picture that came earlier
  // through Run or SetPicture is waiting in picture_, and its count starts now.
  ready_ = true;
  if (runFlag_) SetPicture(picture_);
}

void CHistogramDlg::StopCount() {
  // First of the three, since the worker reads the other two until it has ended.
  worker_.reset();  // stops the worker and waits for it
  target_.reset();
  counted_.reset();
}

void CHistogramDlg::SetPicture(CPicture* picture) {
  picture_ = picture;
  if (!ready_) {
    runFlag_ = true;
    return;
  }
  StopCount();
  // Raised even when no new count follows. Reports the stopped worker had already posted are still
  // in the event queue, and only the changed number keeps them out of the graph.
  ++generation_;
  complete_ = false;
  if (auto* view = Item<CVyxPicture>(this, kHistogramPicture)) view->SetPicture(picture, 1, 1);
  // No worker starts here, so complete_ stays false until a later picture is counted.
  if (picture == nullptr || !picture->HasPixels()) return;
  // The worker counts a copy of its own; one the memory refuses is said, and the graph stays empty.
  PictureRefusalWatch refusals;
  counted_ = std::make_unique<CPicture>();
  if (!counted_->Copy(picture)) {
    counted_.reset();
    ShowOutOfMemory(refusals.Refused());
    return;
  }
  target_ = std::make_unique<ReportTarget>(ReportTarget{this, generation_});
  worker_ = std::make_unique<CHistogramThread>(CHistogramThread::kCountHistograms | CHistogramThread::kReportColorList,
                                               counted_.get(), target_.get(), &CHistogramDlg::OnCountReport);
  worker_->Start(platform::kPriorityAboveNormal);
}

void CHistogramDlg::OnCountReport(void* user, int type, const int* values, int count) {
  const auto* target = static_cast<const ReportTarget*>(user);
  // Touches nothing of the window but its address: postEvent may be called from any thread, and
  // the event queue takes ownership of the report.
  QCoreApplication::postEvent(target->window, new CHistogramReport(target->generation, type, values, count));
}

bool CHistogramDlg::event(QEvent* event) {
  if (event->type() != CHistogramReport::Kind()) return CVyxWindow::event(event);
  const auto* report = static_cast<CHistogramReport*>(event);
  TakeReport(report->generation, report->type, report->values.data(), static_cast<int>(report->values.size()));
  return true;
}

void CHistogramDlg::TakeReport(unsigned generation, int type, const int* values, int count) {
  // With a first picture tagged 1 and a second tagged 2, a queued report tagged 1 ends here, its
  // final one included, so it cannot mark the second count as complete.
  if (generation != generation_) return;
  if (type == CHistogramThread::kComplete) {
    complete_ = true;
    return;
  }
  auto* graph = Item<CVyxGraph>(this, kHistogramGraph);
  if (type < CHistogramThread::kRed || type > CHistogramThread::kLuminance || graph == nullptr) return;
  // Reports replace the values and do not add to them. The bound of 256 matches the points given
  // to AddSeries; a shorter report leaves the remaining points as they were.
  for (int i = 0; i < count && i < 256; ++i) graph->SetValue(type, i, values[i], false);
  graph->update();
}

void CHistogramDlg::OnCommand(int id) {
  auto* graph = Item<CVyxGraph>(this, kHistogramGraph);
  auto* view = Item<CVyxPicture>(this, kHistogramPicture);
  CPicture* shown = view != nullptr ? view->Picture() : nullptr;
  if (RunPaneButton(kPane, id, shown)) return;
  for (int series = 0; series < 4; ++series)
    if (id == kSeriesBoxes[series]) graph->ShowSeries(series, Item<CVyxCheckBox>(this, id)->GetCheck(), true);
  switch (id) {
    case kHistogramCurves: graph->SetLineMode(Item<CVyxCheckBox>(this, id)->GetCheck(), true); break;
    case kHistogramHelp: ShowDialogHelp({"book5.hlp", 3, "book5/histogram.htm"}); break;
    case kHistogramAbout: ShowAboutBox(); break;
    // Goes through SetPicture with the picture already on show, which takes a new copy and so
    // counts edits made since the last one.
    case kHistogramRefresh: SetPicture(shown); break;
    case kHistogramX:
    case kHistogramClose: EndDialog(2); break;
    default: break;
  }
}
