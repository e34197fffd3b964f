// CFilePreviewDlg: the small window beside the shared file selector that previews the selected file: the
// picture as the loaders read it (over the transparency checker where it is transparent), else the file's
// icon, with a check box that turns the preview off and a progress bar while a file loads. The picture is
// loaded on a worker thread so that the selector stays responsive; a selection starts a load only after a
// 100 ms pause.
#pragma once

#include <QBasicTimer>
#include <QWidget>

#include <memory>
#include <string>

class CPicture;
class CVyxCheckBox;
class CVyxPicture;
class CVyxProgress;

class CFilePreviewDlg : public QWidget {
 public:
  static constexpr int kEnablePreview = 1384;
  static constexpr int kPreviewView = 1215;
  static constexpr int kProgress = 1274;
  static constexpr int kNameTimerId = 1;
  static constexpr int kNameDelayMs = 100;

  explicit CFilePreviewDlg(QWidget* selector);
  // Stops the loader and waits for it first.
  ~CFilePreviewDlg() override;

  // A square beside the selector's right edge, as high as the selector (less when the screen is too
  // narrow); the selector moves left by half of it.
  void PlaceBeside(QWidget* selector);
  void SetFileName(const std::string& path);
  void StartPreview(const std::string& path);
  // Stops the running load and waits until its thread has ended; nothing is delivered afterwards.
  void StopPreview();
  // The loader's result (owned from here), or null; on the user-interface thread.
  void OnPreviewReady(CPicture* picture, const std::string& path);

  const std::string& CurrentFileName() const { return fileName_; }
  CVyxPicture* View() const { return view_; }
  CVyxCheckBox* CheckBox() const { return check_; }
  CVyxProgress* Progress() const { return progress_; }
  const CPicture* PreviewPicture() const { return preview_.get(); }
  bool NameTimerActive() const { return nameTimer_.isActive(); }
  // Loads started since the window opened.
  int LoadsStarted() const { return loadsStarted_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Layout();
  void OnCheckClicked();

  CVyxCheckBox* check_;
  CVyxPicture* view_;
  CVyxProgress* progress_;
  std::unique_ptr<CPicture> noPreview_;
  std::unique_ptr<CPicture> work_;
  std::unique_ptr<CPicture> preview_;
  std::string fileName_;
  bool stopping_ = false;
  QBasicTimer nameTimer_;
  int loadsStarted_ = 0;
};

// The hook the program passes to the file selector: 0 opened (the window appears beside it), 2 selection
// changed (the path previews), 1 closing (the load stops, the window goes). 1 for those, 0 otherwise.
int FilePreviewHook(int event, void* window, const char* path);
// The one preview window, or null.
CFilePreviewDlg* FilePreviewWindow();
