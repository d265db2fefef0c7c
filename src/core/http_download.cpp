/*
 * Runs each download on a thread of its own: it reserves a hidden file in the destination folder,
 * fetches into it through the plain HTTP client or libcurl, then renames it to the given or
 * suggested name, or removes it on failure. A redirect that the plain client cannot follow is
 * passed on to libcurl with the same file and deadline. TransferCancellation keeps a cancelled
 * flag and an interrupt callback under one mutex, so a cancel reaches whichever step is running.
 * The completion runs under the job's mutex and only while the job is not cancelled.
 */
#include "core/http_download.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

#include "core/download_transfer.h"
#include "core/platform.h"
#include "core/text.h"

namespace corvane {
namespace {

// The filename parameter of a Content-Disposition value, unquoted.
std::string dispositionFileName(const std::string& value) {
  // The search runs on a lowercased copy so that "FileName=" matches too; its offset is then used
  // on the original value, so the name keeps its case.
  std::string lower = asciiLowercase(value);
  auto at = lower.find("filename=");
  if (at == std::string::npos) return "";
  // 9 is the length of "filename=".
  std::string rest = value.substr(at + 9);
  if (!rest.empty() && rest[0] == '"') {
    auto end = rest.find('"', 1);
    // For `attachment; filename="a b.txt"` this gives "a b.txt"; with no closing quote the rest of
    // the value is taken.
    return rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  // Unquoted, the name ends at the next ';' and loses trailing blanks: "filename=x.bin ; size=3"
  // gives "x.bin".
  auto end = rest.find(';');
  std::string name = rest.substr(0, end);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
  return name;
}

std::string urlPathLastComponent(const std::string& url) {
  std::string rest = url;
  auto scheme = rest.find("://");
  if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
  auto slash = rest.find('/');
  if (slash == std::string::npos) return "";
  rest = rest.substr(slash);
  rest = rest.substr(0, rest.find_first_of("?#"));
  return lastPathComponent(rest);
}

enum class Route { PlainFirst, CurlOnly };

class DownloadThread : public DownloadJob {
 public:
  DownloadThread(Platform& platform, DownloadRequest request, Route route, HttpDownloader::Completion done)
      : platform_(platform), request_(std::move(request)), route_(route), done_(std::move(done)) {
    // Started in the body, so every member the thread uses already exists.
    thread_ = std::thread([this] { run(); });
  }
  // Cancelling before joining means done_ is never called once destruction has begun.
  ~DownloadThread() override {
    cancel();
    if (thread_.joinable()) thread_.join();
  }
  // The flag is set under the same mutex that run() holds while it calls done_, so cancel waits
  // for a running completion and prevents any later one.
  void cancel() override {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    // Interrupts whichever transfer step is waiting right now.
    cancellation_.cancel();
  }

 private:
  void run() {
    DownloadResult result = download();
    std::lock_guard lock(mutex_);
    if (!cancelled_) done_(result);
  }

  // The body goes to a hidden file of its own and takes its suggested name
  // only once it arrived whole, so a failed download leaves nothing behind
  // and never half-replaces an earlier file.
  DownloadResult download() {
    DownloadResult result;
    // Mode 0644: a downloaded file, readable like any other.
    const auto reservedFile = platform_.reserveHostFile(request_.destinationFolder, ".corvane-download-", 0644);
    if (!reservedFile) {
      result.error = "cannot create a file in " + request_.destinationFolder;
      result.failure = DownloadFailure::Other;
      return result;
    }
    const std::string reserved = *reservedFile;

    TransferRequest transfer;
    transfer.url = request_.url;
    auto span = [](double seconds) {
      return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    };
    transfer.idleLimit = span(request_.timeoutSeconds);
    // A negative total limit is clamped to zero, which puts the deadline at the current time.
    transfer.deadline = std::chrono::steady_clock::now() + span(std::max(request_.totalSeconds, 0.0));
    transfer.reloadIgnoringCache = request_.reloadIgnoringCache;
    transfer.filePath = reserved;
    transfer.maxBytes = request_.maxBytes;
    TransferOutcome outcome = route_ == Route::PlainFirst && isPlainHttpUrl(transfer.url)
                                  ? plainHttpTransfer(transfer, platform_, cancellation_)
                                  : curlTransfer(transfer, platform_, cancellation_);
    // The plain client hands over a URL it cannot fetch itself, such as a redirect to https;
    // libcurl continues into the same reserved file under the same deadline.
    if (!outcome.handOverUrl.empty()) {
      transfer.url = outcome.handOverUrl;
      outcome = curlTransfer(transfer, platform_, cancellation_);
    }

    result.status = outcome.status;
    if (!outcome.finished) {
      result.error = outcome.error;
      // An unfinished transfer that gave no reason is still reported as a failure, as Other.
      result.failure = outcome.failure == DownloadFailure::None ? DownloadFailure::Other : outcome.failure;
    } else if (outcome.status >= 400) {
      result.error = "HTTP status " + std::to_string(outcome.status);
      result.failure = DownloadFailure::HttpStatus;
    } else {
      std::string name = request_.fileName.empty() ? suggestedFileName(outcome.finalUrl, outcome.contentDisposition)
                                                   : request_.fileName;
      std::string destination = request_.destinationFolder + "/" + name;
      // rename(2) replaces any file already at the destination.
      const auto renamed = platform_.renameHostPath(reserved, destination);
      if (renamed) {
        result.ok = true;
        result.savedPath = destination;
        return result;
      }
      result.error = "cannot save " + destination + ": " + renamed.error().sentence;
      result.failure = DownloadFailure::Other;
    }
    // Every failure path reaches this line, so the reserved file never stays behind.
    platform_.removeHostFile(reserved);
    return result;
  }

  Platform& platform_;
  DownloadRequest request_;
  Route route_;
  HttpDownloader::Completion done_;
  TransferCancellation cancellation_;
  std::mutex mutex_;
  bool cancelled_ = false;
  std::thread thread_;
};

class Downloader : public HttpDownloader {
 public:
  Downloader(Platform& platform, Route route) : platform_(platform), route_(route) {}
  std::unique_ptr<DownloadJob> start(const DownloadRequest& request, Completion done) override {
    return std::make_unique<DownloadThread>(platform_, request, route_, std::move(done));
  }

 private:
  Platform& platform_;
  Route route_;
};

}  // namespace

void TransferCancellation::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  // The interrupt runs while the mutex is held.
  if (interrupt_) interrupt_();
}

bool TransferCancellation::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

void TransferCancellation::setInterrupt(std::function<void()> interrupt) {
  std::lock_guard lock(mutex_);
  interrupt_ = std::move(interrupt);
  // An interrupt installed after a cancel runs at once, so a cancel that arrives between steps
  // still stops the next one.
  if (cancelled_ && interrupt_) interrupt_();
}

const char* downloadFailureName(DownloadFailure failure) {
  switch (failure) {
    case DownloadFailure::None: return "";
    case DownloadFailure::HttpStatus: return "httpStatus";
    case DownloadFailure::NameNotFound: return "nameNotFound";
    case DownloadFailure::Refused: return "refused";
    case DownloadFailure::TimedOut: return "timedOut";
    case DownloadFailure::Tls: return "tls";
    case DownloadFailure::TooLarge: return "tooLarge";
    case DownloadFailure::Other: return "other";
  }
  // Reached only for a value outside the enumerators.
  return "other";
}

std::string suggestedFileName(const std::string& url, const std::string& contentDisposition) {
  std::string name = dispositionFileName(contentDisposition);
  if (name.empty()) name = urlPathLastComponent(url);
  // Only the last component of either kind of separator counts.
  auto separator = name.find_last_of("/\\");
  // "..\\evil" becomes "evil".
  if (separator != std::string::npos) name = name.substr(separator + 1);
  std::string plain;
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) plain += c;
  if (plain.empty() || plain == "." || plain == ".." || plain[0] == '.') {
    // Hidden names and dot names are not plain file names either.
    while (!plain.empty() && plain[0] == '.') plain.erase(0, 1);
  }
  return plain.empty() ? "index.html" : plain;
}

std::unique_ptr<HttpDownloader> makeHttpDownloader(Platform& platform) {
  return std::make_unique<Downloader>(platform, Route::PlainFirst);
}

std::unique_ptr<HttpDownloader> makeCurlDownloader(Platform& platform) {
  return std::make_unique<Downloader>(platform, Route::CurlOnly);
}

}  // namespace corvane
