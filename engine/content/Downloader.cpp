/*
 * Runs downloads on one background thread that drives a libcurl multi handle. Fetch checks the
 * URL, queues a Transfer under the mutex and wakes the thread; Loop takes queued transfers up to
 * the concurrency limit, Begin sets up their curl handles, OnBody writes and hashes the arriving
 * bytes, and End judges the outcome. Results and errors are posted to the main thread, where they
 * complete the task. Stop must join the thread before the multi handle is cleaned up, which the
 * destructor ensures.
 */
#include "engine/content/Downloader.h"

#include <curl/curl.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/content/ContentException.h"
#include "engine/content/ContentHash.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

struct UrlParts {
  std::string scheme;
  std::string host;
  bool ok = false;
};

// CURLU_NON_SUPPORT_SCHEME lets an unfamiliar scheme parse, so CheckUrl can refuse it by scheme
// instead of reporting "not a URL". Text with no scheme, such as "example.com/x", leaves ok false.
UrlParts ParseUrl(const std::string& url) {
  UrlParts parts;
  CURLU* h = curl_url();
  if (!h) return parts;
  if (curl_url_set(h, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(h, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(h, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      parts.scheme = scheme;
      parts.host = host;
      parts.ok = true;
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(h);
  // Scheme and host ignore case in a URL, while the callers compare them with lower-case literals.
  for (auto& c : parts.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : parts.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return parts;
}

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8 in dotted form.
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 3;
}

// One download from queue to completion. curl keeps raw pointers to this object and its error
// buffer, so it stays at one heap address while its unique_ptr moves between containers.
struct Transfer {
  FetchRequest request;
  TaskCompletionSource<FetchResult> tcs;
  CURL* easy = nullptr;
  FILE* file = nullptr;
  Sha256 hash;
  std::string body;
  int64_t received = 0;
  std::string abortReason;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // The limit is tested before anything is stored: with expectedSize 100 and 90 bytes received, a
  // chunk of 20 gives 110 and is refused whole. maxBytes counts only when no exact size is given;
  // a body that is too short is caught in End.
  int64_t next = t->received + static_cast<int64_t>(n);
  const auto& r = t->request;
  if (r.expectedSize >= 0 && next > r.expectedSize) {
    t->abortReason = "the server sent more than the expected " + std::to_string(r.expectedSize) + " bytes";
    // Returning less than n makes curl end the transfer with a write error; abortReason keeps the
    // real cause for End.
    return 0;
  }
  if (r.expectedSize < 0 && next > r.maxBytes) {
    t->abortReason = "the body is larger than " + std::to_string(r.maxBytes) + " bytes";
    return 0;
  }
  if (t->file) {
    if (std::fwrite(data, 1, n, t->file) != n) {
      t->abortReason = "cannot write " + r.file.string();
      return 0;
    }
  } else {
    t->body.append(data, n);
  }
  t->hash.Update(data, n);
  t->received = next;
  if (r.progress) r.progress->received.store(next);
  return n;
}

}  // namespace

struct Downloader::Impl {
  Options options;
  CURLM* multi = nullptr;
  // Guards queued and stopping, which the calling threads share with the download thread.
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> queued;
  bool stopping = false;
  std::thread thread;
  std::vector<std::unique_ptr<Transfer>> active;  // download thread only

  void Loop();
  void Begin(std::unique_ptr<Transfer> t);
  void End(Transfer* t, CURLcode code);
  static void Discard(Transfer& t);
};

// Closes before removing, and does nothing for a memory download. The error code overload ignores
// a file that was never created.
void Downloader::Impl::Discard(Transfer& t) {
  if (t.file) {
    std::fclose(t.file);
    t.file = nullptr;
  }
  if (!t.request.file.empty()) {
    std::error_code ec;
    std::filesystem::remove(t.request.file, ec);
  }
}

void Downloader::Impl::Begin(std::unique_ptr<Transfer> t) {
  auto fail = [&](const std::string& detail) {
    Discard(*t);
    // The lambda carries copies because the Transfer is destroyed when Begin returns, possibly
    // before the main thread runs it.
    MainThread::Post([tcs = t->tcs, url = t->request.url, detail]() mutable {
      tcs.TrySetException(std::make_exception_ptr(RemoteProviderException(url, 0, detail)));
    });
  };
  if (!t->request.file.empty()) {
    t->file = std::fopen(t->request.file.c_str(), "wb");
    if (!t->file) return fail("cannot create " + t->request.file.string());
  }
  t->easy = curl_easy_init();
  if (!t->easy) return fail("cannot start a transfer");
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for timeouts, which would be unsafe in a process with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // A status of 400 or more ends the transfer with CURLE_HTTP_RETURNED_ERROR, so an error page is
  // not taken as the body.
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  // Together with the next option: less than 1 byte per second for stallTimeoutSeconds fails the
  // transfer. There is no limit on total time, so a slow but moving download goes on.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "trevik-content/1");
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  // Loopback is never reached through a proxy.
  if (IsLoopbackUrl(t->request.url)) curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
  if (curl_multi_add_handle(multi, e) != CURLM_OK) {
    curl_easy_cleanup(e);
    t->easy = nullptr;
    return fail("cannot start a transfer");
  }
  active.push_back(std::move(t));
}

void Downloader::Impl::End(Transfer* t, CURLcode code) {
  long status = 0;
  // The status must be read before the cleanup below frees the handle.
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_remove_handle(multi, t->easy);
  curl_easy_cleanup(t->easy);
  t->easy = nullptr;

  const auto& r = t->request;
  std::string detail;
  // fclose flushes what is still buffered, so a write error may first show here. The file must
  // also be closed before it is renamed.
  if (t->file && std::fclose(t->file) != 0 && code == CURLE_OK) detail = "cannot write " + r.file.string();
  t->file = nullptr;
  // The most specific cause wins: abortReason comes before the curl code, which would only say
  // that writing failed.
  if (!detail.empty()) {
  } else if (!t->abortReason.empty()) {
    detail = t->abortReason;
  } else if (code == CURLE_HTTP_RETURNED_ERROR) {
    detail = "HTTP " + std::to_string(status);
  } else if (code != CURLE_OK) {
    detail = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
  } else if (status != 200) {
    detail = "HTTP " + std::to_string(status);
  } else if (r.expectedSize >= 0 && t->received != r.expectedSize) {
    detail = "got " + std::to_string(t->received) + " of " + std::to_string(r.expectedSize) + " bytes";
  }
  FetchResult result;
  if (detail.empty()) {
    result.hash = t->hash.FinishHex();
    result.bytes = t->received;
    // The comparison is exact, so expectedHash must use the letter case that FinishHex produces.
    if (!r.expectedHash.empty() && result.hash != r.expectedHash) {
      detail = "content hash mismatch (expected " + r.expectedHash + ", got " + result.hash + ")";
    }
  }
  if (detail.empty() && !r.file.empty() && !r.moveTo.empty()) {
    std::error_code ec;
    std::filesystem::rename(r.file, r.moveTo, ec);
    if (ec) detail = "cannot move the download into the cache: " + ec.message();
  }
  if (!detail.empty()) {
    Discard(*t);
    MainThread::Post([tcs = t->tcs, url = r.url, status, detail]() mutable {
      tcs.TrySetException(std::make_exception_ptr(RemoteProviderException(url, status, detail)));
    });
    return;
  }
  result.body = std::move(t->body);
  // The shared_ptr lets the posted callable be copied without copying the body.
  auto shared = std::make_shared<FetchResult>(std::move(result));
  MainThread::Post([tcs = t->tcs, shared]() mutable { tcs.TrySetResult(std::move(*shared)); });
}

void Downloader::Impl::Loop() {
  for (;;) {
    std::deque<std::unique_ptr<Transfer>> incoming;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      // Counts the transfers picked in this round too: with 3 active and a limit of 4, one is
      // taken. Begin then runs outside the lock, so Fetch does not wait for file or curl work.
      while (!queued.empty() && static_cast<int>(active.size() + incoming.size()) < options.maxConcurrent) {
        incoming.push_back(std::move(queued.front()));
        queued.pop_front();
      }
    }
    for (auto& t : incoming) Begin(std::move(t));
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      // Read before End, because removing the easy handle invalidates msg.
      CURLcode code = msg->data.result;
      End(t, code);
      // Destroys the Transfer, so it has to follow End.
      std::erase_if(active, [t](const auto& p) { return p.get() == t; });
    }
    // Sleeps until there is socket activity, a wakeup from Fetch or Stop, or one second has
    // passed.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (auto& t : active) {
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    t->easy = nullptr;
    Discard(*t);
  }
  active.clear();
}

Downloader::Downloader(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  // With a limit below 1, Loop would never take a transfer from the queue.
  if (impl_->options.maxConcurrent < 1) impl_->options.maxConcurrent = 1;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  // Started last, since Loop uses options and multi at once.
  impl_->thread = std::thread([impl = impl_.get()] { impl->Loop(); });
}

Downloader::~Downloader() {
  Stop();
  curl_multi_cleanup(impl_->multi);
}

// May be called again: the second call finds an empty queue and no joinable thread. Queued files
// are discarded after the join, outside the lock.
void Downloader::Stop() {
  std::deque<std::unique_ptr<Transfer>> dropped;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
    dropped.swap(impl_->queued);
  }
  curl_multi_wakeup(impl_->multi);
  if (impl_->thread.joinable()) impl_->thread.join();
  for (auto& t : dropped) Impl::Discard(*t);
}

