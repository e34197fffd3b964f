#include "vyx/picture_menu.h"

#include <QActionEvent>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionMenuItem>

#include <vector>

#include "engine/pixel_ops.h"
#include "picture/picture_painters.h"
#include "picture/progress.h"
#include "picture/resample.h"
#include "vyx/command_target.h"
#include "vyx/control_paint.h"
#include "vyx/picture_bitmap.h"
#include "vyx/system_look.h"
#include "vyx/theme_client.h"
#include "vyx/vyx_window.h"

namespace {

// The longest item text read from a menu.
constexpr int kMaxMenuText = 512;
constexpr const char* kOwnerDrawProperty = "vyxMenuPicture";

std::vector<std::unique_ptr<MenuPictureEntry>>& Table() {
  static std::vector<std::unique_ptr<MenuPictureEntry>> table;
  return table;
}

// The theme picture of the key laid over a field of the colour and scaled to the check-mark square;
// null when the key gives no picture.
std::unique_ptr<CPicture> RenderOn(int key, const QColor& colour) {
  CPicture theme;
  if (!CopyThemePicture(key, &theme)) return nullptr;
  auto picture = std::make_unique<CPicture>();
  if (!picture->Create(theme.GetWidth(), theme.GetHeight())) return nullptr;
  const uint8_t bgr[3] = {static_cast<uint8_t>(colour.blue()), static_cast<uint8_t>(colour.green()),
                          static_cast<uint8_t>(colour.red())};
  FillPictureSolidRect(picture.get(), 0, 0, picture->GetWidth(), picture->GetHeight(), bgr);
  BlendPictureOver(picture.get(), &theme);
  const int size = MenuCheckSize();
  if (!ResizePicture(picture.get(), size, size, &SilentProgressOps)) return nullptr;
  return picture;
}

void SplitItemText(const QString& text, QString* label, QString* accelerator) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  *label = tab < 0 ? text : text.left(tab);
  *accelerator = tab < 0 ? QString() : text.mid(tab + 1);
}

constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignVCenter;
// A picture item's columns: the check mark, the picture, then the text, each after this gap.
constexpr int kColumnGap = 2;

// Where a picture item's picture and text start, right of the check mark's column.
int PictureColumn(int check) { return kColumnGap + check + kColumnGap; }
int TextColumn(int check) { return PictureColumn(check) + check + 2 * kColumnGap; }

