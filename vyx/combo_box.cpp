/*
 * Draws combo items in one place, DrawItem, which serves both the open list, through a delegate,
 * and the closed box, through paintEvent. Each item carries one integer that the draw mode
 * interprets: a plain value, a colour, or a strip image number packed above a 16-bit value.
 * Lookups by value go through GetItemValue, so they see the number without its image part. The
 * document combo builds on the picture mode and stores positions in the list of open documents,
 * which it asks for again whenever it needs a picture.
 */
#include "vyx/combo_box.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "picture/picture.h"
#include "vyx/control_paint.h"
#include "vyx/picture_bitmap.h"
#include "vyx/system_fonts.h"
#include "vyx/system_look.h"

namespace {

constexpr int kImageSize = 16;

// The list's items, drawn by their combo.
class CComboItemDelegate : public QAbstractItemDelegate {
 public:
  explicit CComboItemDelegate(const CVyxComboBox* combo) : QAbstractItemDelegate(nullptr), combo_(combo) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // An item that only has the focus is drawn as selected too.
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    combo_->DrawItem(*painter, option.rect, index.row(), selected);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // At least 20 pixels high, which leaves the 16-pixel picture a margin of 2 above and below; a
    // taller font raises it.
    return QSize(combo_->width(), std::max(kImageSize + 4, option.fontMetrics.height() + 4));
  }

 private:
  const CVyxComboBox* combo_;
};

OpenDocumentSource& DocumentSource() {
  static OpenDocumentSource source;
  return source;
}

// The source is asked on each call and nothing is cached, so the answer follows documents being
// opened and closed. No source gives an empty list.
std::vector<OpenDocument> OpenDocuments() { return DocumentSource() ? DocumentSource()() : std::vector<OpenDocument>{}; }

}  // namespace

int CVyxImageStrip::AddBitmap(const QImage& bitmap) {
  entries_.push_back({bitmap, QIcon()});
  // The result is the position to pack with ComboImageValue; entries are only appended, so it
  // stays valid as long as the strip does.
  return Count() - 1;
}

int CVyxImageStrip::AddIcon(const QIcon& icon) {
  entries_.push_back({QImage(), icon});
  return Count() - 1;
}

int CVyxImageStrip::Draw(QPainter& painter, int index, int x, int y, int width, int height) const {
  if (index < 0 || index >= Count()) return 0;
  const Entry& entry = entries_[static_cast<size_t>(index)];
  const QRect box(x, y, width, height);
  // An entry may hold neither bitmap nor icon; it then draws nothing but still counts as drawn.
  if (!entry.bitmap.isNull()) painter.drawImage(box, entry.bitmap);
  if (!entry.icon.isNull()) entry.icon.paint(&painter, box);
  return 1;
}

CVyxComboBox::CVyxComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new CComboItemDelegate(this));
  // Without tracking, Qt sends moves only while a button is held, and the cursor would not change
  // on hovering.
  setMouseTracking(true);
}

CVyxComboBox::~CVyxComboBox() = default;

void CVyxComboBox::SetDrawMode(int mode) {
  mode_ = mode;
  // Choosing the picture mode again also empties the strip, so set the mode first and add images
  // afterwards. Items already in the combo keep their data.
  strip_.reset();
  if (mode == kDrawPicture) strip_ = std::make_unique<CVyxImageStrip>();
  update();
}

void CVyxComboBox::AddString(const QString& text, int value) { addItem(text, value); }

int CVyxComboBox::AddBitmap(int resourceId) {
  if (strip_ == nullptr) return -1;
  CPicture picture;
  QImage bitmap;
  if (LoadBitmapPicture(&picture, resourceId)) PictureToBitmap(&picture, &bitmap);
  // A failed load leaves the bitmap null, yet it is added all the same, so the numbers of later
  // images do not shift.
  return strip_->AddBitmap(bitmap);
}

int CVyxComboBox::AddIcon(const QIcon& icon) { return strip_ != nullptr ? strip_->AddIcon(icon) : -1; }

void CVyxComboBox::SelectString(const QString& text) {
  const int found = findText(text, Qt::MatchStartsWith);
  // In an empty combo index 0 selects nothing.
  setCurrentIndex(found >= 0 ? found : 0);
}

int CVyxComboBox::ItemData(int index) const {
  const QVariant data = index >= 0 && index < count() ? itemData(index) : QVariant();
  // An index out of range and an item added without data both give -1.
  return data.isValid() ? data.toInt() : -1;
}

int CVyxComboBox::GetItemValue(int index) const {
  const int data = ItemData(index);
  // The mask removes the image number: (3 << 16) | 5 gives 5. It also turns the -1 of a missing
  // item into 65535.
  return mode_ == kDrawPicture ? (data & 0xFFFF) : data;
}

