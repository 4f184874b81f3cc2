// Commands: the effects an application's update returns for the framework to
// run (deliver a message now or later, a batch, file work, windows, worker
// jobs, a new theme, quit), their builders, and the delayed-message list.
//
// The records a command points to (batch array, window operation, theme
// copy) live in the per-pass temporary arena; process_command copies what
// must outlive the pass.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "orvel/core/clock.h"
#include "orvel/core/temp_arena.h"
#include "orvel/core/types.h"

namespace orvel {

struct Window;

struct Async_Op;     // whole-file read/write or file dialog
struct Io_State;     // pending file operations and dialogs
struct Thread_Pool;  // worker jobs in flight and their results

enum class Command_Kind : uint8_t {
  None = 0,
  Msg = 1,
  Delay = 2,
  Batch = 3,
  Async = 4,
  Open_Window = 5,
  Close_Window = 6,
  Thread = 7,
  Set_Theme = 8,
  Quit = 9,
};

enum class Window_Op_Kind : uint8_t { Open = 0, Close = 1 };

template <class Msg>
struct Window_Op {
  Window_Op_Kind kind = Window_Op_Kind::Open;
  std::string title;
  int32_t size[2] = {0, 0};
  Window_Placement placement;
  uint64_t flags = 0;                     // 0 = the default set
  void (*on_created)(Window*) = nullptr;  // right after the SDL window exists
  Msg (*on_open)(Window_Id) = nullptr;    // queued once the window is ready
  Msg (*on_close)(Window_Id) = nullptr;   // queued when the window closes
  Window_Id id = 0;                       // Close: the window to close
};

template <class Msg>
struct Window_Close_Reg {
  Window_Id id = 0;
  Msg (*on_close)(Window_Id) = nullptr;
};

template <class Msg>
struct Command {
  Command_Kind kind = Command_Kind::None;
  Msg msg{};
  float delay = 0;                 // seconds, kind Delay
  const Command* batch = nullptr;  // kind Batch
  size_t batch_len = 0;
  Async_Op* async_op = nullptr;               // kind Async
  const Window_Op<Msg>* window_op = nullptr;  // kinds Open_Window, Close_Window
  void* thread_op = nullptr;                  // kind Thread
  const Theme* theme = nullptr;               // kind Set_Theme
  // The message changed nothing a window shows (a timer that found its
  // time not come yet): no frame is drawn for it.
  bool unseen = false;
};

template <class Msg>
struct Pending_Delay {
  int64_t deadline_ns = 0;  // realtime clock
  Msg msg;
};

// ---- builders ---------------------------------------------------------------

template <class Msg>
Command<Msg> cmd_msg(Msg m) {
  Command<Msg> c;
  c.kind = Command_Kind::Msg;
  c.msg = std::move(m);
  return c;
}

template <class Msg>
Command<Msg> cmd_delay(Msg m, float seconds) {
  Command<Msg> c;
  c.kind = Command_Kind::Delay;
  c.msg = std::move(m);
  c.delay = seconds;
  return c;
}

// The first command, then the others in the given order.
template <class Msg, class... Rest>
Command<Msg> cmd_batch(Command<Msg> first, Rest... rest) {
  constexpr size_t n = 1 + sizeof...(Rest);
  Command<Msg>* arr = temp_array<Command<Msg>>(n);
  size_t i = 0;
  arr[i++] = std::move(first);
  ((arr[i++] = Command<Msg>(std::move(rest))), ...);
  Command<Msg> c;
  c.kind = Command_Kind::Batch;
  c.batch = arr;
  c.batch_len = n;
  return c;
}

// A batch from a list built at run time (an empty list does nothing).
template <class Msg>
Command<Msg> cmd_batch_list(const std::vector<Command<Msg>>& cmds) {
  Command<Msg> c;
  c.kind = Command_Kind::Batch;
  c.batch_len = cmds.size();
  Command<Msg>* arr = temp_array<Command<Msg>>(cmds.size());
  for (size_t i = 0; i < cmds.size(); ++i) arr[i] = cmds[i];
  c.batch = arr;
  return c;
}

// `c` from a message that changed nothing a window shows.
template <class Msg>
Command<Msg> cmd_unseen(Command<Msg> c) {
  c.unseen = true;
  return c;
}

template <class Msg>
Command<Msg> cmd_set_theme(const Theme& t) {
  Command<Msg> c;
  c.kind = Command_Kind::Set_Theme;
  c.theme = temp_new(Theme(t));
  return c;
}

template <class Msg>
Command<Msg> cmd_quit() {
  Command<Msg> c;
  c.kind = Command_Kind::Quit;
  return c;
}

template <class Msg>
Command<Msg> cmd_open_window(std::string title, int32_t w, int32_t h, Msg (*on_open)(Window_Id) = nullptr,
                             Msg (*on_close)(Window_Id) = nullptr, uint64_t flags = 0, Window_Placement placement = {},
                             void (*on_created)(Window*) = nullptr) {
  Window_Op<Msg> op;
  op.kind = Window_Op_Kind::Open;
  op.title = std::move(title);
  op.size[0] = w;
  op.size[1] = h;
  op.placement = placement;
  op.flags = flags;
  op.on_created = on_created;
  op.on_open = on_open;
  op.on_close = on_close;
  Command<Msg> c;
  c.kind = Command_Kind::Open_Window;
  c.window_op = temp_new(std::move(op));
  return c;
}

template <class Msg>
Command<Msg> cmd_close_window(Window_Id id) {
  Window_Op<Msg> op;
  op.kind = Window_Op_Kind::Close;
  op.id = id;
  Command<Msg> c;
  c.kind = Command_Kind::Close_Window;
  c.window_op = temp_new(std::move(op));
  return c;
}

// ---- running commands ----------------------------------------------------------

// Starts the file operation or dialog of op (null is ignored).
void async_start(Io_State* io, Async_Op* op);
// Starts a worker job on its own thread.
void thread_op_spawn(void* job, Thread_Pool* pool);

// Deadline for a delay of `seconds` from now_ns. NaN counts as 0 and the
// delay is clamped to about a century either way, so no float-to-int
// conversion can overflow.
int64_t delay_deadline_ns(int64_t now_ns, float seconds);

template <class Msg>
void process_command(const Command<Msg>& cmd, std::vector<Msg>& msgs, std::vector<Pending_Delay<Msg>>& pending,
                     Io_State* io, std::vector<Window_Op<Msg>>& windows_pending, Thread_Pool* thread_pool, Theme& theme,
                     bool& quit_requested) {
  switch (cmd.kind) {
    case Command_Kind::Msg: msgs.push_back(cmd.msg); break;
    case Command_Kind::Delay:
      pending.push_back(Pending_Delay<Msg>{delay_deadline_ns(clock_realtime_ns(), cmd.delay), cmd.msg});
      break;
    case Command_Kind::Batch:
      for (size_t i = 0; i < cmd.batch_len; ++i)
        process_command(cmd.batch[i], msgs, pending, io, windows_pending, thread_pool, theme, quit_requested);
      break;
    case Command_Kind::Async:
      if (cmd.async_op) async_start(io, cmd.async_op);
      break;
    case Command_Kind::Open_Window:
    case Command_Kind::Close_Window:
      if (cmd.window_op) windows_pending.push_back(*cmd.window_op);
      break;
    case Command_Kind::Thread:
      if (cmd.thread_op) thread_op_spawn(cmd.thread_op, thread_pool);
      break;
    case Command_Kind::Set_Theme:
      if (cmd.theme) theme = *cmd.theme;
      break;
    case Command_Kind::Quit: quit_requested = true; break;
    default: break;
  }
}

// Moves every delayed message that is due at now_ns into msgs, in the order
// the delays were issued; entries not yet due keep their order.
template <class Msg>
void drain_due_delays(std::vector<Pending_Delay<Msg>>& pending, std::vector<Msg>& msgs, int64_t now_ns) {
  size_t keep = 0;
  for (size_t i = 0; i < pending.size(); ++i) {
    if (now_ns < pending[i].deadline_ns) {
      if (keep != i) pending[keep] = std::move(pending[i]);
      ++keep;
    } else {
      msgs.push_back(std::move(pending[i].msg));
    }
  }
  pending.erase(pending.begin() + keep, pending.end());
}

// Delivers the first close registration of `id` (when its on_close is set)
// and removes that entry; later registrations for the same id stay.
template <class Msg>
void dispatch_window_close(std::vector<Window_Close_Reg<Msg>>& close_reg, std::vector<Msg>& msgs, Window_Id id) {
  for (size_t i = 0; i < close_reg.size(); ++i) {
    if (close_reg[i].id != id) continue;
    if (close_reg[i].on_close) msgs.push_back(close_reg[i].on_close(id));
    close_reg.erase(close_reg.begin() + long(i));
    return;
  }
}

template <class Msg>
void drain_due_delays(std::vector<Pending_Delay<Msg>>& pending, std::vector<Msg>& msgs) {
  drain_due_delays(pending, msgs, clock_realtime_ns());
}

}  // namespace orvel
