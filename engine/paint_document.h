// What the painting engine sees of a picture document: the picture the brushes paint on, the document's
// own picture and its selection.
#pragma once

class CPicture;
class CSelection;

class CPaintDocument {
 public:
  virtual ~CPaintDocument() = default;
  // The picture the view shows and the brushes paint on.
  virtual CPicture* GetWorkingPicture() = 0;
  // The document's own picture.
  virtual CPicture* GetDocumentPicture() = 0;
  // The document's selection, or null.
  virtual CSelection* GetSelection() = 0;
};
