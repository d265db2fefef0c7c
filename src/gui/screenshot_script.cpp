/*
 * Drives the GUI through a scripted run and saves PNG pictures of each stage into a folder. Each
 * step is a single-shot timer chained from the one before: begin saves a picture and clicks Start,
 * and afterRun polls until the run is over. Then come the report pictures, the Save Report dialog,
 * the detail panels and the help window, and the last step exits the application. Panels that open
 * along the way reach panelWillRun through the window's hook, which pictures each kind once and
 * then closes it. Any failed save or step clears ok_, which decides the exit code.
 */
#include "gui/screenshot_script.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <iostream>
#include <iterator>
#include <utility>

#include "gui/corvane_app.h"
#include "gui/help_window.h"
#include "gui/image_button.h"
#include "gui/network_err_panel.h"
#include "gui/set_image.h"

namespace corvane {
namespace {
// Milliseconds to wait before each picture so layout and painting have settled; the Save Report
// dialog gets twice this.
constexpr int kSettleMs = 350;

// The detail buttons in the order their panels are pictured, with the
// picture each panel gives.
constexpr std::pair<Button, const char*> kDetailPictures[] = {
    {Button::SystemDetail, "hardware-panel"},
    {Button::TcpipDetail, "tcpip-panel"},
    {Button::NetworkDetail, "network-panel"},
    {Button::MailDetail, "mail-panel"},
};
}  // namespace

// Builds one JSON object per row, keyed by the row's name, such as {"system": {"image": ...,
// "text": ..., "code": ...}}, from what the window's widgets show now, and returns it indented.
QByteArray windowRowsJson(CorvaneApp& app) {
  QJsonObject rows;
  for (Row row : kAllRows) {
    MainWindow::RowWidgets widgets = app.window().rowWidgets(row);
    QJsonObject state;
    state["image"] = imageName(widgets.image);
    state["text"] = widgets.text->text();
    state["code"] = widgets.code->text();
    rows[qtText(rowName(row))] = state;
  }
  return QJsonDocument(rows).toJson(QJsonDocument::Indented);
}

void clickWidget(QWidget* widget) {
  // The centre in widget coordinates: a 100x30 button is pressed at (50, 15), and the same point
  // is mapped to window and screen coordinates for the event.
  const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
  const QPointF scene = widget->mapTo(widget->window(), local.toPoint());
  const QPointF global = widget->mapToGlobal(local.toPoint());
  QMouseEvent press(QEvent::MouseButtonPress, local, scene, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  // The release carries NoButton as its buttons state, since no button is held once it is up;
  // sendEvent delivers both events synchronously.
  QMouseEvent release(QEvent::MouseButtonRelease, local, scene, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

ScreenshotScript::ScreenshotScript(CorvaneApp& app, QString folder) : app_(app), folder_(std::move(folder)) {
  // The folder and any missing parents are made first so every later save has somewhere to write.
  QDir().mkpath(folder_);
  // From here on the window calls panelWillRun for each panel it is about to run, so panels are
  // pictured and dismissed without a user.
  app_.window().panelWillRun = [this](QDialog* panel, const char* kind) { panelWillRun(panel, kind); };
}

void ScreenshotScript::begin() {
  // The first picture waits for the window to settle; clicking Start then begins the check that
  // afterRun waits out.
  QTimer::singleShot(kSettleMs, this, [this] {
    save(&app_.window(), "main-window-start");
    clickWidget(app_.window().button(Button::Start));
    afterRun();
  });
}

bool ScreenshotScript::save(QWidget* widget, const QString& name) {
  // A failure to grab or write is printed to stderr and clears ok_, so the process later exits
  // with 1; each written path goes to stdout.
  QPixmap picture = widget->grab();
  const QString path = folder_ + "/" + name + ".png";
  if (picture.isNull() || !picture.save(path)) {
    std::cerr << "corvane: could not save " << path.toStdString() << '\n';
    ok_ = false;
    return false;
  }
  std::cout << path.toStdString() << '\n';
  return true;
}

void ScreenshotScript::panelWillRun(QDialog* panel, const char* kind) {
  const std::string name = std::string(kind) + "-panel";
  // The timer is parented to the panel, so it is dropped if the panel goes away first; otherwise
  // it fires while the panel runs.
  QTimer::singleShot(kSettleMs, panel, [this, panel, name] {
    // saved_ keeps one picture per kind, so a kind seen again is only closed; openDetails erases a
    // name so that its panel is pictured anew.
    if (saved_.insert(name).second) save(panel, QString::fromStdString(name));
    // A network error panel is answered with no so that no repair runs; every other panel is
    // closed with result 0.
    if (auto* repair = qobject_cast<NetworkErrPanel*>(panel)) {
      repair->OnNo();
    } else {
      panel->done(0);
    }
  });
}

void ScreenshotScript::afterRun() {
  // The line check ends on its own; wait for it and for the last repaint.
  if (app_.controller().lineCheckRunning() || app_.window().busy()) {
    // Polls every 100 ms until both the line check and the window's busy state have ended.
    QTimer::singleShot(100, this, [this] { afterRun(); });
    return;
  }
  QTimer::singleShot(kSettleMs, this, [this] {
    save(&app_.window(), "main-window");
    QFile rows(folder_ + "/rows.json");
    // rows.json is written only when the file opens, and a failure here does not clear ok_.
    if (rows.open(QIODevice::WriteOnly)) rows.write(windowRowsJson(app_));
    saveReportPictures();
  });
}

void ScreenshotScript::saveReportPictures() {
  // The saved HTML report as a browser shows it.
  const QString json = folder_ + "/report.json";
  if (!app_.window().saveReport(json)) {
    std::cerr << "corvane: could not save the report in " << folder_.toStdString() << '\n';
    ok_ = false;
  }
  QFile html(folder_ + "/report.html");
  // With WA_DeleteOnClose the browser deletes itself when it is closed after its picture; if
  // report.html cannot be opened, the browser stays empty.
  auto* browser = new QTextBrowser;
  browser->setAttribute(Qt::WA_DeleteOnClose);
  if (html.open(QIODevice::ReadOnly)) browser->setHtml(QString::fromUtf8(html.readAll()));
  browser->resize(960, 760);
  browser->show();
  // Keyboard focus on the main window: the network row's detail button.
  app_.window().activateWindow();
  app_.window().button(Button::NetworkDetail)->setFocus(Qt::TabFocusReason);
  QTimer::singleShot(kSettleMs, this, [this, browser] {
    save(browser, "report-html");
    browser->close();
    // Closing the browser can leave the main window inactive, so activation and focus are set
    // again before the focus picture.
    app_.window().activateWindow();
    app_.window().button(Button::NetworkDetail)->setFocus(Qt::TabFocusReason);
    QTimer::singleShot(kSettleMs, this, [this] {
      save(&app_.window(), "main-window-focus");
      saveReportDialog();
    });
  });
}

void ScreenshotScript::saveReportDialog() {
  // The window's own Save Report dialog, with Qt's texts in the window's
  // language; closed without saving once its picture is taken.
  QTimer::singleShot(kSettleMs * 2, this, [this] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      std::cerr << "corvane: the Save Report dialog did not open\n";
      ok_ = false;
    } else {
      save(dialog, "save-report-dialog");
      dialog->reject();
    }
    // The detail panels start only after the dialog has been rejected and one settle delay has
    // passed.
    QTimer::singleShot(kSettleMs, this, [this] { openDetails(0); });
  });
  clickWidget(app_.window().saveReportButton());
}

void ScreenshotScript::openDetails(size_t next) {
  // After the four detail panels the help window is pictured, and the application exits with 0
  // only when ok_ still holds.
  if (next == std::size(kDetailPictures)) {
    clickWidget(app_.window().button(Button::Help));
    QTimer::singleShot(kSettleMs, this, [this] {
      save(app_.window().helpWindow(), "help-window");
      QCoreApplication::exit(ok_ ? 0 : 1);
    });
    return;
  }
  // The detail panels of the controller's kept lists, as the buttons open them.
  const auto& [detail, picture] = kDetailPictures[next];
  // The name equals the kind + "-panel" built in panelWillRun, so erasing it lets the panel that
  // this click opens be saved again.
  saved_.erase(picture);
  clickWidget(app_.window().button(detail));
  QTimer::singleShot(kSettleMs, this, [this, next] { openDetails(next + 1); });
}

}  // namespace corvane
