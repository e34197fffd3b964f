/*
 * Previews the file picked in a file selector, loading it on a worker thread. Control enters
 * through FilePreviewHook: opening creates the window, a new selection restarts a short timer, and
 * when that fires StartPreview ends the running load and begins the next. The result comes back as
 * a queued call to OnPreviewReady, which shows the picture, the file's icon or the plain checker.
 * The static progress functions find the window through g_window, and closing has to end the load
 * before the window and the loader modules go.
 */
#include "docview/file_preview_dlg.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>

#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/worker_progress_relay.h"
#include "engine/load_picture_thread.h"
#include "engine/pixel_ops.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"
#include "picture/settings.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/dialog_template.h"
#include "vyx/file_icons.h"
#include "vyx/picture_bitmap.h"
#include "vyx/picture_view.h"
#include "vyx/progress.h"
#include "vyx/window_placement.h"

namespace {

constexpr const char* kPreviewSection = "FSPicture";
constexpr const char* kPreviewValue = "bPreview";
constexpr int kDialogSize = 100;  // the window's starting size before it is placed
constexpr int kMinimumSide = 64;  // a selector as wide as the screen still gets a usable preview
constexpr int kIconSize = 32;
constexpr int kNoPreviewSize = 64;

// Set by the constructor and cleared by the destructor, so that plain function pointers without an
// object can reach the window.
CFilePreviewDlg* g_window = nullptr;

// The preview's progress: range and position on its own bar; no texts.
class CPreviewProgressTarget {
 public:
  static const ProgressOps* Table() {
    static const ProgressOps table = {Range, Step, nullptr};
    return &table;
  }