// A tick across the box, in the text's colour.
void DrawCheckMark(QPainter& painter, const QRect& box, const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, std::max(2, box.width() / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF points[] = {{box.left() + box.width() * 0.2, box.top() + box.height() * 0.55},
                            {box.left() + box.width() * 0.42, box.top() + box.height() * 0.78},
                            {box.left() + box.width() * 0.82, box.top() + box.height() * 0.25}};
  painter.drawPolyline(points, 3);
  painter.restore();
}

// Measures an item text as one line: the label, a tab's room and the accelerator.
QSize MeasureItemText(const QFontMetrics& metrics, const QString& text) {
  QString label;
  QString accelerator;
  SplitItemText(text, &label, &accelerator);
  QSize size = metrics.size(kTextFlags, label);
  if (!accelerator.isEmpty()) {
    const QSize right = metrics.size(kTextFlags, accelerator);
    size.setWidth(size.width() + metrics.horizontalAdvance(QStringLiteral("    ")) + right.width());
    size.setHeight(std::max(size.height(), right.height()));
  }
  return size;
}

QColor WindowTextColour() { return QApplication::palette().color(QPalette::Active, QPalette::WindowText); }

// The application style draws a plain item's text this far right of the icon column it reserves.
constexpr int kStyleTextAfterIcons = 6;

// A plain item of a picture menu with its icon column as wide as a picture item's check-mark and picture
// columns, so that its text starts where the picture items' texts do.
QStyleOptionMenuItem AlignedPlainItem(const QStyleOptionMenuItem& item) {
  QStyleOptionMenuItem aligned(item);
  aligned.maxIconWidth = std::max(item.maxIconWidth, TextColumn(MenuCheckSize()) - kStyleTextAfterIcons);
  return aligned;
}

// Sizes and paints the owner-drawn items of picture menus, and lines the plain items' texts up with
// theirs; everything else is the application style's.
class CMenuStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const auto* menu = dynamic_cast<const CVyxMenu*>(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || menu == nullptr || item == nullptr)
      return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (menu->CurrentIndex() < 0) {
      const QStyleOptionMenuItem aligned = AlignedPlainItem(*item);
      return QProxyStyle::sizeFromContents(type, &aligned, size, widget);
    }
    // The desktop adds a check mark's width to what an owner-drawn item asks for.
    const QSize measured = MeasureMenuItem(menu->CurrentIndex());
    return QSize(measured.width() + MenuCheckSize() - 1, measured.height());
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_MenuPanelWidth && dynamic_cast<const CVyxMenu*>(widget) != nullptr) return 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  // Picture menus stand on the button face in a raised classic frame.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if ((element != PE_PanelMenu && element != PE_FrameMenu) || dynamic_cast<const CVyxMenu*>(widget) == nullptr) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const WinRect r = WinRect::FromQRect(option->rect);
    if (element == PE_PanelMenu) painter->fillRect(option->rect, GetSysColor(SysColor::kButtonFace));
    Draw3dRect(*painter, r, GetSysColor(SysColor::kButtonFace), Qt::black);
    Draw3dRect(*painter, r.Inflated(-1, -1), GetSysColor(SysColor::kButtonHighlight), GetSysColor(SysColor::kButtonShadow));
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* menu = dynamic_cast<const CVyxMenu*>(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || menu == nullptr || item == nullptr) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    if (menu->CurrentIndex() < 0) {
      // The style would draw its check box, even an empty one, as wide as the widened icon column and
      // past the item's bottom: the item goes to it as one that cannot be checked, and its tick is the
      // picture items' own, in their check-mark column.
      QStyleOptionMenuItem aligned = AlignedPlainItem(*item);
      aligned.checked = false;
      aligned.checkType = QStyleOptionMenuItem::NotCheckable;
      QProxyStyle::drawControl(element, &aligned, painter, widget);
      if (item->checked) {
        const int check = MenuCheckSize();
        const QPalette::ColorRole role = (item->state & State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        const QColor colour = (item->state & State_Enabled) ? item->palette.color(role) : GetSysColor(SysColor::kButtonShadow);
        DrawCheckMark(*painter, QRect(item->rect.left() + kColumnGap, item->rect.center().y() - check / 2, check, check), colour);
      }
      return;
    }
    int state = 0;
    if (!(item->state & State_Enabled)) state |= kMenuItemGrayed;
    if (item->state & State_Selected) state |= kMenuItemSelected;
    if (item->checked) state |= kMenuItemChecked;
    painter->save();
    painter->setFont(item->font);
    DrawMenuItem(*painter, item->rect, menu->CurrentIndex(), state);
    painter->restore();
  }
};

QStyle* MenuStyle() {
  static CMenuStyle* style = [] {
    auto* made = new CMenuStyle;
    made->setParent(qApp);
    return made;
  }();
  return style;
}

}  // namespace

int MenuCheckSize() {
  return std::max(13, QFontMetrics(QApplication::font("QMenu")).height());
}

int MenuFullScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry().width() : 1024;
}

void LoadMenuPictures(const MenuPictureKey* pairs) {
  if (pairs == nullptr) return;
  const QColor face = GetSysColor(SysColor::kButtonFace);
  const QColor caption = GetSysColor(SysColor::kActiveCaption);
  for (const MenuPictureKey* pair = pairs; pair->id != 0; ++pair) {
    auto entry = std::make_unique<MenuPictureEntry>();
    entry->id = pair->id;
    entry->normal = RenderOn(pair->key, face);
    entry->highlighted = RenderOn(pair->key, caption);
    entry->disabled = RenderOn(pair->key + 1, face);
    Table().push_back(std::move(entry));
  }
}

int FindMenuPicture(int id) {
  if (id >= kFirstRecentFileCommand && id <= kLastRecentFileCommand) return -1;
  const auto& table = Table();
  for (size_t k = 0; k < table.size(); ++k)
    if (table[k]->id == id) return static_cast<int>(k);
  return -1;
}

int MenuPictureCount() { return static_cast<int>(Table().size()); }

const MenuPictureEntry* GetMenuPicture(int index) {
  if (index < 0 || index >= MenuPictureCount()) return nullptr;
  return Table()[index].get();
}

QSize MeasureMenuItem(int index) {
  const MenuPictureEntry* entry = GetMenuPicture(index);
  if (entry == nullptr) return QSize(1, 1);
  const int width = std::clamp(entry->textBox.Width(), 1, MenuFullScreenWidth());
  return QSize(width, entry->textBox.Height());
}

