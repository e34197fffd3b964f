// The Brush Options window: the current paint brush chosen from the brushes of the loaded brush
// libraries, its size, fuzziness and transparency, the colours of its preview, and the brush's own
// advanced settings and defaults. Every change reaches the paint brush and the current brush's procedure
// through the one brush message (50 with the settings, 59 to paint the preview); a 50 ms timer turns a
// burst of edits into one refresh. Settings section "BrushOptions".
#pragma once

#include <QBasicTimer>

#include <cstdint>

#include "picture/picture.h"
#include "vyx/vyx_window.h"

class QTreeWidgetItem;

enum BrushOptionsId {
  kBrushTree = 1641,
  kBrushPreviewView = 1215,
  kBrushSizeLabel = 1643,
  kBrushWidth = 1104,
  kBrushWidthSpin = 1219,
  kBrushHeight = 1105,
  kBrushHeightSpin = 1223,
  kBrushFuzzinessLabel = 1644,
  kBrushFuzziness = 1133,
  kBrushFuzzinessSpin = 1221,
  kBrushFuzzinessPercent = 1642,
  kBrushTransparencyLabel = 1645,
  kBrushTransparency = 1134,
  kBrushTransparencySpin = 1222,
  kBrushTransparencyPercent = 1646,
  kBrushBlackOnWhite = 1216,
  kBrushWhiteOnBlack = 1217,
  kBrushCurrentColors = 1218,
  kBrushCustomColors = 1220,
  kBrushColor0 = 1480,
  kBrushColor1 = 1481,
  kBrushDefault = 1640,
  kBrushAdvancedButton = 1639,
  kBrushHelp = 1211,
  kBrushAbout = 1212,
  kBrushX = 1213,
};

inline constexpr const char* kBrushOptionsSection = "BrushOptions";

// The brush's size in pixels, fuzziness and transparency in percent.
struct BrushShape {
  int width = 0, height = 0, fuzziness = 0, transparency = 0;
};
// Tree item values: a library, and 100 + the flat index of a brush.
inline constexpr int kBrushLibraryItem = 10;
inline constexpr int kBrushItemBase = 100;
// The program's pictures of a brush library in the tree: closed, and open at + 1.
inline constexpr int kBrushLibraryPicture = 349;

class CBrushOptionsDlg : public CVyxWindow {
 public:
  explicit CBrushOptionsDlg(QWidget* parent);
  ~CBrushOptionsDlg() override;

  // now = 0: refreshes after 50 ms without further change; now = 1: at once. With force the brush is
  // reshaped and the preview drawn even when no value changed.
  void UpdateBrush(int force, int now);
  // Adds step to the width and height and refreshes at once (the picture form's grow and shrink keys).
  // Before the window was first shown it grows the program's paint brush itself.
  void GrowBrush(int step);
  void FillBrushTree();
  // Makes the tree's selected brush current and asks it for its settings (53 with defaults, else 54).
  void SelectBrushFromTree(int defaults);
  const CPicture& Preview() const { return preview_; }
  // The colour mode the radios choose, 0..3.
  int ColorMode() const;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;
  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Refresh(int force);
  int ReadEdit(int id, int low, int high);
  void SetEdit(int id, int value);
  // Reshapes the paint brush, tells the brush (message 50) and draws the preview (59) when a value differs
  // from the last refresh's, or always with force.
  void ApplyShape(const BrushShape& shape, int mode, const uint8_t* paint, const uint8_t* background, int force);

  CPicture preview_;
  int busy_ = 1;
  int pendingForce_ = 0;
  QBasicTimer timer_;
};
