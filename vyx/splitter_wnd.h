// CVyxSplitterWnd: a dynamic splitter. It starts with one pane and splits into rows and columns of panes
// when the user drags a split box (at the top of the vertical scroll bars, at the left of the horizontal
// ones) into it; the bars between the panes move, and a bar dragged so far that a pane would be left
// under the minimum size closes that pane's row or column. Every column has a horizontal scroll bar and
// every row a vertical one, shared by the panes there: an action of a bar goes to each of them in turn.
// One pane is the active one: the last to take the focus.
#pragma once

#include <QSize>
#include <QWidget>

#include <functional>
#include <vector>

#include "vyx/command_target.h"
#include "vyx/splitter_axis.h"

class QScrollBar;

// The commands that make the next and the previous pane of the active splitter active.
inline constexpr int kCmdActivateNextPane = 57680;
inline constexpr int kCmdActivatePrevPane = 57681;

// The thickness of the bars between panes and of the split boxes.
inline constexpr int kSplitterBarSize = 7;

// What a splitter asks of its panes.
class CVyxSplitterPane {
 public:
  virtual ~CVyxSplitterPane() = default;
  // The scroll bars of the pane's column (horizontal) and row (vertical), which it shares with the other
  // panes there: it shows its scroll position on them.
  virtual void SetSplitterScrollBars(QScrollBar* horizontal, QScrollBar* vertical) = 0;
  // An action of one of those bars (a ScrollCode and the thumb's position).
  virtual void OnSplitterScroll(Qt::Orientation orientation, int code, int position) = 0;
  // The pane was split off `source`, before it was first shown: it starts showing what that one shows.
  virtual void StartAsSplitOf(QWidget* source) = 0;
};

class CVyxSplitterWnd : public QWidget, public CVyxCommandTarget {
 public:
  // Makes a new pane, a CVyxSplitterPane, inside the splitter.
  using PaneFactory = std::function<QWidget*(QWidget* parent)>;

  CVyxSplitterWnd(int maxRows, int maxColumns, QSize minimumPane, PaneFactory createPane, QWidget* parent = nullptr);
  ~CVyxSplitterWnd() override;

  int RowCount() const { return rows_.Count(); }
  int ColumnCount() const { return columns_.Count(); }
  QWidget* GetPane(int row, int column) const { return panes_[row][column]; }
  // Every pane, row by row.
  std::vector<QWidget*> Panes() const;
  QWidget* ActivePane() const { return active_; }
  // Makes the pane active and gives it the focus.
  void SetActivePane(QWidget* pane);
  // The next (or previous) shown pane, row by row and wrapping, becomes the active one.
  void ActivateNext(bool previous);

  // Where the user grabs the splitter: the split boxes (empty once rows or columns are at their
  // maximum) and the bar below a row or right of a column (empty when there is none).
  QRect RowSplitBox() const;
  QRect ColumnSplitBox() const;
  QRect RowBar(int row) const;
  QRect ColumnBar(int column) const;
  QScrollBar* HorizontalBar(int column) const { return horizontalBars_[column]; }
  QScrollBar* VerticalBar(int row) const { return verticalBars_[row]; }

  // The active pane changed.
  std::function<void(QWidget* pane)> onActivePaneChanged;

 protected:
  bool OnCommand(int id) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // What a drag holds: a split box, a bar, or the crossing of two bars (row and column set).
  struct Drag {
    bool rowBox = false;
    bool columnBox = false;
    int rowBar = -1;
    int columnBar = -1;
    bool Moves() const { return rowBox || columnBox || rowBar >= 0 || columnBar >= 0; }
    bool MovesRows() const { return rowBox || rowBar >= 0; }
    bool MovesColumns() const { return columnBox || columnBar >= 0; }
  };
  Drag HitTest(const QPoint& at) const;
  // The area the panes share: the splitter without its scroll-bar strips.
  QRect Inside() const;
  // Lays the panes, bars and scroll bars out and hands every pane its bars.
  void RecalcLayout();
  // A new row (column) of panes after the one it was split off, each starting as its neighbour there.
  void InsertRow(int row);
  void InsertColumn(int column);
  void RemoveRow(int row);
  void RemoveColumn(int column);
  QWidget* CreatePane(QWidget* splitOf);
  QScrollBar* CreateScrollBar(Qt::Orientation orientation);
  // Passes a bar's action to every pane that shares it, each starting from the bar's position.
  void PassScroll(QScrollBar* bar, int code, int position);
  void PaneTookFocus(QWidget* focus);
  void ActivatePane(QWidget* pane);
  // The tracking lines follow the pointer, kept inside the panes' area.
  void TrackTo(const QPoint& at);
  void UpdateCursor(const QPoint& at);

  PaneFactory createPane_;
  CSplitterAxis rows_;
  CSplitterAxis columns_;
  std::vector<std::vector<QWidget*>> panes_;  // [row][column]
  std::vector<QScrollBar*> horizontalBars_;   // one per column
  std::vector<QScrollBar*> verticalBars_;     // one per row
  QWidget* active_ = nullptr;
  Drag drag_;
  QPoint grab_;  // from the grabbed box's or bar's top-left corner to the pointer
  QWidget* rowTracker_;
  QWidget* columnTracker_;
  QMetaObject::Connection focusConnection_;
};
