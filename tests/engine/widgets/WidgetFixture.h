#pragma once
// A fresh scene and event system per test, boxes placed in canvas pixels, and a recorder of pointer events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace widgets_test {

// An object whose rect is (x, y, w, h) in its parent's units, top-left anchored.
inline engine::GameObject* Box(const std::string& name, engine::GameObject* parent, float x, float y, float w,
                               float h, bool image = true) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  auto& t = o->Transform();
  t.SetAnchors({0, 0}, {0, 0});
  t.SetPivot({0, 0});
  t.SetAnchoredPosition({x, y});
  t.SetSizeDelta({w, h});
  if (image) o->AddComponent<engine::Image>();
  return o;
}

// Press, release and click, as "kind:object" lines (a drag handler above it, if any, takes the drags).
class PressRecorder : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
 public:
  std::vector<std::string>* log = nullptr;
  engine::PointerEventData lastClick;
  void Note(const char* kind) {
    if (log) log->push_back(std::string(kind) + ":" + Owner()->Name());
  }
  void OnPointerDown(engine::PointerEventData&) override { Note("down"); }
  void OnPointerUp(engine::PointerEventData&) override { Note("up"); }
  void OnPointerClick(engine::PointerEventData& e) override {
    lastClick = e;
    Note("click");
  }
};

// Everything a pointer can send, as "kind:object" lines.
class Recorder : public PressRecorder,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IScrollHandler {
 public:
  engine::Vector2 lastScroll;
  void OnBeginDrag(engine::PointerEventData&) override { Note("begin"); }
  void OnDrag(engine::PointerEventData&) override { Note("drag"); }
  void OnEndDrag(engine::PointerEventData&) override { Note("end"); }
  void OnScroll(engine::PointerEventData& e) override {
    lastScroll = e.scrollDelta;
    Note("scroll");
  }
};

// Only clicks.
class ClickOnly : public engine::Component, public engine::IPointerClickHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerClick(engine::PointerEventData&) override {
    if (log) log->push_back("click:" + Owner()->Name());
  }
};

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::EventSystem::ResetForTests(); }
  void TearDown() override { engine::EventSystem::ResetForTests(); }
  static engine::EventSystem& events() { return engine::EventSystem::Get(); }
  static void Frames(int n, double dt = 1.0 / 60.0) { engine::Runtime::StepFrames(n, dt); }

  engine::SceneTestScope scene_;
  std::vector<std::string> log_;
};

}  // namespace widgets_test
