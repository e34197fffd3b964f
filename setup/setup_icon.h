// The setup program's icon, drawn at start: an open box under a downward arrow on the suite's blue.
#pragma once

#include <QIcon>
#include <QPixmap>

QPixmap SetupIconPixmap(int size);
QIcon SetupIcon();
