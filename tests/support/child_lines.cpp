/*
 * Runs a child with its standard output on a pipe, while a reader thread splits what arrives into
 * lines that are kept for the object's life. The waiting calls search those lines by prefix from
 * one shared cursor, so what one call passes over is gone for the next; the other lookups scan the
 * whole log. The mutex guards the lines shared with the reader. Process id and wait status are
 * used without it, by the calling thread alone.
 */
#include "support/child_lines.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

extern char** environ;

namespace test_support {

using Clock = std::chrono::steady_clock;

bool Child_Lines::start(const std::vector<std::string>& args) {
  // pid_ stays positive after the program ends, so one object runs one program.
  if (args.empty() || pid_ > 0) return false;
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int e = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent's write end has to go, or read() would never see end of file and the join in the
  // destructor would hang.
  close(fds[1]);
  if (e != 0) {
    pid_ = -1;
    close(fds[0]);
    return false;
  }
  reader_ = std::thread([this, fd = fds[0]] {
    std::string partial;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) {
      partial.append(buf, size_t(n));
      size_t nl;
      // A read can end mid-line: "MSG a\nMS" stores "MSG a" and keeps "MS" until its newline
      // comes.
      while ((nl = partial.find('\n')) != std::string::npos) {
        std::lock_guard<std::mutex> lock(mu_);
        lines_.push_back(partial.substr(0, nl));
        partial.erase(0, nl + 1);
      }
    }
    close(fd);
  });
  return true;
}

Child_Lines::~Child_Lines() {
  // A program already reaped is not signalled: its id may be another's now.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGTERM);
    int st;
    auto until = Clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, &st, WNOHANG) == 0) {
      if (Clock::now() > until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &st, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (reader_.joinable()) reader_.join();
}

bool Child_Lines::alive() {
  if (pid_ <= 0 || reaped_) return false;
  int st = 0;
  pid_t r = waitpid(pid_, &st, WNOHANG);
  if (r == 0) return true;
  if (r == pid_) {
    // waitpid yields the status only once, so it is stored here.
    reaped_ = true;
    status_ = st;
  }
  return false;
}

int Child_Lines::exit_code() {
  if (alive() || !reaped_) return -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string Child_Lines::expect(const std::string& prefix, double seconds) {
  auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  while (Clock::now() < until) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (size_t i = cursor_; i < lines_.size(); i++) {
        if (lines_[i].rfind(prefix, 0) == 0) {
          // A match at index 4 sets the cursor to 5, skipping unmatched lines before it too; a
          // timeout leaves it unmoved.
          cursor_ = i + 1;
          return lines_[i];
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return {};
}

std::vector<std::string> Child_Lines::take_after(const std::string& prefix, double seconds) {
  // Sleeps before locking, so the reader can keep appending.
  std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000)));
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::string> out;
  for (size_t i = cursor_; i < lines_.size(); i++)
    if (lines_[i].rfind(prefix, 0) == 0) out.push_back(lines_[i]);
  cursor_ = lines_.size();
  return out;
}

std::vector<std::string> Child_Lines::lines() {
  std::lock_guard<std::mutex> lock(mu_);
  return lines_;
}

Printed_Rect Child_Lines::rect(const std::string& key) {
  Printed_Rect r;
  // The trailing space keeps "ok" from matching "RECT okay".
  const std::string prefix = "RECT " + key + " ";
  for (const std::string& l : lines())
    if (l.rfind(prefix, 0) == 0) std::sscanf(l.c_str() + prefix.size(), "%f %f %f %f", &r.x, &r.y, &r.w, &r.h);
  return r;
}

std::string Child_Lines::dump() {
  std::string s;
  for (const std::string& l : lines()) s += l + "\n";
  return s;
}

}  // namespace test_support
