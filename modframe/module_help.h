// The modules' help: the topic list each module publishes under "Help\Plug-ins\<module name>\" (written
// by the shared help opener's topic writers) and the Help buttons of their windows, which open
// "plug-ins/<module>/<page>.htm" through the shared help opener.
#pragma once

#include "vyx/help_opener.h"

// The Help button of a module window: refreshes the viewer options, prefers the page, offers the on-line
// copy when the local page is missing, falls back to the help file. 1 when something was opened.
int ShowModuleHelp(const char* helpFile, int topic, const char* page);

// Asks a question or reports through the shared dialogs library; the tests replace it; null restores it.
void SetHelpQuestion(HelpQuestion question);
