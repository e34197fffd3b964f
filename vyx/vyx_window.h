// CVyxWindow: the base of every tool window and dialog. It has no system caption or border and gives
// itself the suite's look: a textured face, an L-shaped caption, raised and sunken frames in two
// colours derived from the theme, caption buttons, detachable panels, zoom animations when it opens
// and closes, and a caption drag that snaps it to other windows.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <memory>
#include <unordered_map>
#include <vector>

#include "picture/picture.h"
#include "vyx/dialog_template.h"
#include "vyx/listener.h"
#include "vyx/win_rect.h"

class CVyxCaptionBar;
class CVyxFloatPanel;

// The look every Vyx window and control paints with: theme picture 100 mixed half and half with the
// button face, and a light and a dark colour from its mean.
const CPicture& ThemeTexture();
QColor ThemeLightColor();
QColor ThemeDarkColor();
// Builds the look when it was never built or `force` is set.
void InitThemeColors(int force);

struct FramedControl {
  QWidget* control;
  WinRect frame;  // client coordinates of the window
};

class CVyxWindow : public QDialog, public CVyxListener {
 public:
  CVyxWindow(const DialogTemplate* dialogTemplate, QWidget* parent, ControlFactory factory = {});
  ~CVyxWindow() override;

  void SetTitle(const QString& text);
  int AddFramedControl(QWidget* control, int shrink);
  int AddCaptionControl(QWidget* control, int shrink);
  CVyxFloatPanel* AddPanel(QWidget* control, const QString& title);
  // Shows (true) or hides a control, repainting the face around it.
  void ShowControl(QWidget* control, bool show);
  WinRect GetContentRect(int inner) const;
  void DrawBackground(QPainter& painter, int dx, int dy);
  // Paints this window's face behind a child into the child's painter.
  void DrawChildBackground(QPainter& painter, QWidget* child);
  void EnableSnapping(int flag) { snapping_ = flag; }
  // Closes the window with a result.
  void EndDialog(int result) { done(result); }
  int DoModal() { return exec(); }

  bool IsToolWindow() const { return toolWindow_; }
  // The control of that id (as FindControl finds it), or null.
  QWidget* GetDlgItem(int id) const;
  CVyxCaptionBar* CaptionBar() const { return caption_.get(); }
  const std::vector<FramedControl>& FramedControls() const { return framed_; }
  const std::vector<int>& ChildIds() const { return childIds_; }
  const std::vector<std::unique_ptr<CVyxFloatPanel>>& Panels() const { return panels_; }
  // The hit-test code of a point in client coordinates: the caption bands answer kHitCaption.
  int HitTest(QPoint point) const;

  void setVisible(bool visible) override;
  // A window that ends itself while it is set up closes as soon as its loop runs, instead of being shown.
  void done(int result) override;
  // Builds the controls and lays the window out as its first show does, without showing it.
  void EnsureCreated() {
    if (!created_) Create();
  }

 protected:
  // Lays the window out once its controls exist: caption, growth for the caption, frames, caption
  // buttons. Derived windows call it first.
  virtual void OnInitDialog();
  // A button of the window was clicked.
  virtual void OnCommand(int id) { (void)id; }

  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Create();
  // Templates laid out for a narrower side band or a smaller font leave controls under the side band or
  // on the frame: they move right or down, and the window grows, until every shown one stands in its
  // control area. Once the controls are framed the window only grows.
  void MakeRoomForControls();
  // Takes the grown rectangle, kept within the screen's available area when the window lay within it.
  void GrowTo(const QRect& grown);
  void InvalidateCaption();
  void DrawPanelBorder(QPainter& painter, const CVyxFloatPanel& panel, int ring);

  const DialogTemplate* template_;
  ControlFactory factory_;
  bool created_ = false;
  bool settingUp_ = false;
  bool endedInSetUp_ = false;
  bool toolWindow_ = false;
  int snapping_ = 0;
  std::vector<int> childIds_;
  // The first control of each id once the window is laid out: GetDlgItem asks it first instead of
  // reading the id of every control, and searches again when it no longer holds.
  std::unordered_map<int, QPointer<QWidget>> controlsById_;
  std::vector<std::unique_ptr<CVyxFloatPanel>> panels_;
  std::vector<FramedControl> framed_;
  std::unique_ptr<CVyxCaptionBar> caption_;
  int active_ = 1;
  // The caption drag: the window's and the cursor's position when it began.
  bool dragging_ = false;
  bool dragSnaps_ = false;
  QPoint dragWindowStart_;
  QPoint dragCursorStart_;
};

// A control of the window by its id, as its own type; null when it has none of that type.
template <typename T>
T* Item(const CVyxWindow* window, int id) {
  return dynamic_cast<T*>(window->GetDlgItem(id));
}

// Outlines in the classic raised/sunken style: top and left lines in one colour, right and bottom in
// the other, the right column and bottom row taking the second colour at the corners.
void Draw3dRect(QPainter& painter, const WinRect& rect, const QColor& topLeft, const QColor& bottomRight);
