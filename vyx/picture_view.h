// CVyxPicture: a framed picture view laid out by a ZoomView. A left click zooms in and a right click
// zooms out around the clicked point (or goes to the owner's click handler), the scroll bars move the
// shown part, a checker pattern fills what the picture does not cover, and the owner hears when the
// picture changes. It also shows the passes of a preview worker.
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <mutex>

#include "engine/preview_thread.h"
#include "picture/picture.h"
#include "vyx/zoom_view.h"

class CVyxListener;
class QScrollBar;

class CVyxPicture : public QWidget, public CPreviewView {
 public:
  // Picture x, y and which button (left 1, right 1).
  using ClickHandler = std::function<void(int px, int py, int left, int right)>;

  explicit CVyxPicture(QWidget* parent = nullptr);
  ~CVyxPicture() override;

  // Stores both flags and shows the picture with a reset: it is fitted once (by halving from 1:1, or
  // by the exact ratio), after which only the halving flag lasts.
  void SetPicture(CPicture* picture, int fit, int halving);
  void SetPictureFitted(CPicture* picture);
  // Shows the picture (null detaches it). A reset, or a picture of another size than the last one,
  // starts again at scroll (0, 0) and fits; otherwise scroll and zoom are kept.
  void ShowPicture(CPicture* picture, int reset);
  // Lays the view out in the client area (with `relayout`, twice, bringing the scroll bars up to date
  // between the passes) and repaints what changed.
  virtual void Redraw(int relayout);
  virtual void UpdateScrollBars();
  // Paints frame, picture, surround and overlay inside `area`.
  void DrawContents(QPainter& painter, const QRegion& area);
  void ZoomInCenter();
  void ZoomOutCenter();
  // Scroll-bar notifications (codes of ScrollCode; any other code keeps the bar's position).
  void OnHScroll(int code, int position);
  void OnVScroll(int code, int position);

  // Serves the view with another window's scroll bars (both always shown); null for its own. That
  // window passes their actions on to OnHScroll and OnVScroll.
  void SetScrollOwner(QScrollBar* horizontal, QScrollBar* vertical);
  QScrollBar* HorizontalBar() const { return horizontal_; }
  QScrollBar* VerticalBar() const { return vertical_; }
  // The client rectangle: the control without its own shown scroll bars.
  QRect ClientRect() const;

  ZoomView& View() { return view_; }
  const ZoomView& View() const { return view_; }
  CPicture* Picture() const { return view_.picture; }

  ClickHandler clickHandler;
  CVyxListener* owner = nullptr;
  QColor surroundColor = Qt::black;
  int framed = 1;

  // Called on the preview worker after each pass: keeps a copy of the work picture and has the view
  // repaint from it on its own thread.
  void DrawPreviewPass(const CPicture& work) override;

 protected:
  // Paints over the picture; nothing here, for derived views.
  virtual void DrawOverlay(QPainter& painter) { (void)painter; }

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Click(QMouseEvent* event);
  void ZoomAt(int x, int y, double factor, int left, int right);
  void Scroll(QScrollBar* bar, int code, int position, int step, int16_t* scroll);
  void PlaceOwnBars();
  QRect InnerRect() const;
  void RepaintChanges(const ZoomView& before);
  void ShowPreviewPass();

  ZoomView view_;
  int fit_ = 0;
  int halving_ = 0;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  QScrollBar* ownHorizontal_ = nullptr;
  QScrollBar* ownVertical_ = nullptr;
  QScrollBar* horizontal_ = nullptr;
  QScrollBar* vertical_ = nullptr;
  // The last preview pass, copied on the worker; shown in place of the picture it copies.
  std::mutex previewLock_;
  CPicture preview_;
  const CPicture* previewOf_ = nullptr;
};
