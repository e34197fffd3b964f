// What the start-up registration writes to the help lists: the program's help books, the help families
// of the filter plug-ins (title, topic number, page under the help folder) and the maker's web links.
#pragma once

#include <span>

struct HelpTopicEntry {
  const char* title;  // a backslash makes one more key level; leading blanks keep numbered titles in order
  int topic;
  const char* page;
};

struct HelpBookEntry {
  const char* name;      // the key under "Help\" or "Help\Plug-ins\"
  const char* helpFile;  // the old-style help file, registered when it is installed
  std::span<const HelpTopicEntry> topics;
};

struct WebLinkEntry {
  const char* name;
  const char* address;
};

extern const HelpBookEntry kHelpBooks[6];
extern const HelpBookEntry kPluginHelpFamilies[4];
extern const WebLinkEntry kWebLinks[2];
