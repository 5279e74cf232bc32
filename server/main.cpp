// threadlight-server: the game-data service the game's cloud save talks to. Settings from a JSON file (by
// default threadlight-server.json beside the program), single values overridden on the command line.
// Prints one line "threadlight-server: listening on <scheme>://<host>:<port> (<store>)" once it accepts.
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "GameDataService.h"
#include "GameDataStore.h"
#include "ServerSettings.h"
#include "engine/base/Log.h"

namespace {

using tlserver::GameDataService;
using tlserver::ServerSettings;
namespace wire = Fernhollow::API::UserGameData;

std::string DefaultSettingsPath(const char* argv0) {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) exe = std::filesystem::absolute(argv0);
  return (exe.parent_path() / "threadlight-server.json").string();
}

// The Resources folder's promotion pictures beside the binary: build/bin -> build/Resources, or
// <prefix>/bin -> <prefix>/share/threadlight/Resources.
std::string DefaultPicturesDir(const std::string& settingsPath) {
  const std::filesystem::path bin = std::filesystem::path(settingsPath).parent_path();
  for (const auto& candidate : {bin.parent_path() / "Resources/Atlas/GameLink",
                                bin.parent_path() / "share/threadlight/Resources/Atlas/GameLink"}) {
    std::error_code error;
    if (std::filesystem::is_directory(candidate, error)) return candidate.string();
  }
  return {};
}

// Reads the body up to the limit; false when it is larger (what lies beyond is read and dropped, so the
// answer can still be the protocol's; httplib itself refuses bodies far beyond, see kSlack).
bool ReadBody(const httplib::ContentReader& reader, std::size_t limit, std::string& body) {
  bool tooLarge = false;
  reader([&](const char* data, size_t length) {
    if (tooLarge || body.size() + length > limit) {
      tooLarge = true;
      return true;
    }
    body.append(data, length);
    return true;
  });
  if (tooLarge) body.clear();
  return !tooLarge;
}

// Bodies up to this much over the limit still get a RequestInvalid answer; beyond it, httplib's 413.
constexpr std::size_t kSlack = 1024 * 1024;

