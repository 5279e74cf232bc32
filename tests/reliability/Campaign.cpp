// The reliability campaigns against the real game binary, sized by arguments:
//   tl_campaign [--kills N] [--corruptions N] [--tables N] [--seed S] [--jobs J]
// kill: play with --autoplay, kill -9 at a random moment, check the saves, start again.
// corruption: damage one save file, backup or the preferences of a played folder, start, check.
// table: damage one story table, start the game and run the story tool on it.
// Prints the figures (runs, kills, failed starts, lost steps, crashes, hangs) and exits 1 when any is found.
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "SavedGame.h"

namespace fs = std::filesystem;
using reliability::BuildDir;
using reliability::GameBinary;
using reliability::GameProcess;
using reliability::Outcome;
using reliability::ReadSaved;
using reliability::Saved;

namespace {

// Runs the game again and again as a child process under three kinds of harm and counts what goes
// wrong. main reads the sizes, makes a root folder and runs the campaigns one after another, while
// InParallel splits the rounds of each among threads. Every worker has its own random generator
// and folders, so the threads write to nothing in common but the Figures of their campaign: atomic
// counters, and findings behind the mutex. Kill and corruption rounds read the save after the
// child is reaped and compare it with an earlier position. Bad turns the figures into the exit
// status.
struct Figures {
  const char* name = "";
  std::atomic<int> runs{0}, kills{0}, failedStarts{0}, lostSteps{0}, inconsistent{0}, crashes{0}, hangs{0};
  // A line every 100 runs, so a long campaign shows where it stands.
  void Progress() {
    const int done = runs.load();
    if (done % 100 != 0) return;
    std::printf("  %s: %d runs, %d kills, %d failed starts, %d lost steps, %d inconsistent, %d crashes, %d hangs\n", name,
                done, kills.load(), failedStarts.load(), lostSteps.load(), inconsistent.load(), crashes.load(),
                hangs.load());
    std::fflush(stdout);
  }
  std::mutex mutex;
  std::vector<std::string> findings;
  // Called from several threads at once. Past 40 entries the text is dropped while the counters go
  // on, so the exit status does not depend on this list.
  void Finding(const std::string& what) {
    std::lock_guard lock(mutex);
    if (findings.size() < 40) findings.push_back(what);
  }
};

std::vector<std::string> GameArgs(const fs::path& data, const std::string& tables) {
  return {"--headless", "--data-dir", data.string(), "--resources", BuildDir() + "/Resources", "--data", tables,
          "--fixed-dt", "0.05"};
}

// A save that cannot be read at all after a kill is as bad as a lost one.
bool Unreadable(const fs::path& folder, const Saved& s) {
  // A missing file is not reported here; it shows as a lost step if an earlier round had reached a
  // row.
  return fs::exists(folder / "AutoSavedGameData.bytes") && !s.present;
}

bool ChapterExists(int chapter) {
  return chapter > 0 && fs::is_regular_file(BuildDir() + "/data/ChatData" + std::to_string(chapter) + ".bytes");
}

// The transcript agrees with the position: both in one chapter that exists.
std::string Inconsistency(const Saved& s) {
  if (!s.present) return {};
  if (s.chatId == 0) return s.rows.empty() ? std::string() : "ChatID 0 beside displayed rows";
  // The chapter stands in front of the row number: 10000120 / 10000000 = 1, so ChatData1.bytes
  // must exist. A number below 10000000 gives 0, which ChapterExists refuses.
  const int chapter = s.chatId / 10000000;
  if (!ChapterExists(chapter)) return "ChatID " + std::to_string(s.chatId) + " in no chapter";
  for (int row : s.rows)
    if (row / 10000000 != chapter)
      return "row " + std::to_string(row) + " beside ChatID " + std::to_string(s.chatId);
  return {};
}

void KillWorker(int worker, int rounds, unsigned seed, const fs::path& root, Figures& fig) {
  // The draws depend on the seed and the worker number, and the rounds per worker on the jobs, so
  // repeating them takes the same --seed and --jobs. Where a kill lands in the game still varies
  // with timing.
  std::mt19937 rng(seed + static_cast<unsigned>(worker) * 7919u);
  const fs::path data = root / ("kill-" + std::to_string(worker));
  fs::remove_all(data);
  // The furthest row reached in this folder. Folder and mark pass from round to round, so each
  // start has to cope with what the last kill left.
  int highWater = 0;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::string> args = GameArgs(data, BuildDir() + "/data");
    args.insert(args.end(), {"--autoplay", std::to_string(rng() % 1000)});
    GameProcess game(GameBinary(), args);
    ++fig.runs;
    fig.Progress();
    if (!game.Start() || !game.WaitForOutput("[chapter", 60)) {
      // Finish comes before Kill because it returns a copy of the outcome: the SIGKILL sent next
      // is not recorded in `o`, and `killed` there means a signal that came before it.
      Outcome o = game.Finish();
      game.Kill();
      if (o.killed && o.signal != SIGKILL) {
        ++fig.crashes;
        fig.Finding("kill campaign: crashed at start, signal " + std::to_string(o.signal));
      } else {
        ++fig.failedStarts;
        fig.Finding("kill campaign: no play within 60 s: " + o.err.substr(0, 200));
      }
      continue;
    }
    // Waits 0.05 to 3.049 s: a draw of 1250 gives 1.3 s. True means the game ended by itself
    // first, so this round has no kill.
    if (game.WaitFor(0.05 + (rng() % 3000) / 1000.0)) {
      Outcome o = game.Finish();
      if (o.killed) {
        ++fig.crashes;
        fig.Finding("kill campaign: crashed during play, signal " + std::to_string(o.signal));
      } else if (o.status != 0) {
        ++fig.failedStarts;
      }
      // The story came to an end: start over.
      fs::remove_all(data);
      // The mark goes with the folder: a new story starts at low rows again, which would otherwise
      // count as lost steps.
      highWater = 0;
      continue;
    }
    game.Kill();
    ++fig.kills;
    const Saved saved = ReadSaved(data);
    if (Unreadable(data, saved)) {
      ++fig.inconsistent;
      fig.Finding("kill campaign: the save file cannot be read after a kill");
    }
    if (std::string why = Inconsistency(saved); !why.empty()) {
      ++fig.inconsistent;
      fig.Finding("kill campaign: " + why);
    }
    // A missing or unreadable save reads as 0, so once a row has been reached it counts here too,
    // beside the inconsistency above.
    if (saved.timeline < highWater) {
      ++fig.lostSteps;
      fig.Finding("kill campaign: the furthest row went back from " + std::to_string(highWater) + " to " +
                  std::to_string(saved.timeline));
    }
    // The old mark stays after a loss: when 10000300 falls back to 10000250, later rounds are
    // still measured against 10000300.
    highWater = std::max(highWater, saved.timeline);
  }
}

