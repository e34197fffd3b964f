// The program's open documents as the shell sees them, and the document templates through which new
// ones are made. The document code (pictures, catalog) registers its templates before start-up makes
// them, and adds each document it opens to the list.
#pragma once

#include <functional>
#include <string>
#include <vector>

// What closing needs of an open document.
class COpenDocument {
 public:
  virtual ~COpenDocument() = default;
  // Asks the user about unsaved changes as the document does on closing, and saves when told to;
  // false when the user cancels or saving fails (the document then stays open).
  virtual bool CanClose() = 0;
  // Closes the document and its windows; it leaves the list.
  virtual void Close() = 0;
  // Exit drops every picture document's selection first; other documents have none.
  virtual void SelectNone() {}
  // The title the explorer lists it under (empty: not listed, as the catalog), and bringing its window to
  // the front.
  virtual std::string Title() const { return {}; }
  virtual void Activate() {}
};

// Open documents, oldest first.
std::vector<COpenDocument*>& OpenDocuments();
void AddOpenDocument(COpenDocument* document);
void RemoveOpenDocument(COpenDocument* document);
// Called after a document joined or left the list, or a listed document's title changed (the explorer's
// Documents branch follows it).
void SetOpenDocumentsListener(std::function<void()> listener);
// A listed document's title changed (saved under another name): the listener hears of it.
void OpenDocumentRetitled();

// Every document is asked first (nothing closes when one refuses), then all are closed. False when
// one refused.
bool CloseAllDocuments();

// A kind of document: picture (resource 129) or catalog (resource 149).
struct DocumentTemplate {
  int resourceId = 0;
  // Opens a file, or makes an untitled document for an empty path; null when that failed.
  std::function<COpenDocument*(const std::string& path)> openDocument;
};
inline constexpr int kPictureTemplateId = 129;
inline constexpr int kCatalogTemplateId = 149;

// Kept until start-up adds the templates, in the order picture, catalog.
void RegisterDocumentTemplate(DocumentTemplate documentTemplate);
// The templates added by start-up.
void AddRegisteredTemplates();
const DocumentTemplate* FindDocumentTemplate(int resourceId);
