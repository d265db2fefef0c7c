// The transfer on libcurl: every address the plain client does not speak
// (https above all). Polls for cancellation between steps.

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>

#include "core/download_transfer.h"
#include "core/platform.h"
#include "core/text.h"

namespace corvane {
namespace {

// Shared by the two libcurl callbacks and judge. setUp hands its address to libcurl as the user
// pointer of both the body and the header callback, so it has to live until the transfer loop has
// ended.
struct Transfer {
  HostFileWriter* file = nullptr;
  std::string contentDisposition;
  uint64_t written = 0;
  uint64_t maxBytes = 0;
  // Set only by writeBody when it refuses a piece. libcurl then reports its own write error, and
  // judge uses this flag to report the size limit instead.
  bool tooLarge = false;
};

// Counts the piece before writing it. With maxBytes 100 and written 90, a 20-byte piece gives 110
// > 100, so tooLarge is set and 0 is returned, which libcurl treats as a write error that ends the
// transfer.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // Writing less than was given stops the transfer.
  if (transfer->maxBytes != 0 && transfer->written + bytes > transfer->maxBytes) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->written += bytes;
  return transfer->file->write(std::string_view(data, bytes)) ? bytes : 0;
}

// libcurl calls this once per header line, including the status line and the blank line that ends
// the headers. Returning the full length keeps the transfer going. The name is compared without
// regard to case, and the value is trimmed of surrounding spaces and the CRLF, so
// "Content-Disposition: attachment\r\n" gives "attachment". A later copy of the header replaces an
// earlier one.
size_t readHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string line(data, size * count);
  // Each answer, including each redirect hop, starts with a status line, so only the final
  // answer's header survives.
  if (line.rfind("HTTP/", 0) == 0) transfer->contentDisposition.clear();  // a new answer (redirect)
  auto colon = line.find(':');
  if (colon != std::string::npos && asciiLowercase(line.substr(0, colon)) == "content-disposition") {
    std::string value = line.substr(colon + 1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.erase(0, 1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
    transfer->contentDisposition = value;
  }
  return size * count;
}

// Clamped to at least 1 ms, because a deadline already past would give 0 or less, and a
// CURLOPT_TIMEOUT_MS of 0 means no timeout at all in libcurl.
long millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return std::max<long>(1, static_cast<long>(left.count()));
}

// Every TLS and certificate code counts as Tls. Any code not listed, such as a write error, counts
// as Other.
DownloadFailure failureOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return DownloadFailure::NameNotFound;
    case CURLE_COULDNT_CONNECT: return DownloadFailure::Refused;
    case CURLE_OPERATION_TIMEDOUT: return DownloadFailure::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED: return DownloadFailure::Tls;
    default: return DownloadFailure::Other;
  }
}

// Deleters, so the libcurl handles and the header list are freed on every way out of curlTransfer.
struct EasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListCleanup>;

// The headers that ask every cache on the way for a fresh answer.
HeaderList noCacheHeaders() {
  curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  return HeaderList(curl_slist_append(headers, "Pragma: no-cache"));
}

// The address, the protocols and redirects allowed, the limits in time and
// size, and where the body and the headers go.
void setUp(CURL* easy, const TransferRequest& request, Transfer& transfer, curl_slist* headers) {
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  // Up to 10 redirects, restricted to http and https both at the start and on redirects, so an
  // answer cannot send the transfer to another scheme.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals, for example for name-lookup timeouts, which matters when
  // transfers run on several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // The deadline becomes a total limit once, here. Time spent before this call is already
  // subtracted.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millisecondsUntil(request.deadline));
  // The idle limit: connecting, and then less than a byte a second for so long.
  const long idleMs = std::max<long>(
      1, static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(request.idleLimit).count()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, idleMs);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // LOW_SPEED_TIME takes whole seconds, so the limit is rounded up: 10000 ms gives 10, 1500 ms
  // gives 2, 1 ms gives 1.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max<long>(1, (idleMs + 999) / 1000));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  // CURLOPT_MAXFILESIZE_LARGE lets libcurl refuse an answer whose announced length is too large.
  // writeBody catches bodies that announce no length.
  transfer.maxBytes = request.maxBytes;
  if (request.maxBytes != 0)
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  // libcurl keeps only the pointer, so the list must stay alive until the transfer ends.
  // curlTransfer holds it for its whole scope.
  if (headers != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
}

// How the transfer loop ended: finished (with libcurl's code for it), or
// cancelled or broken before.
struct LoopEnd {
  bool finished = false;
  CURLcode code = CURLE_OK;
};

// Runs the transfers of multi until one is done or cancellation asks to stop,
// looking at it at least every 50 ms.
LoopEnd performUntilDone(CURLM* multi, TransferCancellation& cancellation) {
  LoopEnd end;
  while (!end.finished && !cancellation.cancelled()) {
    int running = 0;
    // A failure of the multi handle itself leaves finished false, so judge reports "transfer
    // failed" and the code stored here goes unused.
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      end.code = CURLE_FAILED_INIT;
      break;
    }
    int left = 0;
    // Drains every queued message. With the single easy handle, a CURLMSG_DONE carries the
    // transfer's result code.
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE) {
        end.code = message->data.result;
        end.finished = true;
      }
    }
    // Waits at most 50 ms for socket activity. This bounds how late a cancellation is noticed.
    if (!end.finished) curl_multi_poll(multi, nullptr, 0, 50, nullptr);
  }
  return end;
}

