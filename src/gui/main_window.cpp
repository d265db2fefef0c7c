/*
 * Implements the main window as the controller's view. The constructor builds the widgets in a
 * fixed order. Each row call writes to the widgets and also into reportRows_, and runRepairPanel
 * records each offer in offers_, so report, saveReport and copyReport describe exactly what was
 * shown. Clicks go through onButton to the controller, with busy_ counting the running actions.
 * While busy_ is above zero, closeEvent only stops the tools and sets closeAfterAction_; the quit
 * follows when the action returns. Each modal panel or alert is announced to panelWillRun just
 * before it runs.
 */
#include "gui/main_window.h"

#include "core/capture_manifest.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <ctime>

#include "app/corvane.h"
#include "app/repair_panel_model.h"
#include "app/report_assembly.h"
#include "core/os_version.h"
#include "gui/hardware_panel.h"
#include "gui/help_file.h"
#include "gui/help_window.h"
#include "gui/image_button.h"
#include "gui/mail_panel.h"
#include "gui/network_err_panel.h"
#include "gui/network_panel.h"
#include "gui/set_image.h"
#include "gui/tcpip_panel.h"
#include "gui/wait_panel.h"
#include "ui_main_window.h"

namespace corvane {
namespace {

// The rows card is translucent white with a rounded border, and the labels inside it are
// transparent. Shape 4 is QFrame::HLine, so the row separators get a pale colour.
constexpr const char* kStyle = R"(
QFrame#rowsCard { background: rgba(255, 255, 255, 236); border: 1px solid #CFDCEA; border-radius: 12px; }
QFrame#rowsCard QLabel { background: transparent; }
QFrame#rowsCard QFrame[frameShape="4"] { color: #E3EBF3; background: transparent; }
)";

// The tag an ImageButton carries for a button (0 is a disarmed one).
int tagOf(Button which) { return static_cast<int>(which); }

// The key of a row's label text.
const char* rowLabelKey(Row row) {
  // A value outside the enum gets the empty key.
  switch (row) {
    case Row::System: return "systemRow";
    case Row::Hardware: return "hardwareRow";
    case Row::Network: return "networkRow";
    case Row::Tcpip: return "tcpipRow";
    case Row::Browser: return "browserRow";
    case Row::Mail: return "mailRow";
    case Row::Line: return "lineRow";
  }
  return "";
}

}  // namespace

// addReportButtons must come before setUpKeyboardAndScreenReaders, which puts the report buttons
// into the tab order. The two dialog hooks and terminate are members so that tests can replace
// them.
MainWindow::MainWindow(const GuiResources& resources, Platform& platform, QWidget* parent)
    : QWidget(parent), resources_(resources), platform_(platform), ui_(std::make_unique<Ui::MainWindow>()) {
  terminate = [] { QCoreApplication::quit(); };
  ui_->setupUi(this);
  setWindowIcon(resources.appIcon);
  setWindowTitle(resources.string("title"));
  setStyleSheet(kStyle);

  paintBackground();
  styleRows();
  setUpButtons();
  makePanels();
  addReportButtons();
  setUpKeyboardAndScreenReaders();
  askReportPath = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, resources_.text("saveReportTitle"), suggested,
                                        resources_.text("reportFileTypes"));
  };
  askKitFolder = [this] {
    return QFileDialog::getExistingDirectory(this, resources_.text("kitFolderTitle"), QDir::homePath());
  };

  // The window's width is the banner's; its height follows the rows.
  setFixedWidth(ui_->banner->minimumWidth());
}

// The background label is lowered behind every other child and scaled to fill; resizeEvent keeps
// it covering the window.
void MainWindow::paintBackground() {
  background_ = new QLabel(this);
  background_->setScaledContents(true);
  background_->lower();
  setImage(background_, resources_.bundle, "background");
  setImage(ui_->banner, resources_.bundle, "banner");
  ui_->banner->setStyleSheet("background: #1E80E2;");
}

