// Whole-file reads and writes and the file dialogs, as asynchronous
// operations the run loop starts from `Async` commands and finishes in
// drain_io, which turns each finished operation into exactly one message.
//
// The work itself is done by a non-generic core (file_io.cpp): io_uring when
// the kernel lets us set it up, else a pair of worker threads doing the same
// steps with blocking calls. Dialogs run on a thread of their own each
// (a zenity child, the desktop portal, or a test back-end) and publish their
// result with a release store of `done`.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvel {

// Error numbers of the I/O layer: 0 for success, else the operating
// system's errno (the named values are the common ones).
enum class FS_Error : int32_t {
  None = 0,
  Permission_Denied = 1,
  Not_Found = 2,
  Allocation_Failed = 12,
  Exists = 17,
  Invalid_Argument = 22,
  Unsupported = 38,
  Timeout = 125,
  Eof = -100,
};

struct File_Filter {
  std::string_view name;     // shown to the user
  std::string_view pattern;  // extensions separated by ';' ("png;jpg"), or "*"
};

enum class File_Dialog_Kind : uint8_t { Open = 0, Save = 1, Open_Folder = 2 };

// Results own their data: they travel inside messages.
struct File_Dialog_Result {
  std::string path;  // chosen path, or the first of several
  bool cancelled = false;
  std::vector<std::string> paths;  // every chosen path when several may be chosen
  // Why no dialog could be shown (the result is then cancelled); empty when
  // the user saw one, whatever they chose.
  std::string error;
};

struct File_Read_Result {
  std::string path;
  std::vector<uint8_t> bytes;
  FS_Error err = FS_Error::None;
};

struct File_Write_Result {
  std::string path;
  FS_Error err = FS_Error::None;
};

// The application's result procedure, type-erased: a `Msg (*)(Result)` cast
// to Erased_Fn, and the thunk (instantiated for Msg by the command builders
// in file_commands.h) that calls it and appends the message to the queue, a
// `std::vector<Msg>`.
using Erased_Fn = void (*)();
using Deliver_Fn = void (*)(void* queue, Erased_Fn on_result, void* result);

enum class Async_Tag : uint8_t { Empty = 0, Read_File = 1, Write_File = 2, File_Dialog = 3 };

// One file operation or dialog to start. Built in the temporary arena by the
// builders; process_async copies everything it keeps.
struct Async_Op {
  Async_Tag tag = Async_Tag::Empty;
  std::string_view path;                           // read, write
  std::span<const uint8_t> bytes;                  // write
  File_Dialog_Kind kind = File_Dialog_Kind::Open;  // dialog
  std::span<const File_Filter> filters;            // dialog
  std::string_view default_location;               // dialog
  bool allow_many = false;                         // dialog
  Erased_Fn on_result = nullptr;
  Deliver_Fn deliver = nullptr;
};

// ---- non-generic core -------------------------------------------------------

struct Io_Core;

// What the core fills in for one read; `done` is set last (release).
struct Io_Read {
  std::atomic<bool> done{false};
  std::string path;
  std::vector<uint8_t> bytes;
  FS_Error err = FS_Error::None;
};

struct Io_Write {
  std::atomic<bool> done{false};
  std::string path;
  std::vector<uint8_t> bytes;
  FS_Error err = FS_Error::None;
};

struct Io_Dialog {
  std::atomic<bool> done{false};
  bool cancelled = false;
  std::string path;
  std::vector<std::string> paths;
  std::string error;
  // Request, owned copies (the command's views die with the pass).
  File_Dialog_Kind kind = File_Dialog_Kind::Open;
  bool allow_many = false;
  std::vector<std::string> filter_names, filter_patterns;
  std::string default_location;  // empty: none
};

// What a dialog back-end answers.
struct Dialog_Answer {
  bool cancelled = true;
  std::vector<std::string> paths;
  std::string error;  // why no dialog could be shown; empty when one was
};

