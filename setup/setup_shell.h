// The setup's read-me pages and folder browser.
#pragma once

#include <string>

class QWidget;

// -1 for no page; 0 for a web address ("http://"); else by extension: 1 for .htm and .html, 2 for .hlp,
// -1 for anything else.
int ClassifyPage(const char* page);
// Hands a page to the desktop: a help file (kind 2) only when it exists; 1 when handed on, 0 otherwise.
// Relative pages are taken from the current folder.
int OpenSetupPage(const char* page);
// Opens a file or address with the desktop's program for it; always 1.
int OpenWithShell(const std::string& file);
// The folder browser; the chosen folder, or empty text when the user cancels.
std::string BrowseForFolder(QWidget* owner, const std::string& title);
