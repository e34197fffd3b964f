/*
 * Keeps a grid of panes in step with two CSplitterAxis objects, one for the rows and one for the
 * columns. A left press finds the split box or bar under the pointer, moves drag only a tracking
 * line, and the release asks the axis to split or move and then adds or deletes the matching panes
 * and scroll bar. The axis changes its count first, so the grid and the scroll-bar lists must
 * follow before RecalcLayout indexes them by that count. Apart from the grid, focus changes and
 * the two pane commands decide which pane is active.
 */
#include "vyx/splitter_wnd.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

#include "vyx/system_look.h"
#include "vyx/view_scroll_bars.h"
#include "vyx/vyx_window.h"

CVyxSplitterWnd::CVyxSplitterWnd(int maxRows, int maxColumns, QSize minimumPane, PaneFactory createPane,
                                 QWidget* parent)
    : QWidget(parent),
      createPane_(std::move(createPane)),
      rows_(maxRows, minimumPane.height(), kSplitterBarSize),
      columns_(maxColumns, minimumPane.width(), kSplitterBarSize),
      rowTracker_(new QWidget(this)),
      columnTracker_(new QWidget(this)) {
  // Without tracking, Qt sends moves only while a button is held, and the cursor would not change
  // over a bar.
  setMouseTracking(true);
  for (QWidget* tracker : {rowTracker_, columnTracker_}) {
    QPalette palette = tracker->palette();
    palette.setColor(QPalette::Window, GetSysColor(SysColor::kButtonShadow));
    tracker->setPalette(palette);
    tracker->setAutoFillBackground(true);
    // A tracking line lies under the pointer during a drag, so it must not take the mouse events
    // meant for the splitter.
    tracker->setAttribute(Qt::WA_TransparentForMouseEvents);
    tracker->hide();
  }
  // Each axis starts with one track, so one scroll bar per direction and one pane must exist
  // before the first RecalcLayout.
  horizontalBars_.push_back(CreateScrollBar(Qt::Horizontal));
  verticalBars_.push_back(CreateScrollBar(Qt::Vertical));
  panes_.push_back({CreatePane(nullptr)});
  active_ = panes_[0][0];
  focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* focus) { PaneTookFocus(focus); });
  RecalcLayout();
}

CVyxSplitterWnd::~CVyxSplitterWnd() {
  // The panes go after this object's members: a focus change on their way out must not reach them.
  disconnect(focusConnection_);
}

std::vector<QWidget*> CVyxSplitterWnd::Panes() const {
  std::vector<QWidget*> panes;
  for (const auto& row : panes_) panes.insert(panes.end(), row.begin(), row.end());
  return panes;
}

QWidget* CVyxSplitterWnd::CreatePane(QWidget* splitOf) {
  // Shown by the layout once it has its place: a pane sizes its contents to its first size.
  QWidget* pane = createPane_(this);
  pane->hide();
  // The source is handed over while the new pane is still hidden, before the layout gives it a
  // place. The first pane has no source.
  if (auto* target = dynamic_cast<CVyxSplitterPane*>(pane); target != nullptr && splitOf != nullptr)
    target->StartAsSplitOf(splitOf);
  // A new child is stacked above its siblings, so the tracking lines are raised over it again.
  rowTracker_->raise();
  columnTracker_->raise();
  return pane;
}

QScrollBar* CVyxSplitterWnd::CreateScrollBar(Qt::Orientation orientation) {
  auto* bar = new QScrollBar(orientation, this);
  // A child without a cursor of its own shows its parent's, so a split cursor set on the splitter
  // would otherwise appear over the scroll bar.
  bar->setCursor(Qt::ArrowCursor);
  bar->setAutoFillBackground(true);
  ConnectScrollBar(bar, this, [this, bar](int code, int position) { PassScroll(bar, code, position); });
  bar->show();
  return bar;
}

// Looks the bar's index up at each action instead of storing it, because inserting or removing a
// row or column shifts the indices of the bars after it.
void CVyxSplitterWnd::PassScroll(QScrollBar* bar, int code, int position) {
  const Qt::Orientation orientation = bar->orientation();
  std::vector<QWidget*> sharing;
  if (orientation == Qt::Horizontal) {
    const auto column = std::find(horizontalBars_.begin(), horizontalBars_.end(), bar) - horizontalBars_.begin();
    for (const auto& row : panes_) sharing.push_back(row[static_cast<size_t>(column)]);
  } else {
    const auto row = std::find(verticalBars_.begin(), verticalBars_.end(), bar) - verticalBars_.begin();
    sharing = panes_[static_cast<size_t>(row)];
  }
  const int start = bar->value();
  for (QWidget* pane : sharing) {
    {
      // A pane shows its new position on the shared bar, so the bar is put back before the next
      // pane acts. With the bar at 40, a first pane that moves it to 50 still leaves the second to
      // start from 40. Signals are blocked so that the reset itself is not taken for a change.
      const QSignalBlocker blocker(bar);
      bar->setValue(start);
    }
    if (auto* target = dynamic_cast<CVyxSplitterPane*>(pane)) target->OnSplitterScroll(orientation, code, position);
  }
}

