// The text of a recent-file entry in the File menu: the path shortened in its middle, so that a long path
// leaves the menu a sensible width and its shortcut keys in sight.
#pragma once

#include <QString>

// The most characters an entry's path shows.
inline constexpr int kRecentFilePathLength = 48;

// The path itself when it is short enough; else its start and its file name with "..." between them, or,
// for a file name too long for that, the start and the end of the path.
QString ShortenedPath(const QString& path, int length = kRecentFilePathLength);

// The path with each control character (a tab, a line break, an escape, ...) shown as its visible symbol, so
// that none moves the rest of the path into the menu's shortcut column or onto a line of its own.
QString WithVisibleControls(const QString& path);