void DrawMenuItem(QPainter& painter, const QRect& item, int index, int state) {
  const MenuPictureEntry* entry = GetMenuPicture(index);
  if (entry == nullptr) return;
  const WinRect r = WinRect::FromQRect(item);
  const QColor face = GetSysColor(SysColor::kButtonFace);
  const CPicture* picture = nullptr;
  QColor textColour;
  if (state & kMenuItemGrayed) {
    painter.fillRect(item, face);
    picture = entry->disabled.get();
  } else if (state & kMenuItemSelected) {
    // One-pixel columns from the caption colour to the face, in 16.16 steps.
    const int n = r.right + 1 - r.left;
    FillColumnGradient(painter, QRect(r.left, r.top, n, r.Height()), n, GetSysColor(SysColor::kActiveCaption), face);
    textColour = GetSysColor(SysColor::kCaptionText);
    picture = entry->highlighted.get();
  } else {
    textColour = WindowTextColour();
    painter.fillRect(item, face);
    picture = entry->normal.get();
  }
  const int check = MenuCheckSize();
  const int top = r.top + r.Height() / 2 - check / 2;
  if (state & kMenuItemChecked)
    DrawCheckMark(painter, QRect(r.left + kColumnGap, top, check, check),
                  (state & kMenuItemGrayed) ? GetSysColor(SysColor::kButtonShadow) : textColour);
  if (picture != nullptr)
    DrawPicture(painter, QRect(r.left + PictureColumn(check), top, picture->GetWidth(), picture->GetHeight()), picture);

  QString label;
  QString accelerator;
  SplitItemText(entry->text, &label, &accelerator);
  const WinRect text{r.left + TextColumn(check), r.top, r.right, r.bottom};
  const WinRect right{text.left, text.top, text.right - check, text.bottom};
  auto draw = [&](const WinRect& box, const QString& part, int align) {
    if (state & kMenuItemGrayed) {
      painter.setPen(GetSysColor(SysColor::kButtonHighlight));
      painter.drawText(box.Moved(1, 1).ToQRect(), kTextFlags | align, part);
      painter.setPen(GetSysColor(SysColor::kButtonShadow));
    } else {
      painter.setPen(textColour);
    }
    painter.drawText(box.ToQRect(), kTextFlags | align, part);
  };
  draw(text, label, Qt::AlignLeft);
  if (!accelerator.isEmpty()) draw(right, accelerator, Qt::AlignRight);
}

int ActionCommandId(const QAction* action) {
  if (action == nullptr) return 0;
  bool ok = false;
  const int id = action->data().toInt(&ok);
  return ok ? id : 0;
}

CVyxMenu::CVyxMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
  setStyle(MenuStyle());
  connect(this, &QMenu::aboutToShow, this, [this] { MakeOwnerDraw(); });
  connect(this, &QMenu::triggered, this, [this](QAction* action) {
    // Submenus report their items to their parents too: only this menu's own items are sent from here.
    const int id = ActionCommandId(action);
    if (id != 0 && actions().contains(action)) SendCommand(owner_ != nullptr ? owner_ : parentWidget(), id);
  });
}

void CVyxMenu::AttachPopup(QWidget* owner, void* data) {
  owner_ = owner;
  data_ = data;
  MakeOwnerDraw();
}

void CVyxMenu::MakeOwnerDraw() {
  const QFontMetrics metrics(font());
  const int check = MenuCheckSize();
  for (QAction* action : actions()) {
    const int id = ActionCommandId(action);
    const int index = action->isSeparator() || action->menu() != nullptr || id == 0 ? -1 : FindMenuPicture(id);
    if (index != OwnerDrawIndex(action)) {
      action->setProperty(kOwnerDrawProperty, index);
      // The menu measures its items again before it opens.
      QActionEvent changed(QEvent::ActionChanged, action);
      QCoreApplication::sendEvent(this, &changed);
    }
    if (index < 0) continue;
    MenuPictureEntry& entry = *Table()[index];
    if (!entry.hasText) {
      entry.text = action->text().left(kMaxMenuText);
      entry.hasText = true;
    }
    const QSize size = MeasureItemText(metrics, entry.text);
    entry.textBox = {0, 0, std::max(1, size.width()) + TextColumn(check) + check, std::max({1, size.height(), check})};
  }
}

int CVyxMenu::OwnerDrawIndex(const QAction* action) {
  if (action == nullptr) return -1;
  bool ok = false;
  const int index = action->property(kOwnerDrawProperty).toInt(&ok);
  return ok ? index : -1;
}

void CVyxMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  current_ = action;
}