QRect CVyxSplitterWnd::Inside() const {
  const int bar = ScrollArrowSize();
  return QRect(0, 0, std::max(0, width() - bar), std::max(0, height() - bar));
}

QRect CVyxSplitterWnd::RowSplitBox() const {
  // At the maximum the box is an empty rectangle, which contains no point, so HitTest and the
  // painting need no check of their own for a full axis.
  if (RowCount() >= rows_.MaxCount()) return {};
  return QRect(Inside().width(), 0, ScrollArrowSize(), kSplitterBarSize);
}

QRect CVyxSplitterWnd::ColumnSplitBox() const {
  if (ColumnCount() >= columns_.MaxCount()) return {};
  return QRect(0, Inside().height(), kSplitterBarSize, ScrollArrowSize());
}

QRect CVyxSplitterWnd::RowBar(int row) const {
  // When the next row is hidden, this one reaches the end of the area and there is no bar to grab
  // or draw.
  if (row < 0 || row + 1 >= RowCount() || rows_.Size(row + 1) == 0) return {};
  const int top = rows_.Start(row) + rows_.Size(row);
  return QRect(0, top, width(), rows_.Start(row + 1) - top);
}

QRect CVyxSplitterWnd::ColumnBar(int column) const {
  if (column < 0 || column + 1 >= ColumnCount() || columns_.Size(column + 1) == 0) return {};
  const int left = columns_.Start(column) + columns_.Size(column);
  return QRect(left, 0, columns_.Start(column + 1) - left, height());
}

// Must run after each change to the grid or the size. It lays the axes out first, since the cells,
// the scroll bars and the split boxes all take their places from them.
void CVyxSplitterWnd::RecalcLayout() {
  const QRect inside = Inside();
  rows_.Layout(inside.height());
  columns_.Layout(inside.width());
  const int box = kSplitterBarSize;
  for (int row = 0; row < RowCount(); ++row) {
    for (int column = 0; column < ColumnCount(); ++column) {
      QWidget* pane = panes_[row][column];
      // The pane gets its scroll bars before its geometry, so it already has the right ones when
      // it handles the resize.
      if (auto* target = dynamic_cast<CVyxSplitterPane*>(pane))
        target->SetSplitterScrollBars(horizontalBars_[column], verticalBars_[row]);
      const QRect cell(columns_.Start(column), rows_.Start(row), columns_.Size(column), rows_.Size(row));
      pane->setGeometry(cell);
      // A cell is empty when its row or its column is hidden, so a pane shows only if both have a
      // size.
      pane->setVisible(!cell.isEmpty());
    }
    // The split box takes the top of the first row's scroll bar: a row 80 high gets a bar that
    // starts at 7 and is 73 high. Once the rows are at their maximum the box is gone and the bar
    // takes the whole height.
    const int skip = row == 0 && !RowSplitBox().isEmpty() ? box : 0;
    const QRect bar(inside.width(), rows_.Start(row) + skip, ScrollArrowSize(), rows_.Size(row) - skip);
    verticalBars_[row]->setGeometry(bar);
    verticalBars_[row]->setVisible(bar.height() > 0);
  }
  for (int column = 0; column < ColumnCount(); ++column) {
    const int skip = column == 0 && !ColumnSplitBox().isEmpty() ? box : 0;
    const QRect bar(columns_.Start(column) + skip, inside.height(), columns_.Size(column) - skip, ScrollArrowSize());
    horizontalBars_[column]->setGeometry(bar);
    horizontalBars_[column]->setVisible(bar.width() > 0);
  }
  update();
}

// `row` comes from SplitAt and is at least 1, so `row - 1` is the row that was split. The new
// panes are collected before the insertion, while that index still finds their sources.
void CVyxSplitterWnd::InsertRow(int row) {
  std::vector<QWidget*> panes;
  for (int column = 0; column < ColumnCount(); ++column) panes.push_back(CreatePane(panes_[row - 1][column]));
  panes_.insert(panes_.begin() + row, std::move(panes));
  verticalBars_.insert(verticalBars_.begin() + row, CreateScrollBar(Qt::Vertical));
}

