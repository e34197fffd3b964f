/*
 * Lays out, paints and hit-tests the caption of a frame and keeps the title, icons and tabs it
 * shows. Repaint carries a change to the screen in one of two ways: it marks the band for a frame
 * that calls Paint, or it passes the title and icon to the window itself. Painting the tabs also
 * stores where each one landed, and HitTestItem relies on those rectangles, so a tab can be hit
 * only where it was last drawn. Until Attach gives an owner, changes are stored but nothing is
 * repainted.
 */
#include "vyx/frame_caption.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QWidget>

#include "picture/resample.h"
#include "picture/progress.h"
#include "vyx/caption_bar.h"
#include "vyx/picture_bitmap.h"
#include "vyx/system_fonts.h"
#include "vyx/system_look.h"

WinRect FrameCaptionArea(int width) {
  // A frame 420 wide gives left 4, top 4, right 420 - 54 - 8 - 2 + 1 = 357 and bottom 22.
  return {kSizeFrame + kThinBorder - 1, kSizeFrame,
          width - 3 * kCaptionButton - 2 * kSizeFrame - 2 * kThinBorder + 1, kSizeFrame + kCaptionButton};
}

std::vector<WinRect> LayoutCaptionItems(const std::vector<CaptionItem>& items, const WinRect& area) {
  std::vector<WinRect> bodies(items.size());
  if (items.empty()) return bodies;
  // With area.right = 300, area.bottom = 22 and two tabs of 30 by 12, c starts at 286. The last
  // body is 244 to 274 and its slant ends at 286. The first body ends at 244 - 6 = 238, so its
  // slant reaches 250 and covers 6 pixels of its neighbour.
  int c = area.right - items.back().measured.Height() - 2;
  // Testing before the decrement lets the unsigned index reach 0 and stop without wrapping.
  for (size_t k = items.size(); k-- > 0;) {
    const int w = items[k].measured.Width();
    const int h = items[k].measured.Height();
    const int e = k + 1 == items.size() ? c - h : c - h / 2;
    bodies[k] = {e - w, area.bottom - h, e, area.bottom};
    c = e - w;
  }
  return bodies;
}

