// CChildFrame: the child window of a picture document inside the main window's workspace. Its caption
// carries the document's channel switches as toggles; its client is the picture form.
#pragma once

#include <functional>

#include "docview/picture_document.h"
#include "vyx/mdi_child_frm.h"

class CPictureForm;

inline constexpr int kChildFrameIcon = 297;
inline constexpr int kMaxChildFrameTrack = 32000;

class CChildFrame : public CVyxMDIChildFrm {
 public:
  CChildFrame(COrvexKyPictureDoc* document, QWidget* parent = nullptr);
  ~CChildFrame() override;

  CPictureForm* Form() const { return form_; }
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

 protected:
  bool OnCommand(int id) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  COrvexKyPictureDoc* document_;
  CPictureForm* form_;
};