// The line row's label is l_kaisen, so the names of the row and its widget differ.
QLabel* MainWindow::rowLabel(Row row) const {
  switch (row) {
    case Row::System: return ui_->l_system;
    case Row::Hardware: return ui_->l_hardware;
    case Row::Network: return ui_->l_network;
    case Row::Tcpip: return ui_->l_tcpip;
    case Row::Browser: return ui_->l_browser;
    case Row::Mail: return ui_->l_mail;
    case Row::Line: return ui_->l_kaisen;
  }
  return nullptr;
}

// Labels are bold and at least 96 px wide. The text gets room for three lines: with a line spacing
// of 17 px that is 3 × 17 + 4 = 55 px. Result codes are bold red monospace.
void MainWindow::styleRows() {
  for (Row row : kAllRows) {
    QLabel* label = rowLabel(row);
    label->setText(resources_.text(rowLabelKey(row)));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet("color: #1F3550;");
    label->setMinimumWidth(std::max(96, label->sizeHint().width()));

    RowWidgets widgets = rowWidgets(row);
    widgets.text->setStyleSheet("color: #2B3A4A;");
    // Room for the longest row texts (three lines) without clipping.
    widgets.text->setMinimumHeight(3 * widgets.text->fontMetrics().lineSpacing() + 4);
    QFont code = widgets.code->font();
    code.setBold(true);
    code.setStyleHint(QFont::Monospace);
    code.setFamily("DejaVu Sans Mono");
    widgets.code->setFont(code);
    widgets.code->setStyleSheet("color: #C8352B;");
  }
}

// buttons_ is the only map from Button to widget; button() and armButtons both look up through it.
void MainWindow::setUpButtons() {
  buttons_ = {{Button::Start, ui_->start},
              {Button::LineCheck, ui_->k_start},
              {Button::Help, ui_->help},
              {Button::Quit, ui_->end},
              {Button::SystemDetail, ui_->t_system},
              {Button::TcpipDetail, ui_->t_tcpip},
              {Button::NetworkDetail, ui_->t_network},
              {Button::MailDetail, ui_->t_mail}};
  for (auto& [which, button] : buttons_) {
    button->setResources(resources_.bundle, resources_.strings);
    // The detail buttons show the layout's state, their idle image, until
    // the first sequence arms them.
    if (which >= Button::SystemDetail) button->trackingTag(tagOf(which));
  }
}

// Every panel has the window as its parent, so Qt deletes them together. The help window stays
// hidden until openHelp.
void MainWindow::makePanels() {
  repairPanel_ = new NetworkErrPanel(resources_, this);
  networkPanel_ = new NetworkPanel(resources_, this);
  tcpipPanel_ = new TCPIPPanel(resources_, this);
  hardwarePanel_ = new HardwarePanel(resources_, this);
  mailPanel_ = new MailPanel(resources_, this);
  waitPanel_ = new WaitPanel(resources_, this);
  help_ = new HelpWindow(resources_, this);
  help_->hide();
}

// Saving and copying the report for a support desk.
void MainWindow::addReportButtons() {
  // The stretch pushes both buttons to the right, with copy before save.
  saveReport_ = new QPushButton(resources_.text("saveReport"), this);
  copyReport_ = new QPushButton(resources_.text("copyReport"), this);
  saveReport_->setAccessibleDescription(resources_.text("saveReportDescription"));
  copyReport_->setAccessibleDescription(resources_.text("copyReportDescription"));
  connect(saveReport_, &QPushButton::clicked, this, [this] { onSaveReport(); });
  connect(copyReport_, &QPushButton::clicked, this, [this] { copyReport(); });
  auto* reportButtons = new QHBoxLayout;
  reportButtons->addStretch(1);
  reportButtons->addWidget(copyReport_);
  reportButtons->addWidget(saveReport_);
  ui_->contentLayout->addLayout(reportButtons);
}

