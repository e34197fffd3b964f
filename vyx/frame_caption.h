// CVyxFrameCaption: the caption of the suite's frame windows: a gradient band, an optional small icon
// (a series of them in the main frame, shown one at a time), the title, and a row of on/off tabs at the
// right end of the band (the picture windows' channel switches). Frames inside the workspace paint it
// themselves; frames with the desktop's own title bar hand it the title and the icon.
#pragma once

#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

#include "picture/picture.h"
#include "vyx/win_rect.h"

class QPainter;
class QWidget;

// The classic frame sizes the frames are measured with: the sizing frame, the caption button square and
// the thin border.
inline constexpr int kSizeFrame = 4;
inline constexpr int kCaptionButton = 18;
inline constexpr int kThinBorder = 1;
// The longest caption title, in characters.
inline constexpr int kMaxCaptionTitle = 1023;

// The caption band of a frame `width` pixels wide, in window coordinates: inside the sizing frame, from
// the icon to the left of the three caption buttons.
WinRect FrameCaptionArea(int width);

struct CaptionItem {
  QString text;
  WinRect measured;  // (0, 0, text width + 4, text height)
  int id = 0;
  WinRect hit;  // where the tab was last drawn, slant included, window coordinates
  int state = 0;  // 1 on, 0 off
};

// The bodies of the tabs standing right-aligned on the bottom edge of `area`: the last tab's slant ends
// its height plus 2 short of the right edge, and each slant overlaps the next tab by half a tab height.
// One body per item, in item order; a body's hit rectangle is the body widened right by its height.
std::vector<WinRect> LayoutCaptionItems(const std::vector<CaptionItem>& items, const WinRect& area);
// Text that the Qt title helpers show as it stands (its "[*]" marks doubled).
QString PlainWindowTitle(const QString& text);
// The text cut to `maxChars` characters, never inside a surrogate pair.
QString CutText(const QString& text, int maxChars);

class CVyxFrameCaption {
 public:
  CVyxFrameCaption() = default;
  CVyxFrameCaption(const CVyxFrameCaption&) = delete;
  CVyxFrameCaption& operator=(const CVyxFrameCaption&) = delete;

  // Binds the caption to its frame. With `paintsCaption` the frame paints the band itself (through
  // Paint); otherwise the desktop's title bar shows the title and icon.
  void Attach(QWidget* owner, bool paintsCaption);
  QWidget* Owner() const { return owner_; }
  bool PaintsCaption() const { return paintsCaption_; }

  void SetTitle(const QString& text, bool repaint);
  const QString& Title() const { return title_; }
  void SetActive(int active);
  int IsActive() const { return active_; }

  // The program's bitmap of that id made caption-button sized: the single icon, or one more of the
  // series. 0 when the bitmap is missing.
  int SetIconPicture(int id);
  int AddIconPicture(int id);
  void FreeIconPictures();
  void SelectIcon(int index);
  int IconCount() const { return static_cast<int>(icons_.size()); }
  int CurrentIcon() const { return currentIcon_; }
  // The picture shown as icon, or null.
  const CPicture* IconPicture() const;

  void AddItem(const QString& text, int id);
  // The id of the tab at a screen point, or -1 (also while the tabs are hidden). With `flip` the tab's
  // state switches and the caption is repainted.
  int HitTestItem(QPoint screen, bool flip);
  void SetItemState(int index, int state, bool repaint);
  int GetItemState(int index) const;
  void ShowItems();
  void HideItems();
  bool ItemsShown() const { return itemsShown_; }
  const std::vector<CaptionItem>& Items() const { return items_; }

  // Paints the icon square and/or the band with title and tabs in the owner's window coordinates.
  void Paint(QPainter& painter, bool icon, bool title);
  void OnSysColorChange();

 private:
  void Repaint(bool icon, bool title);
  void DrawItems(QPainter& painter, const WinRect& area);
  void DrawItem(QPainter& painter, const WinRect& body, const CaptionItem& item);
  int MakeIconPicture(int id, CPicture* picture);

  std::vector<CaptionItem> items_;
  QString title_;
  std::vector<std::unique_ptr<CPicture>> icons_;
  CPicture singleIcon_;
  QWidget* owner_ = nullptr;
  bool paintsCaption_ = false;
  int currentIcon_ = 0;
  int active_ = 2;  // neither, so that the first activation always repaints
  bool itemsShown_ = true;
};
