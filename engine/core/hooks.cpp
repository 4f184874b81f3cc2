// The core's procedure slots and the per-moment lists of scene steps.
#include "engine/core/hooks.h"

namespace ambervane {

namespace {

// A handful of parts register at most a procedure or two per moment.
constexpr int kMaxStepProcs = 8;

struct StepList {
  SceneStepProc procs[kMaxStepProcs];
  void* users[kMaxStepProcs];
  int count;
};

// Zero-initialised before any static set-up runs, so registration order
// between files does not matter.
constinit StepList g_steps[static_cast<int>(SceneStep::Count)] = {};
constinit CoreHooks g_hooks{};

}  // namespace

bool SceneStep_Register(SceneStep step, SceneStepProc proc, void* user) {
  StepList& l = g_steps[static_cast<int>(step)];
  for (int i = 0; i < l.count; ++i)
    if (l.procs[i] == proc && l.users[i] == user) return true;
  if (!proc || l.count == kMaxStepProcs) return false;
  l.procs[l.count] = proc;
  l.users[l.count] = user;
  ++l.count;
  return true;
}

void SceneStep_Run(SceneStep step, Scene* scene, double deltaTime) {
  const StepList& l = g_steps[static_cast<int>(step)];
  for (int i = 0; i < l.count; ++i) l.procs[i](scene, deltaTime, l.users[i]);
}

CoreHooks& Core_Hooks() { return g_hooks; }

}  // namespace ambervane
