/*
 * Answers the add-on services' questions about documents and passes their open, load and save
 * requests to the document file layer. A colour request copies the shell's chosen colour into a
 * buffer of the host object, filters it by the active picture document's channel flags and returns
 * a pointer to that buffer.
 */
#include "app/documents/picture_document_host.h"

#include "app/addon_host/file_filters.h"
#include "app/addon_host/host_services.h"
#include "app/addon_host/module_call.h"
#include "app/documents/picture_documents.h"
#include "app/shell/ui_state.h"
#include "docview/channel_flags.h"
#include "docview/document_files.h"
#include "docview/picture_document.h"
#include "picture/picture.h"

namespace {

class CPictureDocumentHost : public CDocumentHost {
 public:
  // The cast crosses from the shell's view of the document to its service side; it gives null when
  // no document is active.
  CServiceDocument* ActiveDocument() override { return dynamic_cast<CServiceDocument*>(UiState().activeDocument); }
  const uint8_t* DisplayForeColor() override { return Displayed(UiState().foreground, &fore_); }
  const uint8_t* DisplayBackColor() override { return Displayed(UiState().background, &back_); }
  int OpenPictureAsDocument(CPicture* picture) override { return CreatePictureDocument(picture, false); }
  CPicture* LoadFileAsPicture(const std::string& path, bool quiet, const ProgressOps* progress) override {
    // release() passes ownership to the caller as a raw pointer.
    return ::LoadFileAsPicture(path, quiet, progress).release();
  }
  std::string OpenFilter() override { return TheFileFilters().open; }
  std::string AskPictureSavePath(CPicture* picture, CModuleCommand** saver) override {
    return AskPictureSavePathAndSaver(picture, saver);
  }
  int SavePictureWithModule(CPicture* picture, const std::string& path, CModuleCommand* saver) override {
    if (picture == nullptr || saver == nullptr) return 0;
    return SaveWithModule(*saver, picture, path.c_str()).result;
  }

 private:
  // The colour after the active document's channel switches; the chosen colour without a document.
  static const uint8_t* Displayed(const ColorBytes& color, ColorBgr* out) {
    *out = color;
    // With colour 30, 60, 90 and just the green flag set, the result is 0, 60, 0.
    if (const COrvexKyPictureDoc* document = ActivePictureDocument())
      *out = DisplayedColor(*out, document->GetChannelFlags());
    return out->data();
  }

  // Two buffers, so that asking for one colour leaves the other's returned pointer intact.
  ColorBgr fore_{};
  ColorBgr back_{};
};

}  // namespace

void InstallPictureDocumentHost() {
  // Static, because the registered pointer is used long after this function returns.
  static CPictureDocumentHost host;
  SetDocumentHost(&host);
}
