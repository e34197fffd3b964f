/*
 * Reads and changes the GNOME background by running one gsettings command per key and judging it
 * by its exit code. Paths are turned into file URIs on the way out and back into local paths on
 * the way in. Callers reach the service through DesktopWallpaperService, which prefers a
 * replacement held in a global pointer.
 */
#include "modules/aubade/files/wallpaper_service.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace {

constexpr const char* kSchema = "org.gnome.desktop.background";
constexpr int kWaitMs = 10000;
constexpr const char* kNotSupported = "This desktop is not supported: its wallpaper cannot be changed from here.";

// Not owned: whoever installs a service must reset this before destroying it.
CWallpaperService* gService = nullptr;

// Runs gsettings with the arguments (never through a shell); its standard output, or false.
bool RunGsettings(const QStringList& arguments, QString* output, std::string* error) {
  const QString program = QStandardPaths::findExecutable("gsettings");
  if (program.isEmpty()) {
    *error = kNotSupported;
    return false;
  }
  QProcess process;
  process.start(program, arguments);
  // waitForFinished also returns false when the program could not start, so that case, a timeout,
  // a crash and a non-zero exit code share one message.
  if (!process.waitForFinished(kWaitMs) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    process.kill();
    *error = kNotSupported;
    return false;
  }
  if (output != nullptr) *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  return true;
}

const char* PlacementOf(int style) {
  switch (style) {
    case kWallpaperMosaic: return "wallpaper";
    case kWallpaperStretch: return "stretched";
    // Any style without a case of its own is shown centred.
    default: return "centered";
  }
}

}  // namespace

std::string CGnomeWallpaperService::CurrentWallpaper(std::string* error) {
  QString text;
  if (!RunGsettings({"get", kSchema, "picture-uri"}, &text, error)) return {};
  // gsettings prints the value as a quoted GVariant string.
  if (text.size() >= 2 && text.startsWith('\'') && text.endsWith('\'')) text = text.mid(1, text.size() - 2);
  const QUrl url(text);
  // Accepts a file URI or a plain absolute path; any other value gives an empty result.
  const QString file = url.isLocalFile() ? url.toLocalFile() : (text.startsWith('/') ? text : QString());
  if (file.isEmpty()) *error = "The desktop shows no wallpaper file.";
  return file.toStdString();
}

bool CGnomeWallpaperService::SetWallpaper(const std::string& path, int style, std::string* error) {
  const QString uri = QString::fromUtf8(QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded());
  // Evaluation stops at the first failure, so the picture is left unchanged when the placement
  // cannot be set.
  if (!RunGsettings({"set", kSchema, "picture-options", PlacementOf(style)}, nullptr, error) ||
      !RunGsettings({"set", kSchema, "picture-uri", uri}, nullptr, error))
    return false;
  // Desktops with a dark style keep a second wallpaper; older ones have no such key.
  std::string ignored;
  RunGsettings({"set", kSchema, "picture-uri-dark", uri}, nullptr, &ignored);
  return true;
}

CWallpaperService& DesktopWallpaperService() {
  // Constructed on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static CGnomeWallpaperService desktop;
  return gService != nullptr ? *gService : desktop;
}

void SetWallpaperService(CWallpaperService* service) { gService = service; }
