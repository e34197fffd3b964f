// The dialogs and windows the picture commands open, one port each, so that a command is the same code
// whichever dialog answers it. The main program installs the real dialogs; tests install scripted ones.
// A port left empty makes its command do nothing.
#pragma once

#include <functional>
#include <memory>

class CPicture;
class CSelection;

// A window a document keeps open for itself (its histogram) and destroys when it closes.
class CDocumentWindow {
 public:
  virtual ~CDocumentWindow() = default;
  virtual void Show() = 0;
};

// Undo snapshots the dialogs take through the document before they change the picture: of the whole
// picture, or of a rectangle (right and bottom exclusive) in the switched-on channels.
using WholeUndo = std::function<void()>;
using RectUndo = std::function<void(int left, int top, int right, int bottom)>;
// The whole-picture snapshot before a change to width x height, with what the document needs to show a
// picture of that size; false when the memory refused either, the change then not to be made.
using ReshapeUndo = std::function<bool(int width, int height)>;

// Each dialog port answers 1 when the dialog applied a change, anything else when it was cancelled.
struct PictureDialogPorts {
  // Colors Enhancement on the display copy, with the document's red, green and blue switches and its
  // selection (may be null).
  std::function<int(CPicture* display, bool red, bool green, bool blue, const CSelection* selection, RectUndo undo)>
      adjustColors;
  // Count Colors on the display copy.
  std::function<void(CPicture* display)> countColors;
  // Change Color Depth on the picture itself.
  std::function<int(CPicture* picture, WholeUndo undo)> changeColorDepth;
  // Rotate on the display copy within the selection (may be null).
  std::function<int(CPicture* display, const CSelection* selection, WholeUndo undo)> rotate;
  // Resize and Canvas on the picture itself; its size changes.
  std::function<int(CPicture* picture, ReshapeUndo undo)> resize;
  std::function<int(CPicture* picture, ReshapeUndo undo)> canvas;
  // Picture Information on the picture.
  std::function<void(CPicture* picture)> pictureInformation;
  // A histogram window counting the picture; the document keeps it.
  std::function<std::unique_ptr<CDocumentWindow>(CPicture* picture)> createHistogram;
  // The shared full-screen view, and the drawing tools' normal tool chosen before it shows.
  std::function<void(CPicture* picture)> viewFullScreen;
  std::function<void()> selectNormalTool;
  // File New and New Composition: the new picture, or null when cancelled.
  std::function<std::unique_ptr<CPicture>()> newPicture;
  std::function<std::unique_ptr<CPicture>()> newComposition;
};
PictureDialogPorts& DialogPorts();

// File New: the New Picture dialog's picture becomes a new document. 1 when a document was made.
int NewPictureDocument();
// New Composition: the New Composition dialog's background becomes a new picture document, on which the
// user builds the composition. 1 when a document was made.
int NewCompositionDocument();
