// threadlight-server under load: 64 concurrent clients saving and loading a 100 KB game data, on SQLite and on
// PostgreSQL (a throwaway cluster) side by side, with requests per second and p50/p99 latency; and the game's
// own upload and download round trip through its web requests. TL_BENCH_REQUESTS sets how many requests one
// measurement sends (default 2048).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "engine/base/MainThread.h"
#include "engine/store/Http.h"
#include "engine/store/Preferences.h"
#include "support/CloudSettings.h"
#include "state/UserGameDataContainer.h"
#include "state/UserGameDataRecords.h"
#include "support/PostgresCluster.h"
#include "support/ServerProcess.h"

namespace {

namespace wire = Fernhollow::API::UserGameData;
using Fernhollow::API::ApiConfig;

// Hammer starts one thread for each client, and the servers get the same number through
// "--threads", so keep the two in step when changing either.
constexpr int kClients = 64;
constexpr size_t kGameDataBytes = 100 * 1024;

// An unset variable, text that is not a number (atoi gives 0), zero and negative values all fall
// back to 2048.
int Requests() {
  const char* text = std::getenv("TL_BENCH_REQUESTS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 2048;
}

// The fixed seed gives the same bytes on every call, so saves, loads and the round trip work on
// equal payloads. The two arrays split the size 3 to 1: 76,800 + 25,600 = 102,400 bytes, counted
// before ToJson turns them into text.
std::string GameDataJson() {
  std::mt19937 random(7);
  wire::GameDataContainer c;
  c.autoSavedData.resize(kGameDataBytes * 3 / 4);
  c.collectibleItemData.resize(kGameDataBytes / 4);
  for (auto& b : c.autoSavedData) b = static_cast<std::uint8_t>(random());
  for (auto& b : c.collectibleItemData) b = static_cast<std::uint8_t>(random());
  return wire::ToJson(c);
}

// A server of each store, started once for the whole run.
struct Servers {
  // The cluster is a member and so already constructed when this body asks whether it is
  // available. Without it `pg` stays null, which BM_Server checks before using it.
  Servers() {
    folder = testsupport::FreshFolder("tl-bench");
    // The request limit is set far above what a run sends, so that the measurement shows the
    // store's work and not refusals.
    const std::vector<std::string> common = {"--threads", "64", "--requests-per-minute", "100000000"};
    sqlite = std::make_unique<testsupport::ServerProcess>(folder + "/sqlite", common);
    if (postgres.Available()) {
      auto args = common;
      args.insert(args.end(), {"--database", postgres.Url()});
      pg = std::make_unique<testsupport::ServerProcess>(folder + "/pg", args);
    }
  }
  // Both servers go first, while their folder and the PostgreSQL cluster still exist; the cluster
  // itself is destroyed after this body. The error code keeps a failed removal from throwing out
  // of the destructor.
  ~Servers() {
    sqlite.reset();
    pg.reset();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  std::string folder;
  testsupport::PostgresCluster postgres;
  std::unique_ptr<testsupport::ServerProcess> sqlite;
  std::unique_ptr<testsupport::ServerProcess> pg;
};

// Built on the first call and kept until the program exits, so a run filtered to none of these
// benchmarks starts no server.
Servers& TheServers() {
  static Servers servers;
  return servers;
}

// `gameData` goes into a save request only; a load ignores it and names just the device.
std::string Body(const ApiConfig& config, bool save, const std::string& device, const std::string& gameData) {
  if (save) {
    wire::RequestSaveData r;
    r.GameServiceId = config.GAME_SERVICE_ID;
    r.AppUUID = device;
    r.GameData = gameData;
    r.Key = config.BuildRequestKey().value_or("");
    r.KeyID = ApiConfig::ENCRYPTION_KEY_ID;
    return wire::ToJson(r);
  }
  wire::RequestLoadData r;
  r.GameServiceId = config.GAME_SERVICE_ID;
  r.AppUUID = device;
  r.Key = config.BuildRequestKey().value_or("");
  r.KeyID = ApiConfig::ENCRYPTION_KEY_ID;
  return wire::ToJson(r);
}

// `total` requests from kClients threads, each on its own kept-alive connection; latencies in ms.
std::vector<double> Hammer(int port, bool save, int total, const std::string& gameData, std::atomic<int>& failures) {
  const ApiConfig config = testsupport::ShippedGameSettings();
  // Each thread appends to its own vector, so recording a latency needs no lock. The vectors are
  // merged only after the joins.
  std::vector<std::vector<double>> perClient(kClients);
  std::atomic<int> next{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t) {
    clients.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_read_timeout(60, 0);
      // Each client speaks for its own handful of devices.
      std::vector<std::string> bodies;
      // The bodies are built before the first request is timed, which keeps the JSON work out of
      // the latencies.
      for (int d = 0; d < 4; ++d) bodies.push_back(Body(config, save, "bench-" + std::to_string(t) + "-" + std::to_string(d), gameData));
      // `next` hands out request numbers across all the threads, so a fast client sends more than
      // a slow one and the sum is still exactly `total`. With 2048, the numbers 0 to 2047 are sent
      // and each thread stops at its first number beyond them. `k` counts this client's own
      // requests and cycles through its four bodies.
      for (int i = next++, k = 0; i < total; i = next++, ++k) {
        const auto start = std::chrono::steady_clock::now();
        auto res = client.Post(save ? "/v1/userGameData/save/" : "/v1/userGameData/load/", bodies[k % 4], "application/json");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Success needs an answer, status 200 and a zero result code. The code is found as plain
        // text, so a space after the colon in the server's JSON would count as a failure.
        if (!res || res->status != 200 || res->body.find("\"ResultCode\":0") == std::string::npos) {
          // The atomic increment returns 0 to a single thread, so one message is printed per
          // counter however many requests fail.
          if (failures++ == 0)
            std::fprintf(stderr, "first failure: %s\n",
                         res ? (std::to_string(res->status) + " " + res->body.substr(0, 120)).c_str()
                             : httplib::to_string(res.error()).c_str());
        }
        // Failed requests are recorded too, so read the percentiles together with the "failures"
        // counter.
        perClient[t].push_back(ms);
      }
    });
  }
  for (auto& c : clients) c.join();
  std::vector<double> all;
  for (auto& v : perClient) all.insert(all.end(), v.begin(), v.end());
  return all;
}

// Takes a copy because it sorts. The index is p times the count, rounded down: 2048 values give
// index 1024 for p50 and 2027 for p99. The minimum keeps p = 1 inside the array.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

void BM_Server(benchmark::State& state, bool postgres, bool save) {
  Servers& servers = TheServers();
  testsupport::ServerProcess* server = postgres ? servers.pg.get() : servers.sqlite.get();
  if (!server || !server->Running()) {
    state.SkipWithError(postgres ? servers.postgres.Why().c_str() : "the SQLite server did not start");
    return;
  }
  const std::string gameData = GameDataJson();
  std::atomic<int> failures{0};
  // Every device has data before it is loaded.
  if (!save) {
    std::atomic<int> preloadFailures{0};
    Hammer(server->Port(), true, kClients * 4, gameData, preloadFailures);
  }
  const int total = Requests();
  std::vector<double> latencies;
  double seconds = 0;
  for (auto _ : state) {
    // This span also covers starting the threads and building their bodies, which the single
    // latencies leave out.
    const auto start = std::chrono::steady_clock::now();
    latencies = Hammer(server->Port(), save, total, gameData, failures);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
  }
  state.counters["rps"] = total / seconds;
  state.counters["p50_ms"] = Percentile(latencies, 0.50);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["failures"] = failures.load();
  // Counts the game data before encoding, not the bytes on the wire: one iteration of 2048
  // requests is 209,715,200 bytes. The first factor is 64-bit, so the product is not computed in
  // int.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * total * static_cast<int64_t>(kGameDataBytes));
}

// The two flags are `postgres`, then `save`. One iteration is already a full load of Requests()
// requests, hence the fixed count of 1; the time is the one handed to SetIterationTime.
BENCHMARK_CAPTURE(BM_Server, sqlite_save, false, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Server, postgres_save, true, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Server, sqlite_load, false, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Server, postgres_load, true, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The game's side: one upload and one download of 100 KB through UserGameDataContainer and the engine's
// web requests (answers handed over on the main thread, pumped here as the frame loop would).
void BM_GameRoundTrip(benchmark::State& state) {
  Servers& servers = TheServers();
  if (!servers.sqlite || !servers.sqlite->Running()) {
    state.SkipWithError("the SQLite server did not start");
    return;
  }
  engine::Preferences::ResetForTests(servers.folder + "/preferences.json");
  ApiConfig config = testsupport::ShippedGameSettings();
  config.URL = servers.sqlite->Url();
  const std::string gameData = GameDataJson();
  // Runs the queued callbacks on this thread until one sets the flag, so the flags and `failures`
  // can be plain variables. The callbacks hold references to locals of the iteration, which must
  // not end before both waits have returned.
  const auto wait = [](const bool& done) {
    while (!done) {
      engine::RunMainThreadQueue();
      std::this_thread::yield();
    }
  };
  int failures = 0;
  for (auto _ : state) {
    bool saved = false, loaded = false;
    auto up = std::make_shared<wire::UserGameDataContainer>(config);
    up->Save(gameData, [&](const wire::ResponseData& r) {
      failures += r.resultCode != wire::ResultCode::SUCCESS;
      saved = true;
    });
    wait(saved);
    auto down = std::make_shared<wire::UserGameDataContainer>(config);
    down->Load([&](const wire::ResponseData& r) {
      // A load is judged by the length of the returned data alone; the content is not compared.
      failures += r.GameData.size() != gameData.size();
      loaded = true;
    });
    wait(loaded);
  }
  state.counters["failures"] = failures;
  engine::Http::Shutdown();
}

// Wall time is what counts here, since much of the round trip happens in the server's process and
// not on this thread.
BENCHMARK(BM_GameRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
