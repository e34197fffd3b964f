// CColorMapCtrl: a picture of colours stretched over the control, from which the mouse picks colours:
// a true colour map, or a strip of colours the owner gives. Every move and click reports the point, the
// colour under it and the buttons held to the owner's callback; the owner decides what a click means.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "picture/true_color_map.h"

class CColorMapCtrl : public QWidget {
 public:
  // (x, y, colour as 0x00RRGGBB, left button held, right button held)
  using MouseCallback = std::function<void(int x, int y, uint32_t rgb, int left, int right)>;

  explicit CColorMapCtrl(QWidget* parent = nullptr);
  ~CColorMapCtrl() override;

  void SetMouseCallback(void* context, MouseCallback callback) {
    context_ = context;
    callback_ = std::move(callback);
  }
  // The colour at a point of the control (null: the cursor's position) as blue, green, red; 0 outside.
  int GetColorAt(const QPoint* point, uint8_t* bgr) const;
  // Rebuilds the map from its settings, or makes the default map.
  virtual void RebuildMap();
  // Shows `count` colours (blue, green, red each) as equal vertical bands.
  virtual void SetStrip(int count, const uint8_t* colours);
  CTrueColorMap* Map() const { return map_.get(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Report(QMouseEvent* event);

  std::unique_ptr<CTrueColorMap> map_;
  void* context_ = nullptr;
  MouseCallback callback_;
};