void CVyxSplitterWnd::InsertColumn(int column) {
  for (auto& row : panes_) row.insert(row.begin() + column, CreatePane(row[column - 1]));
  horizontalBars_.insert(horizontalBars_.begin() + column, CreateScrollBar(Qt::Horizontal));
}

void CVyxSplitterWnd::RemoveRow(int row) {
  // An active pane that goes hands over to the pane below it (or at the top).
  const std::vector<QWidget*> gone = panes_[row];
  QWidget* successor = nullptr;
  const auto at = std::find(gone.begin(), gone.end(), active_);
  // The modulo wraps to the top: with three rows, closing row 2 hands over to row 0. A bar closes
  // a row only when there are at least two, so the successor is not itself being removed.
  if (at != gone.end()) successor = panes_[(row + 1) % panes_.size()][static_cast<size_t>(at - gone.begin())];
  // The panes leave the grid before they are deleted, so a focus change caused by the deletion
  // cannot make one of them active.
  panes_.erase(panes_.begin() + row);
  for (QWidget* pane : gone) delete pane;
  delete verticalBars_[row];
  verticalBars_.erase(verticalBars_.begin() + row);
  // Comes last, so the successor ends up active wherever the focus went during the deletions.
  if (successor != nullptr) SetActivePane(successor);
}

void CVyxSplitterWnd::RemoveColumn(int column) {
  std::vector<QWidget*> gone;
  QWidget* successor = nullptr;
  for (auto& row : panes_) {
    // Picked before the erase, while `row.size()` still counts the closing column and the modulo
    // wraps the last one to the first.
    if (row[column] == active_) successor = row[(column + 1) % row.size()];
    gone.push_back(row[column]);
    row.erase(row.begin() + column);
  }
  for (QWidget* pane : gone) delete pane;
  delete horizontalBars_[column];
  horizontalBars_.erase(horizontalBars_.begin() + column);
  if (successor != nullptr) SetActivePane(successor);
}

// The focus may land on a widget inside a pane, hence the ancestor test. Focus that leaves the
// application or goes outside the panes keeps the active pane as it is.
void CVyxSplitterWnd::PaneTookFocus(QWidget* focus) {
  if (focus == nullptr) return;
  for (const auto& row : panes_)
    for (QWidget* pane : row)
      if (pane == focus || pane->isAncestorOf(focus)) ActivatePane(pane);
}

void CVyxSplitterWnd::ActivatePane(QWidget* pane) {
  if (pane == active_) return;
  active_ = pane;
  if (onActivePaneChanged) onActivePaneChanged(pane);
}

// The pane is made active before it takes the focus, so the focus change that follows finds it
// active already and the callback runs once.
void CVyxSplitterWnd::SetActivePane(QWidget* pane) {
  ActivatePane(pane);
  pane->setFocus();
}

void CVyxSplitterWnd::ActivateNext(bool previous) {
  std::vector<QWidget*> shown;
  for (QWidget* pane : Panes())
    if (!pane->geometry().isEmpty()) shown.push_back(pane);
  const auto at = std::find(shown.begin(), shown.end(), active_);
  if (shown.empty() || at == shown.end()) return;
  const auto count = static_cast<long>(shown.size());
  // Going back adds `count - 1` rather than subtracting 1, which keeps the operand of the modulo
  // from being negative: with three panes, back from 0 is (0 + 2) % 3 = 2.
  const long next = ((at - shown.begin()) + (previous ? count - 1 : 1)) % count;
  SetActivePane(shown[static_cast<size_t>(next)]);
}

bool CVyxSplitterWnd::OnCommand(int id) {
  if (id != kCmdActivateNextPane && id != kCmdActivatePrevPane) return false;
  ActivateNext(id == kCmdActivatePrevPane);
  return true;
}

// A split box excludes everything else, but a row bar and a column bar can both be hit; at their
// crossing one drag moves both.
CVyxSplitterWnd::Drag CVyxSplitterWnd::HitTest(const QPoint& at) const {
  Drag hit;
  if (RowSplitBox().contains(at)) {
    hit.rowBox = true;
  } else if (ColumnSplitBox().contains(at)) {
    hit.columnBox = true;
  } else {
    const QRect inside = Inside();
    if (at.y() < inside.height()) hit.rowBar = rows_.BarAt(at.y());
    if (at.x() < inside.width()) hit.columnBar = columns_.BarAt(at.x());
  }
  return hit;
}

