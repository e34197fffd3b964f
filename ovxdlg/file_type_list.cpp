/*
 * Keeps the file types as two parallel vectors, one of descriptions and one of patterns, in which
 * the same index names the same type. Parse cuts the filter text into pairs and passes each to
 * Add, so indexes follow the order of the text.
 */
#include "ovxdlg/file_type_list.h"

#include "platform/text_case.h"

int FileTypeList::Parse(std::string_view text) {
  size_t at = 0;
  // With "BMP|*.bmp||" the bars at 3 and 9 close the pair and the next round starts at 10, where
  // the closing bar ends the loop. An empty description ends it in the same way.
  while (at < text.size() && text[at] != '|') {
    const size_t descriptionEnd = text.find('|', at);
    if (descriptionEnd == std::string_view::npos) break;
    const size_t patternEnd = text.find('|', descriptionEnd + 1);
    if (patternEnd == std::string_view::npos) break;
    Add(std::string(text.substr(at, descriptionEnd - at)),
        std::string(text.substr(descriptionEnd + 1, patternEnd - descriptionEnd - 1)));
    at = patternEnd + 1;
  }
  return 1;
}

int FileTypeList::Add(std::string description, std::string pattern) {
  descriptions_.push_back(std::move(description));
  patterns_.push_back(std::move(pattern));
  return Count() - 1;
}

int FileTypeList::FindByExtension(std::string_view extension) const {
  for (int index = 0; index < Count(); ++index) {
    const std::string& pattern = patterns_[index];
    // Every dot starts a candidate that runs to the next ';', so "*.tar.gz" matches both "tar.gz"
    // and "gz". The extension is therefore passed without its dot.
    for (size_t dot = pattern.find('.'); dot != std::string::npos; dot = pattern.find('.', dot + 1)) {
      const size_t end = pattern.find(';', dot + 1);
      const std::string_view candidate =
          std::string_view(pattern).substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
      if (platform::EqualsNoCase(candidate, extension)) return index;
    }
  }
  return -1;
}

void FileTypeList::Free() {
  descriptions_.clear();
  patterns_.clear();
}
