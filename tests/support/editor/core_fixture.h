// Small states for the application core's tests: a project of named scenes
// with a few nodes each, and messages by value.
#pragma once

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/session/history.h"
#include "editor/shell/dispatch.h"
#include "editor/store/msg.h"
#include "editor/store/update.h"
#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "support/files.h"
#include "support/run.h"

namespace core_test {

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

inline SceneDef makeScene(const std::string& name, std::vector<std::string> nodes) {
  SceneDef s;
  s.name = name;
  for (const auto& n : nodes) Scene_InsertNode(s, n, K::Node2D, -1);
  return s;
}

// A state with scenes A, B, C (nodes a0 a1, b0 b1, c0 c1), scene 0 current.
inline State makeState(int scenes = 3) {
  State s;
  s.project.name = "Test";
  s.project.folder = "/nonexistent";
  const char* names[] = {"A", "B", "C", "D", "E"};
  for (int i = 0; i < scenes; ++i) {
    std::string lower(1, char('a' + i));
    s.project.scenes.push_back(makeScene(names[i], {lower + "0", lower + "1"}));
  }
  SceneDef_AssignIds(s.project.scenes);
  return s;
}

// A state of one scene whose first node is of that kind and is the
// primary selected node; that node.
inline State withPrimaryKind(K kind) {
  State s = makeState(1);
  s.project.scenes[0].nodes.mut()[0].kind = kind;
  s.primaryNode = 0;
  return s;
}
inline const NodeDef& firstNode(const State& s) { return s.project.scenes[0].nodes[0]; }

// A state of one scene, Sprite (AnimatedSprite) ─ Brain (StateMachine), with
// Brain the primary and only selected node.
inline State machineUnderSprite() {
  State s = makeState(1);
  SceneDef& sc = s.project.scenes[0];
  sc.nodes.mut().clear();
  int64_t sprite = Scene_InsertNode(sc, "Sprite", K::AnimatedSprite, -1);
  int64_t brain = Scene_InsertNode(sc, "Brain", K::StateMachine, sprite);
  s.primaryNode = brain;
  s.selection = {brain};
  return s;
}

template <class T>
Command send(State& s, T payload) {
  return update(s, Msg_Make(std::move(payload)));
}
inline Command act(State& s, Action a) { return send(s, Action_Msg{a}); }

inline std::string lastLog(const State& s) { return s.log.empty() ? std::string() : s.log.back().text; }

using test_support::Temp_Dir;

inline std::string readFile(const std::filesystem::path& p) { return test_support::read_file(p.string()); }
inline void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  ASSERT_TRUE(test_support::write_file(p.string(), text)) << p;
}

// A clock the test moves by hand (milliseconds).
inline int64_t g_fakeNs = 1'000'000'000;
inline int64_t fakeClock() { return g_fakeNs; }
inline void advanceMs(int64_t ms) { g_fakeNs += ms * 1'000'000; }
struct FakeClock {
  FakeClock() { History_SetClock(fakeClock); }
  ~FakeClock() { History_SetClock(nullptr); }
};

}  // namespace core_test