 private:
  static void Range(int first, int last) {
    if (g_window != nullptr) g_window->Progress()->SetRange(first, last);
  }
  static int Step(int position) {
    if (g_window != nullptr) g_window->Progress()->SetPos(position);
    // Never asks the load to stop; StartPreview and StopPreview do that through
    // CLoadPictureThread.
    return 1;
  }
};

// Hands the picture over as a raw pointer the receiver must free. Exceptions end here as null, so
// a failed load shows the file's icon instead of escaping into the thread.
CPicture* PreviewLoader(const std::string& path, const ProgressOps* progress, int quiet) {
  try {
    return LoadFileAsPicture(path, quiet != 0, progress).release();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

CFilePreviewDlg::CFilePreviewDlg(QWidget* selector)
    : QWidget(selector, Qt::Tool),
      check_(new CVyxCheckBox("Enable Preview", this)),
      view_(new CVyxPicture(this)),
      progress_(new CVyxProgress(this)),
      noPreview_(std::make_unique<CPicture>()),
      work_(std::make_unique<CPicture>()) {
  g_window = this;
  setObjectName("FilePreview");
  setWindowTitle("Orvex Ky");
  check_->setProperty(kControlIdProperty, kEnablePreview);
  view_->setProperty(kControlIdProperty, kPreviewView);
  progress_->setProperty(kControlIdProperty, kProgress);
  check_->setGeometry(4, 4, kDialogSize - 8, 18);
  progress_->setFixedHeight(14);
  resize(kDialogSize, kDialogSize);
  if (noPreview_->Create(kNoPreviewSize, kNoPreviewSize)) FillCheckerPattern(noPreview_.get(), nullptr, nullptr);
  view_->SetPictureFitted(noPreview_.get());
  check_->SetCheck(ReadSettingInt(kPreviewSection, kPreviewValue, 0) != 0 ? 1 : 0);
  progress_->hide();
  connect(check_, &QAbstractButton::clicked, this, [this] { OnCheckClicked(); });
  // The target is looked up through g_window on each call, so it turns null once the window is
  // gone.
  SetRelayTarget(kPreviewRelay, [] { return g_window != nullptr ? CPreviewProgressTarget::Table() : nullptr; });
  CLoadPictureThread::AllowLoading();
  Layout();
}

CFilePreviewDlg::~CFilePreviewDlg() {
  StopPreview();
  // The view is a child widget and outlives the picture members, which are freed before the
  // QWidget base deletes its children; it must let go of their picture first.
  view_->ShowPicture(nullptr, 1);
  if (g_window == this) g_window = nullptr;
}

void CFilePreviewDlg::PlaceBeside(QWidget* selector) {
  const QScreen* screen = selector->screen() != nullptr ? selector->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1280, 1024);
  const QRect frame = selector->frameGeometry();
  int side = frame.height();
  if (frame.right() + 1 + side > area.right() + 1) side = area.width() - frame.width();
  side = std::max(side, kMinimumSide);
  // The selector moves left by half the side and the preview stands at its right edge; the pair is then
  // kept on the screen together.
  const QRect moved = frame.translated(-side / 2, 0);
  // Bottom edges align. A selector 600 wide and 200 high at x = 400 on a 1280 wide screen gives
  // side 200: it moves to x = 300 and the preview stands at x = 900.
  const QRect preview(moved.right() + 1, moved.bottom() + 1 - side, side, side);
  const QRect pair = moved.united(preview);
  const QPoint shift = KeptWithin(pair, AvailableAreaAt(pair)).topLeft() - pair.topLeft();
  selector->move(moved.topLeft() + shift);
  setGeometry(preview.translated(shift));
  stackUnder(selector);
}

void CFilePreviewDlg::Layout() {
  const QRect client = rect();
  check_->setGeometry(check_->x(), check_->y(), std::max(0, client.width() - check_->x()), check_->height());
  int bottom = client.height();
  // The bar takes room only while visible, so callers show or hide it before calling this. In a
  // 300 high window the view starts at 4 + 18 + 4 = 26 and is 274 high, or 260 above the 14 high
  // bar.
  if (progress_->isVisible()) {
    progress_->setGeometry(0, client.height() - progress_->height(), client.width(), progress_->height());
    bottom = progress_->y();
  }
  const int top = check_->y() + check_->height() + 4;
  view_->setGeometry(0, top, client.width(), std::max(0, bottom - top));
}

void CFilePreviewDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CFilePreviewDlg::SetFileName(const std::string& path) {
  // Choosing the same file again neither restarts the timer nor reloads it.
  if (stopping_ || path == fileName_) return;
  nameTimer_.stop();
  fileName_ = path;
  nameTimer_.start(kNameDelayMs, this);
}

void CFilePreviewDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != nameTimer_.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  // QBasicTimer repeats until stopped; this makes it fire once per pause.
  nameTimer_.stop();
  StartPreview(fileName_);
}

void CFilePreviewDlg::StartPreview(const std::string& path) {
  if (path.empty() || stopping_) return;
  // The running load gives up; its thread ends before the next starts.
  CLoadPictureThread::Cancel();
  CLoadPictureThread::WaitUntilIdle();
  if (check_->GetCheck() != 0) {
    view_->SetPictureFitted(noPreview_.get());
    ++loadsStarted_;
    // The callback may use this because StopPreview, which the destructor also runs, waits for the
    // thread. The result is queued since widgets may be touched only on the user-interface thread.
    CLoadPictureThread::Start(
        path, PreviewLoader,
        [this](CPicture* picture, const std::string& loaded) {
          // Owned by the queued call: freed with it when the window has gone meanwhile.
          auto owned = std::make_shared<std::unique_ptr<CPicture>>(picture);
          QMetaObject::invokeMethod(
              this, [this, owned, loaded] { OnPreviewReady(owned->release(), loaded); }, Qt::QueuedConnection);
        },
        WorkerProgressRelay(kPreviewRelay));
    progress_->show();
    Layout();
  } else {
    // With the check box off, the empty path selects the checker rather than a file icon.
    OnPreviewReady(nullptr, std::string());
  }
  // Needed for callers that did not come through SetFileName, and after OnCheckClicked has cleared
  // the name.
  fileName_ = path;
}

void CFilePreviewDlg::OnPreviewReady(CPicture* delivered, const std::string& path) {
  // Takes ownership before any return, so a result arriving after StopPreview is still freed.
  std::unique_ptr<CPicture> picture(delivered);
  if (stopping_) return;
  // The view drops its picture before preview_ is freed, or it would keep a dangling pointer.
  view_->ShowPicture(nullptr, 1);
  preview_.reset();
  // Read again here because the box may have been cleared while the file was loading.
  const bool enabled = check_->GetCheck() != 0;
  if (enabled && picture) {
    preview_ = std::make_unique<CPicture>();
    if (IsPictureOpaque(picture.get())) {
      if (preview_->Copy(picture.get()) != 1) preview_.reset();
    } else if (preview_->Create(picture->GetWidth(), picture->GetHeight())) {
      FillCheckerPattern(preview_.get(), nullptr, nullptr);
      PastePictureAt(preview_.get(), 0, 0, 0, 0, picture.get(), 0, 0);
    } else {
      preview_.reset();
    }
  }
  if (preview_) {
    view_->SetPictureFitted(preview_.get());
  } else if (enabled && !path.empty()) {
    // The file's own icon, 32 x 32 on the window's colour.
    QImage icon(kIconSize, kIconSize, QImage::Format_RGB32);
    icon.fill(palette().color(QPalette::Window));
    QPainter painter(&icon);
    GetFileIcon(path).paint(&painter, icon.rect());
    // Painting has to end before the image is read for conversion.
    painter.end();
    if (BitmapToPicture(work_.get(), &icon))
      view_->SetPictureFitted(work_.get());
    else
      view_->SetPictureFitted(noPreview_.get());
  } else {
    view_->SetPictureFitted(noPreview_.get());
  }
  // The file name appears only with a real preview; the icon and the checker leave the plain
  // title.
  setWindowTitle(preview_ ? QString::fromStdString("Orvex Ky - \"" + FindFileName(path) + "\"") : QString("Orvex Ky"));
  progress_->hide();
  Layout();
}

// The choice is stored at once for the next window's constructor. StartPreview reads the box
// itself, so one call serves both states, but it ignores an empty path, hence the direct reset
// below.
void CFilePreviewDlg::OnCheckClicked() {
  WriteSettingInt(kPreviewSection, kPreviewValue, check_->GetCheck() != 0 ? 1 : 0);
  const std::string current = fileName_;
  fileName_.clear();
  if (current.empty()) {
    OnPreviewReady(nullptr, std::string());
    return;
  }
  StartPreview(current);
}

void CFilePreviewDlg::StopPreview() {
  nameTimer_.stop();
  // Never cleared again: from here on this window starts no load and drops results still in the
  // queue.
  stopping_ = true;
  CLoadPictureThread::StopLoading();
  CLoadPictureThread::WaitUntilIdle();
}

CFilePreviewDlg* FilePreviewWindow() { return g_window; }

int FilePreviewHook(int event, void* window, const char* path) {
  switch (event) {
    case 0: {
      auto* selector = static_cast<QWidget*>(window);
      // At most one window exists; the destructor of an earlier one waits for its load before the
      // new one is built.
      delete g_window;
      if (DocPorts().loadLoaderModules) DocPorts().loadLoaderModules();
      auto* preview = new CFilePreviewDlg(selector);
      if (selector != nullptr) preview->PlaceBeside(selector);
      preview->show();
      // Paints at once instead of waiting for the event loop.
      preview->repaint();
      return 1;
    }
    case 2:
      if (g_window != nullptr && path != nullptr) g_window->SetFileName(path);
      return 1;
    case 1:
      if (g_window != nullptr) {
        g_window->StopPreview();
        g_window->hide();
        delete g_window;
        // Comes last, because the load that uses the modules has ended by then.
        if (DocPorts().releaseLoaderModules) DocPorts().releaseLoaderModules();
      }
      return 1;
    default: return 0;
  }
}
