// Dialog templates: each dialog's controls as a table beside its code (id, kind, text, rectangle in
// dialog units, style), and the builder that makes the controls. Dialog units convert through the
// dialog font's average character width (x / 4) and height (y / 8).
#pragma once

#include <QFont>
#include <QString>

#include <functional>
#include <span>
#include <vector>

class QWidget;

enum class ControlKind {
  kButton,
  kCaptionButton,
  kEdit,
  kText,
  kGroupBox,
  kCheckBox,
  kRadio,
  kScrollBar,
  kSlider,
  kProgress,
  kList,
  kCombo,
  kCustom,  // made by the dialog's control factory; a plain widget without one
  kSysButton,     // a theme glyph on a button face
  kBitmapButton,  // three theme pictures and a latched state
  kLine,          // an etched separator
  kColorWell,
  kSpin,          // up and down arrows stepping a value, usually beside an edit of its own id
  kGauge,         // a level bar set by the mouse or a linked edit
  kGraph,
  kColorMap,      // a colour map or strip to pick colours from
  kDocumentCombo, // the open pictures after "(none)"
  kPictureView,     // a zoomable picture view
  kPicturePart,     // a part of a picture stretched over the control
  kPicturePreview,  // a picture 1:1 on a solid background
  kDirTree,         // the directory tree
  kFileList,        // the contents of a folder
  kHandList,        // a list with the hand cursor over its items
};

// How the window base treats a control when the dialog starts.
enum class FrameKind {
  kByKind,         // buttons, edits, scroll bars, sliders and progress bars are framed; the rest not
  kNone,
  kSunken,         // moved 2 pixels inside its rectangle and framed by the window
  kGroupTitle,     // a group box laying out its title
  kCaptionButton,  // moved into the caption
};

enum ControlStyle : unsigned {
  kStyleHidden = 1,       // created hidden
  kStyleDisabled = 2,
  kStyleVertical = 4,     // scroll bars and sliders
  kStyleTextToolTip = 8,  // the control's text becomes its tool tip when it is framed
  kStyleGroup = 0x10,     // starts a group of controls (radios check and clear within their group)
  kStyleLeft = 0x100,     // labels: left-aligned; with kStyleRight: centred
  kStyleRight = 0x200,    // labels: right-aligned
  kStyleCenter = kStyleLeft | kStyleRight,
};

struct DialogControl {
  int id;
  ControlKind kind;
  const char* text;
  int x, y, cx, cy;  // dialog units
  unsigned style = 0;
  FrameKind frame = FrameKind::kByKind;
};

enum DialogStyle : unsigned {
  kDialogToolWindow = 1,  // small caption
};

struct DialogTemplate {
  const char* title;
  int cx, cy;  // dialog units
  unsigned style;
  const char* fontName;
  int fontPoints;
  std::span<const DialogControl> controls;
};

// Pixels per 4 horizontal and per 8 vertical dialog units of a font.
struct DialogUnits {
  int baseX = 1;
  int baseY = 1;
  int X(int units) const { return units * baseX / 4; }
  int Y(int units) const { return units * baseY / 8; }
};
DialogUnits DialogUnitsOf(const QFont& font);
QFont DialogFont(const DialogTemplate& dialog);

// Makes a control for a template row, or returns null to let the builder make a standard one.
using ControlFactory = std::function<QWidget*(const DialogControl& control, QWidget* parent)>;

// The name of the property that holds a control's id.
inline constexpr const char* kControlIdProperty = "ovxControlId";
// The property that holds a control's FrameKind, and the one that asks for its text as tool tip.
inline constexpr const char* kFrameKindProperty = "ovxFrameKind";
inline constexpr const char* kTextToolTipProperty = "ovxTextToolTip";
// The property that holds the template row's style bits, and the one that holds its ControlKind.
inline constexpr const char* kControlStyleProperty = "ovxControlStyle";
inline constexpr const char* kControlKindProperty = "ovxControlKind";

// Creates every control of the template inside `dialog` at its rectangle; answers the dialog's client
// size in pixels.
QSize BuildDialogControls(QWidget* dialog, const DialogTemplate& dialogTemplate, const ControlFactory& factory);
// The control of that id among the dialog's descendants (floating panels included), or null.
QWidget* FindControl(const QWidget* dialog, int id);
int ControlId(const QWidget* control);
// The frame kind a template row asks for, with kByKind resolved.
FrameKind ResolveFrameKind(const DialogControl& control);
// The siblings that form the control's group, in template order, the control included: from the
// nearest control at or before it that starts a group up to the next one that starts another. With no
// group start before it, the group begins at the parent's first control.
std::vector<QWidget*> DialogGroupOf(const QWidget* control);
