#pragma once
// Play as you write (--watch DIR): the story's sources are built into tables of this run's own, and when a
// source file changes they are built again (the `story` tool, as a child process) and the running game
// reloads the current chapter and goes on at the current row with the transcript it shows. A build that
// fails shows a banner with its first error (file:line) over the game, which keeps the last good tables.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace core {

class StoryWatch : public engine::Component {
 public:
  struct Options {
    std::string sources;    // the story's sources folder (tables/, chapters/)
    std::string storyTool;  // the `story` program
    // Wait for each build to end within the frame that started it, so a stepped clock sees the rebuilt
    // tables on a fixed frame; otherwise the game plays on while it builds.
    bool waitForBuild = false;
    double pollSeconds = 0.25;  // how often the sources are looked at (frame time)
    double buildTimeoutSeconds = 60;
  };

  ~StoryWatch() override;

  // Makes this run's table folder and builds the sources into it at once; answers that folder, or empty
  // when the build failed (the banner says why and the game plays the tables it was given).
  std::string Configure(Options options);

  // ---- For the banner and tests ----
  const std::string& TableFolder() const { return current_; }
  int Builds() const { return builds_; }
  int Reloads() const { return reloads_; }
  // The banner's text; empty while none is shown.
  const std::string& BannerText() const { return bannerText_; }

 protected:
  void Update() override;

 private:
  using Snapshot = std::map<std::string, std::pair<int64_t, uintmax_t>>;  // path -> (mtime, size)

  Snapshot Look() const;
  bool StartBuild();
  void WaitForBuild();
  // The build has ended (status as waitpid gives it): the new tables, or the banner.
  void Finish(int status);
  void Reload();
  void ShowBanner(const std::string& text);
  void HideBanner();
  std::string FirstError() const;

  Options options_;
  std::string work_;      // this run's folder: table generations and the build's output
  std::string current_;   // the last good tables
  std::string previous_;  // the ones before, kept while a load may still read them
  std::string building_;  // the folder being built
  Snapshot seen_;
  pid_t child_ = -1;
  double sinceLook_ = 0;
  double buildStarted_ = 0;
  int generation_ = 0;
  int builds_ = 0;
  int reloads_ = 0;
  bool reloadPending_ = false;
  int activityCheck_ = -1;
  engine::GameObject* banner_ = nullptr;
  engine::Text* bannerLabel_ = nullptr;
  std::string bannerText_;
};

}  // namespace core