QString PlainWindowTitle(const QString& text) {
  QString plain = text;
  // Qt reads a single "[*]" in a window title as the place for its modified mark and shows a
  // doubled one as plain text.
  return plain.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

QString CutText(const QString& text, int maxChars) {
  if (text.size() <= maxChars) return text;
  int end = maxChars;
  // The limit counts UTF-16 units. If the last unit kept were the first half of a pair, the cut
  // moves back by one, so a limit of 5 may keep 4.
  if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
  return text.left(end);
}

void CVyxFrameCaption::Attach(QWidget* owner, bool paintsCaption) {
  owner_ = owner;
  paintsCaption_ = paintsCaption;
  BuildCaptionGradients();
}

void CVyxFrameCaption::SetTitle(const QString& text, bool repaint) {
  title_ = CutText(text, kMaxCaptionTitle);
  if (repaint) Repaint(false, true);
}

void CVyxFrameCaption::SetActive(int active) {
  active_ = active;
  Repaint(true, true);
}

int CVyxFrameCaption::MakeIconPicture(int id, CPicture* picture) {
  if (!LoadBitmapPicture(picture, id)) return 0;
  return ResizePicture(picture, kCaptionButton, kCaptionButton, &SilentProgressOps);
}

int CVyxFrameCaption::SetIconPicture(int id) {
  // The picture is prepared in a temporary, so a missing bitmap or failed resize leaves the
  // present icon as it was.
  auto picture = std::make_unique<CPicture>();
  if (!MakeIconPicture(id, picture.get())) return 0;
  singleIcon_.Copy(picture.get());
  Repaint(true, false);
  return 1;
}

int CVyxFrameCaption::AddIconPicture(int id) {
  auto picture = std::make_unique<CPicture>();
  if (!MakeIconPicture(id, picture.get())) return 0;
  icons_.push_back(std::move(picture));
  return 1;
}

void CVyxFrameCaption::FreeIconPictures() {
  icons_.clear();
  // The index must return to 0 so that it is valid for the next series. Nothing is repainted here.
  currentIcon_ = 0;
}

void CVyxFrameCaption::SelectIcon(int index) {
  if (index < 0 || index >= IconCount()) return;
  currentIcon_ = index;
  Repaint(true, false);
}

const CPicture* CVyxFrameCaption::IconPicture() const {
  // The series goes before the single icon; with an empty series the test is 0 < 0 and the single
  // icon is used.
  if (currentIcon_ < IconCount()) return icons_[currentIcon_].get();
  return singleIcon_.HasPixels() ? &singleIcon_ : nullptr;
}

void CVyxFrameCaption::AddItem(const QString& text, int id) {
  const QFontMetrics metrics(SmallCaptionFont());
  // The 1 by 1 box is only a starting point: the bounding rectangle grows beyond it to the size of
  // the text.
  const QRect box = metrics.boundingRect(QRect(0, 0, 1, 1), Qt::TextSingleLine, text);
  CaptionItem item;
  item.text = text;
  item.measured = {0, 0, box.width() + 4, box.height()};
  item.id = id;
  items_.push_back(item);
}

int CVyxFrameCaption::HitTestItem(QPoint screen, bool flip) {
  if (!itemsShown_ || owner_ == nullptr) return -1;
  const QPoint at = owner_->mapFromGlobal(screen);
  // Neighbouring hit rectangles overlap where a slant covers the next tab. The first match wins,
  // which is the left tab, the one DrawItems paints on top.
  for (CaptionItem& item : items_) {
    if (!item.hit.Contains(at.x(), at.y())) continue;
    if (flip) {
      item.state = item.state == 0 ? 1 : 0;
      Repaint(true, true);
    }
    return item.id;
  }
  return -1;
}

void CVyxFrameCaption::SetItemState(int index, int state, bool repaint) {
  // An unchanged state returns early, which also saves the repaint.
  if (index < 0 || index >= static_cast<int>(items_.size()) || items_[index].state == state) return;
  items_[index].state = state;
  if (repaint) Repaint(true, true);
}

int CVyxFrameCaption::GetItemState(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return 0;
  return items_[index].state;
}

void CVyxFrameCaption::ShowItems() {
  if (itemsShown_) return;
  itemsShown_ = true;
  if (owner_ != nullptr) owner_->update();
}

void CVyxFrameCaption::HideItems() {
  if (!itemsShown_) return;
  itemsShown_ = false;
  if (owner_ != nullptr) owner_->update();
}

void CVyxFrameCaption::OnSysColorChange() { BuildCaptionGradients(); }

void CVyxFrameCaption::Repaint(bool icon, bool title) {
  if (owner_ == nullptr) return;
  if (paintsCaption_) {
    // The extra kCaptionButton of width takes in the strip right of the band that the tabs may
    // use.
    const WinRect area = FrameCaptionArea(owner_->width());
    owner_->update(QRect(icon ? area.left : area.left + kCaptionButton, area.top,
                         area.Width() + kCaptionButton, area.Height()));
    return;
  }
  if (title) owner_->setWindowTitle(PlainWindowTitle(title_));
  // Without a picture of its own the caption leaves whatever icon the window was given.
  const CPicture* picture = icon ? IconPicture() : nullptr;
  if (picture != nullptr) owner_->setWindowIcon(QIcon(QPixmap::fromImage(PictureToAlphaImage(picture))));
}

void CVyxFrameCaption::Paint(QPainter& painter, bool icon, bool title) {
  if (owner_ == nullptr) return;
  const WinRect area = FrameCaptionArea(owner_->width());
  painter.save();
  if (icon) {
    const CPicture* picture = IconPicture();
    if (picture != nullptr)
      DrawPicture(painter, QRect(area.left, area.top, picture->GetWidth(), picture->GetHeight()), picture);
  }
  if (title) {
    const CaptionGradients& gradients = BuildCaptionGradients();
    const WinRect band{area.left + kCaptionButton, area.top, area.right, area.bottom};
    // Only 1 counts as active, so the initial value 2 is painted with the inactive colours.
    DrawPicture(painter, band.ToQRect(), active_ == 1 ? &gradients.activeCaption : &gradients.inactiveCaption);
    painter.setFont(CaptionFont());
    painter.setPen(GetSysColor(active_ == 1 ? SysColor::kCaptionText : SysColor::kInactiveCaptionText));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(band.ToQRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
    // The tabs may reach one button width further right than the title. In a frame 420 wide the
    // band ends at 357 and the tabs' area at 375. The clip keeps a long row of tabs from running
    // left over the icon.
    const WinRect tabs{band.left, band.top, area.right + kCaptionButton, band.bottom};
    painter.setClipRect(tabs.ToQRect());
    DrawItems(painter, tabs);
  }
  painter.restore();
}

void CVyxFrameCaption::DrawItems(QPainter& painter, const WinRect& area) {
  if (items_.empty() || !itemsShown_) return;
  const std::vector<WinRect> bodies = LayoutCaptionItems(items_, area);
  // Goes from last to first so that each slant is painted over the tab to its right.
  for (size_t k = items_.size(); k-- > 0;) {
    DrawItem(painter, bodies[k], items_[k]);
    items_[k].hit = {bodies[k].left, bodies[k].top, bodies[k].right + bodies[k].Height(), bodies[k].bottom};
  }
}

void CVyxFrameCaption::DrawItem(QPainter& painter, const WinRect& body, const CaptionItem& item) {
  const int x0 = body.left;
  const int y0 = body.top;
  const int x1 = body.right;
  const int y1 = body.bottom;
  const int slant = x1 + (y1 - y0);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The fill has no outline because the edges are drawn separately below: light on the left and
  // top, and a shadow two lines wide along the slant.
  painter.setPen(Qt::NoPen);
  painter.setBrush(GetSysColor(item.state == 1 ? SysColor::kCaptionText : SysColor::kButtonFace));
  // A body from (244, 10) to (274, 22) has a slant of 12, so the lower right corner is at (286,
  // 22).
  painter.drawPolygon(QPolygon({QPoint(x0, y1), QPoint(x0, y0), QPoint(x1, y0), QPoint(slant, y1)}));
  painter.setPen(GetSysColor(SysColor::kButtonHighlight));
  painter.drawLine(x0, y1 - 1, x0, y0);
  painter.drawLine(x0, y0, x1, y0);
  painter.setPen(GetSysColor(SysColor::kButtonShadow));
  painter.drawLine(x1, y0, slant, y1);
  painter.drawLine(x1 - 1, y0, slant - 1, y1);
  painter.setPen(Qt::black);
  painter.setFont(SmallCaptionFont());
  painter.drawText(body.ToQRect(), Qt::AlignCenter | Qt::TextSingleLine, item.text);
  painter.restore();
}
