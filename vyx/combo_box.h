// CVyxComboBox: a combo box that draws its items itself as plain text, colour swatches or a 16 x 16
// picture before the text, with a gradient behind the selected item, and finds items by value.
// CVyxImageStrip holds the pictures of the picture look; CDocumentCombo lists the open pictures after a
// "(none)" entry and answers the chosen one's picture.
#pragma once

#include <QComboBox>
#include <QIcon>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class CPicture;
class QPainter;

class CVyxImageStrip {
 public:
  int AddBitmap(const QImage& bitmap);
  int AddIcon(const QIcon& icon);
  // Draws the entry's bitmap, then its icon, in the box; 0 for an index beyond the strip.
  int Draw(QPainter& painter, int index, int x, int y, int width, int height) const;
  int Count() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    QImage bitmap;
    QIcon icon;
  };
  std::vector<Entry> entries_;
};

// An item value of the picture look: the strip image in the high 16 bits, the caller's value below.
inline int ComboImageValue(int image, int value) { return static_cast<int>((static_cast<unsigned>(image) << 16) | (static_cast<unsigned>(value) & 0xFFFF)); }

class CVyxComboBox : public QComboBox {
 public:
  enum DrawMode { kDrawText = 0, kDrawColor = 1, kDrawPicture = 2 };

  explicit CVyxComboBox(QWidget* parent = nullptr);
  ~CVyxComboBox() override;

  // A new mode drops the strip; the picture mode starts an empty one.
  void SetDrawMode(int mode);
  int DrawMode() const { return mode_; }
  void AddString(const QString& text, int value);
  // Appends the program's bitmap resource of that id (or an empty entry when it is missing) to the
  // strip; -1 outside the picture mode.
  int AddBitmap(int resourceId);
  int AddIcon(const QIcon& icon);
  // Selects the first item that starts with the text (without regard to case), else item 0.
  void SelectString(const QString& text);
  // In the picture mode values are the low 16 bits of the item data; no selection gives -1 (0xFFFF).
  int GetCurValue() const;
  int GetItemValue(int index) const;
  int SelectValue(int value);
  // The cursor id over a point: the pointing hand over the drop-down button, 0 elsewhere.
  int CursorAt(QPoint at) const;
  // Paints one item into the rectangle, as the list and the closed box show it.
  void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  int ItemData(int index) const;

  int mode_ = kDrawText;
  std::unique_ptr<CVyxImageStrip> strip_;
};

// The application's open picture documents, in the order they were opened.
struct OpenDocument {
  QString title;
  CPicture* picture = nullptr;
};
using OpenDocumentSource = std::function<std::vector<OpenDocument>()>;
// Installed by the application; without it no document is open.
void SetOpenDocumentSource(OpenDocumentSource source);

inline constexpr int kNoneBitmap = 228;
inline constexpr int kDocumentBitmap = 297;
inline constexpr int kNoDocumentValue = 0xFFFF;

class CDocumentCombo : public CVyxComboBox {
 public:
  using CVyxComboBox::CVyxComboBox;

  // Lists "(none)" and every open document, selects "(none)" and answers its index.
  int FillDocuments();
  // The chosen document's picture; null for "(none)", no selection or a document no longer open.
  CPicture* GetSelectedPicture() const;
};
