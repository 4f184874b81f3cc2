// Running outside programs from tests: always an argument vector, never a
// shell; the program's standard output comes back as text.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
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

// Permission checks: root reads and writes past every file mode, and CI runs
// the tests as root. run_unprivileged runs body in a forked copy of the test
// process that the modes bind: the test's own user, or, when that is root,
// the user nobody (uid and gid 65534, no other groups). It returns the text
// body returned (what the test compares), "the check ended by signal N" (or
// "... without its answer") when the child did not finish, and nothing when
// the child could not give up root; a test takes that as a missing oracle.
inline constexpr unsigned kUnprivilegedId = 65534;
std::optional<std::string> run_unprivileged(const std::function<std::string()>& body);
// When the tests run as root: makes path and everything in it belong to that
// user, so the child can reach the files it works on (a test's own folder,
// which only its owner may enter). False when a change failed; true and
// nothing done for another user.
bool hand_to_unprivileged(const std::filesystem::path& path);

}  // namespace test_support
