// The downloads against loopback servers: the plain-HTTP client and libcurl
// must behave alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "core/host_platform.h"
#include "core/http_download.h"
#include "support/loopback_server.h"
#include "support/memory_platform.h"
#include "support/temp_folder.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// The two downloaders that every Download test runs against.
enum class Client { Plain, Curl };

// Runs one download to its end.
DownloadResult fetchWith(HttpDownloader& downloader, const std::string& url, const std::string& folder,
                         double timeout = 5.0) {
  // The callback fills the promise and get blocks until then. job stays alive until the result is
  // in, since destroying a job ends its download.
  std::promise<DownloadResult> promise;
  auto job = downloader.start(DownloadRequest{url, timeout, true, folder},
                              [&](const DownloadResult& result) { promise.set_value(result); });
  return promise.get_future().get();
}

// Each test gets a fresh folder, a HostPlatform without syslog, a downloader of the parameter's
// kind and its own loopback HTTP server.
class Download : public ::testing::TestWithParam<Client> {
 protected:
  DownloadResult fetch(const std::string& url, double timeout = 5.0) {
    return fetchWith(*downloader, url, folder.path(), timeout);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder;
  HostPlatform host{{.syslog = false}};
  // This member is declared after host, which it is built from, so host exists first and outlives
  // it.
  std::unique_ptr<HttpDownloader> downloader =
      GetParam() == Client::Plain ? makeHttpDownloader(host) : makeCurlDownloader(host);
  HttpTestServer http;
};

TEST_P(Download, SavesUnderTheSuggestedNameAndOverwrites) {
  std::string body = "first";
  std::string cacheControl;
  http.server.Get("/corvane/check.html", [&](const httplib::Request& request, httplib::Response& response) {
    cacheControl = request.get_header_value("Cache-Control");
    response.set_content(body, "text/html");
  });
  // The query string must not reach the saved name.
  DownloadResult result = fetch(http.url("/corvane/check.html?x=1"));
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.savedPath, folder.path() + "/check.html");
  EXPECT_EQ(readHostFile(result.savedPath), "first");
  // The request tells caches not to serve a stored copy.
  EXPECT_EQ(cacheControl, "no-cache");

  body = "second";
  // A second download of the same name replaces the file and adds no other.
  ASSERT_TRUE(fetch(http.url("/corvane/check.html")).ok);
  EXPECT_EQ(readHostFile(folder.path() + "/check.html"), "second");
  EXPECT_EQ(files(), std::vector<std::string>{"check.html"});
}

// The downloader here is built on a MemoryPlatform. Every file it makes, writes or moves stays in
// that platform's host area, and none reaches the real disk.
TEST_P(Download, FilesAreMadeWrittenAndMovedThroughThePlatform) {
  // A redirect first: the plain client's answer before the body is never written.
  http.server.Get("/old", [](const httplib::Request&, httplib::Response& response) {
    response.status = 302;
    response.set_header("Location", "/check.html");
    response.set_content("moved", "text/plain");
  });
  http.server.Get("/check.html", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("in memory", "text/html");
  });
  http.server.Get("/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
  MemoryPlatform memory;
  const std::string temporary(MemoryPlatform::kTemporary);
  auto throughMemory = GetParam() == Client::Plain ? makeHttpDownloader(memory) : makeCurlDownloader(memory);

  DownloadResult saved = fetchWith(*throughMemory, http.url("/old"), temporary);
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(saved.savedPath, temporary + "/check.html");
  EXPECT_EQ(memory.readHost(saved.savedPath), "in memory");
  // Only the final page was written. No temporary file remains, and the redirect's body left
  // nothing behind.
  EXPECT_EQ(memory.hostPathsUnder(temporary), std::vector<std::string>{saved.savedPath});
  // The path exists only in memory, not on the real disk.
  EXPECT_FALSE(fs::exists(saved.savedPath));

  EXPECT_FALSE(fetchWith(*throughMemory, http.url("/missing"), temporary).ok);
  EXPECT_EQ(memory.hostPathsUnder(temporary), std::vector<std::string>{saved.savedPath});

  // From here on, every creation under the folder fails with that reason. The download must then
  // name the folder it could not write to and class the failure as Other.
  memory.refuseWritesUnder(temporary, "No space left on device");
  const DownloadResult refused = fetchWith(*throughMemory, http.url("/check.html"), temporary);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "cannot create a file in " + temporary);
  EXPECT_EQ(refused.failure, DownloadFailure::Other);
}