void Route(httplib::Server& server, const ServerSettings& settings, GameDataService& service) {
  using Handler = wire::ResponseData (GameDataService::*)(std::string_view);
  const std::pair<const char*, Handler> routes[] = {{"save", &GameDataService::Save}, {"load", &GameDataService::Load}};
  for (const auto& [name, handler] : routes) {
    auto serve = [&settings, &service, name = std::string(name), handler](const httplib::Request&, httplib::Response& res,
                                                                           const httplib::ContentReader& reader) {
      const auto start = std::chrono::steady_clock::now();
      if (settings.faultDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(settings.faultDelayMs));
      std::string body;
      wire::ResponseData answer;
      if (!ReadBody(reader, settings.maxBodyBytes, body)) {
        answer.resultCode = wire::ResultCode::RequestInvalid;
        answer.Description = "the request is too large";
        res.set_header("Connection", "close");
      } else {
        answer = (service.*handler)(body);
      }
      if (settings.faultStatus != 0) {
        res.status = settings.faultStatus;
        res.set_content("fault switch", "text/plain");
      } else {
        res.status = 200;
        res.set_content(wire::ToJson(answer), "application/json");
      }
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      // Never the body: it carries the key, the password and the player's data.
      engine::LogInfo(name + " " + std::string(wire::ResultCodeName(answer.resultCode)) + " status " +
                      std::to_string(res.status) + " in " + std::to_string(body.size()) + " bytes " +
                      std::to_string(ms) + " ms");
    };
    for (std::string path : {"/v1/userGameData/" + std::string(name) + "/", "/v1/userGameData/" + std::string(name)})
      server.Post(path, serve);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The log goes to standard error whatever the environment says (test runs silence the game's console).
  engine::SetConsoleLogging(true);
  CLI::App app{"threadlight-server: the game-data service of Threadlight's cloud save"};
  std::string settingsPath = DefaultSettingsPath(argv[0]);
  std::optional<std::string> listen, database, dataDir, cert, key, pictures;
  std::optional<int> port, threads, faultStatus, faultDelayMs, requestsPerMinute, keptVersions;
  std::optional<std::size_t> maxBodyBytes;
  app.add_option("--settings", settingsPath, "settings file (JSON)");
  app.add_option("--listen", listen, "address to listen on (default 127.0.0.1)");
  app.add_option("--port", port, "port; 0 picks a free one");
  app.add_option("--threads", threads, "worker threads (and store connections)");
  app.add_option("--database", database, "sqlite:<file> or a postgresql:// connection URL");
  app.add_option("--data-dir", dataDir, "folder of the SQLite store");
  app.add_option("--pictures", pictures, "folder of the promotion pictures served under /gamelink/");
  app.add_option("--cert", cert, "TLS certificate (PEM); with --key the server speaks HTTPS");
  app.add_option("--key", key, "TLS private key (PEM)");
  app.add_option("--max-body-bytes", maxBodyBytes, "largest request body");
  app.add_option("--requests-per-minute", requestsPerMinute, "requests one device may send in a minute");
  app.add_option("--kept-versions", keptVersions, "previous versions kept per device");
  app.add_option("--fault-status", faultStatus, "fault switch: answer every request with this HTTP status");
  app.add_option("--fault-delay-ms", faultDelayMs, "fault switch: wait this long before answering");
  CLI11_PARSE(app, argc, argv);

  std::string why;
  auto loaded = ServerSettings::FromFile(settingsPath, &why);
  if (!loaded) {
    std::cerr << "threadlight-server: " << why << "\n";
    return 2;
  }
  ServerSettings settings = *loaded;
  if (listen) settings.listen = *listen;
  if (port) settings.port = *port;
  if (threads) settings.threads = std::max(1, *threads);
  if (database) settings.database = *database;
  if (dataDir) settings.dataDir = *dataDir;
  if (pictures) settings.picturesDir = *pictures;
  if (settings.picturesDir.empty()) settings.picturesDir = DefaultPicturesDir(settingsPath);
  if (cert) settings.certFile = *cert;
  if (key) settings.keyFile = *key;
  if (maxBodyBytes) settings.maxBodyBytes = *maxBodyBytes;
  if (requestsPerMinute) settings.requestsPerMinute = std::max(1, *requestsPerMinute);
  if (keptVersions) settings.keptVersions = std::max(0, *keptVersions);
  if (faultStatus) settings.faultStatus = *faultStatus;
  if (faultDelayMs) settings.faultDelayMs = *faultDelayMs;

  // Stop on SIGINT/SIGTERM: blocked in every thread, taken by one waiting thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<tlserver::GameDataStore> store;
  std::unique_ptr<GameDataService> service;
  try {
    store = tlserver::OpenStore(settings);
    service = std::make_unique<GameDataService>(settings, *store);
  } catch (const std::exception& e) {
    std::cerr << "threadlight-server: " << e.what() << "\n";
    return 2;
  }

  std::unique_ptr<httplib::Server> server;
  if (settings.Tls()) {
    auto tls = std::make_unique<httplib::SSLServer>(settings.certFile.c_str(), settings.keyFile.c_str());
    if (!tls->is_valid()) {
      std::cerr << "threadlight-server: the TLS certificate or key cannot be used\n";
      return 2;
    }
    server = std::move(tls);
  } else {
    server = std::make_unique<httplib::Server>();
  }
  const int workers = settings.threads;
  server->new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<size_t>(workers)); };
  server->set_read_timeout(30, 0);
  server->set_write_timeout(30, 0);
  server->set_keep_alive_timeout(5);
  server->set_keep_alive_max_count(100);
  server->set_payload_max_length(settings.maxBodyBytes + kSlack);
  Route(*server, settings, *service);
  // Static files only, read-only: httplib's mount point refuses names that climb out of the folder.
  if (!settings.picturesDir.empty() && !server->set_mount_point("/gamelink", settings.picturesDir)) {
    std::cerr << "threadlight-server: no picture folder " << settings.picturesDir << "\n";
    return 2;
  }

  int bound = settings.port == 0 ? server->bind_to_any_port(settings.listen)
                                 : (server->bind_to_port(settings.listen, settings.port) ? settings.port : -1);
  if (bound <= 0) {
    std::cerr << "threadlight-server: cannot listen on " << settings.listen << ":" << settings.port << "\n";
    return 2;
  }
  std::thread stopper([&server, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server->stop();
    // Requests in flight get a moment to finish; idle kept-alive connections do not hold the stop up.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    engine::LogInfo("threadlight-server: stopped");
    std::_Exit(0);
  });
  stopper.detach();
  const std::string host = settings.listen.find(':') != std::string::npos ? "[" + settings.listen + "]" : settings.listen;
  std::printf("threadlight-server: listening on %s://%s:%d (%s)\n", settings.Tls() ? "https" : "http", host.c_str(),
              bound, store->Describe().c_str());
  std::fflush(stdout);
  server->listen_after_bind();
  engine::LogInfo("threadlight-server: stopped");
  return 0;
}
