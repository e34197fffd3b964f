// The small spin control: an up and a down arrow that step a position within a range, writing it into a
// linked edit when there is one. The edit and the spin keep ids of their own; the window hears of each
// step through its listener (OnValueChanged with the spin).
#pragma once

#include <QBasicTimer>
#include <QWidget>

class CVyxEdit;

class CVyxSpinButton : public QWidget {
 public:
  explicit CVyxSpinButton(QWidget* parent = nullptr);

  // The up arrow steps toward `upper`, which may lie below `lower`.
  void SetRange(int lower, int upper);
  void GetRange(int* lower, int* upper) const;
  // Clamped to the range; the linked edit shows it (held to the edit's own range, when it has one).
  void SetPos(int position);
  // With a linked edit, its number (clamped to the range) is the position.
  int GetPos() const;
  // The linked edit holds what is typed into it to the spin's range (once the spin has been given one).
  void SetBuddy(CVyxEdit* edit);
  CVyxEdit* GetBuddy() const { return buddy_; }
  // One step up (+1) or down (-1): the new position, written to the edit; the window is told.
  void Step(int direction);
  // Which arrow is held: 1 up, -1 down, 0 none.
  int HeldArrow() const { return held_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int Clamp(int position) const;

  int lower_ = 0;
  int upper_ = 100;
  bool ranged_ = false;
  int position_ = 0;
  CVyxEdit* buddy_ = nullptr;
  int held_ = 0;
  QBasicTimer repeat_;
};
