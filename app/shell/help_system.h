// Help of the program: every Help button and help entry ends in ShowHelp, which opens a page of the help
// books through the shared help opener and asks with the program's message box. The registry lists
// "Help\", "Help\Plug-ins\" and "Internet\" hold the topics and links the explorer shows.
#pragma once

#include "vyx/help_opener.h"

inline constexpr const char* kInternetSection = "Internet";

// Opens the help of a button or a topic: the page when given (asking before going on-line when it is
// missing), else the help file or address. 1 when opened.
int ShowHelp(const char* helpFile, int topic, const char* page);

// Registry writers of the help lists; a null book or title leaves its level out.
void RegisterHelpTopic(const char* book, const char* title, const char* helpFile, int topic, const char* page);
void DeleteHelpSection(const char* name);
void RegisterInternetLink(const char* name, const char* address);
