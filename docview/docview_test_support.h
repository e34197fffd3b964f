// Fixtures of the document tests: recording ports, pictures filled with one colour, and a module port
// over the test add-on kit's loader and saver.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <string>
#include <vector>

#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/picture_document.h"
#include "include/module_header.h"
#include "picture/composition.h"
#include "picture/native_records.h"
#include "picture/picture_memory.h"
#include "picture/sprite.h"
#include "picture/progress_report.h"
#include "platform/dynamic_library.h"
#include "testsupport/temp_folder.h"

struct ShownMessage {
  std::string caption;
  std::string text;
};

// Installs recording ports for the life of the object: messages are kept and answered with `answer`,
// created documents are owned here.
class RecordingPorts {
 public:
  RecordingPorts() {
    FileLayer() = FileLayerState{};
    DocPorts() = DocumentPorts{};
    DocPorts().messageBox = [this](const char* caption, const std::string& text, int, int, int) {
      messages.push_back({caption ? caption : "", text});
      return answer;
    };
    DocPorts().documentCreated = [this](COrvexKyPictureDoc* document) { documents.emplace_back(document); };
    DocPorts().addToRecent = [this](const std::string& path) { recent.push_back(path); };
  }
  ~RecordingPorts() {
    DocPorts() = DocumentPorts{};
    FileLayer() = FileLayerState{};
  }
  RecordingPorts(const RecordingPorts&) = delete;
  RecordingPorts& operator=(const RecordingPorts&) = delete;

  int answer = 1;
  std::vector<ShownMessage> messages;
  std::vector<std::unique_ptr<COrvexKyPictureDoc>> documents;
  std::vector<std::string> recent;
  testsupport::TempSettingsStore settings;
};

inline std::unique_ptr<CPicture> FilledPicture(int width, int height, uint8_t blue, uint8_t green, uint8_t red) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture->GetRow(y);
    for (int x = 0; x < width; ++x) row[x * 3] = blue, row[x * 3 + 1] = green, row[x * 3 + 2] = red;
  }
  return picture;
}

// Writes a composition file of a width x height background in one colour and one blank side x side sprite
// at (x, y); 1 when written.
inline int WriteOneSpriteComposition(const std::string& path, int width, int height, int x, int y, int side) {
  CComposition composition;
  composition.AdoptBackground(FilledPicture(width, height, 1, 2, 3));
  auto* sprite = new CSprite(x, y);
  sprite->Create(side, side);
  composition.AddSprite(sprite, false);
  return WriteCompositionFile(path, &composition, nullptr);
}

// The loader port of the catalog and file preview tests: "W H" text files give their size, anything else
// is unreadable. It counts its loads; while `slow` is set it runs until its progress step answers stop
// (and notes that it saw the stop).
struct TextFileLoader {
  static inline std::atomic<int> loads{0};
  static inline std::atomic<bool> slow{false};
  static inline std::atomic<bool> sawStop{false};

  static void Reset() {
    loads = 0;
    slow = false;
    sawStop = false;
  }
  // The size the file names, when it is at least `minimumWidth` wide and one row high.
  static std::optional<std::pair<int, int>> Read(const std::string& path, const ProgressOps* progress,
                                                 int minimumWidth = 1) {
    ++loads;
    if (slow) {
      while (ReportStep(progress, 0) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      sawStop = true;
      return std::nullopt;
    }
    std::ifstream in(path);
    int width = 0, height = 0;
    if (!(in >> width >> height) || width < minimumWidth || height < 1) return std::nullopt;
    return std::pair{width, height};
  }
};

// The test add-on kit's module, loaded for the life of the object, and ports that probe and read with
// its loader and write with its saver.
class TestModulePorts {
 public:
  TestModulePorts() {
    EXPECT_TRUE(library_.Open(std::string(ORVEX_TEST_ADDON_DIR) + "/test_module.ovp"));
    header_ = static_cast<const ModuleHeader*>(library_.Symbol("ovxHeaderBloc"));
    EXPECT_NE(header_, nullptr);
    if (header_ != nullptr && header_->init != nullptr) header_->init();
    DocPorts().loadPicture = [this](const std::string& path, bool quiet, const ProgressOps*) {
      return Load(path, quiet);
    };
  }
  ~TestModulePorts() {
    if (header_ != nullptr && header_->exit != nullptr) header_->exit();
  }

  const ModuleCommand& Command(uint32_t kind) const {
    for (const ModuleCommand* command = header_->commands; command->text != nullptr; ++command)
      if (command->kind == kind) return *command;
    throw std::runtime_error("no such command");
  }

  int Call(const ModuleCommand& command, int code, CPicture* picture, const std::string& path, PictureDesc* desc,
           std::string* name = nullptr) {
    char nameOut[kHostCallTextSize] = {};
    char textOut[kHostCallTextSize] = {};
    std::string pathCopy = path;
    HostCallStrings strings{pathCopy.data(), nameOut, textOut};
    PictureDesc ownDesc{};
    HostCall call{1, 2, "test", code, command.param, nullptr, picture, nullptr, desc ? desc : &ownDesc, &strings};
    const int result = command.entry(&call);
    if (name != nullptr) *name = nameOut;
    return result;
  }

  ModuleLoadResult Load(const std::string& path, bool quiet) {
    ModuleLoadResult result;
    const ModuleCommand& loader = Command(kCommandLoader);
    PictureDesc desc{};
    std::string name;
    const int probed = Call(loader, quiet ? kCallProbeQuiet : kCallProbe, nullptr, path, &desc, &name);
    if (probed == -1) result.cancelled = true;
    if (probed != 1 || desc.width < 1 || desc.height < 1 || desc.width > 32000 || desc.height > 32000) return result;
    // As the host does: nothing is read that the machine cannot hold, and the loader makes the picture.
    if (!PictureFitsMemory(static_cast<int>(desc.width), static_cast<int>(desc.height))) return result;
    auto picture = std::make_unique<CPicture>();
    const int read = Call(loader, quiet ? kCallReadQuiet : kCallRead, picture.get(), path, &desc);
    result.cancelled = read == -1;
    if (read != 1 || picture->CreateAlpha() != 1) return result;
    picture->SetFormatName(name.c_str());
    picture->SetFilePath(path.c_str());
    result.picture = std::move(picture);
    return result;
  }

  // A save dialog answered with the path, writing through the test saver.
  void AnswerSaveWith(const std::string& path) {
    DocPorts().askPictureSavePath = [this, path](CPicture*) -> std::optional<PictureSaveTarget> {
      return PictureSaveTarget{path, [this](CPicture* picture, const std::string& target) {
                                 PictureDesc desc{};
                                 return Call(Command(kCommandSaver), kCallSave, picture, target, &desc);
                               }};
    };
  }

 private:
  platform::DynamicLibrary library_;
  const ModuleHeader* header_ = nullptr;
};