// Keyboard order: the detail buttons row by row, then the main buttons left
// to right, then the report buttons. Names and descriptions for screen
// readers.
void MainWindow::setUpKeyboardAndScreenReaders() {
  const Button tabOrder[] = {Button::SystemDetail, Button::NetworkDetail, Button::TcpipDetail, Button::MailDetail,
                             Button::Start,        Button::LineCheck,     Button::Help,        Button::Quit};
  QWidget* previous = nullptr;
  for (Button which : tabOrder) {
    ImageButton* b = button(which);
    // The texts are keyed by the button's tag: "button5", "button5Description".
    const std::string key = "button" + std::to_string(tagOf(which));
    b->setAccessibleName(resources_.text(key));
    b->setAccessibleDescription(resources_.text(key + "Description"));
    if (previous != nullptr) setTabOrder(previous, b);
    previous = b;
  }
  // After the loop, previous is the last button in tabOrder (Quit), so the report buttons follow
  // it.
  setTabOrder(previous, copyReport_);
  setTabOrder(copyReport_, saveReport_);
  for (Row row : kAllRows) {
    RowWidgets widgets = rowWidgets(row);
    const QString name = resources_.text(rowLabelKey(row));
    // Until a status image is set, the image is announced as the "status.before" text.
    widgets.image->setAccessibleName(name + ": " + resources_.string("status.before"));
    widgets.text->setAccessibleName(name);
    widgets.code->setAccessibleName(name + ": " + resources_.string("reportCode"));
  }
}

// An empty root is reported as "/". With no controller, the report is an empty object.
nlohmann::ordered_json MainWindow::report() const {
  ReportSource source;
  source.program = "corvane";
  source.version = CORVANE_VERSION;
  source.root = platform_.root().empty() ? "/" : platform_.root();
  source.bundle = resources_.bundle.folder();
  source.language = resources_.language;
  source.time = platform_.now();
  if (controller_ == nullptr) return nlohmann::ordered_json::object();
  ReportAdditions additions;
  additions.details = true;
  return assembleReport(source, windowTitle().toStdString(), reportRows_, offers_, *controller_, platform_,
                        resources_.strings, additions);
}

bool MainWindow::saveReport(const QString& jsonPath) const {
  const nlohmann::ordered_json json = report();
  QString htmlPath = jsonPath;
  // "a.JSON" gives "a.html", and "a.txt" gives "a.txt.html".
  if (htmlPath.endsWith(".json", Qt::CaseInsensitive)) htmlPath.chop(5);
  htmlPath += ".html";
  // Indent of 2, non-ASCII kept as is, and invalid UTF-8 replaced rather than thrown on.
  const std::string jsonText = json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  const std::string htmlText = reportHtml(json, resources_.strings);
  // Written whole or not at all: a report cut short would mislead the desk.
  for (const auto& [path, text] : {std::pair{jsonPath, jsonText}, std::pair{htmlPath, htmlText}})
    if (!platform_.writeHostFile(QFile::encodeName(path).toStdString(), text)) return false;
  return true;
}

// An empty documents location falls back to the home folder. Example:
// "~/Documents/corvane-report-20240102-030405.json" from the local clock.
QString MainWindow::defaultReportPath() const {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return folder + "/corvane-report-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".json";
}

void MainWindow::copyReport() const {
  const std::string text = reportText(report(), resources_.strings);
  QGuiApplication::clipboard()->setText(qtText(text));
}

// An empty path, from a cancelled dialog or no dialog set, saves nothing. A failed save is
// reported in a box that names the path and is announced as an "alert".
void MainWindow::onSaveReport() {
  const QString path = askReportPath ? askReportPath(defaultReportPath()) : QString();
  if (path.isEmpty()) return;
  if (!saveReport(path)) {
    QMessageBox box(this);
    box.setWindowTitle(resources_.string("title"));
    box.setText(resources_.text("reportNotSaved").arg(path));
    box.addButton(resources_.string("OK"), QMessageBox::AcceptRole);
    willRun(&box, "alert");
    box.exec();
  }
}