int CVyxComboBox::GetCurValue() const { return GetItemValue(currentIndex()); }

int CVyxComboBox::SelectValue(int value) {
  for (int i = 0; i < count(); ++i)
    if (GetItemValue(i) == value) {
      setCurrentIndex(i);
      return i;
    }
  return -1;
}

int CVyxComboBox::CursorAt(QPoint at) const {
  // The button is taken as a square at the right end: at 80 by 20 it covers x from 60 to 79.
  const QRect button(width() - height(), 0, height(), height());
  return button.contains(at) ? kPointingHandCursor : 0;
}

void CVyxComboBox::mouseMoveEvent(QMouseEvent* event) {
  const int cursor = CursorAt(event->position().toPoint());
  if (cursor != 0)
    setCursor(VyxCursor(cursor));
  else
    unsetCursor();
  QComboBox::mouseMoveEvent(event);
}

void CVyxComboBox::DrawItem(QPainter& painter, const QRect& rect, int index, bool selected) const {
  // The list paints its items with one painter, so the pen set here must not carry over to the
  // next.
  painter.save();
  const QColor window = GetSysColor(SysColor::kWindow);
  QColor text = palette().color(QPalette::Text);
  if (selected) {
    // One-pixel columns from the selection colour to the window colour in 16.16 steps, the last column
    // included.
    const int columns = rect.width() + 1;
    FillColumnGradient(painter, QRect(rect.left(), rect.top(), columns, rect.height()), columns,
                       GetSysColor(SysColor::kHighlight), window);
    text = GetSysColor(SysColor::kHighlightText);
  } else {
    painter.fillRect(rect, window);
  }
  const QRect inner = rect.adjusted(2, 2, -2, -2);
  const int data = ItemData(index);
  painter.setPen(text);
  // Red is the low byte, so 0x0000FF is a red swatch. Missing data is -1, whose three low bytes
  // are 255, and shows white.
  if (mode_ == kDrawColor) {
    painter.fillRect(inner, selected ? Qt::white : Qt::black);
    painter.fillRect(inner.adjusted(1, 1, -1, -1), QColor(data & 0xFF, (data >> 8) & 0xFF, (data >> 16) & 0xFF));
  } else if (index >= 0 && index < count()) {
    // In picture mode the text starts 18 pixels into the inner box, 16 for the image and 2 for a
    // gap. The image number is shifted as unsigned, so a high top bit cannot make it negative.
    QRect textRect = rect;
    if (mode_ == kDrawPicture) {
      if (strip_ != nullptr)
        strip_->Draw(painter, static_cast<unsigned>(data) >> 16, inner.left(), inner.top() + inner.height() / 2 - 8,
                     kImageSize, kImageSize);
      textRect.setLeft(inner.left() + 18);
    }
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, itemText(index));
  }
  painter.restore();
}

void CVyxComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style is to draw only the frame and the button; text and icon are blanked because DrawItem
  // paints the item.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // Focus gives the closed box the selected look; with no selection the field stays as the style
  // drew it.
  if (currentIndex() >= 0) DrawItem(painter, field, currentIndex(), hasFocus());
}

void SetOpenDocumentSource(OpenDocumentSource source) { DocumentSource() = std::move(source); }

int CDocumentCombo::FillDocuments() {
  clear();
  // Must come before AddBitmap, which gives -1 outside the picture mode. The fresh strip also
  // makes the two images below numbers 0 and 1.
  SetDrawMode(kDrawPicture);
  const int none = AddBitmap(kNoneBitmap);
  AddString(QStringLiteral("(none)"), ComboImageValue(none, kNoDocumentValue));
  // All documents share this one image; the third document's data is (1 << 16) | 2, or 65538.
  const int document = AddBitmap(kDocumentBitmap);
  const std::vector<OpenDocument> documents = OpenDocuments();
  for (size_t i = 0; i < documents.size(); ++i)
    AddString(documents[i].title, ComboImageValue(document, static_cast<int>(i)));
  return SelectValue(kNoDocumentValue);
}

CPicture* CDocumentCombo::GetSelectedPicture() const {
  const int value = GetCurValue();
  const std::vector<OpenDocument> documents = OpenDocuments();
  // The value of "(none)", 65535, lies past the end of the list and so gives null. A negative
  // value arises before the first fill, when the combo is still in text mode with nothing
  // selected.
  if (value < 0 || value >= static_cast<int>(documents.size())) return nullptr;
  return documents[static_cast<size_t>(value)].picture;
}
