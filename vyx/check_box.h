// Owner-drawn check boxes and radio buttons with a sunken look over the window's face. Each keeps its
// own check state; clicks still reach the window as button clicks.
#pragma once

#include <QAbstractButton>

class CVyxCheckBox : public QAbstractButton {
 public:
  explicit CVyxCheckBox(const QString& text = QString(), QWidget* parent = nullptr);

  void SetCheck(int state);
  int GetCheck() const { return check_; }
  void EnableWindow(bool enable);
  // Sets the caption when it differs and repaints.
  void SetText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Flip();

  int check_ = 0;
};

class CVyxRadio : public QAbstractButton {
 public:
  explicit CVyxRadio(const QString& text = QString(), QWidget* parent = nullptr);

  // With `propagate`, every other radio of the dialog group gets the opposite state. Nothing when the
  // state is unchanged.
  void SetCheck(int state, int propagate);
  int GetCheck() const { return check_; }
  // Answers whether the radio was disabled before.
  int EnableWindow(bool enable);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void CheckByMouse();

  int check_ = 0;
};