// activate makes the layout account for the text just set. With wrapped labels, the height is
// taken for the fixed width. The window only grows, never shrinks.
void MainWindow::fitRows() {
  QLayout* top = layout();
  if (top == nullptr) return;
  top->activate();
  const int needed = top->hasHeightForWidth() ? top->totalHeightForWidth(width()) : top->totalSizeHint().height();
  if (needed > height()) resize(width(), needed);
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::waitPanel() const { return waitPanel_; }

// Order: status image, text, result code. An unknown row gives three nulls.
MainWindow::RowWidgets MainWindow::rowWidgets(Row row) const {
  switch (row) {
    case Row::System: return {ui_->b_system, ui_->system, ui_->e_system};
    case Row::Hardware: return {ui_->b_hardware, ui_->hardware, ui_->e_hardware};
    case Row::Network: return {ui_->b_network, ui_->network, ui_->e_network};
    case Row::Tcpip: return {ui_->b_tcpip, ui_->tcpip, ui_->e_tcpip};
    case Row::Browser: return {ui_->b_browser, ui_->browser, ui_->e_browser};
    case Row::Mail: return {ui_->b_mail, ui_->mail, ui_->e_mail};
    case Row::Line: return {ui_->b_kaisen, ui_->kaisen, ui_->e_kaisen};
  }
  return {nullptr, nullptr, nullptr};
}

// A Button value not in buttons_, including one cast from an unknown tag, gives null.
ImageButton* MainWindow::button(Button which) const {
  auto found = buttons_.find(which);
  return found == buttons_.end() ? nullptr : found->second;
}

// The capture manifest is read again on every call. Without a capture, the title is used
// unchanged.
void MainWindow::setTitle(std::string_view title) {
  // A captured Mac is named in the title, so the support desk sees whose it is.
  const auto capture = readCaptureManifest(platform_);
  setWindowTitle(qtText(capture ? std::string(title) + " — " + captureName(*capture) : std::string(title)));
}

// The name is built on the text label's accessible name, which setUpKeyboardAndScreenReaders set
// to the row's name.
void MainWindow::setRowImage(Row row, RowImage status) {
  const std::string_view image = rowImageName(status);
  reportRows_[row].image = image;
  RowWidgets widgets = rowWidgets(row);
  setImage(widgets.image, resources_.bundle, image);
  widgets.image->setAccessibleName(widgets.text->accessibleName() + ": " +
                                   resources_.string("status." + std::string(image)));
}

// Text can add lines, so the window may need to grow.
void MainWindow::setRowText(Row row, std::string_view text) {
  reportRows_[row].text = text;
  rowWidgets(row).text->setText(qtText(text));
  rowWidgets(row).text->setAccessibleDescription(qtText(text));
  fitRows();
}

// Kept for the report only; nothing is shown.
void MainWindow::setRowUnanswered(Row row, const std::vector<std::string>& tools) {
  reportRows_[row].unanswered = tools;
}

void MainWindow::setRowCode(Row row, std::string_view code) {
  reportRows_[row].code = code;
  rowWidgets(row).code->setText(qtText(code));
  rowWidgets(row).code->setAccessibleDescription(qtText(code));
}

void MainWindow::willRun(QDialog* panel, const char* kind) {
  if (panelWillRun) panelWillRun(panel, kind);
}

void MainWindow::showAlert(const Alert& alert) {
  raise();
  activateWindow();
  QMessageBox box(this);
  box.setWindowTitle(qtText(alert.title));
  box.setText(qtText(alert.message));
  box.setIconPixmap(resources_.appIcon.pixmap(64, 64));
  box.addButton(qtText(alert.button), QMessageBox::AcceptRole);
  willRun(&box, "alert");
  box.exec();
}

// The plan follows a blank line, one step per line: message "M" with plan lines "A" and "B" gives
// "M\n\nA\nB".
bool MainWindow::runRepairPanel(const RepairOffer& offer) {
  willRun(repairPanel_, "repair");
  // What the repair will do is said below the explanation.
  std::string message = offer.message;
  for (size_t i = 0; i < offer.planLines.size(); ++i) message += (i == 0 ? "\n\n" : "\n") + offer.planLines[i];
  // Past the controller's limit the answer does not count: nothing is repaired.
  const bool accepted = repairPanel_->showPanel(message, offerTable(offer), offer.fixKit) == 1 && offer.acceptable;
  // Every offer is recorded, accepted or not, with the row's code at that moment.
  offers_.push_back(ReportOffer{offer, reportRows_[offer.row].code, accepted});
  return accepted;
}

// The chosen folder is converted to its local file-name encoding; a cancelled dialog gives "".
std::string MainWindow::chooseKitFolder() {
  const QString folder = askKitFolder ? askKitFolder() : QString();
  return folder.isEmpty() ? std::string() : QFile::encodeName(folder).toStdString();
}

void MainWindow::runHardwarePanel(const std::vector<VolumeRow>& volumes) {
  willRun(hardwarePanel_, "hardware");
  hardwarePanel_->showPanel(volumes);
}

void MainWindow::runNetworkPanel(const Value& networks, bool hasAutomatic) {
  willRun(networkPanel_, "network");
  networkPanel_->showPanel(networks, hasAutomatic);
}

void MainWindow::runTcpipPanel(const Value& tcpips, const Value& networks, const PanelServiceIDs& ids) {
  willRun(tcpipPanel_, "tcpip");
  tcpipPanel_->showPanel(tcpips, networks, ids);
}

void MainWindow::runMailPanel(const Value& accounts) {
  willRun(mailPanel_, "mail");
  mailPanel_->showPanel(accounts);
}

// Armed buttons call onButton with their tag. Disarmed ones go back to tracking the tag. Buttons
// not in buttons_ are skipped.
void MainWindow::armButtons(const std::vector<Button>& buttons, bool enabled) {
  for (Button armed : buttons) {
    const int tag = tagOf(armed);
    ImageButton* b = button(armed);
    if (b == nullptr) continue;
    if (enabled) {
      b->setup([this](int t) { onButton(t); }, tag);
    } else {
      b->trackingTag(tag);
    }
  }
}

// busy_ is a counter, not a flag, so it stays above zero for nested calls. Only when the outermost
// action ends does a pending close run cancel.
void MainWindow::onButton(int tag) {
  if (controller_ == nullptr) return;
  ++busy_;
  controller_->OnButton(static_cast<Button>(tag));
  --busy_;
  if (!busy() && closeAfterAction_) {
    closeAfterAction_ = false;
    cancel();
  }
}

// With no controller, the close box and the quit button quit directly.
void MainWindow::cancel() {
  if (controller_ != nullptr) {
    controller_->OnCancel();
  } else {
    quit();
  }
}

void MainWindow::pause(double seconds) {
  // Paint and deliver the controller's own events meanwhile, but no input:
  // the window takes none while the sequence runs.
  if (!platform_.pausesEnabled() || seconds <= 0 || platform_.toolsStopped()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000.0), &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::redraw() { repaint(); }

void MainWindow::keepResponsive() {
  // Repaints and the close box, but no clicks: the buttons stay as the
  // controller armed them.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The panel is centred on the window, then painted and the events handled, so it is visible before
// a long step begins.
void MainWindow::showWaitPanel(bool shown) {
  if (!shown) {
    waitPanel_->hide();
    return;
  }
  waitPanel_->adjustSize();
  waitPanel_->move(geometry().center() - waitPanel_->rect().center());
  waitPanel_->show();
  waitPanel_->raise();
  waitPanel_->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::openHelp() {
  help_->show();
  help_->raise();
  help_->activateWindow();
}

// quitting_ makes a second call do nothing. The help registration is removed before the help
// window closes and terminate ends the application.
void MainWindow::quit() {
  if (quitting_) return;
  quitting_ = true;
  DeleteHelp(platform_, compOSVersion(platform_, "10.2"), Bundle::identifier);
  help_->close();
  hide();
  if (terminate) terminate();
}

// Once quitting_ is set, the close goes through. Otherwise it is ignored here, and the window
// closes only through quit.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (quitting_) {
    event->accept();
    return;
  }
  // Closing the window quits, like the quit button, at any time. During an
  // action (a check waiting for a tool) the running tool is killed and no
  // other starts, so the action's remaining pauses return at once; quitting
  // from inside it would end the application with the action half done, so
  // the quit comes as soon as it returns.
  event->ignore();
  if (busy()) {
    platform_.stopTools();
    closeAfterAction_ = true;
    return;
  }
  cancel();
}

// The background keeps covering the whole window.
void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  background_->setGeometry(rect());
}

}  // namespace corvane