TEST_P(Download, ErrorStatusIsAFailureAndLeavesNoFile) {
  http.server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("not here", "text/plain");
  });
  // An error status fails even when it carries a body, and that body is not saved.
  DownloadResult result = fetch(http.url("/missing"));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.status, 404);
  EXPECT_TRUE(files().empty());
}

TEST_P(Download, RefusedConnectionFails) {
  DownloadResult result = fetch(refusingUrl("/check.html"));
  EXPECT_FALSE(result.ok);
  // Status 0 means no HTTP answer arrived at all.
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(files().empty());
}

TEST_P(Download, SilentServerRunsIntoTheRequestTimeout) {
  SilentServer silent;
  // The server accepts the connection but never answers, and 0.3 s is the request's limit.
  DownloadResult result = fetch(silent.url("/check.html"), 0.3);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(files().empty());
}

TEST_P(Download, CancelledDownloadNeverReports) {
  SilentServer silent;
  bool reported = false;
  {
    // The callback would set reported, and cancel follows straight after start.
    auto job = downloader->start(DownloadRequest{silent.url("/"), 5.0, true, folder.path()},
                                 [&](const DownloadResult&) { reported = true; });
    job->cancel();
  }  // destroying the job waits for its thread
  // reported is read only after the job was destroyed, so its thread has finished and can no
  // longer report.
  EXPECT_FALSE(reported);
  EXPECT_TRUE(files().empty());
}

TEST_P(Download, CancelInterruptsAWaitingRequest) {
  // Connected and waiting for an answer that never comes: cancelling must
  // not wait for the request's own limit.
  SilentServer silent;
  auto started = std::chrono::steady_clock::now();
  {
    auto job =
        downloader->start(DownloadRequest{silent.url("/"), 60.0, true, folder.path()}, [](const DownloadResult&) {});
    // The pause lets the request connect and wait. Leaving the scope destroys the job without a
    // cancel call, and that must end the wait long before the 60 s limit. The 30 s bound leaves
    // room for a slow machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_TRUE(files().empty());
}

TEST_P(Download, ServerSuggestedFolderPartsAreDropped) {
  http.server.Get("/get", [](const httplib::Request&, httplib::Response& response) {
    // The suggested name tries to climb two folders.
    response.set_header("Content-Disposition", "attachment; filename=\"../../evil.txt\"");
    response.set_content("payload", "text/plain");
  });
  DownloadResult result = fetch(http.url("/get"));
  ASSERT_TRUE(result.ok) << result.error;
  // Only the last part of the name is kept, and neither the folder's parent nor its grandparent
  // gains a file.
  EXPECT_EQ(result.savedPath, folder.path() + "/evil.txt");
  EXPECT_EQ(files(), std::vector<std::string>{"evil.txt"});
  EXPECT_FALSE(fs::exists(fs::path(folder.path()).parent_path() / "evil.txt"));
  EXPECT_FALSE(fs::exists(fs::path(folder.path()).parent_path().parent_path() / "evil.txt"));
}

TEST_P(Download, FollowsRedirectsAndSavesUnderTheFinalName) {
  http.server.Get("/start", [](const httplib::Request&, httplib::Response& response) {
    response.status = 302;
    response.set_header("Location", "next/hop?x=1");  // relative to /start's folder
  });
  http.server.Get("/next/hop", [](const httplib::Request&, httplib::Response& response) {
    response.status = 301;
    response.set_header("Location", "/final/check.html");
    response.set_content("a redirect's own body, not the page", "text/html");
  });
  http.server.Get("/final/check.html", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("page", "text/html");
  });
  // The chain runs /start, then /next/hop?x=1, then /final/check.html. The name comes from the
  // last address, and the 301's own body is not saved.
  DownloadResult result = fetch(http.url("/start"));
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.savedPath, folder.path() + "/check.html");
  EXPECT_EQ(readHostFile(result.savedPath), "page");
  EXPECT_EQ(files(), std::vector<std::string>{"check.html"});
}

