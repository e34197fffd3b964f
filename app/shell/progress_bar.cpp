/*
 * Lays out, paints and updates the status line along the bottom of the main window.
 * ComputeProgressBarLayout works out the rectangles from the width and the busy state alone;
 * Layout applies them to the child controls and keeps the two frame rectangles for paintEvent.
 * Busy state, menu hints and the frame's animation each have their own flag, so each can start and
 * end independently. One bar may be registered as the main one, which the shared view callbacks
 * then update.
 */
#include "app/shell/progress_bar.h"

#include <QPainter>


#include "app/shell/picture_box.h"
#include "app/shell/program_resources.h"
#include "app/shell/status_animation.h"
#include "app/shell/status_text.h"
#include "app/shell/ui_state.h"
#include "vyx/picture_preview.h"
#include "vyx/progress.h"
#include "vyx/push_buttons.h"
#include "vyx/vyx_window.h"

namespace {

CProgressBar* gMainBar = nullptr;

// Current tool, then the theme key of its picture, in search order.
constexpr int kToolPictures[][2] = {{27, 2111}, {17, 2111}, {28, 2102}, {18, 2102}, {15, 2105}, {26, 2086},
                                    {16, 2086}, {23, 2090}, {0, 2077},  {1, 2108},  {8, 2071},  {11, 2126},
                                    {24, 2165}, {19, 2120}, {2, 2062},  {3, 2059},  {4, 2090},  {5, 2065},
                                    {6, 2068},  {9, 2093},  {22, 2083}, {21, 2056}, {12, 2050}};

}  // namespace

ProgressBarLayout ComputeProgressBarLayout(int width, bool busy) {
  ProgressBarLayout layout;
  layout.animation = QRect(2, 2, 28, 28);
  layout.brushPreview = QRect(width - 30, 2, 28, 28);
  layout.toolPicture = QRect(width - 60, 2, 28, 28);
  // QRect built from two points includes both corners, hence the -1 on each end: a width of 200
  // gives x from 32 to 137 and y from 6 to 25.
  layout.textArea = QRect(QPoint(32, 6), QPoint(width - 62 - 1, 26 - 1));
  layout.menuPicture = QRect(35, 9, 14, 14);
  if (busy) {
    // The middle of the text area, not of the bar: a width of 800 gives 32 + 706 / 2 = 385, so the
    // status text is 334 wide and the gauge starts at 389 and is 347 wide.
    const int middle = 32 + (width - 62 - 32) / 2;
    layout.statusText = QRect(51, 9, middle - 51, 14);
    layout.statusCentred = true;
    layout.gauge = QRect(middle + 4, 9, width - 62 - middle - 6, 14);
    layout.gaugeShown = true;
  } else {
    const int middle = width / 2;
    layout.infoText = QRect(middle + 4, 9, width - 64 - middle - 4, 14);
    layout.statusText = QRect(51, 9, middle - 53, 14);
    // The info area takes over the right edge of the full text area, so this copy must come before
    // textArea is shortened. At width 200 the frames then span 32 to 98 and 101 to 137.
    layout.infoArea = layout.textArea;
    layout.infoArea.setLeft(middle + 1);
    layout.textArea.setRight(middle - 1 - 1);
  }
  return layout;
}

int ToolPictureKey(int tool) {
  for (const auto& row : kToolPictures)
    if (row[0] == tool) return row[1];
  return -1;
}

// The child controls belong to this widget through Qt's parent link. All of them must exist before
// Layout runs at the end, since it places each one.
CProgressBar::CProgressBar(QWidget* parent)
    : QWidget(parent),
      menuPicture_(new CPictureBox(this)),
      animation_(new CStatusAnimation(this)),
      status_(new CStatusText(this)),
      info_(new CStatusText(this)),
      gauge_(new CVyxProgress(this)),
      toolPicture_(new COvXButton(this)),
      brushPreview_(new CPicturePreview(this)) {
  setObjectName("ProgressBar");
  setFixedHeight(kProgressBarHeight);
  setAutoFillBackground(false);
  const std::pair<QWidget*, int> ids[] = {{menuPicture_, kMenuPictureId}, {animation_, kAnimationId},
                                          {status_, kStatusTextId},       {info_, kInfoTextId},
                                          {gauge_, kGaugeId},             {toolPicture_, kToolPictureId},
                                          {brushPreview_, kBrushPreviewId}};
  for (const auto& [control, id] : ids) control->setObjectName(QString::number(id));
  gauge_->SetRange(0, 100);
  gauge_->hide();
  toolKey_ = kDefaultToolPictureKey;
  toolPicture_->SetThemeImages(toolKey_, true);
  animation_->Open(kIdleAnimationResource);
  Layout();
}

CProgressBar::~CProgressBar() {
  // Only the registered bar clears the pointer, so destroying another bar leaves the main one in
  // place.
  if (gMainBar == this) gMainBar = nullptr;
}

