/*
 * Builds and starts the running application for one system root. The constructor makes the
 * platform, loads the texts and images, takes the readers and downloader given or the system ones,
 * then creates the window and the controller. The controller is handed references to the window
 * and the services, and the window gets a pointer back to the controller. start runs the
 * controller's two start-up calls, then sizes, centres and shows the window. The destructor tears
 * the two down in reverse.
 */
#include "gui/corvane_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <iostream>

#include "app/system_readers.h"
#include "core/capture_platform.h"
#include "core/display_width.h"
#include "gui/language_setup.h"
#include "provider/provider_datas.h"

namespace corvane {
namespace {

// Only the system fields of the GUI options reach the platform; bundle and language stay with the
// resources.
std::unique_ptr<Platform> makePlatform(const GuiOptions& options) {
  PlatformOptions platformOptions;
  platformOptions.root = options.root;
  platformOptions.home = options.home;
  platformOptions.pauses = options.pauses;
  platformOptions.syslog = options.syslog;
  auto platform = makeRootPlatform(platformOptions);
  // The log quotes tool outputs and names from the system.
  if (options.verbose)
    platform->hooks().logSink = [](const std::string& text) { std::cerr << escapeControls(text) << '\n'; };
  return platform;
}

}  // namespace

// An empty bundle option means the bundle is located, and an empty language means the preferred
// one. A null readers factory or downloader falls back to the system versions built on this
// platform.
CorvaneApp::CorvaneApp(const GuiOptions& options, const ReadersFactory& makeReaders,
                       std::unique_ptr<HttpDownloader> downloader)
    : platform_(makePlatform(options)),
      resources_(GuiResources::load(options.bundle.empty() ? Bundle::locate() : Bundle(options.bundle),
                                    options.lang.empty() ? preferredLanguage() : options.lang)),
      readers_(makeReaders ? makeReaders(*platform_) : makeSystemReaders(*platform_)),
      downloader_(downloader ? std::move(downloader) : makeHttpDownloader(*platform_)) {
  // The box is parented to window_, which is still null until the window is made below, so an
  // alert raised earlier has no parent.
  platform_->hooks().internalErrorAlert = [this](const std::string& message) {
    QMessageBox box(window_.get());
    box.setWindowTitle(resources_.string("AlertTitle"));
    box.setText(QString::fromStdString(message));
    box.setIconPixmap(resources_.appIcon.pixmap(64, 64));
    box.addButton("OK", QMessageBox::AcceptRole);
    box.exec();
  };
  // The language and Return-key settings are applied before the window and its panels are built.
  useLanguage(resources_.language);
  pressButtonsWithReturn();
  window_ = std::make_unique<MainWindow>(resources_, *platform_);
  // The controller holds references to the window, the run loop, the platform, the readers, the
  // downloader and the resources, so all of them must outlive it.
  controller_ = std::make_unique<Corvane>(
      CorvaneServices{*window_, runLoop_, *platform_, *readers_, *downloader_, resources_.strings, resources_.bundle},
      ProviderDatas::load(resources_.bundle));
  window_->setController(controller_.get());
}

CorvaneApp::~CorvaneApp() {
  // The controller talks to the window until it is gone.
  controller_.reset();
  window_.reset();
}

// With no primary screen the window is shown where it is, uncentred.
void CorvaneApp::start() {
  controller_->awakeFromNib();
  controller_->applicationDidFinishLaunching();
  window_->adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    window_->move(screen->availableGeometry().center() - window_->rect().center());
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace corvane
