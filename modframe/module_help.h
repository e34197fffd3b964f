// The modules' help: the topic list each module publishes under "Help\Plug-ins\<module name>\" and the
// opener behind the Help buttons of their windows.
#pragma once

#include <string>

// The help folder (HelpDir) and the on-line base (HttpDir) of the product key, read into the module's
// copies.
void LoadHelpSettings();
const std::string& ModuleHelpDir();
const std::string& ModuleHttpDir();

// 0 a web address ("scheme://" or "scheme:\" at the start, any case), 1 an .htm or .html name, 2 an .hlp
// name, -1 null or anything else.
int GetHelpKind(const char* name);
// 0 for null; 1 for a web address or an HTML name; else 1 when the file exists (relative names under the
// help folder).
int HelpTargetExists(const char* name);

// Starts a document or address with the desktop's program for it, or a program with one argument. The
// tests replace it; the default never goes through a shell.
using HelpLauncher = int (*)(const std::string& program, const std::string& argument);
void SetHelpLauncher(HelpLauncher launcher);

// Opens a web address; an HTML page from the help folder, or from the on-line base when the local file
// is missing and on-line use is allowed, in the configured viewer or the desktop's browser; an .hlp file
// (shown as its HTML help where one exists beside it). 1 when something was started.
int OpenHelpPage(const char* target, int topic, int allowOnline);

void DeletePluginHelpSection(const char* moduleName);
// Writes "Help File" and "Topic ID" of the topic's key: the help file when it is present, else the page,
// else two empty values.
void RegisterPluginHelpTopic(const char* moduleName, const char* title, const char* helpFile, int topic,
                             const char* page);

// The Help button of a module window: prefers the page, offers the on-line copy when the local page is
// missing, falls back to the help file. 1 when something was opened.
int ShowModuleHelp(const char* helpFile, int topic, const char* page);

// Asks a question or reports through the shared dialogs library; the tests replace it.
using HelpQuestion = int (*)(const char* title, const char* text, int yesNo);
void SetHelpQuestion(HelpQuestion question);
