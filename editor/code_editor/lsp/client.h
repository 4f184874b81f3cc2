// The language-server client: one running server process, the framed
// messages written to it and read from it, the requests in flight and the
// stores of the answers. Nothing here blocks the UI thread: writes go through
// an outgoing queue drained without blocking, reads take what is there.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "code_editor/lsp/json.h"
#include "code_editor/lsp/types.h"

namespace code_editor::lsp {

// A message body longer than this, or a read buffer growing past it, means
// the server is broken (or hostile): the client is marked dead.
inline constexpr size_t kMaxMessageBytes = size_t(64) << 20;
// A header block longer than this without its blank line is not LSP framing.
inline constexpr size_t kMaxHeaderBytes = size_t(64) << 10;
// Bytes waiting for the server's input past this mark it dead, and so does a
// queue the server has not taken a byte of for kStallNanos.
inline constexpr size_t kMaxQueuedBytes = size_t(64) << 20;
inline constexpr int64_t kStallNanos = int64_t(5) * 1000 * 1000 * 1000;
// At most this many bytes are read from the server per poll, so a flooding
// server cannot hold up a frame; the rest waits in the pipe for the next tick.
inline constexpr size_t kReadBudgetPerPoll = size_t(2) << 20;

// A large message (a whole script's text) whose JSON is built on a worker
// thread, so the frame that sends it only hands the text over. Messages sent
// after it wait behind it (`after`) until it is done.
inline constexpr size_t kBuiltAsideBytes = size_t(64) << 10;
struct Built_Aside {
  std::atomic<bool> done{false};
  std::string framed;
};
struct Out_Later {
  std::shared_ptr<Built_Aside> message;
  std::string after;  // framed messages sent after it, in order
  size_t estimate = 0;
};

struct Client {
  pid_t process = 0;
  bool running = false;
  int stdin_fd = -1;
  int stdout_fd = -1;

  int64_t last_id = 0;
  std::string read_buffer;
  size_t read_pos = 0;  // bytes at the front of read_buffer already handled
  std::string out_queue;
  size_t out_pos = 0;               // bytes at the front of out_queue already written
  int64_t out_stalled_since = 0;    // monotonic ns when the queue last made no progress; 0 while it moves
  std::deque<Out_Later> out_later;  // messages being built aside, each with what was sent after it
  std::unordered_map<int64_t, RequestKind> pending;

  std::map<std::string, std::vector<Diagnostic>> diagnostics;
  // The document version each list was published for (-1: none given).
  std::map<std::string, int> diagnostics_version;
  int diagnostics_seq = 0;

  std::vector<Completion_Item> completion_items;
  int completion_seq = 0;
  int64_t completion_id = 0;
  bool completion_incomplete = false;

  std::vector<Signature> signatures;
  int active_signature = 0;
  int active_parameter = 0;
  int signature_seq = 0;
  int64_t signature_id = 0;

  std::string hover_text;
  bool hover_markdown = false;
  int hover_seq = 0;
  int64_t hover_id = 0;

  std::vector<Location_Item> locations;
  RequestKind locations_kind = RequestKind::Definition;
  int locations_seq = 0;
  int64_t locations_id = 0;

  std::vector<Code_Action> code_actions;
  int code_actions_seq = 0;
  int64_t code_action_id = 0;

  bool initialized = false;
  bool dead = false;
  int exit_code = 0;
  int sync_kind = 1;
  std::string init_options;
  // Why the client died, for the log ("the server closed its output", ...).
  std::string dead_reason;
  // Requests the server sent us and got MethodNotFound for (a count, for tests).
  int server_requests_refused = 0;
  // Bytes read from the server in all (for the flood guard's tests).
  uint64_t bytes_read = 0;
  // When set, every byte read from the server is appended here too (to
  // record a server's stream for the benchmark).
  std::string* tap = nullptr;
};

// A fresh client: nothing running, sync kind 1.
Client client_init();
// Starts the server: command[0] is the program (searched in PATH when it is a
// bare name), the rest its arguments; working_dir its working folder; its
// standard error goes to the null device. False when it cannot start; the
// error text goes to *error.
bool client_start(Client& c, const std::vector<std::string>& command, const std::string& working_dir,
                  std::string* error = nullptr);
// Queues one complete framed message and writes what the pipe takes now.
void client_send_raw(Client& c, std::string_view framed);
// Writes queued bytes without blocking; marks the client dead when the queue
// is over its limit or has stalled. Called by client_poll and after sends.
void client_flush(Client& c, int64_t now_ns);
// Once per editor tick: flushes, reads what is available (up to the budget)
// and handles every complete message.
void client_poll(Client& c, int64_t now_ns);
void client_mark_dead(Client& c, std::string_view reason = {});
// Kills the process and frees everything; the record is fresh afterwards.
void client_destroy(Client& c);

// Appends bytes read from the server and handles every complete message.
void client_feed_bytes(Client& c, std::string_view bytes);

// The framing of one message at the front of a buffer.
enum class Frame_Status { Need_More, Message, Skip, Too_Large };
struct Frame {
  Frame_Status status = Frame_Status::Need_More;
  size_t header_len = 0;  // up to and including the blank line
  size_t body_len = 0;
};
Frame decode_message(std::string_view buffer);

std::string encode_request(int64_t id, std::string_view method, std::string_view params);
std::string encode_notification(std::string_view method, std::string_view params);
std::string frame_message(std::string_view body);

// Sends a request of the kind (next id, pending entry, the kind's latest id).
int64_t client_send_request(Client& c, RequestKind kind, std::string_view method, std::string_view params);
void client_send_notification(Client& c, std::string_view method, std::string_view params);
// A notification whose params `build` makes: at once when `estimate` (its
// size) is small, else on a worker thread (see Built_Aside).
void client_send_notification_aside(Client& c, std::string_view method, size_t estimate,
                                    std::function<std::string()> build);
// Bytes queued for the server and not yet written (those being built aside
// counted by their estimate).
size_t client_queued_bytes(const Client& c);

// URIs of documents.
std::string file_uri(std::string_view path);
std::string uri_to_path(std::string_view uri);
std::string uri_key(std::string_view uri);
std::string resolve_path(std::string_view path);

int64_t Lsp_NowNanos();

}  // namespace code_editor::lsp
