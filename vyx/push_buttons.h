// The push buttons of Vyx windows: the plain system-drawn button with the hand cursor, the glyph button
// that shows a theme picture on a raised or sunken face, and the bitmap button with three theme
// pictures and a latched state. All three report clicks as ordinary buttons do: a press released
// outside the button is no click.
#pragma once

#include <QPushButton>

#include <memory>

#include "picture/picture.h"
#include "vyx/listener.h"

class CVyxButton : public QPushButton, public CVyxListener {
 public:
  explicit CVyxButton(const QString& text = QString(), QWidget* parent = nullptr);
  ~CVyxButton() override;

  void SetText(const QString& text) { CVyxListener::SetText(text); }
};

class CVyxSysButton : public CVyxButton {
 public:
  explicit CVyxSysButton(const QString& toolTipText = QString(), QWidget* parent = nullptr);

  // Shows theme picture `key` fitted into the face; -1 does nothing.
  void SetThemeKey(int key);
  // Steps the key to the disabled look (key + 1) and back; nothing when the state is unchanged.
  void EnableWindow(bool enable);
  int ThemeKey() const { return themeKey_; }
  int IsPressed() const { return pressed_; }
  const CPicture* Glyph() const { return glyph_.get(); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetPressed(int pressed);

  int themeKey_ = -1;
  std::unique_ptr<CPicture> glyph_;
  int enabled_ = 1;
  int pressed_ = 0;
};

class COvXButton : public QAbstractButton, public CVyxListener {
 public:
  explicit COvXButton(QWidget* parent = nullptr);
  ~COvXButton() override;

  // Theme pictures key (normal), key + 1 (pressed, also shown while latched) and key + 2 (disabled);
  // the button takes the normal picture's size plus a 2-pixel frame on every side.
  void SetThemeImages(int key, bool redraw);
  void SetCheck(int state);
  int GetCheck() const { return checked_; }
  void EnableWindow(bool enable);
  int IsPressed() const { return pressed_; }
  // The picture the button shows now, or null.
  const CPicture* ShownPicture() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetPressed(int pressed);

  std::unique_ptr<CPicture> disabled_;
  std::unique_ptr<CPicture> normal_;
  std::unique_ptr<CPicture> pressedPicture_;
  int checked_ = 0;
  int enabled_ = 1;
  int pressed_ = 0;
  int width_ = 0;
  int height_ = 0;
};
