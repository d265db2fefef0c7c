/*
 * Decides what the user sees first. If the root is a Mac system, the application starts at once.
 * Otherwise a page asks for a capture and passes each chosen path to openCapture. Each path is
 * opened and checked, and options_.root follows the last one that opened. The first path that is a
 * Mac starts the application and retires the page, and any later path is ignored.
 */
#include "gui/front_door.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/capture_archive.h"
#include "core/capture_platform.h"
#include "core/mac_system.h"
#include "gui/language_setup.h"

namespace corvane {
namespace {

// A short-lived platform with the system log off, used only to test the root.
bool rootIsMac(const std::string& root) {
  PlatformOptions options;
  options.root = root;
  options.syslog = false;
  return isMacSystem(*makeRootPlatform(options));
}

// The root "/" is shown as it is, and any other root goes through rootDisplayName.
std::string displayedRoot(const std::string& root) { return root == "/" ? "/" : rootDisplayName(root); }

}  // namespace

FrontDoor::FrontDoor(GuiOptions options, CorvaneApp::ReadersFactory makeReaders)
    : options_(std::move(options)),
      makeReaders_(std::move(makeReaders)),
      resources_(GuiResources::load(options_.bundle.empty() ? Bundle::locate() : Bundle(options_.bundle),
                                    options_.lang.empty() ? preferredLanguage() : options_.lang)) {
  useLanguage(resources_.language);
  pressButtonsWithReturn();
}

// The application goes first, then the page.
FrontDoor::~FrontDoor() {
  app_.reset();
  page_.reset();
}

void FrontDoor::start() {
  if (rootIsMac(options_.root)) {
    startApp();
    return;
  }
  page_ = std::make_unique<OpenCapturePage>(resources_, [this](const std::string& path) { openCapture(path); });
  page_->showRoot(displayedRoot(options_.root), "");
  page_->adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    page_->move(screen->availableGeometry().center() - page_->rect().center());
  page_->show();
  page_->raise();
  page_->activateWindow();
}

// Returns true once an application runs. A path that fails to open leaves the old root shown with
// the error sentence. An opened path that is not a Mac becomes the shown root with no error, and
// the call returns false.
bool FrontDoor::openCapture(const std::string& path) {
  if (app_) return true;
  const Result<std::string> opened = openRoot(path);
  if (!opened) {
    if (page_) page_->showRoot(displayedRoot(options_.root), opened.error().sentence);
    return false;
  }
  options_.root = *opened;
  if (!rootIsMac(*opened)) {
    if (page_) page_->showRoot(displayedRoot(*opened), "");
    return false;
  }
  startApp();
  // The page may be the caller (its button or a drop): it goes once its
  // event is over.
  if (page_) {
    page_->hide();
    page_.release()->deleteLater();
  }
  return true;
}

// The application is built from options_, so its root is the last one opened.
void FrontDoor::startApp() {
  app_ = std::make_unique<CorvaneApp>(options_, makeReaders_);
  app_->start();
}

}  // namespace corvane
