#include "vyx/mdi_frame_wnd.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "vyx/mdi_cascade.h"
#include "vyx/mdi_child_frm.h"
#include "vyx/system_look.h"
#include "vyx/zoom_animation.h"

CVyxMDIFrameWnd::CVyxMDIFrameWnd(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this)) {
  setCentralWidget(mdiArea_);
  caption_.Attach(this, false);
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { SetWindowText(QString()); });
}

// The workspace reports activations while its child frames are destroyed with it; by then the title
// has nobody to show it.
CVyxMDIFrameWnd::~CVyxMDIFrameWnd() { disconnect(mdiArea_, nullptr, this, nullptr); }

CVyxMDIChildFrm* CVyxMDIFrameWnd::ActiveChildFrame() const {
  return dynamic_cast<CVyxMDIChildFrm*>(mdiArea_->currentSubWindow());
}

void CVyxMDIFrameWnd::AddChildFrame(QMdiSubWindow* frame, QSize size) {
  // Each frame a caption and a border below and right of the one before.
  constexpr int kCascadeStep = kCaptionHeight + 4;
  const int before = static_cast<int>(mdiArea_->subWindowList().size());
  mdiArea_->addSubWindow(frame);
  frame->setGeometry(CascadeFrameRect(mdiArea_->viewport()->size(), size, before, kCascadeStep));
  frame->show();
  mdiArea_->setActiveSubWindow(frame);
}

void CVyxMDIFrameWnd::SetAppTitle(const QString& text) {
  appTitle_ = CutText(text, kMaxCaptionTitle);
  SetWindowText(appTitle_);
}

void CVyxMDIFrameWnd::SetWindowText(const QString&) {
  QString title = appTitle_;
  const CVyxMDIChildFrm* child = ActiveChildFrame();
  if (child != nullptr && child->GetActiveDocument() != nullptr)
    title = QStringLiteral("%1 - [%2]").arg(appTitle_, QString::fromStdString(child->GetActiveDocument()->GetTitle()));
  caption_.SetTitle(title, true);
}

bool CVyxMDIFrameWnd::RouteCommand(int id) {
  CVyxMDIChildFrm* child = ActiveChildFrame();
  if (child != nullptr && child->RouteCommand(id)) return true;
  return OnCommand(id);
}

void CVyxMDIFrameWnd::setVisible(bool visible) {
  if (!visible && isVisible()) ZoomWindowClose(this, 10);
  const bool opening = visible && !isVisible();
  QMainWindow::setVisible(visible);
  if (opening) ZoomWindowOpen(this, 10, true);
}

void CVyxMDIFrameWnd::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) caption_.SetActive(isActiveWindow() ? 1 : 0);
  QMainWindow::changeEvent(event);
}
