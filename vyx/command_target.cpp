/*
 * Climbs the widget's parents to the first command target, whose answer is final.
 */
#include "vyx/command_target.h"

#include <QWidget>

bool SendCommand(QWidget* from, int id) {
  for (QWidget* widget = from; widget != nullptr; widget = widget->parentWidget())
    if (auto* target = dynamic_cast<CVyxCommandTarget*>(widget)) return target->RouteCommand(id);
  return false;
}
