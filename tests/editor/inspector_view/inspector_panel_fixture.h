// The inspector panel in a window without a GPU, inspecting the first node
// (of the given kind) of a state with two scenes; every message it sends is
// kept and applied.
#pragma once

#include <vector>

#include "editor/inspector_view/inspector_panel.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_window.h"
#include "support/orvel/thread_job.h"

namespace inspector_test {

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

struct Panel : test_support::Editor_Window {
  std::vector<Msg> sent;
  State s = core_test::makeState(2);

  explicit Panel(K kind) : Editor_Window(400, 2000) {
    node().kind = kind;
    s.primaryNode = 0;
    build = [this] { return inspectorView(&ctx, s, 340); };
    on_msg = [this](const Msg& m) {
      sent.push_back(m);
      test_support::discard_thread_jobs(update(s, m));
    };
  }
  NodeDef& node() { return s.project.scenes[0].nodes.mut()[0]; }
};

}  // namespace inspector_test
