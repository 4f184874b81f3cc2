// Scripted runs in named steps: a test that drives a window or a program
// through a long script names each step, so every failure reports the step
// it happened in; with AMBERVANE_TRACE_STEPS set in the environment each step
// is also printed as it starts.
//
//   test_support::Steps step;
//   step("Buttons and checkboxes");
//   ...
//   step("Clipboard round trip");
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace test_support {

class Steps {
 public:
  // Starts the next step; the previous one ends.
  void operator()(std::string_view name, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    name_ = name;
    trace_.reset();
    trace_.emplace(file, line, "step: " + name_);
    if (std::getenv("AMBERVANE_TRACE_STEPS")) std::fprintf(stderr, "step: %s\n", name_.c_str());
  }
  const std::string& current() const { return name_; }

 private:
  std::string name_;
  std::optional<testing::ScopedTrace> trace_;
};

}  // namespace test_support
