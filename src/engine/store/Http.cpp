/*
 * Runs web requests on one worker thread and hands their results to the main thread. Http::Send
 * opens libcurl on first use, numbers the request and queues it with the Worker; Run feeds it to
 * curl, Classify turns the outcome into a result, and Deliver posts the completion. The set live_
 * decides whether a completion may still run: Submit adds the id, and Cancel, Stop or Finish takes
 * it out. Separate mutexes guard the library table, the worker pointer and the worker's queues.
 * Shutdown lets go of the worker, and the next Send builds a new one.
 */
#include "engine/store/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace engine {
namespace {

// libcurl is opened by the first request instead of being linked: a run that sends none never maps it and
// the libraries it brings (TLS, Kerberos, LDAP, SSH, ...), several megabytes resident.
struct Curl {
  std::string error;  // why it could not be opened; empty when every function below is there
  CURLcode (*globalInit)(long);
  CURLM* (*multiInit)();
  CURLMcode (*multiCleanup)(CURLM*);
  CURLMcode (*multiWakeup)(CURLM*);
  CURLMcode (*multiAdd)(CURLM*, CURL*);
  CURLMcode (*multiRemove)(CURLM*, CURL*);
  CURLMcode (*multiPerform)(CURLM*, int*);
  CURLMsg* (*multiInfoRead)(CURLM*, int*);
  CURLMcode (*multiPoll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
  CURL* (*easyInit)();
  void (*easyCleanup)(CURL*);
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  const char* (*easyStrerror)(CURLcode);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
};

std::mutex g_curlMutex;
std::string g_curlFile = "libcurl.so.4";  // Debian's libcurl4, the one the headers describe
// Null until the first OpenCurl, then set for good. Later readers rely on the object never being
// freed or changed.
const Curl* g_curl = nullptr;

// Opened once and never closed (its global state and its threads live as long as the process).
const Curl& OpenCurl() {
  std::lock_guard lock(g_curlMutex);
  if (g_curl) return *g_curl;
  auto* curl = new Curl{};
  if (void* lib = ::dlopen(g_curlFile.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    std::string missing;
    // Each name is cast to the type of the field it fills, so the field declarations in Curl must
    // match libcurl's signatures. Only the first missing name is kept for the message.
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
      if (!fn && missing.empty()) missing = name;
    };
    bind(curl->globalInit, "curl_global_init");
    bind(curl->multiInit, "curl_multi_init");
    bind(curl->multiCleanup, "curl_multi_cleanup");
    bind(curl->multiWakeup, "curl_multi_wakeup");
    bind(curl->multiAdd, "curl_multi_add_handle");
    bind(curl->multiRemove, "curl_multi_remove_handle");
    bind(curl->multiPerform, "curl_multi_perform");
    bind(curl->multiInfoRead, "curl_multi_info_read");
    bind(curl->multiPoll, "curl_multi_poll");
    bind(curl->easyInit, "curl_easy_init");
    bind(curl->easyCleanup, "curl_easy_cleanup");
    bind(curl->easySetopt, "curl_easy_setopt");
    bind(curl->easyGetinfo, "curl_easy_getinfo");
    bind(curl->easyStrerror, "curl_easy_strerror");
    bind(curl->slistAppend, "curl_slist_append");
    bind(curl->slistFreeAll, "curl_slist_free_all");
    // globalInit is called only when every function was found, since it may itself be the missing
    // one.
    if (!missing.empty()) curl->error = g_curlFile + " has no " + missing;
    else if (curl->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) curl->error = g_curlFile + " failed to start";
  } else {
    const char* why = ::dlerror();
    curl->error = "cannot open " + g_curlFile + ": " + (why ? why : "unknown error");
  }
  if (!curl->error.empty()) LogError("Http: " + curl->error + "; every request fails");
  // Stored after a failure too: the error stays with the table, and the library is not tried again
  // in this process.
  g_curl = curl;
  return *g_curl;
}

// One request from Submit to Deliver. curl gets raw pointers to this object and its buffers, so it
// stays on the heap behind a unique_ptr and keeps its address while the owner changes from queue
// to map.
struct Pending {
  Http::RequestId id = 0;
  HttpRequest request;
  HttpCompletion done;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpResult result;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // Tells Classify that OnBody ended the transfer, since curl itself reports only a write error.
  bool bodyTooLarge = false;
  // Until the answer is posted (or the request dropped), so a stepped frame waits for it.
  std::shared_ptr<void> hold = HoldWorkerJob();