// The request a back-end sees (owned by the Io_Dialog, valid while it runs).
struct Dialog_Request {
  File_Dialog_Kind kind = File_Dialog_Kind::Open;
  bool allow_many = false;
  const std::vector<std::string>* filter_names = nullptr;
  const std::vector<std::string>* filter_patterns = nullptr;
  const std::string* default_location = nullptr;  // empty: none
};

// Shows one dialog and blocks until it is answered. Runs on a dialog thread;
// `cancelled` turns true at shutdown, and a back-end must then return soon.
class Dialog_Backend {
 public:
  virtual ~Dialog_Backend() = default;
  virtual Dialog_Answer run(const Dialog_Request& req, const std::atomic<bool>& cancelled) = 0;
};

enum class Io_Mode : uint8_t { Auto, Uring, Threads };

// Sets up the I/O facility. Auto tries io_uring and falls back to worker
// threads (saying so with an "orvel: " line); never fails.
Io_Core* io_core_create(Io_Mode mode = Io_Mode::Auto);
// Cancels open dialogs, waits for every operation in flight, frees the core.
void io_core_destroy(Io_Core* core);
bool io_core_uses_uring(const Io_Core* core);
// Replaces the dialog back-end (tests); null restores the platform chooser.
void io_core_set_dialog_backend(Io_Core* core, std::shared_ptr<Dialog_Backend> backend);

void io_core_start_read(Io_Core* core, Io_Read* r);
void io_core_start_write(Io_Core* core, Io_Write* w);
void io_core_start_dialog(Io_Core* core, Io_Dialog* d);
// Runs finished completions without waiting (UI thread, once per pass).
void io_core_poll(Io_Core* core);
// True while any read, write or dialog of the core is unfinished.
bool io_core_busy(const Io_Core* core);

// Releases the dialog request's owned copies (not path or paths).
void dialog_slot_free_filters(Io_Dialog& d);

// The platform back-end: zenity on PATH, else the desktop portal, else a
// back-end that answers "cancelled" after an "orvel: " line.
std::shared_ptr<Dialog_Backend> platform_dialog_backend();

// ---- operations in flight, owned by the run loop ---------------------------------

struct Read_Slot {
  Io_Read io;
  Erased_Fn on_result = nullptr;
  Deliver_Fn deliver = nullptr;
};

struct Write_Slot {
  Io_Write io;
  Erased_Fn on_result = nullptr;
  Deliver_Fn deliver = nullptr;
};

struct Dialog_Slot {
  Io_Dialog io;
  Erased_Fn on_result = nullptr;
  Deliver_Fn deliver = nullptr;
};

struct Io_State {
  std::vector<Read_Slot*> reads;
  std::vector<Write_Slot*> writes;
  std::vector<Dialog_Slot*> dialogs;
  void* window = nullptr;  // the primary window, parent of every dialog
  Io_Core* core = nullptr;
};

// How the run loop uses this module:
//   start-up:      io_state_init(io, window)
//   Async command: process_async(io, cmd.async_op)
//   every pass:    drain_io(io, &queue)   (queue: the std::vector<Msg> of messages)
//   shutdown:      io_state_destroy(io)   (cancels dialogs, waits, frees)
// Never fails: without io_uring the work moves to worker threads.
bool io_state_init(Io_State* io, void* window, Io_Mode mode = Io_Mode::Auto);
void process_async(Io_State* io, const Async_Op* op);
// Queues the messages of finished operations: reads in start order, then
// writes, then dialogs; each operation yields exactly one message.
void drain_io(Io_State* io, void* queue);
// True while a read, write or dialog is unfinished (the loop may then keep
// its idle waits short).
bool io_state_busy(const Io_State* io);
void io_state_destroy(Io_State* io);

// The reasons why dialogs could not be shown, in the order their results
// were delivered since the last call; each reason is handed out once. An
// application that shows them (its console, say) takes them after handling
// the result messages, so no failure goes unseen.
std::vector<std::string> dialog_failures_take();
// Whether any reason waits to be taken (a look without the lock, for the
// application that asks after every message).
bool dialog_failures_waiting();

// Start location of a dialog: the given one, else $HOME, else none.
std::string dialog_start_location(std::string_view default_location);

}  // namespace orvel
