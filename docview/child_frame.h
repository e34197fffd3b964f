// CChildFrame: the child window of a picture document inside the main window's workspace. Its caption
// carries the document's channel switches as toggles; its client is a dynamic splitter whose panes are
// picture forms of the document.
#pragma once

#include <functional>
#include <vector>

#include "docview/picture_document.h"
#include "vyx/mdi_child_frm.h"

class CPictureForm;
class CVyxSplitterWnd;
struct InfoReadout;

inline constexpr int kChildFrameIcon = 297;
inline constexpr int kMaxChildFrameTrack = 32000;
// The splitter: up to 10 rows and 10 columns of panes, none smaller than 10 x 10 pixels.
inline constexpr int kMaxPaneRows = 10;
inline constexpr int kMaxPaneColumns = 10;
inline constexpr int kMinPaneSize = 10;

class CChildFrame : public CVyxMDIChildFrm {
 public:
  CChildFrame(COrvexKyPictureDoc* document, QWidget* parent = nullptr);
  ~CChildFrame() override;

  // The active pane's form.
  CPictureForm* Form() const;
  // Every pane's form, row by row.
  std::vector<CPictureForm*> Forms() const;
  CVyxSplitterWnd* Splitter() const { return splitter_; }
  COrvexKyPictureDoc* Document() const { return document_; }
  // Sets the five caption toggles (red, green, blue, alpha, composition).
  void SetChannelButtons(const int flags[5]);
  ChannelFlags CaptionFlags() const;

  bool RouteCommand(int id) override;
  void OnUpdateFrameTitle() override;

  // The channel toggles changed the document's switches; the main frame shows them too.
  std::function<void(const ChannelFlags& flags)> onChannelsChanged;
  // The user closes the frame: true lets it close (the document was asked about unsaved changes).
  std::function<bool()> onCloseRequest;
  // The frame is gone.
  std::function<void()> onClosed;
  // The document's title changed (its name, or the zoom the title shows).
  std::function<void()> onTitleChanged;
  // Told what lies under the cursor as it moves over any pane.
  std::function<void(const InfoReadout& readout)> infoReadout;

 protected:
  bool OnCommand(int id) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  CPictureForm* CreateForm(QWidget* parent);
  // The active pane is the view the document works in; the title shows its zoom and the shared scroll
  // bars its position.
  void PaneActivated(QWidget* pane);

  COrvexKyPictureDoc* document_;
  CVyxSplitterWnd* splitter_;
};
