// CPictureForm: a view of a picture document, one pane of its child frame's splitter. It hosts the
// editing canvas, keeps it sized to the form, passes the document's picture, band rectangle and redraw
// requests on to it, runs the marching ants while a selection exists, zooms with the keyboard and scrolls
// with the scroll bars it shares with the other panes of its row and column.
#pragma once

#include <QBasicTimer>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "docview/picture_canvas.h"
#include "docview/picture_document.h"
#include "vyx/command_target.h"
#include "vyx/splitter_wnd.h"
#include "vyx/vyx_document.h"

inline constexpr int kCmdZoomInCenter = 32865;   // accelerator ">"
inline constexpr int kCmdZoomOutCenter = 32866;  // accelerator "<"

class CPictureForm : public QWidget,
                     public CVyxView,
                     public CPictureDocumentView,
                     public CVyxCommandTarget,
                     public CVyxSplitterPane {
 public:
  CPictureForm(COrvexKyPictureDoc* document, QWidget* parent = nullptr);
  ~CPictureForm() override;

  CPictureCanvas* Canvas() const { return canvas_; }
  COrvexKyPictureDoc* Document() const { return document_; }
  CVyxDocumentFrame* GetParentFrame() const override;

  void ShowPicture(CPicture* picture) override;
  void SetBandRect(const PictureRect& rect) override;
  void RedrawRect(const PictureRect* rect) override;
  void LayoutCanvas() override;
  void SetOutlineTimer(bool on) override;
  PictureRect ScrollOrigin() const override;
  void AnimateSprite(const PictureRect& rect, bool opening) override;
  bool OutlineTimerActive() const { return outlineTimer_.isActive(); }

  bool OnCommand(int id) override;

  void SetSplitterScrollBars(QScrollBar* horizontal, QScrollBar* vertical) override;
  void OnSplitterScroll(Qt::Orientation orientation, int code, int position) override;
  void StartAsSplitOf(QWidget* source) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  COrvexKyPictureDoc* document_;
  CPictureCanvas* canvas_;
  bool initialised_ = false;
  CPicture* pending_ = nullptr;  // given before the form had a size; shown once it has one
  CPicture* shown_ = nullptr;
  bool firstShow_ = true;
  // The zoom and scroll position of the pane this one was split off, taken at the first show.
  struct SplitStart {
    int zoom;
    int16_t scrollX;
    int16_t scrollY;
  };
  std::optional<SplitStart> splitStart_;
  int shownWidth_ = 0;
  int shownHeight_ = 0;
  QBasicTimer outlineTimer_;
  bool inTimer_ = false;
};
