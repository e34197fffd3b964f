// The help opener shared by the program, the dialogs library and the modules: the help folder (HelpDir)
// and the on-line base (HttpDir), the kinds of help target, and the opening of a web address or an HTML
// page in the configured viewer or the desktop's browser. Help files of the old kind (".hlp") have no
// viewer here: their HTML page of the same name is opened instead. Nothing else is ever started.
#pragma once

#include <string>

inline constexpr const char* kHelpDirValue = "HelpDir";
inline constexpr const char* kHttpDirValue = "HttpDir";
inline constexpr const char* kDefaultHttpDir = "https://brelix.invalid/orvexky/help/";

// Kinds of help target.
enum HelpKind { kHelpUnknown = -1, kHelpWebAddress = 0, kHelpPage = 1, kHelpFile = 2 };

// Reads HelpDir (default: the current folder's "help") and HttpDir; keeps the help folder when it
// exists and writes it back. 0 when no help folder was found.
int LoadHelpSettings();
const std::string& HelpFolder();
const std::string& OnlineHelpBase();
// Sets both folders without reading the settings (the application's start-up has repaired them).
void SetHelpFolders(const std::string& helpFolder, const std::string& onlineBase);

int GetHelpKind(const char* target);
// 1 when the target needs no local file (an address or a page) or names an existing file, absolute or
// under the help folder; 0 for null.
int HelpTargetAvailable(const char* target);

// Opens a file (an existing local path) or a web address with the desktop's program for it, under the
// wait cursor. 1 when the desktop took it, else 0.
int ShellOpenFile(const std::string& pathOrAddress);

// Starts a page or address with the desktop's program for it (empty program), or the viewer program
// with the page as its one argument; never through a shell. The tests replace it; null restores it.
using HelpLauncher = int (*)(const std::string& program, const std::string& argument);
void SetHelpLauncher(HelpLauncher launcher);

// Opens a page, an address, or the page that stands for a help file. With allowOnline, a page missing
// from the help folder is opened from the on-line help. Other targets are refused. 1 when opened.
int OpenHelpPage(const char* target, int topic, bool allowOnline);

// Asks a Yes/No question (yesNo 1) or reports with OK alone (yesNo 0); 1 means Yes.
using HelpQuestion = int (*)(const char* title, const char* text, int yesNo);
// Opens the help of a button or a topic: the page when given (asking before going on-line when it is
// missing), else the help file or address, reporting a failure through the question. 1 when opened.
int OpenHelpTopic(const char* helpFile, int topic, const char* page, HelpQuestion ask);

// The help lists under the product key that the explorer shows: "Help\<book>\<title>\" for the program,
// "Help\Plug-ins\<family>\<title>\" for the add-ons.
inline constexpr const char* kHelpSection = "Help";
inline constexpr const char* kPluginHelpSection = "Help\\Plug-ins";
// Writes a topic's "Help File" (the help file when it is present, else the page; empty when neither) and
// "Topic ID" into the section.
void WriteHelpTopic(const std::string& section, const char* helpFile, int topic, const char* page);
// The topic of an add-on family, and the whole family's list removed; a null title leaves its level out.
void RegisterPluginHelpTopic(const char* family, const char* title, const char* helpFile, int topic,
                             const char* page);
void DeletePluginHelpSection(const char* family);
