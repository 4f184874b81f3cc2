// The widget tests' message and their frame: widgets driven frame by frame
// the way the run loop drives them, "painting" a widget recording the
// rectangle the painter would have given it (support/orvel/frame.h).
#pragma once
#include <string>

#include "support/orvel/frame.h"

namespace rig {

using namespace orvel;

struct Msg {
  std::string what;
  int value = 0;
  bool operator==(const Msg&) const = default;
};

using Rig = test_support::Widget_Frame<Msg>;

}  // namespace rig
