#pragma once
// Web requests on one worker thread (libcurl multi). The completion of a request runs on the main thread
// through PostToMainThread, so it runs in the frame after the answer arrived. libcurl is opened by the first
// request; where it cannot be, every request completes as a NetworkError that says so.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpResultKind {
  Ok,            // status 200
  Status,        // an answer with another status below 400 (e.g. 204, 304)
  HttpError,     // an answer with status 400 or above
  Timeout,       // no complete answer within the time-out
  NetworkError,  // no answer at all: refused, unreachable, name not found, TLS failure, bad URL
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
  HttpResultKind kind = HttpResultKind::NetworkError;
  long status = 0;  // 0 when no answer came
  std::vector<std::uint8_t> body;
  HttpHeaders headers;  // answer headers, names as sent
  std::string error;    // empty on Ok; says what went wrong otherwise

  bool Ok() const { return kind == HttpResultKind::Ok; }
  std::string BodyText() const { return {body.begin(), body.end()}; }
};

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // http or https only
  HttpHeaders headers;
  std::string body;
  double timeoutSeconds = 30;  // the whole request, connection included; not above zero: 30
  std::size_t maxBodyBytes = 0;  // an answer body larger than this ends the request (NetworkError); 0: no limit
  bool followRedirects = true;
  std::string caFile;  // certificates to trust instead of the system's (a private service); HTTPS is always checked
};

using HttpCompletion = std::function<void(const HttpResult&)>;

class Http {
 public:
  using RequestId = std::uint64_t;

  // Starts the request at once; `done` runs later on the main thread (never inside this call).
  static RequestId Send(HttpRequest request, HttpCompletion done);
  static RequestId Post(std::string url, std::string body, HttpHeaders headers, HttpCompletion done,
                        double timeoutSeconds = 30);
  static RequestId Get(std::string url, HttpCompletion done, double timeoutSeconds = 30);

  // The request stops and its completion never runs (also when its answer is already queued).
  static void Cancel(RequestId id);
  // Cancels everything in flight and stops the worker; a later Send starts it again.
  static void Shutdown();
  // Requests started and not yet completed or cancelled.
  static std::size_t InFlight();
  // Whether a request has opened libcurl (or tried to) in this process.
  static bool LibraryOpened();
  // Another file to open in place of libcurl.so.4; only before the first request.
  static void SetLibraryFileForTests(std::string file);
};

}  // namespace engine
