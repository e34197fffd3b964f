// Help: every Help button and help entry ends in ShowHelp, which opens an HTML page of the help folder
// or an address of the on-line help, in the configured viewer or the desktop's browser. Help files of
// the old kind (".hlp") have no viewer here: their HTML page of the same name is opened instead. The
// registry lists "Help\", "Help\Plug-ins\" and "Internet\" hold the topics and links the explorer shows.
#pragma once

#include <string>

// Kinds of help target.
enum HelpKind { kHelpUnknown = -1, kHelpWebAddress = 0, kHelpPage = 1, kHelpFile = 2 };

inline constexpr const char* kHelpSection = "Help";
inline constexpr const char* kPluginHelpSection = "Help\\Plug-ins";
inline constexpr const char* kInternetSection = "Internet";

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
// Opens a page, an address, or the page that stands for a help file. With allowOnline, a page missing
// from the help folder is opened from the on-line help. Other targets are refused. 1 when opened.
int OpenHelpPage(const char* target, int topic, bool allowOnline);
// Opens the help of a button or a topic: the page when given (asking before going on-line when it is
// missing), else the help file or address. 1 when opened.
int ShowHelp(const char* helpFile, int topic, const char* page);

// Registry writers of the help lists; a null book or title leaves its level out.
void RegisterHelpTopic(const char* book, const char* title, const char* helpFile, int topic, const char* page);
void RegisterPluginHelpTopic(const char* family, const char* title, const char* helpFile, int topic,
                             const char* page);
void DeleteHelpSection(const char* name);
void DeletePluginHelpSection(const char* family);
void RegisterInternetLink(const char* name, const char* address);