void Damage(const fs::path& file, std::mt19937& rng, std::string& how) {
  std::error_code ec;
  // Nine values for seven kinds of damage: 0 to 2 flip bytes, a third of the draws, and the others
  // have one value each.
  const int kind = static_cast<int>(rng() % 9);
  const auto size = fs::is_regular_file(file) ? fs::file_size(file) : 0;
  switch (kind) {
    case 0: case 1: case 2: {  // flipped bytes
      // Opened for reading as well, since opening for output alone would empty the file first.
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      const int flips = 1 + static_cast<int>(rng() % 16);
      // An empty file has no position to pick, and the remainder by a size of 0 would be
      // undefined.
      for (int i = 0; i < flips && size > 0; ++i) {
        f.seekp(static_cast<std::streamoff>(rng() % size));
        char c = static_cast<char>(rng());
        f.write(&c, 1);
      }
      how = "flipped " + std::to_string(flips) + " bytes";
      break;
    }
    case 3:
      // The new size is below the old one: a draw of 5000 on 4096 bytes leaves 904.
      fs::resize_file(file, size ? rng() % size : 0, ec);
      how = "cut short";
      break;
    case 4: {
      std::ofstream f(file, std::ios::binary | std::ios::trunc);
      std::string junk(1 + rng() % 8192, '\0');
      for (char& c : junk) c = static_cast<char>(rng());
      f << junk;
      how = "garbage";
      break;
    }
    case 5:
      fs::remove(file, ec);
      how = "deleted";
      break;
    case 6:
      fs::remove(file, ec);
      fs::create_directory(file, ec);
      how = "a folder";
      break;
    case 7:
      // A plain open of a fifo for reading blocks until a writer comes, so a reader that does not
      // check the file type shows up as a hang.
      fs::remove(file, ec);
      ::mkfifo(file.c_str(), 0600);
      how = "a fifo";
      break;
    default:
      fs::remove(file, ec);
      // This device never reaches an end of file, so reading it whole never finishes.
      fs::create_symlink("/dev/zero", file, ec);
      how = "a link to /dev/zero";
      break;
  }
}