// The name is the caller's, whatever the server suggests; a file of the
// suggested name stays as it was.
TEST_P(Download, AFixedNameIgnoresTheSuggestedOne) {
  http.server.Get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Disposition", "attachment; filename=\"notes.txt\"");
    response.set_content("page", "text/html");
  });
  folder.write("notes.txt", "mine");
  DownloadRequest request{http.url("/page"), 5.0, true, folder.path()};
  // The name set on the request takes the place of any name from the address or the header.
  request.fileName = "test-page";
  std::promise<DownloadResult> promise;
  auto job = downloader->start(request, [&](const DownloadResult& result) { promise.set_value(result); });
  const DownloadResult result = promise.get_future().get();
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.savedPath, folder.path() + "/test-page");
  EXPECT_EQ(readHostFile(folder.path() + "/notes.txt"), "mine");
  EXPECT_EQ(files(), (std::vector<std::string>{"notes.txt", "test-page"}));
}

// Past maxBytes the download stops, fails as TooLarge and leaves nothing:
// a body that never ends, and one whose announced length is too long.
TEST_P(Download, ABodyPastTheCapStopsTheDownload) {
  // 1 MiB, which is 1048576 bytes.
  constexpr uint64_t cap = 1u << 20;
  http.server.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/html", [](size_t, httplib::DataSink& sink) {
      // Each call writes another 64 KiB and returns true, so the body never ends. Sixteen pieces
      // fill the cap exactly, and the seventeenth would pass it.
      static const std::string piece(65536, 'x');
      return sink.write(piece.data(), piece.size());
    });
  });
  http.server.Get("/long", [](const httplib::Request&, httplib::Response& response) {
    // The body is one byte over the cap, so its announced length already exceeds it.
    response.set_content(std::string(cap + 1, 'x'), "text/html");
  });
  for (const char* path : {"/endless", "/long"}) {
    SCOPED_TRACE(path);
    // The fifth field is the whole-transfer limit. At 20 s it leaves the stop to maxBytes, which
    // must show as TooLarge with no file kept.
    DownloadRequest request{http.url(path), 5.0, true, folder.path(), 20.0};
    request.maxBytes = cap;
    std::promise<DownloadResult> promise;
    auto job = downloader->start(request, [&](const DownloadResult& result) { promise.set_value(result); });
    const DownloadResult result = promise.get_future().get();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, DownloadFailure::TooLarge) << result.error;
    EXPECT_TRUE(files().empty());
  }
}

TEST_P(Download, EndlessRedirectsFail) {
  http.server.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
    response.status = 302;
    // Each answer redirects to itself, so only a limit on redirects can end the download.
    response.set_header("Location", "/loop");
  });
  DownloadResult result = fetch(http.url("/loop"));
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(files().empty());
}

TEST_P(Download, ChunkedBodyArrivesWhole) {
  const std::string piece(10000, 'x');
  http.server.Get("/chunked.html", [&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/html", [&](size_t offset, httplib::DataSink& sink) {
      // offset counts the bytes sent so far. Writes at 0, 10000 and so on up to 40000 give five
      // pieces, and at 50000 the body ends.
      if (offset < 5 * piece.size())
        sink.write(piece.data(), piece.size());
      else
        sink.done();
      return true;
    });
  });
  DownloadResult result = fetch(http.url("/chunked.html"));
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(readHostFile(result.savedPath).size(), 5 * piece.size());
}

// The request's limit is an idle one: a body that keeps coming in small
// pieces arrives whole past it, and only the whole-transfer cap cuts it.
TEST_P(Download, TricklingBodyOutlastsTheIdleLimitButNotTheCap) {
  http.server.Get("/trickle.html", [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/html", [](size_t offset, httplib::DataSink& sink) {
      // The body ends after 16 pieces of 10 bytes, each 200 ms apart. That is at least 3.2 s in
      // all, longer than the 2 s idle limit, though no single gap comes near it.
      if (offset >= 16 * 10) {
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      sink.write("0123456789", 10);
      return true;
    });
  });
  std::promise<DownloadResult> whole;
  // Ten times the gap between chunks, so a loaded machine does not trip it;
  // the whole body still takes longer than the idle limit.
  auto job = downloader->start(DownloadRequest{http.url("/trickle.html"), 2.0, true, folder.path(), 30.0},
                               [&](const DownloadResult& result) { whole.set_value(result); });
  DownloadResult result = whole.get_future().get();
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(readHostFile(result.savedPath).size(), 160u);

  std::promise<DownloadResult> capped;
  // A whole-transfer limit of 0.7 s must cut the same 3.2 s body partway.
  auto cut = downloader->start(DownloadRequest{http.url("/trickle.html"), 2.0, true, folder.path(), 0.7},
                               [&](const DownloadResult& answer) { capped.set_value(answer); });
  EXPECT_FALSE(capped.get_future().get().ok);
}