// A refused URL comes back as a failed task, not as an exception thrown at the caller.
Task<FetchResult> Downloader::Fetch(FetchRequest request) {
  try {
    CheckUrl(request.url);
  } catch (...) {
    return Task<FetchResult>::FromException(std::current_exception());
  }
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  // Taken before the push, after which the download thread may finish and destroy the Transfer.
  Task<FetchResult> task = t->tcs.GetTask();
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopping) {
      return Task<FetchResult>::FromException(std::make_exception_ptr(
          RemoteProviderException(t->request.url, 0, "the content system has stopped")));
    }
    impl_->queued.push_back(std::move(t));
  }
  curl_multi_wakeup(impl_->multi);
  return task;
}

void Downloader::CheckUrl(const std::string& url) {
  UrlParts parts = ParseUrl(url);
  if (!parts.ok) throw RemoteProviderException(url, 0, "not a URL");
  if (parts.scheme == "https") return;
  if (parts.scheme == "http") {
    if (IsLoopbackHost(parts.host)) return;
    throw RemoteProviderException(url, 0, "refused: plain http is only allowed for loopback hosts");
  }
  throw RemoteProviderException(url, 0, "refused: only http and https are fetched");
}

bool Downloader::IsLoopbackUrl(const std::string& url) {
  UrlParts parts = ParseUrl(url);
  return parts.ok && IsLoopbackHost(parts.host);
}

}  // namespace engine
