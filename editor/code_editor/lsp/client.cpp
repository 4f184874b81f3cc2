// The server process and its pipes, framing of messages both ways, the
// outgoing queue and the marking of a failed server as dead.
#include "code_editor/lsp/client.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>
#include <thread>

#include "base/process.h"
#include "base/text_lines.h"
#include "code_editor/lsp/dispatch.h"

namespace code_editor::lsp {

// The clock counts steadily and is not moved by changes to the wall time, so readings are good
// only for differences, such as the stall time and the wait for a killed child.
int64_t Lsp_NowNanos() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Client client_init() { return Client{}; }

namespace {

// Setting the caller's descriptor to -1 makes a second call do nothing. client_mark_dead and
// client_destroy can both run on one client, and a number closed twice might by then belong to
// another open file.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reaps the child when it has exited; true with its exit code then.
bool reapNow(pid_t pid, int* code) {
  int status = 0;
  // WNOHANG returns 0 while the child still runs and -1 on an error; both count as not reaped, and
  // *code stays untouched. A child ended by a signal reports 128 plus its number, so SIGKILL (9)
  // gives 137.
  pid_t r = ::waitpid(pid, &status, WNOHANG);
  if (r != pid) return false;
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : (WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1);
  return true;
}

}  // namespace

bool client_start(Client& c, const std::vector<std::string>& command, const std::string& working_dir,
                  std::string* error) {
  // A write to a server that went away must come back as EPIPE, not end us.
  ::signal(SIGPIPE, SIG_IGN);
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  if (command.empty() || command[0].empty()) return fail("no server program");
  // The child starts with default signal handling (SIGPIPE included); its
  // chatter on standard error goes nowhere. Our ends never block: the queue
  // takes what the pipe does not.
  ambervane::Process p;
  int rc = ambervane::Process_Start(p, {.argv = command,
                                        .dir = working_dir,
                                        .input = ambervane::ProcessStream::Pipe,
                                        .errors = ambervane::ProcessStream::Null,
                                        .nonBlocking = true});
  // rc is an errno value. Client fields are written only past this point, so a failed start leaves
  // the record as it was.
  if (rc != 0) return fail(command[0] + ": " + std::strerror(rc));
  c.process = p.pid;
  c.running = true;
  c.stdin_fd = p.input;
  c.stdout_fd = p.output;
  c.dead = false;
  c.dead_reason.clear();
  return true;
}

namespace {

// Where a message sent now goes: behind the last message still being built
// aside, else straight into the queue.
std::string& outSink(Client& c) { return c.out_later.empty() ? c.out_queue : c.out_later.back().after; }

// Once the queue is written out, the first message built aside (when done)
// becomes the queue, followed by what was sent after it. Nothing queued is
// copied, however much a stalled server leaves waiting.
bool takeBuiltAside(Client& c) {
  // The acquire load pairs with the worker's release store: once done reads true, framed is
  // complete and the worker no longer touches it.
  if (c.out_later.empty() || !c.out_later.front().message->done.load(std::memory_order_acquire)) return false;
  Out_Later& f = c.out_later.front();
  // This replaces the queue outright, so it may run only when every byte of the old one has been
  // written; client_flush checks that before calling.
  c.out_queue = std::move(f.message->framed);
  c.out_pos = 0;
  c.out_queue += f.after;
  c.out_later.pop_front();
  return true;
}

void appendNotification(std::string& out, std::string_view method, std::string_view params);

}  // namespace

// Counts only what is still to be written. With a queue of 1000 bytes, 400 of them written, and
// one message aside estimated at 70000 with 200 bytes behind it, the result is 600 + 70200 =
// 70800.
size_t client_queued_bytes(const Client& c) {
  size_t n = c.out_queue.size() - c.out_pos;
  for (const Out_Later& l : c.out_later) n += l.estimate + l.after.size();
  return n;
}

// Alternates between writing the queue and taking the next finished message as the new queue,
// until the pipe is full or nothing is ready. What is left then decides the stall clock. The
// client may be dead on return, so callers must look at c.dead before going on.
void client_flush(Client& c, int64_t now_ns) {
  if (c.dead || c.stdin_fd < 0) return;
  bool moved = false;
  for (;;) {
    if (c.out_pos == c.out_queue.size() && !takeBuiltAside(c)) break;
    // Taken afresh each round, because takeBuiltAside sets out_pos back to 0 and a position from
    // an earlier round would compare wrongly.
    size_t before = c.out_pos;
    while (c.out_pos < c.out_queue.size()) {
      ssize_t n = ::write(c.stdin_fd, c.out_queue.data() + c.out_pos, c.out_queue.size() - c.out_pos);
      if (n > 0) {
        c.out_pos += size_t(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // A write of 0 bytes lands here too; retrying it could spin forever. client_mark_dead has
      // emptied the queue by the time this returns, so nothing below may run.
      client_mark_dead(c,
                       std::string("writing to the server failed: ") + (n < 0 ? std::strerror(errno) : "no progress"));
      return;
    }
    moved = moved || c.out_pos != before;
    if (c.out_pos < c.out_queue.size()) break;  // the pipe is full
  }
  if (c.out_pos == c.out_queue.size()) {
    c.out_queue.clear();
    c.out_pos = 0;
    if (c.out_later.empty()) {
      // Nothing is waiting, so the stall clock is off; an idle server must not be taken for a
      // stalled one.
      c.out_stalled_since = 0;
      return;
    }
    // Waiting for a message being built aside counts as no progress, so a
    // server that stops reading is still found out while large texts queue.
  } else if (c.out_pos > c.out_queue.size() / 2) {
    // Keep the unwritten tail at the front once the written part dominates.
    c.out_queue.erase(0, c.out_pos);
    // The erase moves fewer bytes than were already written (51 of 100 written moves 49), so the
    // cost of compacting stays in proportion to the output.
    c.out_pos = 0;
  }
  // Any progress restarts the clock, and so does the first call that finds bytes left over. If
  // that call comes at 10 s and no byte moves, a call at 15 s still passes and one at 15.1 s marks
  // the client dead.
  if (moved || c.out_stalled_since == 0) {
    c.out_stalled_since = now_ns;
  } else if (now_ns - c.out_stalled_since > kStallNanos) {
    client_mark_dead(c, "the server stopped reading its input");
  }
}

void client_send_raw(Client& c, std::string_view framed) {
  if (!c.running || c.stdin_fd < 0 || c.dead) return;
  // Checked before appending, so the message that would pass the limit is never stored.
  if (client_queued_bytes(c) + framed.size() > kMaxQueuedBytes) {
    client_mark_dead(c, "the server's input queue is over its limit");
    return;
  }
  outSink(c).append(framed);
  client_flush(c, Lsp_NowNanos());
}

void client_mark_dead(Client& c, std::string_view reason) {
  // The first caller wins: its reason stays, and the teardown runs once even when several failure
  // paths meet.
  if (c.dead) return;
  c.dead = true;
  if (c.dead_reason.empty()) c.dead_reason = std::string(reason);
  c.initialized = false;
  c.pending.clear();
  closeFd(c.stdin_fd);
  closeFd(c.stdout_fd);
  c.out_queue.clear();
  c.out_pos = 0;
  c.out_stalled_since = 0;
  // Drops only this side's share; a worker still building keeps its message alive until it ends.
  c.out_later.clear();
  c.read_buffer.clear();
  c.read_pos = 0;
  // client_poll clears running when it has already reaped the child, which keeps this from
  // signalling a process id the system may have given to another process.
  if (c.running && c.process > 0) {
    ::kill(c.process, SIGKILL);
    int code = 0;
    // Waits at most half a second, looking about once a millisecond; exit_code is set only if the
    // child is reaped within that time.
    int64_t until = Lsp_NowNanos() + 500 * 1000 * 1000;
    for (;;) {
      if (reapNow(c.process, &code)) {
        c.exit_code = code;
        break;
      }
      if (Lsp_NowNanos() >= until) break;
      timespec ts{0, 1000 * 1000};
      ::nanosleep(&ts, nullptr);
    }
  }
  c.running = false;
}

void client_destroy(Client& c) {
  if (c.running && c.process > 0) {
    closeFd(c.stdin_fd);
    ::kill(c.process, SIGKILL);
    int status = 0;
    // Unlike client_mark_dead this waits without a time limit, retrying when a signal interrupts
    // the wait. SIGKILL cannot be caught or ignored by the child.
    while (::waitpid(c.process, &status, 0) < 0 && errno == EINTR) {}
    c.running = false;
  }
  closeFd(c.stdin_fd);
  closeFd(c.stdout_fd);
  // Everything goes back to its default, including the stored answers, the tap pointer and
  // last_id, so request ids start again from 1.
  c = Client{};
}

// Looks only at the front of buf and consumes nothing; the caller advances by the lengths
// returned. "Content-Length: 2", a blank line and "{}" give header_len 17 + 4 = 21 and body_len 2,
// so the message is complete at 23 bytes.
Frame decode_message(std::string_view buf) {
  Frame f;
  size_t blank = buf.find("\r\n\r\n");
  if (blank == std::string_view::npos) {
    f.status = buf.size() > kMaxHeaderBytes ? Frame_Status::Too_Large : Frame_Status::Need_More;
    return f;
  }
  f.header_len = blank + 4;
  std::string_view headers = buf.substr(0, blank);
  long long length = -1;
  bool have = false;
  for (std::string_view line : ambervane::TextLines(headers)) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    auto trim = [](std::string_view s) {
      while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
      while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
      return s;
    };
    std::string_view name = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
    static constexpr std::string_view kName = "content-length";
    // Equal lengths are what let the loop below index kName with the positions of name.
    if (name.size() != kName.size()) continue;
    bool match = true;
    for (size_t i = 0; i < name.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[i])) != kName[i]) match = false;
    if (!match) continue;
    // A sign and a base prefix are taken; anything else after the number is
    // not a length.
    bool neg = false;
    if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
      neg = value[0] == '-';
      value.remove_prefix(1);
    }
    int base = 10;
    // "0x1F" is read as 31. A bare "0x" is too short for this branch, stays decimal and is refused
    // because the x is left over.
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
      base = 16;
      value.remove_prefix(2);
    }
    // One sign only: the number reader would take a second one, and
    // "--9223372036854775808" would negate the smallest number.
    const bool signAgain = !value.empty() && (value[0] == '+' || value[0] == '-');
    long long v = 0;
    auto r = std::from_chars(value.data(), value.data() + value.size(), v, base);
    if (!signAgain && r.ec == std::errc() && r.ptr == value.data() + value.size() && !value.empty()) {
      length = neg ? -v : v;
      have = true;
    } else {
      // The last length header decides: a malformed one after a good one discards the good value,
      // and the block is skipped.
      have = false;
      length = -1;
    }
  }
  if (!have || length < 0) {
    f.status = Frame_Status::Skip;
    return f;
  }
  if (static_cast<unsigned long long>(length) > kMaxMessageBytes) {
    f.status = Frame_Status::Too_Large;
    return f;
  }
  f.body_len = size_t(length);
  // header_len never exceeds buf.size(), so the subtraction cannot wrap.
  f.status = buf.size() - f.header_len >= f.body_len ? Frame_Status::Message : Frame_Status::Need_More;
  return f;
}

