/*
 * Holds the process-wide pointers to the catalog document, its frame and its two forms, and moves
 * the catalog from folder to folder. A folder change goes to the tree, the stored path, the title
 * and the list in that order. The browse started last replaces the plain title with one that
 * carries a count when it ends.
 */
#include "docview/catalog_document.h"

#include <cstdio>

#include "docview/catalog_form.h"
#include "docview/catalog_tree_form.h"

namespace {

COrvexKyCatalogDoc* g_document = nullptr;
COrvexKyCatalogFrame* g_frame = nullptr;
CCatalogTreeForm* g_treeForm = nullptr;
CCatalogForm* g_listForm = nullptr;

}  // namespace

COrvexKyCatalogDoc::COrvexKyCatalogDoc() { g_document = this; }

COrvexKyCatalogDoc::~COrvexKyCatalogDoc() {
  // An older document that goes after a newer one registered leaves the newer pointer alone.
  if (g_document == this) g_document = nullptr;
}

void COrvexKyCatalogDoc::SetFolder(const std::string& path, bool selectInTree, bool rebuild) {
  if (selectInTree && g_treeForm != nullptr) g_treeForm->SelectFolder(path);
  // The tree gets the path uncut; the title and the browse use the cut one.
  folder_ = CutUtf8(path, kMaxCatalogFolder);
  UpdateTitle(folder_);
  if (g_listForm != nullptr) g_listForm->Browse(folder_, rebuild);
}

std::string CatalogTitle(const std::string& folder, int count) {
  char number[32];
  std::snprintf(number, sizeof number, count > 1 ? " - %d objects" : " - %d object", count);
  return folder + number;
}

COrvexKyCatalogDoc* CatalogDocument() { return g_document; }
COrvexKyCatalogFrame* CatalogFrame() { return g_frame; }
CCatalogTreeForm* CatalogTreeForm() { return g_treeForm; }
CCatalogForm* CatalogListForm() { return g_listForm; }

void RegisterCatalogFrame(COrvexKyCatalogFrame* frame) { g_frame = frame; }

void RegisterCatalogForms(CCatalogTreeForm* tree, CCatalogForm* list) {
  g_treeForm = tree;
  g_listForm = list;
}
