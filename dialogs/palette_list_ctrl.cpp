/*
 * Shows a colour table in an icon grid through a small item model that holds a plain pointer to
 * the table, so the table has to outlive its use here. SetTable resets the model; SetEntry writes
 * into the table and then reports the changed row, which makes the view fetch a new swatch. The
 * row count is read from the table itself, so after a change in the number of entries SetTable
 * must be called again.
 */
#include "dialogs/palette_list_ctrl.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

QImage PaletteSwatch(const PaletteEntry& entry) {
  QImage image(32, 32, QImage::Format_RGB32);
  // An entry keeps its bytes as blue, green, red, so red is taken from index 2.
  image.fill(QColor(entry[2], entry[1], entry[0]));
  QPainter painter(&image);
  painter.setPen(Qt::black);
  // A one-pixel outline reaches one pixel beyond the given width and height, so 31 puts the far
  // edges on pixel 31, the last of the image.
  painter.drawRect(0, 0, 31, 31);
  return image;
}

class CPaletteListCtrl::CModel : public QAbstractListModel {
 public:
  CColorTable* table = nullptr;

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() || table == nullptr ? 0 : table->GetCount();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (table == nullptr || !index.isValid() || index.row() >= table->GetCount()) return {};
    switch (role) {
      case Qt::DisplayRole: return QString("#%1").arg(index.row());
      case Qt::DecorationRole: return QPixmap::fromImage(PaletteSwatch(table->GetEntries()[index.row()]));
      case Qt::UserRole: return index.row();
      default: return {};
    }
  }
  void Reset(CColorTable* newTable) {
    // The pointer changes between the two reset calls, so the view drops indexes and selection
    // that belonged to the former table.
    beginResetModel();
    table = newTable;
    endResetModel();
  }
  void Changed(int first, int last) { emit dataChanged(index(first), index(last), {Qt::DecorationRole}); }
};

CPaletteListCtrl::CPaletteListCtrl(QWidget* parent) : QListView(parent), model_(std::make_unique<CModel>()) {
  setViewMode(QListView::IconMode);
  setIconSize(QSize(32, 32));
  setGridSize(QSize(44, 52));
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setModel(model_.get());
}

// Members are destroyed before the QListView base, so the view lets go of the model while it still
// exists.
CPaletteListCtrl::~CPaletteListCtrl() { setModel(nullptr); }

void CPaletteListCtrl::SetTable(CColorTable* table) {
  table_ = table;
  model_->Reset(table);
}

void CPaletteListCtrl::SetEntry(int index, int red, int green, int blue, bool show) {
  if (table_ == nullptr || index < 0 || index >= table_->GetCount()) return;
  table_->SetColor(index, static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue));
  UpdateImage(index, show);
}

void CPaletteListCtrl::UpdateImage(int index, bool show) {
  // Without the count test an empty table would report the range 0 to -1.
  if (table_ == nullptr || table_->GetCount() == 0) return;
  if (index == -1) model_->Changed(0, table_->GetCount() - 1);
  else if (index >= 0 && index < table_->GetCount()) model_->Changed(index, index);
  if (show) viewport()->update();
}

void CPaletteListCtrl::RefreshAll() { UpdateImage(-1, true); }

int CPaletteListCtrl::GetFirstSelected() const {
  int first = -1;
  for (const QModelIndex& index : selectionModel()->selectedIndexes())
    if (first < 0 || index.row() < first) first = index.row();
  return first;
}

int CPaletteListCtrl::GetLastSelected() const {
  int last = -1;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) last = std::max(last, index.row());
  return last;
}

void CPaletteListCtrl::SelectRange(int first, int last) {
  selectionModel()->select(QItemSelection(model_->index(first), model_->index(last)),
                           QItemSelectionModel::ClearAndSelect);
}
