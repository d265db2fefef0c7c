/*
 * Turns the events of a check into time figures and feeds them from three seams. TimedPlatform,
 * TimedView and TimedDownloader each wrap the real object, hand every call on, and report
 * durations to one shared CheckTimings: tool runs, pauses, dialogs, row clocks and the download
 * span. json() derives the totals and the program's own share from these figures, and text() lays
 * out the same figures as a table for the terminal.
 */
#include "cli/check_timings.h"

#include <algorithm>
#include <cstdio>

#include "core/display_width.h"

namespace corvane::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string milliseconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%9.1f ms", seconds * 1000);
  return text;
}

}  // namespace

// ---- the figures ------------------------------------------------------------

void CheckTimings::addToolRun(ToolTime run) { toolRuns_.push_back(std::move(run)); }

// A row set to check again before its verdict restarts its clock from now.
void CheckTimings::rowChecking(Row row) { rowStarted_[row] = Clock::now(); }

// A verdict with no running clock is ignored. Erasing the start lets a later check of the same row
// add its time to the row's sum.
void CheckTimings::rowDone(Row row) {
  auto started = rowStarted_.find(row);
  if (started == rowStarted_.end()) return;
  rowSeconds_[row] += seconds(started->second, Clock::now());
  rowStarted_.erase(started);
}

void CheckTimings::downloadStarted() {
  // Locked because the end of the download is reported on the downloader's own thread.
  std::lock_guard lock(downloadMutex_);
  downloadStart_ = Clock::now();
  // A new download clears the old end, so the figure covers only the last download started.
  downloadEnd_.reset();
}

void CheckTimings::downloadEnded() {
  std::lock_guard lock(downloadMutex_);
  // Only the first end after a start counts; an end with no start is ignored.
  if (downloadStart_ && !downloadEnd_) downloadEnd_ = Clock::now();
}

double CheckTimings::download() const {
  std::lock_guard lock(downloadMutex_);
  if (!downloadStart_) return 0;
  // A download that never reported counts until the sequence ended: one started 2 s in with the
  // sequence ending at 10 s counts 8 s.
  return seconds(*downloadStart_, downloadEnd_.value_or(sequenceEnd_));
}

Json CheckTimings::json() const {
  double tools = 0;
  Json runs = Json::array();
  for (const auto& run : toolRuns_) {
    tools += run.seconds;
    runs.push_back(Json{{"tool", run.tool}, {"args", run.args}, {"seconds", run.seconds}});
  }
  Json rows = Json::object();
  // Rows are listed in kAllRows order, and a row with no completed check is left out.
  for (Row row : kAllRows) {
    auto found = rowSeconds_.find(row);
    if (found != rowSeconds_.end()) rows[std::string(rowName(row))] = found->second;
  }
  // For example, total 12 s with pauses 5, dialogs 1, tool runs 3 and download 2 leaves own 1 s,
  // an ownShare of about 0.083.
  const double own = total() - pauses_ - dialogs_ - tools - download();
  return Json{{"total", total()},
              {"pauses", pauses_},
              {"dialogs", dialogs_},
              {"toolRunsTotal", tools},
              {"download", download()},
              {"own", own},
              {"ownShare", total() > 0 ? own / total() : 0.0},
              {"rows", rows},
              {"toolRuns", runs}};
}

std::string CheckTimings::text() const {
  Json figures = json();
  std::string out = "== Timings\n";
  auto line = [&out](std::string label, double seconds) {
    // Labels are padded to at least 14 characters; a longer label is kept as it is.
    label.resize(std::max<size_t>(label.size(), 14), ' ');
    out.append("  ").append(label).append(milliseconds(seconds)).append("\n");
  };
  // The table is read back from json(), so the terminal and the JSON report show the same figures.
  for (const char* key : {"total", "pauses", "dialogs", "toolRunsTotal", "download", "own"})
    line(key, figures[key].get<double>());
  for (const auto& [row, seconds] : figures["rows"].items()) line("row " + row, seconds.get<double>());
  for (const auto& run : figures["toolRuns"]) {
    out.append("  ")
        .append(milliseconds(run["seconds"].get<double>()))
        .append("  ")
        .append(escapeControls(run["tool"].get<std::string>(), false));
    // Arguments may name interfaces and services of the system.
    for (const auto& arg : run["args"]) out.append(" ").append(escapeControls(arg.get<std::string>(), false));
    out.append("\n");
  }
  return out;
}

// ---- the seams --------------------------------------------------------------

void TimedView::setRowImage(Row row, RowImage image) {
  view_.setRowImage(row, image);
  // Check starts the row's clock, Before leaves it alone, and any other image is a verdict that
  // stops it.
  if (image == RowImage::Check)
    timings_.rowChecking(row);
  else if (image != RowImage::Before)
    timings_.rowDone(row);
}

void TimedView::showAlert(const Alert& alert) {
  // Alerts and panels wait for the user, so their whole time counts as dialog time.
  timings_.addDialog(timed([&] { view_.showAlert(alert); }));
}

bool TimedView::runRepairPanel(const RepairOffer& offer) {
  bool answer = false;
  timings_.addDialog(timed([&] { answer = view_.runRepairPanel(offer); }));
  return answer;
}

void TimedView::runHardwarePanel(const std::vector<VolumeRow>& volumes) {
  timings_.addDialog(timed([&] { view_.runHardwarePanel(volumes); }));
}

void TimedView::runNetworkPanel(const Value& networks, bool hasAutomatic) {
  timings_.addDialog(timed([&] { view_.runNetworkPanel(networks, hasAutomatic); }));
}

void TimedView::runTcpipPanel(const Value& tcpips, const Value& networks, const PanelServiceIDs& ids) {
  timings_.addDialog(timed([&] { view_.runTcpipPanel(tcpips, networks, ids); }));
}

void TimedView::runMailPanel(const Value& accounts) {
  timings_.addDialog(timed([&] { view_.runMailPanel(accounts); }));
}

std::unique_ptr<DownloadJob> TimedDownloader::start(const DownloadRequest& request, Completion done) {
  timings_.downloadStarted();
  // The completion captures the timings themselves rather than this downloader, and it owns its
  // own copy of done.
  CheckTimings& timings = timings_;
  return downloader_.start(request, [&timings, done = std::move(done)](const DownloadResult& result) {
    // The end is stamped before the result is handed on, so the time of the caller's completion is
    // not counted as download time.
    timings.downloadEnded();
    done(result);
  });
}

}  // namespace corvane::cli
