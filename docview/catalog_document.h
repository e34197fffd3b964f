// COrvexKyCatalogDoc: the catalog document, which shows one folder as thumbnails. There is at most one
// catalog at a time: the document, its frame and its two forms register themselves in process-wide
// pointers through which they find each other.
#pragma once

#include <string>

#include "vyx/vyx_document.h"

class CCatalogForm;
class CCatalogTreeForm;
class COrvexKyCatalogFrame;

class COrvexKyCatalogDoc : public CVyxDocument {
 public:
  COrvexKyCatalogDoc();
  ~COrvexKyCatalogDoc() override;

  // Shows the folder: with `selectInTree` the tree opens down to it and selects it; the title becomes the
  // folder and the list browses it (with `rebuild` every thumbnail is made anew).
  void SetFolder(const std::string& path, bool selectInTree, bool rebuild);
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

// The longest folder the document keeps, in bytes (a 1024-byte buffer and its NUL).
inline constexpr std::size_t kMaxCatalogFolder = 1023;

// "%s - %d objects" with the folder and the count when the count is above 1, else "%s - %d object".
std::string CatalogTitle(const std::string& folder, int count);

// The process-wide pointers (null when absent).
COrvexKyCatalogDoc* CatalogDocument();
COrvexKyCatalogFrame* CatalogFrame();
CCatalogTreeForm* CatalogTreeForm();
CCatalogForm* CatalogListForm();
void RegisterCatalogFrame(COrvexKyCatalogFrame* frame);
void RegisterCatalogForms(CCatalogTreeForm* tree, CCatalogForm* list);