TEST_P(Download, BodyCutShortIsAFailure) {
  // Promises more than it sends, then closes.
  http.server.Get("/short", [](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(1000, "text/html", [](size_t, size_t, httplib::DataSink& sink) {
      // Only 9 of the announced 1000 bytes arrive, and the partial body must not be kept.
      sink.write("only this", 9);
      return false;  // the server drops the connection
    });
  });
  DownloadResult result = fetch(http.url("/short"));
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(files().empty());
}

// Runs every Download test once per client, named Plain and Curl.
INSTANTIATE_TEST_SUITE_P(Clients, Download, ::testing::Values(Client::Plain, Client::Curl),
                         [](const auto& test) { return test.param == Client::Plain ? "Plain" : "Curl"; });

TEST(PlainDownload, MalformedAddressFailsWithoutAFile) {
  TempFolder folder;
  HostPlatform host({.syslog = false});
  auto downloader = makeHttpDownloader(host);
  // In turn: no host, a port with no host, a port above 65535, an unclosed IPv6 bracket and a port
  // that is not a number.
  for (std::string url : {"http://", "http://:80/x", "http://host:99999/x", "http://[::1/x", "http://host:8a/x"}) {
    DownloadResult result = fetchWith(*downloader, url, folder.path());
    EXPECT_FALSE(result.ok) << url;
    EXPECT_NE(result.error.find("not a usable address"), std::string::npos) << url << ": " << result.error;
  }
  // No attempt left a file behind.
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(PlainDownload, RedirectToHttpsGoesOnThroughLibcurl) {
  // The plain client hands the https address on; libcurl then finds nobody
  // listening there, which only it can report.
  HttpTestServer http;
  std::string target = refusingUrl("/secure.html");
  // Replaces the leading http with https and keeps the refused address.
  target.replace(0, 4, "https");
  http.server.Get("/plain", [&](const httplib::Request&, httplib::Response& response) {
    response.status = 302;
    response.set_header("Location", target);
  });
  TempFolder folder;
  HostPlatform host({.syslog = false});
  DownloadResult result = fetchWith(*makeHttpDownloader(host), http.url("/plain"), folder.path());
  EXPECT_FALSE(result.ok);
  // This is libcurl's message for a failed connect, so the request did reach libcurl.
  EXPECT_EQ(result.error, "Couldn't connect to server");
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(SuggestedFileName, ReducedToAPlainName) {
  // The name comes from the header's filename, quoted or ending at a semicolon. Without one, it is
  // the last segment of the address path, minus any query or fragment. Folder parts split by / or
  // backslash are dropped, as are a leading dot and a newline. An empty or .. result becomes
  // index.html.
  struct Case {
    std::string url, disposition, name;
  } cases[] = {
      {"http://host/corvane/check.html", "", "check.html"},
      {"http://host/a/b.txt?q=1#top", "", "b.txt"},
      {"http://host/", "", "index.html"},
      {"http://host", "", "index.html"},
      {"http://host/x", "attachment; filename=\"report.pdf\"", "report.pdf"},
      {"http://host/x", "attachment; filename=plain.txt; size=3", "plain.txt"},
      {"http://host/x", "attachment; filename=\"../../etc/passwd\"", "passwd"},
      {"http://host/x", "attachment; filename=\"..\\\\..\\\\win.ini\"", "win.ini"},
      {"http://host/x", "attachment; filename=\"..\"", "index.html"},
      {"http://host/x", "attachment; filename=\".hidden\"", "hidden"},
      {"http://host/..", "", "index.html"},
      {"http://host/x", "attachment; filename=\"a\nb\"", "ab"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(suggestedFileName(c.url, c.disposition), c.name) << c.url << " " << c.disposition;
}

}  // namespace
}  // namespace corvane::testing
