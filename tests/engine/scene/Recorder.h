#pragma once
// A component that writes each callback it receives into a shared log, and a fixture with a fresh scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace scene_test {

using Log = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Recorder(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
  std::function<void()> onUpdate;
  std::function<void()> onEnable;
  std::function<void()> onAwake;

 protected:
  void Awake() override { Note("Awake"); if (onAwake) onAwake(); }
  void OnEnable() override { Note("OnEnable"); if (onEnable) onEnable(); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    // A copy, so that the callback may replace itself.
    if (auto fn = onUpdate) fn();
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) { log_->push_back(name_ + "." + what); }
  Log* log_;
  std::string name_;
};

// A plain component to find by type.
class Marker : public engine::Component {};

class SceneTest : public ::testing::Test {
 protected:
  Log log_;  // declared first: the scope's teardown still writes to it
  engine::SceneTestScope scope_;
  // Runs one frame and returns what was logged during it.
  Log Frame(double dt = 1.0 / 60) {
    log_.clear();
    engine::Runtime::Step(dt);
    return log_;
  }
};

}  // namespace scene_test
