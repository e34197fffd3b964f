// The main window's bottom line: an animation, the status text, the document information or a progress
// gauge while the program is busy, the current tool's picture and the current brush, and the picture of
// the menu command under the mouse. 30 pixels high.
#pragma once

#include <QRect>
#include <QWidget>

#include <memory>
#include <string>

#include "engine/brush_dabs.h"
#include "picture/picture.h"

class COvXButton;
class CPictureBox;
class CPicturePreview;
class CStatusAnimation;
class CStatusText;
class CVyxProgress;

inline constexpr int kProgressBarHeight = 30;
inline constexpr int kDefaultToolPictureKey = 2077;

// Control ids of the bar.
enum ProgressBarControl {
  kBrushPreviewId = 1129,
  kStatusTextId = 1130,
  kInfoTextId = 1131,
  kGaugeId = 1132,
  kAnimationId = 1408,
  kToolPictureId = 1409,
  kMenuPictureId = 1411,
};

// Where everything goes in a bar of client width `width`, busy or idle.
struct ProgressBarLayout {
  QRect animation, brushPreview, toolPicture, menuPicture;
  QRect textArea, infoArea;  // the sunken frames; the info area is empty while busy
  QRect statusText, infoText, gauge;
  bool statusCentred = false;
  bool gaugeShown = false;
};
ProgressBarLayout ComputeProgressBarLayout(int width, bool busy);

// The theme key of a drawing tool's picture; -1 for a tool missing from the table.
int ToolPictureKey(int tool);

class CProgressBar : public QWidget {
 public:
  explicit CProgressBar(QWidget* parent = nullptr);
  ~CProgressBar() override;

  // Busy: the status text is kept aside, the busy animation plays and the gauge shows from 0; idle: the
  // text comes back and the idle animation takes its place, playing while the main frame's animation
  // does. Nothing when the state does not change.
  void SetBusy(bool busy);
  bool IsBusy() const { return busy_; }
  void SetStatusText(const std::string& text);
  void SetInfoText(const std::string& text);
  // Null clears the box; the picture stays the caller's.
  void SetMenuPicture(const CPicture* picture);
  // The menus' hints take over the status pane while a menu is open: the text it showed before the
  // first hint is kept, and comes back, without a menu picture, once the menus close.
  void BeginMenuHints();
  void EndMenuHints();
  // Shows the theme picture of the tool; a tool missing from the table keeps the current picture.
  void ShowToolIcon(int tool);
  // Copies the current brush's shape and shows it in the foreground and background colours.
  void UpdateBrushPreview();
  void SetProgressRange(int lower, int upper);
  void SetProgressPos(int position);
  // The main frame's animation, playing or at rest on its first picture; the busy animation plays
  // whatever it does.
  void StartAnimation();
  void StopAnimation();
  void Layout();

  CStatusText* StatusText() const { return status_; }
  CStatusText* InfoText() const { return info_; }
  CVyxProgress* Gauge() const { return gauge_; }
  CStatusAnimation* Animation() const { return animation_; }
  int ToolPicture() const { return toolKey_; }
  const CPaintBrush& PreviewBrush() const { return brush_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Plays the animation while busy or while the main frame's animation plays, else rests on its first
  // picture.
  void PlayWhileWanted();

  bool busy_ = false;
  bool animate_ = false;
  std::string savedText_;
  bool hinting_ = false;
  std::string idleText_;
  CPictureBox* menuPicture_;
  CStatusAnimation* animation_;
  CStatusText* status_;
  CStatusText* info_;
  CVyxProgress* gauge_;
  COvXButton* toolPicture_;
  CPicturePreview* brushPreview_;
  int toolKey_ = 0;
  CPaintBrush brush_;
  QRect textArea_;
  QRect infoArea_;
};

// The main frame's bar; null without a main frame. The main bar shows the brush in the shared colours and
// the active document's status text.
CProgressBar* MainProgressBar();
void SetMainProgressBar(CProgressBar* bar);
