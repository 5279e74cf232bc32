#pragma once
// Where a built or an installed game finds its shipped folders, and the checks that stop a start that
// cannot work with one line saying what is missing and where it was looked for.
#include <future>
#include <string>
#include <vector>

namespace app {

// The status of a start that cannot go on (2 is a bad command line, 3 a bad script).
constexpr int kStartupFailed = 1;

struct ShippedFolder {
  std::string path;                   // the folder chosen (the first that exists; else the first looked in)
  std::vector<std::string> lookedIn;  // every place tried, in order
  bool found = false;
};

// `given` (a command-line folder) when set; otherwise beside a build (<exe>/../<name>), then inside an
// installation (<exe>/../share/threadlight/<name>).
ShippedFolder FindShippedFolder(const std::string& given, const std::string& exeDir, const std::string& name);

// Each answers the line to print when the start cannot go on, or an empty text.
std::string CheckDataFolder(const std::string& folder);
std::string CheckResources(const ShippedFolder& resources, bool needMainScene);
std::string CheckTables(const ShippedFolder& tables);
// Reads Fonts/fonts.json into the font library and opens every face it names.
std::string CheckFonts(const std::string& resources);
// CheckFonts on a thread of its own (here, when no thread can be made); until its answer is taken nothing
// else may touch the font library.
std::future<std::string> CheckFontsAside(const std::string& resources);

// The log of older versions sat in the data folder; on the first start it moves to the state folder (with its
// rolled-over siblings). Nothing happens when the state folder already has a log.
void MoveOldLog(const std::string& dataDir, const std::string& stateDir);

}  // namespace app
