// A one-line text pane of the progress bar, painted on the button face with its parent's font.
#pragma once

#include <QWidget>

#include <string>

inline constexpr int kStatusTextLeft = 36;    // single line, vertically centred, left-aligned
inline constexpr int kStatusTextCentre = 37;  // the same, centred

class CStatusText : public QWidget {
 public:
  explicit CStatusText(QWidget* parent = nullptr);

  // Keeps the text and repaints at once; nothing when it equals the current one.
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  // Alignment changes repaint later.
  void SetLeftAligned();
  void SetCentred();
  int Format() const { return format_; }
  int RepaintCount() const { return repaints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string text_;
  int format_ = kStatusTextLeft;
  int repaints_ = 0;
};