void CVyxSplitterWnd::UpdateCursor(const QPoint& at) {
  const Drag hit = HitTest(at);
  if (hit.MovesRows() && hit.MovesColumns()) setCursor(Qt::SizeAllCursor);
  else if (hit.MovesRows()) setCursor(Qt::SplitVCursor);
  else if (hit.MovesColumns()) setCursor(Qt::SplitHCursor);
  else unsetCursor();
}

void CVyxSplitterWnd::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  drag_ = event->button() == Qt::LeftButton ? HitTest(at) : Drag{};
  if (!drag_.Moves()) {
    QWidget::mousePressEvent(event);
    return;
  }
  // The tracking lines keep the distance between the pointer and the grabbed box's or bar's edge.
  const int top = drag_.rowBox ? RowSplitBox().top() : drag_.rowBar >= 0 ? RowBar(drag_.rowBar).top() : at.y();
  const int left =
      drag_.columnBox ? ColumnSplitBox().left() : drag_.columnBar >= 0 ? ColumnBar(drag_.columnBar).left() : at.x();
  // A bar that starts at 80 and is grabbed at 83 gives 3, so a release at 123 drops it at 120. An
  // axis that is not held uses the pointer itself and gets 0.
  grab_ = at - QPoint(left, top);
  TrackTo(at);
  event->accept();
}

void CVyxSplitterWnd::TrackTo(const QPoint& at) {
  const QRect inside = Inside();
  const QPoint line = at - grab_;
  if (drag_.MovesRows()) {
    // The inner maximum keeps the upper bound from falling below 0 in a tiny splitter, as
    // std::clamp needs ordered bounds.
    const int y = std::clamp(line.y(), 0, std::max(0, inside.height() - kSplitterBarSize));
    rowTracker_->setGeometry(0, y, inside.width(), kSplitterBarSize);
    rowTracker_->show();
    rowTracker_->raise();
  }
  if (drag_.MovesColumns()) {
    const int x = std::clamp(line.x(), 0, std::max(0, inside.width() - kSplitterBarSize));
    columnTracker_->setGeometry(x, 0, kSplitterBarSize, inside.height());
    columnTracker_->show();
    columnTracker_->raise();
  }
}

void CVyxSplitterWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (drag_.Moves()) TrackTo(at);
  else UpdateCursor(at);
}

void CVyxSplitterWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (!drag_.Moves() || event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // Places the lines at the release point, which may differ from the last move. The drop position
  // is then read from the trackers, already clamped; hiding a widget does not change its geometry.
  TrackTo(event->position().toPoint());
  const Drag drag = drag_;
  drag_ = Drag{};
  rowTracker_->hide();
  columnTracker_->hide();
  const int y = rowTracker_->y();
  const int x = columnTracker_->x();
  // The rows are finished before the column axis changes: InsertRow counts columns through that
  // axis, and the count must still match the grid.
  if (drag.rowBox) {
    const int row = rows_.SplitAt(y);
    if (row >= 0) InsertRow(row);
  } else if (drag.rowBar >= 0) {
    const int closed = rows_.MoveBar(drag.rowBar, y);
    if (closed >= 0) RemoveRow(closed);
  }
  if (drag.columnBox) {
    const int column = columns_.SplitAt(x);
    if (column >= 0) InsertColumn(column);
  } else if (drag.columnBar >= 0) {
    const int closed = columns_.MoveBar(drag.columnBar, x);
    if (closed >= 0) RemoveColumn(closed);
  }
  RecalcLayout();
  UpdateCursor(event->position().toPoint());
}

void CVyxSplitterWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RecalcLayout();
}

void CVyxSplitterWnd::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), GetSysColor(SysColor::kButtonFace));
  const QColor light = GetSysColor(SysColor::kButtonHighlight);
  const QColor dark = GetSysColor(SysColor::kButtonShadow);
  // Boxes of a full axis and bars beside a hidden track come back empty and are skipped.
  for (const QRect& box : {RowSplitBox(), ColumnSplitBox()})
    if (!box.isEmpty()) Draw3dRect(painter, WinRect::FromQRect(box), light, dark);
  for (int row = 0; row + 1 < RowCount(); ++row)
    if (const QRect bar = RowBar(row); !bar.isEmpty()) Draw3dRect(painter, WinRect::FromQRect(bar), light, dark);
  for (int column = 0; column + 1 < ColumnCount(); ++column)
    if (const QRect bar = ColumnBar(column); !bar.isEmpty())
      Draw3dRect(painter, WinRect::FromQRect(bar), light, dark);
}