// What failed, in one line and as a kind; nothing when the transfer finished
// and its file was written.
void judge(TransferOutcome& outcome, const LoopEnd& end, bool written, const Transfer& transfer,
           const TransferRequest& request, const TransferCancellation& cancellation) {
  // The first matching case wins: not finished, then a libcurl error, then a failed close of the
  // file, and only then success.
  if (!end.finished)
    outcome.error = cancellation.cancelled() ? "cancelled" : "transfer failed";
  else if (end.code != CURLE_OK)
    outcome.error = curl_easy_strerror(end.code);
  else if (!written)
    outcome.error = "cannot write the downloaded file";
  else
    outcome.finished = true;
  // A cancelled or broken loop has no libcurl code to classify, so it becomes Other.
  if (!outcome.finished)
    outcome.failure = end.finished && end.code != CURLE_OK ? failureOf(end.code) : DownloadFailure::Other;
  // Runs last so it overrides the error text and kind set above. A refusal by writeBody would
  // otherwise read as libcurl's write error.
  if (transfer.tooLarge || end.code == CURLE_FILESIZE_EXCEEDED) {
    outcome.error = "the answer is larger than " + std::to_string(request.maxBytes) + " bytes";
    outcome.failure = DownloadFailure::TooLarge;
  }
}

}  // namespace

TransferOutcome curlTransfer(const TransferRequest& request, Platform& platform, TransferCancellation& cancellation) {
  static std::once_flag once;
  // curl_global_init is not safe to call concurrently, so call_once runs it a single time even
  // when transfers start on several threads.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  TransferOutcome outcome;
  Transfer transfer;
  // Opened first, emptying any earlier content. When this fails, the outcome carries only the
  // error text, and failure keeps its default.
  const std::unique_ptr<HostFileWriter> file = platform.openHostFileForWriting(request.filePath);
  transfer.file = file.get();
  if (transfer.file == nullptr) {
    outcome.error = "cannot write " + request.filePath;
    return outcome;
  }

  const HeaderList headers = request.reloadIgnoringCache ? noCacheHeaders() : HeaderList();
  const EasyHandle easy(curl_easy_init());
  const MultiHandle multi(curl_multi_init());
  setUp(easy.get(), request, transfer, headers.get());
  curl_multi_add_handle(multi.get(), easy.get());
  const LoopEnd end = performUntilDone(multi.get(), cancellation);

  // status stays 0 when no answer arrived. The effective address is libcurl's own storage inside
  // the easy handle, so it is copied into the string before that handle is freed.
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &outcome.status);
  char* effective = nullptr;
  curl_easy_getinfo(easy.get(), CURLINFO_EFFECTIVE_URL, &effective);
  outcome.finalUrl = effective != nullptr ? effective : request.url;
  outcome.contentDisposition = transfer.contentDisposition;
  // The easy handle is removed from the multi handle before either is cleaned up. Locals are
  // destroyed in reverse order, multi before easy.
  curl_multi_remove_handle(multi.get(), easy.get());
  // The file is closed after every transfer, failed or not. Its result tells judge whether the
  // body reached the file.
  judge(outcome, end, file->close(), transfer, request, cancellation);
  return outcome;
}

}  // namespace corvane
