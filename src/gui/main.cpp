// corvane: the window. Takes the same system options as corvane-cli.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <iostream>
#include <memory>
#include <mutex>
#include <string_view>

#include "core/capture_archive.h"
#include "core/capture_platform.h"
#include "core/display_width.h"
#include "core/host_signals.h"
#include "core/localized_strings.h"
#include "core/private_folders.h"
#include "core/result.h"
#include "gui/front_door.h"
#include "gui/screenshot_script.h"

namespace {

// The application a signal quits: set while it lives, so that the watcher
// never posts to one being made or destroyed.
std::mutex quitMutex;
QCoreApplication* quitTarget = nullptr;

struct QuitTarget {
  explicit QuitTarget(QCoreApplication* application) {
    std::lock_guard lock(quitMutex);
    quitTarget = application;
  }
  ~QuitTarget() {
    std::lock_guard lock(quitMutex);
    quitTarget = nullptr;
  }
};

// On the watcher's thread: the tools are already stopped; the windows close
// and the event loop ends, so that main's own cleanup runs.
void quitOnSignal(int) {
  std::lock_guard lock(quitMutex);
  if (quitTarget == nullptr) return;
  QMetaObject::invokeMethod(
      quitTarget,
      [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
      },
      Qt::QueuedConnection);
}

// The window's options, for parsing and for the help.
struct WindowOptions {
  QCommandLineOption root{"root", "System root: a captured Mac system, a folder or a capture archive (default /).",
                          "dir", "/"};
  QCommandLineOption home{"home", "The user's home folder, a path inside the root.", "path"};
  QCommandLineOption bundle{"bundle", "The application bundle folder.", "dir"};
  QCommandLineOption lang{"lang", "Language of the texts: en, ja or C (the keys); default from the locale.", "lang"};
  QCommandLineOption noPause{"no-pause", "Skip the one-second pauses between rows."};
  QCommandLineOption verbose{"verbose", "Show the system-log texts on standard error."};
  // Scripted screenshots (make screenshots): not for users.
  QCommandLineOption screenshots{"screenshot-script", "", "dir"};

  WindowOptions() { screenshots.setFlags(QCommandLineOption::HiddenFromHelp); }
  QList<QCommandLineOption> all() const { return {root, home, bundle, lang, noPause, verbose, screenshots}; }
};

// The front door's options from parsed arguments, the root opened (a
// capture archive is unpacked into a private folder removed on exit, a
// capture of the earlier format refused); a usage error names the option.
corvane::Result<corvane::GuiOptions> guiOptions(const QCommandLineParser& parser, const WindowOptions& declared) {
  corvane::GuiOptions options;
  options.home = parser.value(declared.home).toStdString();
  options.bundle = parser.value(declared.bundle).toStdString();
  options.lang = parser.value(declared.lang).toStdString();
  options.pauses = !parser.isSet(declared.noPause);
  options.verbose = parser.isSet(declared.verbose);
  const corvane::Result<std::string> opened = corvane::openRoot(parser.value(declared.root).toStdString());
  if (!opened) return corvane::fail("usage", "--root: " + corvane::escapeControls(opened.error().sentence, false));
  options.root = *opened;
  if (!options.bundle.empty() && !QDir(QString::fromStdString(options.bundle)).exists())
    return corvane::fail("usage", "--bundle: no such folder: " + options.bundle);
  if (!options.lang.empty() && !corvane::isKnownLanguage(options.lang))
    return corvane::fail("usage", "--lang must be en, ja or C");
  return options;
}

// Without a Mac to show: the picture of the page that asks for a capture,
// saved into folder; status 1 when it cannot be.
int pictureOpenCapturePage(corvane::FrontDoor& door, const QString& folder) {
  const QString picture = QDir(folder).filePath("open-capture.png");
  QDir().mkpath(folder);
  QTimer::singleShot(500, [&door, picture] {
    const bool saved = door.page() && door.page()->grab().save(picture);
    QCoreApplication::exit(saved ? 0 : 1);
  });
  return QCoreApplication::exec();
}

int run(int argc, char** argv, const corvane::SignalWatch& watch) {
  QCoreApplication::setApplicationName("corvane");
  QCoreApplication::setApplicationVersion(CORVANE_VERSION);
  QGuiApplication::setDesktopFileName("corvane");

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Corvane: the network check-up of your Internet provider.\n\n"
      "Exit status: 0 when the window was closed, 2 for a usage error (unknown option, bad value).");
  const QCommandLineOption helpOption = parser.addHelpOption();
  const QCommandLineOption versionOption = parser.addVersionOption();
  const WindowOptions declared;
  parser.addOptions(declared.all());
  // The arguments are read before any application exists: a usage error,
  // help and version need no display. A usage error is one line naming what
  // is wrong, and status 2.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (!parser.parse(arguments)) {
    std::cerr << "corvane: " << parser.errorText().toStdString() << '\n';
    return 2;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::cerr << "corvane: unexpected argument: " << parser.positionalArguments().front().toStdString() << '\n';
    return 2;
  }
  std::unique_ptr<QCoreApplication> application;
  if (parser.isSet(helpOption) || parser.isSet(versionOption)) {
    application = std::make_unique<QCoreApplication>(argc, argv);
    if (parser.isSet(helpOption)) parser.showHelp(0);
    parser.showVersion();
  }
  application = std::make_unique<QApplication>(argc, argv);
  const QuitTarget quitting(application.get());
  if (watch.received()) return 1;

  const corvane::Result<corvane::GuiOptions> options = guiOptions(parser, declared);
  if (!options) {
    std::cerr << "corvane: " << options.error().sentence << '\n';
    return 2;
  }
  corvane::FrontDoor door(*options);
  door.start();
  std::unique_ptr<corvane::ScreenshotScript> script;
  if (parser.isSet(declared.screenshots)) {
    if (!door.app()) return pictureOpenCapturePage(door, parser.value(declared.screenshots));
    script = std::make_unique<corvane::ScreenshotScript>(*door.app(), parser.value(declared.screenshots));
    script->begin();
  }
  int status = QCoreApplication::exec();
  if (script && !script->succeeded()) status = 1;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A signal that ends the program stops the running tools and quits the
  // event loop; then what the program unpacked or downloaded is removed and
  // the program ends with the signal's status.
  corvane::SignalWatch watch(quitOnSignal);
  const int status = run(argc, argv, watch);
  corvane::removePrivateFolders();
  if (watch.received()) corvane::SignalWatch::endBySignal(watch.received());
  return status;
}
