// The Shape options window: whether the shape tools (rectangle, circle, polygon) draw outlined or filled
// shapes. A choice switches a current shape tool to the variant of the new kind and is stored at once;
// "X" hides the window.
#pragma once

#include "vyx/vyx_window.h"

inline constexpr const char* kShapeSection = "Shape";
inline constexpr const char* kShapeTypeValue = "Type";
inline constexpr int kShapeOutlined = 0;
inline constexpr int kShapeFilled = 1;

enum ShapeId {
  kShapeCombo = 1265,
  kShapeHelp = 1231,
  kShapeAbout = 1232,
  kShapeX = 1233,
};

class CShapeDlg : public CVyxWindow {
 public:
  explicit CShapeDlg(QWidget* parent);

  // The kind chosen in the combo: stored, and the current shape tool switched to its variant.
  void KindChosen();

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
};
