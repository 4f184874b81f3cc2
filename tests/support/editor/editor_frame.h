// The editor's views in a frame without a painter (support/orvel/frame.h):
// widgets send the editor's messages, which a test reads by name.
#pragma once
#include <string>
#include <vector>

#include "editor/store/msg.h"
#include "support/orvel/frame.h"

namespace test_support {

struct Editor_Frame : Widget_Frame<ambervane_editor::Msg> {
  // The queued messages' names, in order; the list is emptied.
  std::vector<std::string> take_names() {
    std::vector<std::string> out;
    for (const ambervane_editor::Msg& m : msgs) out.emplace_back(ambervane_editor::Msg_TagName(m.tag));
    msgs.clear();
    return out;
  }
};

}  // namespace test_support
