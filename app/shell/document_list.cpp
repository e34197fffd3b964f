/*
 * Keeps three process-wide lists in function-local statics: the open documents, the templates
 * handed in by document code, and the templates start-up has put in use. Registering fills only
 * the second list, so FindDocumentTemplate finds nothing until AddRegisteredTemplates has copied
 * it across. Joining, leaving and retitling all end in TellListener.
 */
#include "app/shell/document_list.h"

#include <algorithm>

namespace {

std::vector<DocumentTemplate>& Registered() {
  static std::vector<DocumentTemplate> templates;
  return templates;
}

std::function<void()>& Listener() {
  static std::function<void()> listener;
  return listener;
}

void TellListener() {
  if (Listener()) Listener()();
}

std::vector<DocumentTemplate>& Added() {
  static std::vector<DocumentTemplate> templates;
  return templates;
}

}  // namespace

std::vector<COpenDocument*>& OpenDocuments() {
  static std::vector<COpenDocument*> documents;
  return documents;
}

void AddOpenDocument(COpenDocument* document) {
  if (document == nullptr ||
      std::find(OpenDocuments().begin(), OpenDocuments().end(), document) != OpenDocuments().end())
    return;
  OpenDocuments().push_back(document);
  TellListener();
}

void RemoveOpenDocument(COpenDocument* document) {
  if (std::erase(OpenDocuments(), document) > 0) TellListener();
}

void SetOpenDocumentsListener(std::function<void()> listener) { Listener() = std::move(listener); }

void OpenDocumentRetitled() { TellListener(); }

bool CloseAllDocuments() {
  // Walks a copy, because RemoveOpenDocument shrinks the shared list inside the second loop.
  const std::vector<COpenDocument*> documents = OpenDocuments();
  for (COpenDocument* document : documents)
    if (!document->CanClose()) return false;
  for (COpenDocument* document : documents) {
    document->Close();
    // Does nothing when Close already took the document out, so the listener is not told twice.
    RemoveOpenDocument(document);
  }
  return true;
}

void RegisterDocumentTemplate(DocumentTemplate documentTemplate) {
  // A second registration under the same resource id replaces the first.
  std::erase_if(Registered(), [&](const DocumentTemplate& t) { return t.resourceId == documentTemplate.resourceId; });
  Registered().push_back(std::move(documentTemplate));
}

void AddRegisteredTemplates() {
  Added().clear();
  for (int id : {kPictureTemplateId, kCatalogTemplateId})
    for (const DocumentTemplate& t : Registered())
      if (t.resourceId == id) Added().push_back(t);
}

const DocumentTemplate* FindDocumentTemplate(int resourceId) {
  // The result points into Added(), so it dangles after the next AddRegisteredTemplates.
  for (const DocumentTemplate& t : Added())
    if (t.resourceId == resourceId) return &t;
  return nullptr;
}
