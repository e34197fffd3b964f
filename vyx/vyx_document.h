// CVyxDocument: the common base of the program's documents. It keeps the document's title, path and
// modified flag, knows the views that show it, and remembers the title last passed on, so that the
// frames hear of a title only when it really changes. Plain C++: the views and frames are reached
// through two small interfaces, so a document lives and is tested without any window.
#pragma once

#include <string>
#include <vector>

class CVyxDocument;

// What a document asks of a frame that shows one of its views.
class CVyxDocumentFrame {
 public:
  virtual ~CVyxDocumentFrame() = default;
  // The document's title changed: the frame shows it anew.
  virtual void OnUpdateFrameTitle() = 0;
};

// One view of a document. A view joins its document with CVyxDocument::AddView and leaves it with
// RemoveView (its destructor does that too).
class CVyxView {
 public:
  virtual ~CVyxView();
  CVyxDocument* GetDocument() const { return document_; }
  // The frame the view sits in; null while it sits in none.
  virtual CVyxDocumentFrame* GetParentFrame() const = 0;
  // The document changed; `sender` is the view that changed it, or null.
  virtual void OnUpdate(CVyxView* sender, long hint) {
    (void)sender;
    (void)hint;
  }

 private:
  friend class CVyxDocument;
  CVyxDocument* document_ = nullptr;
};

// The longest title the document remembers, in bytes (a 1024-byte buffer and its NUL).
inline constexpr size_t kMaxDocumentTitle = 1023;

class CVyxDocument {
 public:
  CVyxDocument() = default;
  virtual ~CVyxDocument();
  CVyxDocument(const CVyxDocument&) = delete;
  CVyxDocument& operator=(const CVyxDocument&) = delete;

  const std::string& GetTitle() const { return title_; }
  // Stores the title and tells the frame of every view, each frame once.
  virtual void SetTitle(const std::string& title);
  const std::string& GetPathName() const { return pathName_; }
  void SetPathName(const std::string& path) { pathName_ = path; }
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }

  void AddView(CVyxView* view);
  void RemoveView(CVyxView* view);
  const std::vector<CVyxView*>& GetViews() const { return views_; }
  // OnUpdate for every view but the sender.
  void UpdateAllViews(CVyxView* sender, long hint = 0);

  // Passes the text on through SetTitle only when it differs from the title last passed on (compared
  // exactly, letter case counting). A text longer than the remembered title is cut to it first, at a
  // whole UTF-8 character.
  virtual void UpdateTitle(const std::string& text);
  // The frame of the first view, or null when the document has no view.
  CVyxDocumentFrame* GetFirstViewFrame() const;

 private:
  std::string title_;
  std::string pathName_;
  bool modified_ = false;
  std::vector<CVyxView*> views_;
  std::string updatedTitle_;
};

// The text cut to at most `maxBytes` bytes without splitting a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t maxBytes);
