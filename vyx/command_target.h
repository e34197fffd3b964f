// Commands by id: the frames, and what they route commands to, take a command id and say whether they
// handled it. Tool bars and menus send the ids of their buttons and items through SendCommand.
#pragma once

class QWidget;

class CVyxCommandTarget {
 public:
  virtual ~CVyxCommandTarget() = default;
  // Offers the command to this target and to those it routes to first; true when one handled it.
  virtual bool RouteCommand(int id) { return OnCommand(id); }

 protected:
  // This target's own handling; false when it does not take the id.
  virtual bool OnCommand(int id) {
    (void)id;
    return false;
  }
};

// Routes the command to the nearest command target among the widget and its parents; false when none
// handled it.
bool SendCommand(QWidget* from, int id);