void CorruptionWorker(int worker, int rounds, unsigned seed, const fs::path& root, const fs::path& base,
                      const Saved& baseSaved, Figures& fig) {
  std::mt19937 rng(seed + 104729u * static_cast<unsigned>(worker + 1));
  std::vector<std::string> targets;
  for (const auto& entry : fs::directory_iterator(base)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".bytes") != std::string::npos || name.find(".bak") != std::string::npos ||
        name.rfind("preferences", 0) == 0)
      targets.push_back(name);
  }
  const fs::path data = root / ("corrupt-" + std::to_string(worker));
  for (int round = 0; round < rounds; ++round) {
    // A fresh copy each round keeps damage from adding up. The workers share `base` and do no more
    // than read it.
    fs::remove_all(data);
    fs::copy(base, data, fs::copy_options::recursive);
    fs::remove(data / "threadlight.lock");
    // The list is not empty: main goes on to the workers after it has read a save from the base
    // folder.
    const std::string target = targets[rng() % targets.size()];
    std::string how;
    Damage(data / target, rng, how);
    ++fig.runs;
    fig.Progress();
    std::vector<std::string> args = GameArgs(data, BuildDir() + "/data");
    args.insert(args.end(), {"--autoplay", "1", "--frames", "120"});
    Outcome o = GameProcess(GameBinary(), args).Run(90);
    const std::string what = target + " " + how;
    // Tested before `killed`, because Run stops a late child with Kill, which sets that flag too.
    if (o.hung) {
      ++fig.hangs;
      fig.Finding("corruption campaign: hung with " + what);
    } else if (o.killed) {
      ++fig.crashes;
      fig.Finding("corruption campaign: crashed (signal " + std::to_string(o.signal) + ") with " + what);
    } else if (o.status != 0) {
      ++fig.failedStarts;
      fig.Finding("corruption campaign: exit " + std::to_string(o.status) + " with " + what + ": " + o.err.substr(0, 160));
    }
    const Saved after = ReadSaved(data);
    if (std::string why = Inconsistency(after); !why.empty()) {
      ++fig.inconsistent;
      fig.Finding("corruption campaign: " + why + " after " + what);
    }
    // One file damaged, a good copy of it elsewhere: the progress must survive.
    if (after.timeline < baseSaved.timeline) {
      ++fig.lostSteps;
      fig.Finding("corruption campaign: furthest row " + std::to_string(after.timeline) + " < " +
                  std::to_string(baseSaved.timeline) + " after " + what);
    }
  }
  fs::remove_all(data);
}

void TableWorker(int worker, int rounds, unsigned seed, const fs::path& root, Figures& fig) {
  std::mt19937 rng(seed + 15485863u * static_cast<unsigned>(worker + 1));
  std::vector<std::string> tables;
  for (const auto& entry : fs::directory_iterator(BuildDir() + "/data")) tables.push_back(entry.path().filename());
  const fs::path tablesDir = root / ("tables-" + std::to_string(worker));
  const fs::path data = root / ("tables-save-" + std::to_string(worker));
  for (int round = 0; round < rounds; ++round) {
    fs::remove_all(tablesDir);
    // The save folder goes too, so play begins anew on the damaged tables.
    fs::remove_all(data);
    fs::copy(BuildDir() + "/data", tablesDir, fs::copy_options::recursive);
    const std::string target = tables[rng() % tables.size()];
    std::string how;
    Damage(tablesDir / target, rng, how);
    const std::string what = target + " " + how;
    ++fig.runs;
    fig.Progress();
    std::vector<std::string> args = GameArgs(data, tablesDir.string());
    args.insert(args.end(), {"--autoplay", std::to_string(rng() % 100), "--frames", "200"});
    Outcome o = GameProcess(GameBinary(), args).Run(90);
    // A nonzero exit is not counted in this campaign: the game may refuse a damaged table, but
    // must not hang or crash on it.
    if (o.hung) {
      ++fig.hangs;
      fig.Finding("table campaign: game hung with " + what);
    } else if (o.killed) {
      ++fig.crashes;
      fig.Finding("table campaign: game crashed (signal " + std::to_string(o.signal) + ") with " + what);
    }
    // Runs even when the game has failed on the same file, so one round can add two findings.
    Outcome dump = GameProcess(reliability::StoryBinary(), {"dump", (tablesDir / target).string()}).Run(30);
    if (dump.hung) {
      ++fig.hangs;
      fig.Finding("table campaign: story dump hung with " + what);
    } else if (dump.killed) {
      ++fig.crashes;
      fig.Finding("table campaign: story dump crashed with " + what);
    }
  }
  fs::remove_all(tablesDir);
  fs::remove_all(data);
}