// Bytes may arrive cut anywhere; an incomplete frame stays in read_buffer until a later call
// completes it. The limit counts unhandled bytes only, not the handled front that read_pos has
// passed.
void client_feed_bytes(Client& c, std::string_view bytes) {
  if (c.read_buffer.size() - c.read_pos + bytes.size() > kMaxMessageBytes + kMaxHeaderBytes) {
    client_mark_dead(c, "the server's message is over the size limit");
    return;
  }
  c.read_buffer.append(bytes);
  ambervane::Json5Doc doc;
  while (!c.dead && c.read_buffer.size() - c.read_pos >= 4) {
    std::string_view rest(c.read_buffer.data() + c.read_pos, c.read_buffer.size() - c.read_pos);
    Frame f = decode_message(rest);
    if (f.status == Frame_Status::Need_More) break;
    if (f.status == Frame_Status::Too_Large) {
      client_mark_dead(c, "the server's message is over the size limit");
      return;
    }
    if (f.status == Frame_Status::Skip) {
      // A header block without a usable length cannot be cut into a body.
      c.read_pos += f.header_len;
      continue;
    }
    std::string_view body = rest.substr(f.header_len, f.body_len);
    // Must come before the message is handled: if handling marks the client dead, read_pos is
    // reset to 0, and adding to it afterwards would leave it past the end of an empty buffer.
    c.read_pos += f.header_len + f.body_len;
    Json root = Json_Parse(body, doc);
    // A body that does not parse is dropped alone; its length was known, so the next frame still
    // starts at the right place.
    if (root.valid()) client_handle_message_body(c, root);
  }
  if (c.read_pos == c.read_buffer.size()) {
    c.read_buffer.clear();
    c.read_pos = 0;
  } else if (c.read_pos > 0 && c.read_pos >= c.read_buffer.size() / 2) {
    c.read_buffer.erase(0, c.read_pos);
    c.read_pos = 0;
  }
}

