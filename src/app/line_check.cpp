/*
 * Runs one line check at a time: start drops any earlier download, makes a private folder and
 * downloads a capped test page into it, optionally with a one-shot timer. Download reports are
 * posted through the run loop tagged with a generation, and they reach the check only through a
 * weak pointer, so a replaced, retired or destroyed check ignores them.
 */
#include "app/line_check.h"

#include <utility>

namespace corvane {
namespace {

constexpr std::string_view kFolderPrefix = "corvane-download-";
// Never the name the server suggests: that could be any file's.
constexpr const char* kPageName = "test-page";

}  // namespace

LineCheck::LineCheck(RunLoop& runLoop, Platform& platform, HttpDownloader& downloader, std::function<void()> finished,
                     std::function<void()> failed)
    : runLoop_(runLoop),
      platform_(platform),
      downloader_(downloader),
      finished_(std::move(finished)),
      failed_(std::move(failed)),
      self_(std::make_shared<LineCheck*>(this)) {}

LineCheck::~LineCheck() {
  stopTimer();
  dropDownload();
}

// The download is reset before the folder, so its thread has stopped before the folder is let go.
void LineCheck::dropDownload() {
  download_.reset();  // cancels and waits for the download's thread
  folder_.reset();
  running_ = false;
}

void LineCheck::start(const DownloadRequest& request, std::optional<double> timerSeconds) {
  stopTimer();
  if (download_) download_->cancel();
  dropDownload();
  running_ = true;
  unsigned long generation = ++generation_;
  failure_.address = request.url;
  std::weak_ptr<LineCheck*> self = self_;
  // The callback captures these references and a weak pointer, never this, so it can still run
  // after the check is gone.
  RunLoop& runLoop = runLoop_;
  Platform& platform = platform_;
  auto done = [self, generation, &runLoop, &platform](const DownloadResult& result) {
    if (!result.ok) platform.verboseLog("line check: " + result.error);
    runLoop.post([self, generation, result] {
      if (auto alive = self.lock()) (*alive)->report(generation, result);
    });
  };
  // What a killed run left goes first.
  removeAbandonedFolders(request.destinationFolder, kFolderPrefix);
  DownloadRequest page = request;
  const auto made = platform_.makePrivateHostFolder(request.destinationFolder, ownedPrefix(kFolderPrefix));
  if (!made) {
    // A folder that cannot be made also fails through done, so the failure still arrives posted,
    // after start has returned.
    done(DownloadResult{false, "", 0, made.error().sentence, DownloadFailure::Other});
  } else {
    folder_ = std::make_unique<PrivateFolder>(
        *made, [&platform](const std::string& folder) { platform.removeHostTree(folder); });
    page.destinationFolder = *made;
    page.fileName = kPageName;
    page.maxBytes = kTestPageCap;
    download_ = downloader_.start(page, done);
  }
  if (timerSeconds) {
    timer_ = runLoop_.startTimer(*timerSeconds, [self] {
      if (auto alive = self.lock()) (*alive)->timeOut();
    });
    timerRunning_ = true;
  }
}

void LineCheck::report(unsigned long generation, const DownloadResult& result) {
  if (generation != generation_ || !running_) return;  // replaced or timed out
  if (result.ok) {
    finished_();
    return;
  }
  // A failed result with no classified failure still counts as a failure, recorded as Other.
  failure_.failure = result.failure == DownloadFailure::None ? DownloadFailure::Other : result.failure;
  failure_.status = result.status;
  failure_.error = result.error;
  failed_();
}

void LineCheck::retire() {
  stopTimer();
  if (download_) download_->cancel();
  dropDownload();
  ++generation_;
}

// Stops the timer and drops the download without touching the generation; with running_ now false,
// report() still ignores a report in flight.
void LineCheck::end() {
  stopTimer();
  dropDownload();
}

void LineCheck::timeOut() {
  timerRunning_ = false;  // the one-shot timer has fired
  if (download_) download_->cancel();
  failure_.failure = DownloadFailure::TimedOut;
  failure_.error = "no answer within the line check's time limit";
  failed_();
}

void LineCheck::stopTimer() {
  if (timerRunning_) runLoop_.cancelTimer(timer_);
  timerRunning_ = false;
}

}  // namespace corvane
