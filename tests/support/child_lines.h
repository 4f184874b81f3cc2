// A long-running child program whose standard output is read line by line
// on a thread of its own, so a test can wait for the line a step should
// produce while driving the program from outside.
#pragma once
#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// A widget's rectangle as the editor prints it in window coordinates.
struct Printed_Rect {
  float x = 0, y = 0, w = 0, h = 0;
  float cx() const { return x + w / 2; }
  float cy() const { return y + h / 2; }
};

class Child_Lines {
 public:
  Child_Lines() = default;
  Child_Lines(const Child_Lines&) = delete;
  Child_Lines& operator=(const Child_Lines&) = delete;
  // Ends the program (SIGTERM, SIGKILL after 5 s) and the reader.
  ~Child_Lines();

  // Starts argv (argv[0] a path); false when it cannot start.
  bool start(const std::vector<std::string>& argv);
  // Whether the program still runs; once it has ended, its wait status is
  // kept for exit_code().
  bool alive();
  // The program's process id, -1 before it started.
  pid_t pid() const { return pid_; }
  // The exit code of a program that has ended normally; -1 while it runs,
  // or when a signal ended it.
  int exit_code();

  // The first line at or after the cursor that starts with prefix; the
  // cursor moves past it. Empty after the timeout.
  std::string expect(const std::string& prefix, double seconds = 5);
  // The lines after the cursor that start with prefix, after waiting
  // `seconds`; the cursor moves to the end.
  std::vector<std::string> take_after(const std::string& prefix, double seconds);
  // Every line so far.
  std::vector<std::string> lines();
  // The rectangle of the last "RECT <key> x y w h" line (print_rect and
  // print_menu_rect print them); zeros when there is none.
  Printed_Rect rect(const std::string& key);
  // Every line so far, one per line (for failure messages).
  std::string dump();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::thread reader_;
  std::mutex mu_;
  std::vector<std::string> lines_;
  size_t cursor_ = 0;
};

}  // namespace test_support
