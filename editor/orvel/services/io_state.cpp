// The run loop's side of file operations and dialogs: starting them from
// commands, turning finished ones into messages, releasing them at shutdown.
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "orvel/services/file_io.h"

namespace orvel {

namespace {

// Reasons of dialogs that could not be shown, waiting for the application.
std::mutex g_failures_mu;
std::vector<std::string> g_failures;
// Set while g_failures holds reasons: the application asks after every
// message, and nearly always nothing waits, so it looks without the lock.
std::atomic<bool> g_failures_waiting{false};

void note_dialog_failure(std::string why) {
  std::lock_guard<std::mutex> lock(g_failures_mu);
  // Bounded: an application that never takes them keeps the last few.
  if (g_failures.size() >= 16) g_failures.erase(g_failures.begin());
  g_failures.push_back(std::move(why));
  g_failures_waiting.store(true, std::memory_order_release);
}

}  // namespace

bool dialog_failures_waiting() { return g_failures_waiting.load(std::memory_order_acquire); }

std::vector<std::string> dialog_failures_take() {
  std::vector<std::string> out;
  if (!g_failures_waiting.load(std::memory_order_acquire)) return out;
  std::lock_guard<std::mutex> lock(g_failures_mu);
  out.swap(g_failures);
  g_failures_waiting.store(false, std::memory_order_relaxed);
  return out;
}

bool io_state_init(Io_State* io, void* window, Io_Mode mode) {
  io->reads.clear();
  io->writes.clear();
  io->dialogs.clear();
  io->window = window;
  io->core = io_core_create(mode);
  return io->core != nullptr;
}

std::string dialog_start_location(std::string_view default_location) {
  if (!default_location.empty()) return std::string(default_location);
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  return {};
}

void process_async(Io_State* io, const Async_Op* op) {
  if (!io || !op || !io->core) return;
  switch (op->tag) {
    case Async_Tag::Read_File: {
      auto* s = new Read_Slot;
      s->io.path.assign(op->path);
      s->on_result = op->on_result;
      s->deliver = op->deliver;
      io->reads.push_back(s);
      io_core_start_read(io->core, &s->io);
      break;
    }
    case Async_Tag::Write_File: {
      auto* s = new Write_Slot;
      s->io.path.assign(op->path);
      s->io.bytes.assign(op->bytes.begin(), op->bytes.end());
      s->on_result = op->on_result;
      s->deliver = op->deliver;
      io->writes.push_back(s);
      io_core_start_write(io->core, &s->io);
      break;
    }
    case Async_Tag::File_Dialog: {
      auto* s = new Dialog_Slot;
      s->on_result = op->on_result;
      s->deliver = op->deliver;
      s->io.kind = op->kind;
      // Only an open dialog may return several files.
      s->io.allow_many = op->kind == File_Dialog_Kind::Open && op->allow_many;
      if (op->kind != File_Dialog_Kind::Open_Folder) {
        for (const File_Filter& f : op->filters) {
          s->io.filter_names.emplace_back(f.name);
          s->io.filter_patterns.emplace_back(f.pattern);
        }
      }
      s->io.default_location = dialog_start_location(op->default_location);
      io->dialogs.push_back(s);  // recorded before the dialog can answer
      io_core_start_dialog(io->core, &s->io);
      break;
    }
    case Async_Tag::Empty: break;
  }
}

void drain_io(Io_State* io, void* queue) {
  if (!io || !io->core) return;
  io_core_poll(io->core);
  for (size_t i = 0; i < io->reads.size();) {
    Read_Slot* s = io->reads[i];
    if (!s->io.done.load(std::memory_order_acquire)) {
      ++i;
      continue;
    }
    File_Read_Result r{std::move(s->io.path), std::move(s->io.bytes), s->io.err};
    if (s->deliver && queue) s->deliver(queue, s->on_result, &r);
    delete s;
    io->reads.erase(io->reads.begin() + (ptrdiff_t)i);
  }
  for (size_t i = 0; i < io->writes.size();) {
    Write_Slot* s = io->writes[i];
    if (!s->io.done.load(std::memory_order_acquire)) {
      ++i;
      continue;
    }
    File_Write_Result r{std::move(s->io.path), s->io.err};
    if (s->deliver && queue) s->deliver(queue, s->on_result, &r);
    delete s;
    io->writes.erase(io->writes.begin() + (ptrdiff_t)i);
  }
  for (size_t i = 0; i < io->dialogs.size();) {
    Dialog_Slot* s = io->dialogs[i];
    if (!s->io.done.load(std::memory_order_acquire)) {
      ++i;
      continue;
    }
    File_Dialog_Result r{std::move(s->io.path), s->io.cancelled, std::move(s->io.paths), s->io.error};
    if (!r.error.empty()) note_dialog_failure(std::move(s->io.error));
    if (s->deliver && queue) s->deliver(queue, s->on_result, &r);
    dialog_slot_free_filters(s->io);
    delete s;
    io->dialogs.erase(io->dialogs.begin() + (ptrdiff_t)i);
  }
}

bool io_state_busy(const Io_State* io) { return io && io->core && io_core_busy(io->core); }

void io_state_destroy(Io_State* io) {
  if (!io) return;
  // The core first: it cancels the dialogs and waits for every thread and
  // request that could still write into a slot.
  if (io->core) io_core_destroy(io->core);
  io->core = nullptr;
  for (auto* s : io->reads) delete s;
  for (auto* s : io->writes) delete s;
  for (auto* s : io->dialogs) delete s;
  io->reads.clear();
  io->writes.clear();
  io->dialogs.clear();
}

}  // namespace orvel