template <class F>
void InParallel(int jobs, int total, F&& work) {
  std::vector<std::thread> threads;
  for (int j = 0; j < jobs; ++j) {
    // The first total % jobs threads take one round more: 10 rounds on 4 jobs give 3, 3, 2, 2.
    // With 2 rounds the last two shares are 0 and start no thread.
    const int share = total / jobs + (j < total % jobs ? 1 : 0);
    // `j` and `share` are copied because they end with the loop pass; `work` can be a reference
    // since the threads are joined before the return.
    if (share > 0) threads.emplace_back([&, j, share] { work(j, share); });
  }
  for (auto& t : threads) t.join();
}

void Report(const char* name, const Figures& fig) {
  std::printf("%-11s runs %d, kills %d, failed starts %d, lost steps %d, inconsistent saves %d, crashes %d, hangs %d\n",
              name, fig.runs.load(), fig.kills.load(), fig.failedStarts.load(), fig.lostSteps.load(),
              fig.inconsistent.load(), fig.crashes.load(), fig.hangs.load());
  // Read without the mutex, so the workers must have been joined before this call.
  for (const std::string& f : fig.findings) std::printf("  %s\n", f.c_str());
}

int Bad(const Figures& fig) {
  // Runs and kills measure the work done and are left out. One round can count under several
  // figures.
  return fig.failedStarts + fig.lostSteps + fig.inconsistent + fig.crashes + fig.hangs;
}

}  // namespace

int main(int argc, char** argv) {
  int kills = 10, corruptions = 40, tables = 10, jobs = 4;
  unsigned seed = std::random_device{}();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (flag == "--kills") kills = value;
    else if (flag == "--corruptions") corruptions = value;
    else if (flag == "--tables") tables = value;
    else if (flag == "--jobs") jobs = std::max(1, value);
    else if (flag == "--seed") seed = static_cast<unsigned>(value);
    else {
      std::fprintf(stderr, "tl_campaign: unknown flag %s\n", flag.c_str());
      return 2;
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  const fs::path root = fs::path(BuildDir()) / "test-tmp" / ("campaign-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  std::printf("seed %u, jobs %d\n", seed, jobs);

  Figures kill, corrupt, table;
  kill.name = "kill";
  corrupt.name = "corruption";
  table.name = "table";
  InParallel(jobs, kills, [&](int j, int n) { KillWorker(j, n, seed, root, kill); });
  Report("kill", kill);

  if (corruptions > 0) {
    // A played folder with backups: play a while, then quit as a player does.
    const fs::path base = root / "base";
    std::vector<std::string> args = GameArgs(base, BuildDir() + "/data");
    args.insert(args.end(), {"--autoplay", "5", "--frames", "900"});
    Outcome o = GameProcess(GameBinary(), args).Run(180);
    args = GameArgs(base, BuildDir() + "/data");
    args.insert(args.end(), {"--autoplay", "6", "--frames", "900"});
    // The second run goes on in the folder the first one left, and the save is read after both
    // have ended.
    Outcome again = GameProcess(GameBinary(), args).Run(180);
    fs::remove(base / "threadlight.lock");
    fs::remove(base / "threadlight.log");
    const Saved baseSaved = ReadSaved(base);
    // A run that was stopped or crashed keeps status -1, so this covers hangs too. Without a good
    // base there is nothing to compare with, and the program ends before the table campaign.
    if (o.status != 0 || again.status != 0 || !baseSaved.present) {
      std::printf("corruption: the played folder could not be made (%d, %d)\n", o.status, again.status);
      return 1;
    }
    InParallel(jobs, corruptions, [&](int j, int n) { CorruptionWorker(j, n, seed, root, base, baseSaved, corrupt); });
  }
  Report("corruption", corrupt);
  InParallel(jobs, tables, [&](int j, int n) { TableWorker(j, n, seed, root, table); });
  Report("table", table);
  const int bad = Bad(kill) + Bad(corrupt) + Bad(table);
  std::error_code ec;
  // After a finding the root stays, with the kill folders and the played base still in it.
  if (bad == 0) fs::remove_all(root, ec);
  return bad == 0 ? 0 : 1;
}
