/*
 * Sends HTTP requests through curl on one background thread and reports results through callbacks.
 * Send wraps a request in a Transfer and queues it with the worker, which is started on first use;
 * the worker's thread sets it up, drives it and emits the outcome through a state shared with the
 * caller's handle. The handle reads progress from that state and cancels through it. The slot's
 * mutex is taken before the worker's, never the other way round. A stop joins the thread and drops
 * unfinished transfers without a callback; a later Send starts a new worker.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "engine/net/NetCore.h"
#include "engine/routine/ProcessWide.h"

namespace engine {

// Shared by the caller's handle, the Transfer and the emitted callback, so it lives until the last
// of them lets go. The flags and counters are atomic because different threads write and read
// them.
struct HttpHandle::State : net_detail::Sink {
  using Sink::Sink;
  HttpClient::Callback callback;
  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};
  std::atomic<std::int64_t> received{0};
  // -1 stands for a length that is not known, or not known yet.
  std::atomic<std::int64_t> expected{-1};
};

namespace {

// The sizes are compared first because std::equal reads b for the whole length of a. The casts
// keep bytes above 127 from reaching tolower as negative values, which is undefined.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("!#$%&'*+-.^_`|~", c);
  });
}

// Also true for a NUL byte. A line break in a URL or header value could begin a header line of its
// own, and a NUL would cut short the C string handed to curl.
bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos || text.find('\0') != std::string_view::npos;
}

struct CurlDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// One request; transfer thread only once it was handed over.
struct Transfer {
  std::shared_ptr<HttpHandle::State> state;
  HttpRequest request;
  std::size_t limit = 0;
  std::string extraCaFile;

  std::unique_ptr<CURL, CurlDeleter> easy;
  std::unique_ptr<curl_slist, CurlDeleter> headers;
  std::unique_ptr<std::FILE, CurlDeleter> file;
  std::string partPath;
  char errorText[CURL_ERROR_SIZE] = {};
  std::string body;
  std::string statusMessage;  // of the last status line (redirects and 100 Continue have their own)
  std::size_t received = 0;
  // curl reports both refusals of OnBody as the same write error; these flags let Outcome tell
  // them apart.
  bool tooLarge = false;
  bool writeFailed = false;

  // A cancelled or stopped transfer is simply destroyed, so this is what removes its half-written
  // file.
  ~Transfer() { DropPartFile(); }

  // Closes first, because some platforms refuse to remove an open file. Clearing the path makes a
  // second call do nothing.
  void DropPartFile() {
    if (file) file.reset();
    if (!partPath.empty()) {
      std::error_code ignored;
      std::filesystem::remove(partPath, ignored);
      partPath.clear();
    }
  }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  // Checked before storing, so the body never grows past the limit. With a limit of 100 and 90
  // received, a chunk of 20 makes 110 and is refused whole, while one of 10 still fits. Returning
  // fewer bytes than given makes curl abort the transfer.
  if (t->received + n > t->limit) {
    t->tooLarge = true;
    return 0;
  }
  if (t->file) {
    if (std::fwrite(data, 1, n, t->file.get()) != n) {
      t->writeFailed = true;
      return 0;
    }
  } else {
    t->body.append(data, n);
  }
  t->received += n;
  t->state->received = static_cast<std::int64_t>(t->received);
  return n;
}

// Keeps the reason phrase of each status line ("HTTP/1.1 500 Internal Server Error").
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    // "HTTP/x SP code [SP reason]"
    const std::size_t code = line.find(' ');
    // "HTTP/1.1 404 Not Found" has its spaces at 8 and 12, so the reason starts at 13. "HTTP/2
    // 200" has no second space and gives an empty reason.
    const std::size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
    t->statusMessage = reason == std::string_view::npos ? std::string() : std::string(line.substr(reason + 1));
  }
  return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // curl passes a total of 0 while it does not know the length. Returning anything but 0 below
  // would abort the transfer.
  t->state->expected = total > 0 ? static_cast<std::int64_t>(total) : -1;
  return 0;
}

// Adds the configured extra CA file to the trust store that curl has set up from the
// system's certificates.
CURLcode AddTrustedCa(CURL*, void* sslContext, void* user) {
  const auto* path = static_cast<const std::string*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  // A file that cannot be loaded fails the connection instead of falling back to the system's
  // certificates alone.
  return X509_STORE_load_file(store, path->c_str()) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// Empty on success, else why the request cannot be sent.
std::string SetUp(Transfer& t) {
  // curl keeps pointers into t (error buffer, request body, callback data), so the Transfer must
  // stay at one address while the easy handle is in use.
  const HttpRequest& r = t.request;
  if (!IsToken(r.method)) return "bad HTTP method \"" + r.method + "\"";
  if (r.url.empty() || HasLineBreak(r.url)) return "bad URL \"" + r.url + "\"";

  t.easy.reset(curl_easy_init());
  if (!t.easy) return "cannot create a transfer";
  CURL* e = t.easy.get();
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for timeouts, which does not work with several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROXY, "");
  // curl reads 0 as no timeout at all, so a zero or negative value becomes 1 ms.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, r.timeout.count())));
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  // Refuses a body up front when the server announces its length; OnBody catches one that comes
  // without.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limit));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!t.extraCaFile.empty()) {
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &AddTrustedCa);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &t.extraCaFile);
    // What was trusted through the extra file must not carry over to later transfers: no
    // shared trust store, no reused connection, no resumed session.
    curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  }

  bool hasExpect = false;
  curl_slist* list = nullptr;
  auto append = [&](const std::string& line) {
    // On failure curl_slist_append returns null and leaves the old list intact, so list keeps its
    // value and can still be freed.
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown) list = grown;
    return grown != nullptr;
  };
  for (const auto& [name, value] : r.headers) {
    if (!IsToken(name) || HasLineBreak(value)) {
      // t.headers does not own the list yet, so the early returns free it by hand.
      curl_slist_free_all(list);
      return "bad header \"" + name + "\"";
    }
    if (EqualsNoCase(name, "Expect")) hasExpect = true;
    // "Name;" is curl's way of sending a header with an empty value.
    if (!append(value.empty() ? name + ";" : name + ": " + value)) {
      curl_slist_free_all(list);
      return "out of memory";
    }
  }
  // No "Expect: 100-continue" round trip before larger bodies.
  if (!hasExpect) append("Expect:");
  // curl does not copy the list; t.headers keeps it alive for the transfer.
  t.headers.reset(list);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);

  if (r.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (r.method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    if (r.method == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
    } else {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }
    // A POST sets its size even for an empty body, as curl would otherwise ask a read callback for
    // data. For other methods POSTFIELDS makes curl send the body while CUSTOMREQUEST keeps the
    // method's name. The explicit size lets the body hold NUL bytes.
    if (r.method == "POST" || !r.body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    }
  }

  if (!r.downloadPath.empty()) {
    // Opened last, so a request refused above leaves no file. Data for "map.zip" goes to
    // "map.zip.part" and takes the final name only after a complete 2xx response, so a failed
    // download does not touch a file already there.
    t.partPath = r.downloadPath + ".part";
    t.file.reset(std::fopen(t.partPath.c_str(), "wb"));
    if (!t.file) {
      std::string why = std::strerror(errno);
      // This transfer did not open the file, so DropPartFile must not remove it.
      t.partPath.clear();
      return "cannot write " + r.downloadPath + ".part: " + why;
    }
  }
  return {};
}

HttpResponse Outcome(Transfer& t, CURLcode code) {
  HttpResponse response;
  long status = 0;
  curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  // The status stays 0 when no response came; a transfer that fails later still reports the status
  // it got.
  if (status != 0) response.statusMessage = std::move(t.statusMessage);
  if (code == CURLE_OK) {
    response.outcome = HttpOutcome::Completed;
    response.body = std::move(t.body);
    if (t.file) {
      // Flushed separately because the deleter discards the result of fclose, and a full disk
      // would go unnoticed. The close precedes the rename, which some platforms refuse for an open
      // file.
      bool flushed = std::fflush(t.file.get()) == 0;
      t.file.reset();
      if (!flushed) {
        response.outcome = HttpOutcome::Failed;
        response.error = "cannot write " + t.request.downloadPath;
      } else if (response.status >= 200 && response.status < 300) {
        std::error_code ec;
        std::filesystem::rename(t.partPath, t.request.downloadPath, ec);
        if (ec) {
          response.outcome = HttpOutcome::Failed;
          response.error = "cannot write " + t.request.downloadPath + ": " + ec.message();
        } else {
          t.partPath.clear();
        }
      }
    }
  } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    response.outcome = HttpOutcome::TooLarge;
    response.error = "the response body exceeds the limit of " + std::to_string(t.limit) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    response.outcome = HttpOutcome::TimedOut;
    response.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
  } else if (t.writeFailed) {
    response.error = "cannot write " + t.request.downloadPath;
  } else {
    response.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
  }
  if (response.outcome != HttpOutcome::Completed) response.body.clear();
  // Removes the part file unless the rename took it: an answer such as 404 counts as Completed,
  // yet nothing appears at the download path.
  t.DropPartFile();
  return response;
}

void CallBack(const std::shared_ptr<HttpHandle::State>& state, HttpResponse response) {
  state->Emit([state, response = std::move(response)] {
    // Set before the callback runs, so Done is true inside it and a Cancel from there does
    // nothing.
    state->done = true;
    // Moved to a local so that what the callback captured, perhaps its own handle, is released
    // once it returns.
    auto callback = std::move(state->callback);
    if (callback) callback(response);
  });
}

// The transfer thread: curl's multi interface, woken for new requests, cancellations and
// the stop.
class HttpWorker {
 public:
  HttpWorker() : multi_(curl_multi_init()) {
    // Started in the body, when the members declared after thread_ already exist, since Run uses
    // them at once.
    thread_ = std::thread([this] { Run(); });
  }

  ~HttpWorker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    // Ends a poll in progress, so the join need not wait out its timeout.
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
  }

  void Add(std::shared_ptr<Transfer> transfer) {
    {
      std::lock_guard lock(mutex_);
      adds_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
  }

  void Cancel(std::shared_ptr<HttpHandle::State> state) {
    {
      std::lock_guard lock(mutex_);
      cancels_.push_back(std::move(state));
    }
    curl_multi_wakeup(multi_);
  }

 private:
  void Run() {
    net_detail::MarkNetworkThread();
    for (;;) {
      std::deque<std::shared_ptr<Transfer>> adds;
      std::deque<std::shared_ptr<HttpHandle::State>> cancels;
      {
        std::lock_guard lock(mutex_);
        if (stop_) break;
        // Swapped out so that the lock is not held during the curl calls below.
        adds.swap(adds_);
        cancels.swap(cancels_);
      }
      // Additions go first: a cancellation is looked up just once, so a transfer sent and
      // cancelled within the same round must already be in active_ or have been skipped by Begin.
      for (auto& t : adds) Begin(std::move(t));
      for (auto& state : cancels) {
        for (auto it = active_.begin(); it != active_.end(); ++it) {
          if (it->second->state == state) {
            // curl must let go of the handle before the erase can destroy the Transfer that owns
            // it.
            curl_multi_remove_handle(multi_, it->first);
            active_.erase(it);
            break;
          }
        }
      }
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = active_.find(message->easy_handle);
        if (it == active_.end()) continue;
        std::shared_ptr<Transfer> t = std::move(it->second);
        active_.erase(it);
        // Read before the handle is removed, because the removal invalidates the message.
        CURLcode code = message->data.result;
        curl_multi_remove_handle(multi_, t->easy.get());
        CallBack(t->state, Outcome(*t, code));
      }
      // A wakeup sent before the poll begins makes it return at once, so nothing queued meanwhile
      // has to wait; the 1000 ms are only an upper bound.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Stopping: every transfer ends here, unreported.
    for (auto& [easy, t] : active_) curl_multi_remove_handle(multi_, easy);
    active_.clear();
  }

  void Begin(std::shared_ptr<Transfer> t) {
    if (t->state->cancelled) return;
    std::string error = SetUp(*t);
    if (error.empty() && curl_multi_add_handle(multi_, t->easy.get()) != CURLM_OK) {
      error = "cannot start the transfer";
    }
    if (!error.empty()) {
      HttpResponse response;
      response.error = std::move(error);
      t->DropPartFile();
      CallBack(t->state, std::move(response));
      return;
    }
    CURL* easy = t->easy.get();
    // Keyed by the easy handle, by which curl's messages name the finished transfer.
    active_.emplace(easy, std::move(t));
  }

  CURLM* multi_;
  std::thread thread_;
  // Guards stop_, adds_ and cancels_. active_ is touched by the transfer thread alone and needs no
  // lock.
  std::mutex mutex_;
  bool stop_ = false;
  std::deque<std::shared_ptr<Transfer>> adds_;
  std::deque<std::shared_ptr<HttpHandle::State>> cancels_;
  std::map<CURL*, std::shared_ptr<Transfer>> active_;
};

struct WorkerSlot {
  std::mutex mutex;
  // Null until the first Send and again after a stop.
  std::unique_ptr<HttpWorker> worker;
  bool stopping = false;
};

// A process that ends without quitting still joins the worker; the slot, which any thread
// that sends or cancels reaches, is never destroyed.
struct HttpStopAtExit {
  ~HttpStopAtExit();
};

WorkerSlot& slot() {
  static HttpStopAtExit stop;  // made before the slot's first use, so it goes after its end mark
  return ProcessWide<WorkerSlot>::Instance();
}

}  // namespace

namespace net_detail {

void StopHttp() {
  std::unique_ptr<HttpWorker> worker;
  {
    std::lock_guard lock(slot().mutex);
    slot().stopping = true;
    worker = std::move(slot().worker);
  }
  // Joined outside the lock, so that a Send made meanwhile is answered at once and the transfer
  // thread cannot end up waiting for a mutex held by the thread that joins it.
  worker.reset();
  std::lock_guard lock(slot().mutex);
  slot().stopping = false;
}

}  // namespace net_detail

namespace {
HttpStopAtExit::~HttpStopAtExit() { net_detail::StopHttp(); }
}  // namespace

namespace net_detail {

bool HttpRunning() {
  std::lock_guard lock(slot().mutex);
  // True from the first Send until a stop, even when no transfer is under way.
  return slot().worker != nullptr;
}

}  // namespace net_detail

HttpRequest HttpRequest::Get(std::string url) {
  HttpRequest r;
  r.url = std::move(url);
  return r;
}

HttpRequest HttpRequest::PostForm(std::string url, const HttpFields& fields) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = EncodeForm(fields);
  r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  return r;
}

HttpRequest HttpRequest::PostJson(std::string url, std::string json) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(json);
  r.headers.emplace_back("Content-Type", "application/json");
  return r;
}

HttpRequest HttpRequest::Download(std::string url, std::string path) {
  HttpRequest r = Get(std::move(url));
  r.downloadPath = std::move(path);
  return r;
}

HttpRequest& HttpRequest::SetHeader(std::string_view name, std::string value) {
  // The first match keeps its place and spelling and later ones go: with accept: a, X: 1, Accept:
  // b, setting ACCEPT to c leaves accept: c, X: 1.
  auto first = std::find_if(headers.begin(), headers.end(),
                            [&](const auto& h) { return EqualsNoCase(h.first, name); });
  if (first == headers.end()) {
    headers.emplace_back(std::string(name), std::move(value));
    return *this;
  }
  first->second = std::move(value);
  headers.erase(std::remove_if(std::next(first), headers.end(),
                               [&](const auto& h) { return EqualsNoCase(h.first, name); }),
                headers.end());
  return *this;
}

std::string EncodeForm(const HttpFields& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto encode = [](std::string& out, std::string_view text) {
    // The key "a b" with the value "1&2" becomes a+b=1%262, as & is 0x26. Bytes are taken as
    // unsigned because a negative one would index outside kHex; a UTF-8 character is escaped byte
    // by byte.
    for (unsigned char c : text) {
      if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
        out += static_cast<char>(c);
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  };
  std::string out;
  for (const auto& [key, value] : fields) {
    if (!out.empty()) out += '&';
    encode(out, key);
    out += '=';
    encode(out, value);
  }
  return out;
}

HttpHandle HttpClient::Send(HttpRequest request, Callback callback) {
  static std::once_flag curlReady;
  // curl's global setup has to come before the first handle; other senders wait here until it is
  // done.
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  auto state = std::make_shared<HttpHandle::State>(request.delivery);
  state->callback = std::move(callback);
  auto t = std::make_shared<Transfer>();
  t->state = state;
  NetSettings settings = NetThread::Settings();
  t->limit = request.maxBodyBytes ? request.maxBodyBytes : settings.maxMessageBytes;
  t->extraCaFile = settings.extraCaFile;
  // Moved last, since delivery and maxBodyBytes are read from the request above.
  t->request = std::move(request);

  auto& s = slot();
  std::unique_lock lock(s.mutex);
  if (s.stopping) {
    // Released first, so that a callback that sends again does not meet a mutex its own thread
    // holds.
    lock.unlock();
    HttpResponse response;
    response.error = "the network is stopping";
    CallBack(state, std::move(response));
    return HttpHandle(state);
  }
  if (!s.worker) s.worker = std::make_unique<HttpWorker>();
  // The slot stays locked through Add, so a stop cannot take the worker away in between.
  s.worker->Add(std::move(t));
  return HttpHandle(state);
}

void HttpHandle::Cancel() {
  if (!state_ || state_->done) return;
  // Set before the worker is told, so that Begin skips a transfer still in the queue.
  state_->cancelled = true;
  state_->Detach();
  state_->done = true;
  {
    std::lock_guard lock(state_->mutex());
    state_->callback = nullptr;
  }
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  if (s.worker) s.worker->Cancel(state_);
}

// A handle without a state counts as done, with 0 bytes received and an unknown length.
bool HttpHandle::Done() const { return !state_ || state_->done; }

std::int64_t HttpHandle::BytesReceived() const { return state_ ? state_->received.load() : 0; }

std::int64_t HttpHandle::BytesExpected() const { return state_ ? state_->expected.load() : -1; }

}  // namespace engine
