// Shared helpers of the engine core tests: a log sink that collects lines,
// and a scene that is initialised and torn down with the test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace ambervane_test {

// Collects every log line written while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  std::vector<ambervane::LogLevel> levels;
  ambervane::LogSink old;
  void* oldUser = nullptr;
  LogCapture() {
    old = ambervane::Log_SetSink(
        [](ambervane::LogLevel level, std::string_view text, void* user) {
          auto* self = static_cast<LogCapture*>(user);
          if (level == ambervane::LogLevel::Debug) return;
          self->lines.emplace_back(text);
          self->levels.push_back(level);
        },
        this, &oldUser);
  }
  ~LogCapture() { ambervane::Log_SetSink(old, oldUser); }
  int count(std::string_view part) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }
};

struct TestScene {
  ambervane::Scene scene;
  TestScene() { ambervane::Scene_Init(&scene); }
  ~TestScene() { ambervane::Scene_Destroy(&scene); }
  ambervane::Scene* operator->() { return &scene; }
  ambervane::Scene* get() { return &scene; }
};

inline ambervane::Node* MakeNode(ambervane::Scene* s, const char* name, ambervane::Node* parent = nullptr) {
  ambervane::Node* n = ambervane::CreateNode2D(s);
  n->name = name;
  if (parent) ambervane::Node_AddChild(parent, n);
  return n;
}

inline void Frame(ambervane::Scene* s, double dt = 1.0 / 60.0) { ambervane::Scene_Update(s, {}, dt); }

}  // namespace ambervane_test