  // Either pointer can be set only after OpenCurl has filled g_curl. The handle goes before the
  // header list it refers to, and it must already be out of the multi handle.
  ~Pending() {
    if (easy) g_curl->easyCleanup(easy);
    if (headerList) g_curl->slistFreeAll(headerList);
  }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* p = static_cast<Pending*>(user);
  const std::size_t limit = p->request.maxBodyBytes;
  // Tested before appending, so the stored body never passes the limit: with a limit of 100 and 90
  // bytes stored, a piece of 20 is refused whole.
  if (limit > 0 && p->result.body.size() + size * count > limit) {
    p->bodyTooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  p->result.body.insert(p->result.body.end(), data, data + size * count);
  return size * count;
}

// curl calls this once per header line. "Content-Type: text/html\r\n" is stored as the pair
// "Content-Type" and "text/html"; the blank line that ends the headers has no colon and is passed
// over.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* p = static_cast<Pending*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    p->result.headers.clear();  // a new answer after a redirect or a 100 Continue
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    p->result.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  // The full size has to be returned even for ignored lines, because curl takes any other count as
  // a failure.
  return size * count;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The worker: one thread driving a curl multi handle. Shared with the completions it posts, so a completion
// that runs after Shutdown still finds the bookkeeping that tells it to do nothing.
// Without libcurl there is no thread: every request completes at once with the reason as a network error.
class Worker : public std::enable_shared_from_this<Worker> {
 public:
  explicit Worker(const Curl& curl) : curl_(curl), multi_(curl.error.empty() ? curl.multiInit() : nullptr) {}
  // The thread's closure owns a reference to the worker, so the multi handle is not cleaned up
  // while Run is still using it.
  ~Worker() {
    if (multi_) curl_.multiCleanup(multi_);
  }

  // Kept out of the constructor because shared_from_this needs a shared_ptr that already owns the
  // object.
  void Start() {
    if (multi_) thread_ = std::thread([self = shared_from_this()] { self->Run(); });
  }

  void Submit(Http::RequestId id, HttpRequest request, HttpCompletion done) {
    auto p = std::make_unique<Pending>();
    p->id = id;
    p->request = std::move(request);
    p->done = std::move(done);
    std::lock_guard lock(mutex_);
    // The id has to be live before anything can be delivered; otherwise Finish would not find it
    // and the completion would be dropped.
    live_.insert(id);
    if (!multi_) {
      p->result.error = curl_.error.empty() ? "cannot create a request" : curl_.error;
      Deliver(std::move(p));
      return;
    }
    incoming_.push_back(std::move(p));
    // Ends the wait in Run's multiPoll, which could otherwise leave the request lying for up to a
    // second.
    curl_.multiWakeup(multi_);
  }

  void Cancel(Http::RequestId id) {
    std::lock_guard lock(mutex_);
    // An unknown, finished or already cancelled id stops here, so cancelled_ does not collect ids
    // that no request answers to.
    if (live_.erase(id) == 0) return;
    // Leaving live_ silences the completion; this entry makes Run drop the transfer as well.
    cancelled_.insert(id);
    if (multi_) curl_.multiWakeup(multi_);
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      // Completions already posted to the main thread now find no id in Finish and do nothing.
      live_.clear();
      if (multi_) curl_.multiWakeup(multi_);
    }
    // Joined after the lock is released, because Run needs mutex_ to see stop_.
    if (thread_.joinable()) thread_.join();
  }

  std::size_t InFlight() {
    std::lock_guard lock(mutex_);
    return live_.size();
  }

  // On the main thread: true when the request was neither cancelled nor shut down, and is now done.
  bool Finish(Http::RequestId id) {
    std::lock_guard lock(mutex_);
    return live_.erase(id) > 0;
  }

