// CVyxToolBar: the tool bar of the main frame and the module frames. Qt's tool bar lays it out and docks
// it; the bar paints every button from four pictures built once from the theme (grey at rest, raised
// and coloured under the pointer, sunken and coloured when pressed or checked, and a disabled one),
// keeps each button's hot, disabled, checked and pressed state itself, shows hand cursors over its
// buttons and sends a clicked button's id as a command.
#pragma once

#include <QToolBar>

#include <memory>
#include <vector>

#include "picture/picture.h"

// One entry of a button table: a command id and the theme key of its picture (key + 1 is its disabled
// picture). Id 0 is a separator; an id of -1 ends the table.
struct ToolBarEntry {
  int id;
  int key;
};

enum ToolBarButtonState : int {
  kButtonHot = 1,
  kButtonDisabled = 2,
  kButtonChecked = 4,
  kButtonPressed = 8,
};

struct ToolBarButton {
  // Null for a separator.
  std::unique_ptr<CPicture> normal;
  std::unique_ptr<CPicture> disabled;
  std::unique_ptr<CPicture> hot;
  std::unique_ptr<CPicture> pressed;
  int id = 0;
  int state = 0;
  QString toolTip;
  QWidget* slot = nullptr;  // the place the bar's layout keeps for it
};

// Clears the work picture to black with a clear alpha plane and copies the source's pixels and alpha
// against its bottom-right corner, 2 pixels in from the right and the bottom; what would land left of
// column 0 is dropped. A source without alpha counts as opaque.
void PlaceButtonPicture(CPicture* work, const CPicture* source);

class CVyxToolBar : public QToolBar {
 public:
  CVyxToolBar();
  ~CVyxToolBar() override;

  // Builds the buttons of the table (which must outlive the bar) and their pictures under `parent`. 1,
  // or 0 for a missing table or when no button picture could be made.
  int Create(QWidget* parent, const ToolBarEntry* table);
  void EnableButton(int id, bool enable);
  void CheckButton(int id, bool check);
  void SetButtonToolTip(int id, const QString& text);

  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  const ToolBarButton& Button(int index) const { return *buttons_[index]; }
  int ButtonWidth() const { return buttonWidth_; }
  int ButtonHeight() const { return buttonHeight_; }
  // The size the layout gives every button, and the image size of the classic bar.
  QSize ButtonSize() const { return QSize(buttonWidth_ - 1, buttonHeight_); }
  QSize ImageSize() const { return QSize(buttonWidth_ - 8, buttonHeight_ - 7); }
  int HotButton() const { return hot_; }
  bool IsCapturing() const { return capturing_; }
  bool IsVertical() const { return vertical_; }
  // Where a button sits on the bar; empty for a button the bar does not show.
  QRect GetItemRect(int index) const;
  // The first button (not separator) shown at a point of the bar, or -1.
  int ButtonAt(QPoint point) const;
  // The picture a button's state shows: disabled, else pressed or checked, else hot, else at rest.
  const CPicture* StatePicture(int index) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int BuildButtonPictures();
  void TrackPointer(QPoint point, bool leftDown);
  void SetState(int index, int state);
  void UpdateCursor(QPoint point);
  int FindButton(int id) const;

  const ToolBarEntry* table_ = nullptr;
  std::vector<std::unique_ptr<ToolBarButton>> buttons_;
  int hot_ = -1;
  bool capturing_ = false;
  bool vertical_ = false;
  int pressedButton_ = -1;
  uint16_t buttonWidth_ = 0;
  uint16_t buttonHeight_ = 0;
};
