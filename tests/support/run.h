// Running outside programs from tests: always an argument vector, never a
// shell; the program's standard output comes back as text.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct Run_Options {
  // Written to the program's standard input, which is then closed. Empty:
  // the program inherits the test's standard input.
  std::string input = {};
  // Standard error joins standard output in the captured text.
  bool with_stderr = false;
  // Non-empty: standard output goes to this file (created or truncated) and
  // standard error to /dev/null, instead of being captured.
  std::string stdout_path = {};
  // False: the program is only reaped, its output never read (for a starter
  // that leaves a server behind holding the pipe).
  bool wait_for_output = true;
};

// Runs argv (argv[0] is looked up in PATH unless it has a slash). Returns
// the exit status, or -1 when the program cannot start or does not exit
// normally; *out (when given) receives its standard output.
int run_program(const std::vector<std::string>& argv, std::string* out = nullptr, const Run_Options& o = {});

// The short form most tests use: standard output (and standard error after
// it, with with_stderr) into out.
inline int run_tool(const std::vector<std::string>& argv, std::string& out, bool with_stderr = false) {
  return run_program(argv, &out, {.with_stderr = with_stderr});
}

// Whether a program of that name is in PATH.
bool on_path(std::string_view name);
// Whether path names an executable file.
bool is_executable(const std::string& path);

// Runs body in a forked copy of the test process (to change its user, limits
// or system-call filters without touching the test itself) and returns the
// child's exit status: body's result, or -1 when it did not exit normally.
int run_in_child(const std::function<int()>& body);

}  // namespace test_support