 private:
  // Each turn takes over the queued work, starts it, drops what was cancelled, lets curl move
  // data, delivers what has ended and then sleeps. `active` belongs to this thread alone and needs
  // no lock.
  void Run() {
    std::map<CURL*, std::unique_ptr<Pending>> active;
    for (;;) {
      std::deque<std::unique_ptr<Pending>> fresh;
      std::set<Http::RequestId> cancelled;
      {
        std::lock_guard lock(mutex_);
        if (stop_) break;
        // Swapping empties the shared queues in one step, so curl and its callbacks run without
        // holding mutex_.
        fresh.swap(incoming_);
        cancelled.swap(cancelled_);
      }
      for (auto& p : fresh) {
        // Cancelled before it was started: the request never reaches curl and is freed together
        // with `fresh`.
        if (cancelled.count(p->id)) continue;
        if (Prepare(*p)) {
          // Copied out first, since p is empty once it has moved into the map.
          CURL* easy = p->easy;
          curl_.multiAdd(multi_, easy);
          active.emplace(easy, std::move(p));
        } else {
          Deliver(std::move(p));
        }
      }
      for (auto it = active.begin(); it != active.end();) {
        if (cancelled.count(it->second->id)) {
          // Taken out of the multi handle before the erase, whose destructor cleans up the easy
          // handle.
          curl_.multiRemove(multi_, it->first);
          it = active.erase(it);
        } else {
          ++it;
        }
      }
      int running = 0;
      curl_.multiPerform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_.multiInfoRead(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        // The message belongs to curl and does not survive multiRemove, so the code is copied
        // before that call.
        CURLcode code = msg->data.result;
        std::unique_ptr<Pending> p = std::move(it->second);
        active.erase(it);
        curl_.multiRemove(multi_, p->easy);
        Classify(*p, code);
        Deliver(std::move(p));
      }
      // Sleeps until a socket is ready, a wakeup comes or 1000 ms have passed; curl shortens the
      // wait for its own timers.
      curl_.multiPoll(multi_, nullptr, 0, 1000, nullptr);
    }
    // On a stop the transfers are only detached, with no result delivered; their handles are
    // cleaned up when the map goes.
    for (auto& [easy, p] : active) curl_.multiRemove(multi_, easy);
  }