void client_poll(Client& c, int64_t now_ns) {
  if (!c.running || c.dead) return;
  client_flush(c, now_ns);
  if (c.dead || c.stdout_fd < 0) return;
  static thread_local std::string chunk(size_t(64) << 10, '\0');
  size_t taken = 0;
  // The budget is tested before each read, so one poll can pass it by just under one chunk of 64
  // KiB.
  while (!c.dead && c.stdout_fd >= 0 && taken < kReadBudgetPerPoll) {
    ssize_t n = ::read(c.stdout_fd, chunk.data(), chunk.size());
    if (n > 0) {
      taken += size_t(n);
      c.bytes_read += uint64_t(n);
      if (c.tap) c.tap->append(chunk.data(), size_t(n));
      client_feed_bytes(c, std::string_view(chunk.data(), size_t(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int code = 0;
      // An empty pipe does not prove the server is alive, since a process it started may still
      // hold the other end open. Clearing running first keeps client_mark_dead from killing and
      // waiting for a child already reaped.
      if (reapNow(c.process, &code)) {
        c.running = false;
        c.exit_code = code;
        client_mark_dead(c, "the server exited with code " + std::to_string(code));
      }
      return;
    }
    if (n == 0) {
      client_mark_dead(c, "the server closed its output");
      return;
    }
    client_mark_dead(c, std::string("reading from the server failed: ") + std::strerror(errno));
    return;
  }
}

static void appendId(std::string& out, int64_t id) {
  // The longest int64_t takes 20 characters with its sign, so the conversion always fits.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, id);
  out.append(buf, r.ptr);
}

namespace {

// {"jsonrpc":"2.0",["id":N,]"method":"M","params":P}
constexpr std::string_view kJsonRpc = "{\"jsonrpc\":\"2.0\",";
constexpr std::string_view kMethod = "\"method\":\"";
constexpr std::string_view kParams = "\",\"params\":";

// method and params go in unescaped: method must need no JSON escaping, and params must already be
// JSON text.
void appendBody(std::string& s, const int64_t* id, std::string_view method, std::string_view params) {
  s += kJsonRpc;
  if (id) {
    s += "\"id\":";
    appendId(s, *id);
    s += ',';
  }
  s += kMethod;
  s += method;
  s += kParams;
  s += params.empty() ? std::string_view("null") : params;
  s += '}';
}

// Framed straight into `out`: a change of a large script is copied once
// rather than through a body and a framed copy.
void appendNotification(std::string& out, std::string_view method, std::string_view params) {
  size_t p = params.empty() ? 4 : params.size();
  out += "Content-Length: ";
  // Must equal exactly what appendBody writes, with 4 for "null" and 1 for the closing brace.
  // Method "exit" without params gives 17 + 10 + 4 + 11 + 4 + 1 = 47; a wrong count would put the
  // reader out of step for all that follows.
  appendId(out, int64_t(kJsonRpc.size() + kMethod.size() + method.size() + kParams.size() + p + 1));
  out += "\r\n\r\n";
  appendBody(out, nullptr, method, params);
}

}  // namespace

std::string encode_request(int64_t id, std::string_view method, std::string_view params) {
  std::string s;
  s.reserve(48 + method.size() + params.size());
  appendBody(s, &id, method, params);
  return s;
}

std::string encode_notification(std::string_view method, std::string_view params) {
  std::string s;
  s.reserve(40 + method.size() + params.size());
  appendBody(s, nullptr, method, params);
  return s;
}

std::string frame_message(std::string_view body) {
  std::string s = "Content-Length: ";
  appendId(s, int64_t(body.size()));
  s += "\r\n\r\n";
  s += body;
  return s;
}

int64_t client_send_request(Client& c, RequestKind kind, std::string_view method, std::string_view params) {
  int64_t id = ++c.last_id;
  // Recorded before sending, because a failed send marks the client dead and clears pending; an
  // entry added afterwards would outlive that.
  c.pending[id] = kind;
  switch (kind) {
    case RequestKind::Completion: c.completion_id = id; break;
    case RequestKind::Signature_Help: c.signature_id = id; break;
    case RequestKind::Hover: c.hover_id = id; break;
    case RequestKind::Code_Action: c.code_action_id = id; break;
    case RequestKind::Definition:
    // Definition and references share one id, so a newer request of either kind replaces the older
    // as the latest.
    case RequestKind::References: c.locations_id = id; break;
    case RequestKind::Initialize: break;
  }
  client_send_raw(c, frame_message(encode_request(id, method, params)));
  return id;
}

void client_send_notification(Client& c, std::string_view method, std::string_view params) {
  if (!c.running || c.stdin_fd < 0 || c.dead) return;
  // The 96 allows for the header, the fixed JSON text and the method name, so the limit is tested
  // without building the message.
  if (client_queued_bytes(c) + params.size() + 96 > kMaxQueuedBytes) {
    client_mark_dead(c, "the server's input queue is over its limit");
    return;
  }
  appendNotification(outSink(c), method, params);
  client_flush(c, Lsp_NowNanos());
}

void client_send_notification_aside(Client& c, std::string_view method, size_t estimate,
                                    std::function<std::string()> build) {
  if (!c.running || c.stdin_fd < 0 || c.dead) return;
  if (estimate < kBuiltAsideBytes) {
    client_send_notification(c, method, build());
    return;
  }
  if (client_queued_bytes(c) + estimate > kMaxQueuedBytes) {
    client_mark_dead(c, "the server's input queue is over its limit");
    return;
  }
  auto message = std::make_shared<Built_Aside>();
  // Queued before the worker starts, so anything sent from now on lands in its `after` and keeps
  // its order. Nothing is flushed here; a later client_flush picks the message up once done is
  // set. build runs on another thread, so whatever it reads must stay valid and unchanged until
  // then.
  c.out_later.push_back({message, {}, estimate});
  // The worker owns its share of the message: a client that dies or moves
  // meanwhile only drops its own share.
  std::thread([message, m = std::string(method), build = std::move(build)] {
    std::string params = build();
    // Room for the messages sent meanwhile, so appending them copies nothing.
    message->framed.reserve(params.size() + m.size() + 80 + (size_t(64) << 10));
    appendNotification(message->framed, m, params);
    message->done.store(true, std::memory_order_release);
  }).detach();
}

// Works byte by byte, so a space becomes %20 and each byte of a multi-byte UTF-8 character gets
// its own escape. The unsigned type keeps bytes above 127 from indexing hex with a negative
// number.
std::string file_uri(std::string_view path) {
  static const char* hex = "0123456789ABCDEF";
  std::string s = "file://";
  s.reserve(7 + path.size());
  for (unsigned char ch : path) {
    if (std::isalnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '/' || ch == ':') {
      s.push_back(char(ch));
    } else {
      s.push_back('%');
      s.push_back(hex[ch >> 4]);
      s.push_back(hex[ch & 15]);
    }
  }
  return s;
}

static int hexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

std::string uri_to_path(std::string_view uri) {
  if (uri.substr(0, 7) == "file://") uri.remove_prefix(7);
  std::string s;
  s.reserve(uri.size());
  for (size_t i = 0; i < uri.size(); ++i) {
    // Both digits must lie inside the text. A cut-off or non-hex escape is copied as it stands,
    // while "%2F" gives 2 * 16 + 15 = 47, a slash.
    if (uri[i] == '%' && i + 2 < uri.size()) {
      int a = hexValue(uri[i + 1]), b = hexValue(uri[i + 2]);
      if (a >= 0 && b >= 0) {
        s.push_back(char(a * 16 + b));
        i += 2;
        continue;
      }
    }
    s.push_back(uri[i]);
  }
  return s;
}

std::string resolve_path(std::string_view path) {
  std::string p(path);
  char buf[PATH_MAX];
  // realpath fails for a path that does not exist, and the path then comes back unchanged.
  if (::realpath(p.c_str(), buf)) return buf;
  return p;
}

// Different spellings of one existing file, by escapes or symbolic links, come out as the same
// key.
std::string uri_key(std::string_view uri) { return resolve_path(uri_to_path(uri)); }

}  // namespace code_editor::lsp