void CProgressBar::SetBusy(bool busy) {
  // A repeated busy call must stop here, or savedText_ would be overwritten by the text shown
  // during the work.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    savedText_ = status_->Text().substr(0, 512);
    animation_->Open(kBusyAnimationResource);
    gauge_->SetPos(0);
  } else {
    // Brings back the text from before the work, cut to its first 512 characters; anything set
    // while busy is dropped.
    status_->SetText(savedText_);
    animation_->Open(kIdleAnimationResource);
  }
  PlayWhileWanted();
  Layout();
  // Draws at once, whereas the update() in Layout waits for the event loop.
  repaint();
}

void CProgressBar::SetStatusText(const std::string& text) { status_->SetText(text); }

void CProgressBar::SetInfoText(const std::string& text) { info_->SetText(text); }

void CProgressBar::SetMenuPicture(const CPicture* picture) { menuPicture_->SetPicture(picture); }

void CProgressBar::BeginMenuHints() {
  // Later calls during the same menu session must not replace idleText_ with a hint.
  if (hinting_) return;
  hinting_ = true;
  idleText_ = status_->Text();
}

void CProgressBar::EndMenuHints() {
  // Without a matching BeginMenuHints the saved text is stale or empty, so the status text is left
  // alone.
  if (!hinting_) return;
  hinting_ = false;
  status_->SetText(idleText_);
  SetMenuPicture(nullptr);
}

void CProgressBar::ShowToolIcon(int tool) {
  const int key = ToolPictureKey(tool);
  if (key < 0) return;
  toolKey_ = key;
  toolPicture_->SetThemeImages(key, true);
}

void CProgressBar::UpdateBrushPreview() {
  brush_.CopyShape(GetCurrentPaintBrush());
  const ColorBytes& shape = UiState().foreground;
  const ColorBytes& ground = UiState().background;
  // The colour bytes are stored blue, green, red, so index 2 goes in as QColor's red.
  brushPreview_->SetAlphaPicture(&brush_, QColor(shape[2], shape[1], shape[0]), QColor(ground[2], ground[1], ground[0]), true);
}

void CProgressBar::SetProgressRange(int lower, int upper) { gauge_->SetRange(lower, upper); }

void CProgressBar::SetProgressPos(int position) { gauge_->SetPos(position); }

void CProgressBar::StartAnimation() {
  animate_ = true;
  PlayWhileWanted();
}

void CProgressBar::StopAnimation() {
  animate_ = false;
  PlayWhileWanted();
}

// Either flag alone keeps the animation running, so the end of busy work does not stop an
// animation the main frame started, and StopAnimation does not stop the busy one.
void CProgressBar::PlayWhileWanted() {
  if (busy_ || animate_) {
    if (!animation_->IsPlaying()) animation_->Play();
  } else {
    animation_->Stop();
  }
}

// Runs at construction, on resize and on each busy change. The gauge and the info text take turns
// in the right half, so one is hidden whenever the other is shown.
void CProgressBar::Layout() {
  const ProgressBarLayout layout = ComputeProgressBarLayout(width(), busy_);
  animation_->setGeometry(layout.animation);
  brushPreview_->setGeometry(layout.brushPreview);
  toolPicture_->setGeometry(layout.toolPicture);
  menuPicture_->setGeometry(layout.menuPicture);
  status_->setGeometry(layout.statusText);
  if (layout.statusCentred)
    status_->SetCentred();
  else
    status_->SetLeftAligned();
  if (layout.gaugeShown) {
    info_->hide();
    gauge_->setGeometry(layout.gauge);
    gauge_->show();
  } else {
    gauge_->hide();
    info_->setGeometry(layout.infoText);
    info_->show();
  }
  textArea_ = layout.textArea;
  infoArea_ = layout.infoArea;
  update();
}

void CProgressBar::resizeEvent(QResizeEvent*) { Layout(); }

void CProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Automatic background filling is off, so the whole bar is filled here before the frames are
  // drawn.
  painter.fillRect(rect(), palette().button());
  const QColor shadow = palette().dark().color();
  const QColor light = palette().light().color();
  Draw3dRect(painter, WinRect::FromQRect(textArea_), shadow, light);
  if (!busy_ && !infoArea_.isEmpty()) Draw3dRect(painter, WinRect::FromQRect(infoArea_), shadow, light);
}

CProgressBar* MainProgressBar() { return gMainBar; }

void SetMainProgressBar(CProgressBar* bar) {
  gMainBar = bar;
  UiStateViews& views = StateViews();
  // The callbacks look the main bar up when they run instead of capturing `bar`, so they do
  // nothing once it is destroyed or set to null.
  views.brushPreviewChanged = [] {
    if (CProgressBar* main = MainProgressBar()) main->UpdateBrushPreview();
  };
  views.showDocumentStatus = [](const std::string& text) {
    if (CProgressBar* main = MainProgressBar()) main->SetInfoText(text);
  };
}