  // False when the request cannot be sent at all; its result then says why.
  bool Prepare(Pending& p) {
    HttpRequest& r = p.request;
    auto refuse = [&p](std::string why) {
      p.result.kind = HttpResultKind::NetworkError;
      p.result.error = std::move(why);
      return false;
    };
    if (r.method != "GET" && r.method != "POST") return refuse("unsupported method " + r.method);
    for (const auto& [name, value] : r.headers) {
      // A line break would let a value start a header or a body of its own.
      if (HasLineBreak(name) || HasLineBreak(value) || name.empty() || name.find(':') != std::string::npos)
        return refuse("refused header \"" + name + "\"");
      // slistAppend copies the text, so the temporary string may go at the end of the statement.
      p.headerList = curl_.slistAppend(p.headerList, (name + ": " + value).c_str());
    }
    p.easy = curl_.easyInit();
    if (!p.easy) return refuse("cannot create a request");
    CURL* e = p.easy;
    // easySetopt is variadic and converts nothing, so each value must already have the type curl
    // reads: 1L rather than 1, curl_off_t for a large size.
    auto set = [&](CURLoption option, auto value) { curl_.easySetopt(e, option, value); };
    set(CURLOPT_URL, r.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    if (!r.caFile.empty()) set(CURLOPT_CAINFO, r.caFile.c_str());
    set(CURLOPT_MAXREDIRS, 5L);
    set(CURLOPT_NOSIGNAL, 1L);
    // NaN, zero and negative values fail the comparison and give 30 seconds; longer times are cut
    // to one day.
    double seconds = r.timeoutSeconds > 0 ? std::min(r.timeoutSeconds, 86400.0) : 30.0;  // NaN too
    // 0.0004 s would come out as 0 ms, which curl takes as no time-out at all, so at least 1 ms is
    // set.
    long timeoutMs = std::max(1L, static_cast<long>(seconds * 1000));
    set(CURLOPT_TIMEOUT_MS, timeoutMs);
    set(CURLOPT_ERRORBUFFER, p.errorBuffer);
    set(CURLOPT_WRITEFUNCTION, &OnBody);
    set(CURLOPT_WRITEDATA, &p);
    set(CURLOPT_HEADERFUNCTION, &OnHeader);
    set(CURLOPT_HEADERDATA, &p);
    if (p.headerList) set(CURLOPT_HTTPHEADER, p.headerList);
    // curl does not copy POSTFIELDS: the body has to stay in the Pending until the transfer ends.
    // The explicit size lets it contain NUL bytes.
    if (r.method == "POST") {
      set(CURLOPT_POST, 1L);
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      set(CURLOPT_POSTFIELDS, r.body.data());
    }
    return true;
  }

  void Classify(Pending& p, CURLcode code) const {
    HttpResult& result = p.result;
    if (code == CURLE_OK) {
      curl_.easyGetinfo(p.easy, CURLINFO_RESPONSE_CODE, &result.status);
      // 204 becomes Status and 404 becomes HttpError; both keep the body and headers that came
      // with them.
      if (result.status == 200) {
        result.kind = HttpResultKind::Ok;
      } else {
        result.kind = result.status >= 400 ? HttpResultKind::HttpError : HttpResultKind::Status;
        result.error = "HTTP status " + std::to_string(result.status);
      }
      return;
    }
    result.kind = code == CURLE_OPERATION_TIMEDOUT ? HttpResultKind::Timeout : HttpResultKind::NetworkError;
    result.status = 0;
    // What arrived before the failure is dropped, so a caller never sees half an answer.
    result.body.clear();
    result.headers.clear();
    // The most exact reason wins: the size limit, then curl's message for this transfer, then its
    // general text for the code.
    result.error = p.bodyTooLarge ? "the answer is larger than " + std::to_string(p.request.maxBodyBytes) + " bytes"
                   : p.errorBuffer[0] ? p.errorBuffer
                                      : curl_.easyStrerror(code);
  }

  void Deliver(std::unique_ptr<Pending> p) {
    // A weak reference, so a queued completion does not keep a worker alive after Shutdown. The
    // callback and result are shared, so copying the closure does not copy the body.
    std::weak_ptr<Worker> self = weak_from_this();
    auto id = p->id;
    auto done = std::make_shared<HttpCompletion>(std::move(p->done));
    auto result = std::make_shared<HttpResult>(std::move(p->result));
    PostToMainThread([self, id, done, result] {
      auto worker = self.lock();
      // Finish comes first: it takes the id out of live_, so InFlight no longer counts this
      // request while its callback runs. It is called for an empty callback too.
      if (worker && worker->Finish(id) && *done) (*done)(*result);
    });
  }

  const Curl& curl_;
  CURLM* multi_;
  std::thread thread_;
  std::mutex mutex_;
  bool stop_ = false;
  std::deque<std::unique_ptr<Pending>> incoming_;
  std::set<Http::RequestId> cancelled_;
  std::set<Http::RequestId> live_;
};

std::mutex g_workerMutex;
std::shared_ptr<Worker> g_worker;
std::atomic<Http::RequestId> g_lastId{0};  // unique across restarts of the worker

std::shared_ptr<Worker> TheWorker() {
  // Done before g_workerMutex is taken, so loading the library does not hold up Cancel or
  // InFlight.
  const Curl& curl = OpenCurl();
  std::lock_guard lock(g_workerMutex);
  if (!g_worker) {
    g_worker = std::make_shared<Worker>(curl);
    g_worker->Start();
  }
  return g_worker;
}

}  // namespace

Http::RequestId Http::Send(HttpRequest request, HttpCompletion done) {
  // The local reference keeps the worker alive through Submit even if Shutdown lets go of it
  // meanwhile.
  auto worker = TheWorker();
  RequestId id = ++g_lastId;
  worker->Submit(id, std::move(request), std::move(done));
  return id;
}

Http::RequestId Http::Post(std::string url, std::string body, HttpHeaders headers, HttpCompletion done,
                           double timeoutSeconds) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(body);
  r.headers = std::move(headers);
  r.timeoutSeconds = timeoutSeconds;
  return Send(std::move(r), std::move(done));
}

Http::RequestId Http::Get(std::string url, HttpCompletion done, double timeoutSeconds) {
  HttpRequest r;
  r.url = std::move(url);
  r.timeoutSeconds = timeoutSeconds;
  return Send(std::move(r), std::move(done));
}

void Http::SetLibraryFileForTests(std::string file) {
  std::lock_guard lock(g_curlMutex);
  if (!g_curl) g_curlFile = std::move(file);
}

bool Http::LibraryOpened() {
  std::lock_guard lock(g_curlMutex);
  return g_curl != nullptr;
}

void Http::Cancel(RequestId id) {
  std::lock_guard lock(g_workerMutex);
  if (g_worker) g_worker->Cancel(id);
}

void Http::Shutdown() {
  std::shared_ptr<Worker> worker;
  {
    std::lock_guard lock(g_workerMutex);
    // Moving leaves g_worker empty under the lock. The join in Stop then happens outside it, so
    // other calls need not wait for the thread.
    worker = std::move(g_worker);
  }
  if (!worker) return;
  worker->Stop();
}

std::size_t Http::InFlight() {
  std::lock_guard lock(g_workerMutex);
  return g_worker ? g_worker->InFlight() : 0;
}

}  // namespace engine
