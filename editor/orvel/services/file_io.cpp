// The I/O core behind whole-file reads, writes and file dialogs.
//
// A read or write is a small state machine (open, stat, read/write, fsync,
// close, rename) whose steps are either queued to io_uring and advanced when
// their completions are polled on the UI thread, or run with blocking calls
// on a worker thread when io_uring cannot be set up. Both paths share the
// machine, so they report the same errno values.
//
// Writes never touch the target until the new content is safely on disk:
// they go to a temporary file in the same folder, are flushed and then
// renamed over the target, and the folder is flushed; any failure removes
// the temporary file and leaves the old file as it was. The protocol's
// decisions are the shared atomic-file steps (base/atomic_file.h); only the
// open, write, fsync and close in between run through the ring.
#include "orvel/services/file_io.h"

#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "base/atomic_file.h"

namespace orvel {

namespace {

// Carries out reads and writes as File_Op state machines: begin_read or begin_write gives the
// first request, and advance takes each result and returns the next one until it is None, when
// finish publishes the outcome. Ring completions drive this in uring_queue and uring_reap;
// otherwise worker_main does, through run_sync. Dialogs run their back-end on a thread of their
// own. The Io_Read, Io_Write and Io_Dialog slots are borrowed and must live until their done flag
// is set; it is stored after the results, with release order, so that whoever sees it also sees
// them.
enum class Req_Type : uint8_t { None, Open, Stat, Read, Write, Fsync, Close };

// One step, in a form that both the ring and the blocking path understand. Its pointers refer to
// memory held by the operation or its slot, which must stay in place until the step completes.
struct Req {
  Req_Type t = Req_Type::None;
  const char* path = nullptr;
  int flags = 0;
  int fd = -1;
  uint8_t* buf = nullptr;
  size_t len = 0;
  uint64_t off = 0;
};

enum class Stage : uint8_t { Open, Stat, Read, Write, Fsync, Close };

// Exactly one of r and w is set. The object lives on the heap because the ring carries its address
// and the kernel fills stx in place, so it must not move while a request is running.
struct File_Op {
  Io_Read* r = nullptr;
  Io_Write* w = nullptr;
  Stage stage = Stage::Open;
  int fd = -1;
  int err = 0;
  size_t pos = 0;
  size_t size = 0;
  bool tmp_created = false;
  ambervane::AtomicFile atomic;
  struct statx stx {};
};

constexpr size_t MAX_CHUNK = size_t(1) << 30;  // io_uring lengths are 32-bit

// A request on the open file that moves the operation to `stage`.
Req fd_req(File_Op& op, Stage stage, Req_Type t) {
  op.stage = stage;
  Req q;
  q.t = t;
  q.fd = op.fd;
  return q;
}

Req close_req(File_Op& op) { return fd_req(op, Stage::Close, Req_Type::Close); }

Req read_req(File_Op& op) {
  Req q = fd_req(op, Stage::Read, Req_Type::Read);
  q.buf = op.r->bytes.data() + op.pos;
  // A read may return less than asked; the next request then continues at pos. With full reads, a
  // 2.5 GiB file takes pieces of 1, 1 and 0.5 GiB. The limit also keeps every result within an
  // int.
  q.len = std::min(op.size - op.pos, MAX_CHUNK);
  q.off = op.pos;
  return q;
}

Req write_req(File_Op& op) {
  Req q = fd_req(op, Stage::Write, Req_Type::Write);
  q.buf = op.w->bytes.data() + op.pos;
  q.len = std::min(op.w->bytes.size() - op.pos, MAX_CHUNK);
  q.off = op.pos;
  return q;
}

Req fsync_req(File_Op& op) { return fd_req(op, Stage::Fsync, Req_Type::Fsync); }

// Results are negative errno values, as io_uring reports them. After one of these pos has not
// moved, so the same request is simply built again.
bool retryable(int res) { return res == -EINTR || res == -EAGAIN; }

// One step of a read: given the result of the request just completed,
// returns the next request (None when the operation is finished).
Req advance_read(File_Op& op, int res) {
  switch (op.stage) {
    case Stage::Open: {
      if (res < 0) {
        op.err = -res;
        return {};
      }
      op.fd = res;
      return fd_req(op, Stage::Stat, Req_Type::Stat);
    }
    case Stage::Stat: {
      if (res < 0) {
        op.err = -res;
        return close_req(op);
      }
      // Only for a regular file does the size say how much there is to read; a folder or a pipe is
      // refused here.
      if (!S_ISREG(op.stx.stx_mode)) {
        op.err = (int)FS_Error::Unsupported;
        return close_req(op);
      }
      if (op.stx.stx_size > (uint64_t)PTRDIFF_MAX) {
        op.err = (int)FS_Error::Allocation_Failed;
        return close_req(op);
      }
      op.size = (size_t)op.stx.stx_size;
      try {
        // The buffer gets its full size once, before the first read, so it does not move while the
        // kernel writes into it. Bytes added to the file after this point are not read.
        op.r->bytes.resize(op.size);
      } catch (const std::bad_alloc&) {
        op.err = (int)FS_Error::Allocation_Failed;
        return close_req(op);
      } catch (const std::length_error&) {
        op.err = (int)FS_Error::Allocation_Failed;
        return close_req(op);
      }
      if (op.size == 0) return close_req(op);
      return read_req(op);
    }
    case Stage::Read:
      if (retryable(res)) return read_req(op);
      if (res < 0) {
        op.err = -res;
        return close_req(op);
      }
      if (res == 0) {  // the file shrank since it was measured
        op.r->bytes.resize(op.pos);
        return close_req(op);
      }
      op.pos += (size_t)res;
      if (op.pos < op.size) return read_req(op);
      return close_req(op);
    // The result of the close is ignored, since the data has already been read.
    case Stage::Close: op.fd = -1; return {};
    default: return {};
  }
}

// One step of a write. A failure after the open does not stop the machine at once: it goes on to
// Close, which closes the descriptor and lets the atomic-file code deal with the temporary file.
Req advance_write(File_Op& op, int res) {
  switch (op.stage) {
    case Stage::Open:
      if (res < 0) {
        op.err = -res;
        return {};
      }
      op.fd = res;
      op.tmp_created = true;
      // The replacement keeps the permissions of the file it replaces.
      ambervane::AtomicFile_KeepMode(op.atomic, op.fd);
      // With no bytes there is nothing to request, but the write step is still noted, so the
      // sequence of steps is the same as for other files.
      if (op.w->bytes.empty()) {
        ambervane::AtomicFile_NoteStep(op.atomic, ambervane::AtomicStep::Write);
        return fsync_req(op);
      }
      return write_req(op);
    case Stage::Write:
      if (retryable(res)) return write_req(op);
      if (res <= 0) {
        // A result of 0 made no progress, and trying again could loop for ever, so it is reported
        // as EIO.
        op.err = res < 0 ? -res : EIO;
        return close_req(op);
      }
      op.pos += (size_t)res;
      if (op.pos < op.w->bytes.size()) return write_req(op);
      ambervane::AtomicFile_NoteStep(op.atomic, ambervane::AtomicStep::Write);
      return fsync_req(op);
    case Stage::Fsync:
      if (res < 0 && !retryable(res)) op.err = -res;
      if (op.err == 0) ambervane::AtomicFile_NoteStep(op.atomic, ambervane::AtomicStep::Sync_File);
      return close_req(op);
    case Stage::Close:
      op.fd = -1;
      // An earlier error is kept, as it is the cause. A close error counts too, because it can
      // report a write that failed late.
      if (op.err == 0 && res < 0) op.err = -res;
      if (op.err == 0) ambervane::AtomicFile_NoteStep(op.atomic, ambervane::AtomicStep::Close);
      // Runs after a failure as well and is told the error so far; what it returns becomes the
      // final result. It works with blocking calls on the thread that advances the operation.
      if (op.tmp_created) op.err = ambervane::AtomicFile_Commit(op.atomic, op.err);
      return {};
    default: return {};
  }
}

Req advance(File_Op& op, int res) { return op.r ? advance_read(op, res) : advance_write(op, res); }

void finish(File_Op& op) {
  if (op.r) {
    op.r->err = FS_Error(op.err);
    // Bytes from a read that failed half-way are dropped, so the caller does not see partial
    // content.
    if (op.err != 0) {
      op.r->bytes.clear();
      op.r->bytes.shrink_to_fit();
    }
    // Must be the last access to the slot, because its owner may reuse or free it as soon as done
    // is set.
    op.r->done.store(true, std::memory_order_release);
  } else {
    op.w->err = FS_Error(op.err);
    op.w->done.store(true, std::memory_order_release);
  }
}

// Blocking form of a request, for the worker-thread path.
int run_sync(File_Op& op, const Req& q) {
  long r = 0;
  switch (q.t) {
    case Req_Type::Open: r = ::open(q.path, q.flags, 0666); break;
    case Req_Type::Stat: {
      struct stat st;
      r = ::fstat(q.fd, &st);
      if (r == 0) {
        // Copies the two fields that advance_read looks at, so it need not know which kind of stat
        // was made.
        op.stx.stx_mode = (uint16_t)st.st_mode;
        op.stx.stx_size = (uint64_t)st.st_size;
      }
      break;
    }
    case Req_Type::Read: r = ::pread(q.fd, q.buf, q.len, (off_t)q.off); break;
    case Req_Type::Write: r = ::pwrite(q.fd, q.buf, q.len, (off_t)q.off); break;
    case Req_Type::Fsync: r = ::fsync(q.fd); break;
    case Req_Type::Close: r = ::close(q.fd); break;
    case Req_Type::None: return 0;
  }
  // Gives errors as -errno, the same form as a ring completion, so advance can treat both alike.
  return r < 0 ? -errno : (int)r;
}

// Decides the first request of an operation, or finishes it at once.
Req begin_read(File_Op& op) {
  struct stat st;
  // An empty regular file is finished here with no error and no bytes. If stat fails, the open
  // below is still tried, and its errno is the one reported.
  if (::stat(op.r->path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) return {};
  op.stage = Stage::Open;
  Req q;
  q.t = Req_Type::Open;
  q.path = op.r->path.c_str();
  q.flags = O_RDONLY | O_CLOEXEC;
  return q;
}

// Prepare fills in the temporary file's name, and the request points into op.atomic, which lives
// as long as the operation. If it fails, nothing is opened and the operation finishes with that
// error.
Req begin_write(File_Op& op) {
  op.err = ambervane::AtomicFile_Prepare(op.w->path, op.atomic);
  if (op.err != 0) return {};
  op.stage = Stage::Open;
  Req q;
  q.t = Req_Type::Open;
  q.path = op.atomic.temp.c_str();
  q.flags = ambervane::ATOMIC_FILE_OPEN_FLAGS;
  return q;
}

}  // namespace

// ---- dialogs ------------------------------------------------------------------

struct Dialog_Job {
  Io_Dialog* d = nullptr;
  std::thread thread;
  // Set as the thread's last action, so joining a job that shows it takes hardly any time.
  std::atomic<bool> exited{false};
};

// The ring fields have no lock and belong to the UI thread. mu guards queue and stopping, and
// dialog_mu guards backend and dialogs.
struct Io_Core {
  bool uring_ok = false;
  io_uring ring{};
  size_t uring_live = 0;  // operations with a request in the ring
  // Requests filled in but not yet given to the kernel. They must be submitted before any wait, or
  // the wait would be for completions that cannot come.
  size_t uring_unsubmitted = 0;

  // Worker-thread path.
  std::mutex mu;
  std::condition_variable cv;
  std::deque<File_Op*> queue;
  std::vector<std::thread> workers;
  bool stopping = false;
  std::atomic<size_t> thread_live{0};

  // Dialogs.
  std::mutex dialog_mu;
  std::shared_ptr<Dialog_Backend> backend;
  std::vector<Dialog_Job*> dialogs;
  std::atomic<bool> cancel_dialogs{false};
};

namespace {

io_uring_sqe* get_sqe(Io_Core* c) {
  io_uring_sqe* sqe = io_uring_get_sqe(&c->ring);
  if (!sqe) {
    // Submitting hands the filled entries to the kernel and so frees places for new ones.
    io_uring_submit(&c->ring);
    c->uring_unsubmitted = 0;
    sqe = io_uring_get_sqe(&c->ring);
  }
  return sqe;
}

// Queues a request on the ring. When the ring has no room even after a
// submit, the step runs synchronously instead (rare; keeps the op moving).
void uring_queue(Io_Core* c, File_Op* op, Req q) {
  for (;;) {
    if (q.t == Req_Type::None) {
      finish(*op);
      delete op;
      return;
    }
    io_uring_sqe* sqe = get_sqe(c);
    if (!sqe) {
      q = advance(*op, run_sync(*op, q));
      continue;
    }
    switch (q.t) {
      case Req_Type::Open: io_uring_prep_openat(sqe, AT_FDCWD, q.path, q.flags, 0666); break;
      case Req_Type::Stat:
        // The empty path with AT_EMPTY_PATH makes statx describe the open descriptor itself.
        io_uring_prep_statx(sqe, q.fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_MODE | STATX_SIZE, &op->stx);
        break;
      case Req_Type::Read: io_uring_prep_read(sqe, q.fd, q.buf, (unsigned)q.len, q.off); break;
      case Req_Type::Write: io_uring_prep_write(sqe, q.fd, q.buf, (unsigned)q.len, q.off); break;
      case Req_Type::Fsync: io_uring_prep_fsync(sqe, q.fd, 0); break;
      case Req_Type::Close: io_uring_prep_close(sqe, q.fd); break;
      case Req_Type::None: break;
    }
    io_uring_sqe_set_data(sqe, op);
    c->uring_live++;
    c->uring_unsubmitted++;
    return;
  }
}

// Handles all completions that are ready. Each one may queue the operation's next step, which can
// complete in the same call or in a later one; a small file takes four: open, stat, read and
// close. With wait set, it goes on until no operation is left in the ring.
void uring_reap(Io_Core* c, bool wait) {
  if (c->uring_unsubmitted) {
    io_uring_submit(&c->ring);
    c->uring_unsubmitted = 0;
  }
  for (;;) {
    io_uring_cqe* cqe = nullptr;
    int e = io_uring_peek_cqe(&c->ring, &cqe);
    if (e != 0 || !cqe) {
      if (!wait || c->uring_live == 0) break;
      if (c->uring_unsubmitted) {
        io_uring_submit(&c->ring);
        c->uring_unsubmitted = 0;
      }
      e = io_uring_wait_cqe(&c->ring, &cqe);
      if (e != 0 || !cqe) break;
    }
    auto* op = static_cast<File_Op*>(io_uring_cqe_get_data(cqe));
    // Copied out first, because the entry may be overwritten once it is marked as seen.
    int res = cqe->res;
    io_uring_cqe_seen(&c->ring, cqe);
    c->uring_live--;
    if (op) uring_queue(c, op, advance(*op, res));
  }
  if (c->uring_unsubmitted) {
    io_uring_submit(&c->ring);
    c->uring_unsubmitted = 0;
  }
}

// Runs one operation from start to end before taking the next. With two workers, operations may
// finish in a different order from the one they were queued in.
void worker_main(Io_Core* c) {
  for (;;) {
    File_Op* op = nullptr;
    {
      std::unique_lock<std::mutex> lock(c->mu);
      c->cv.wait(lock, [&] { return c->stopping || !c->queue.empty(); });
      if (c->queue.empty()) return;  // stopping and nothing left
      op = c->queue.front();
      c->queue.pop_front();
    }
    Req q = op->r ? begin_read(*op) : begin_write(*op);
    while (q.t != Req_Type::None) q = advance(*op, run_sync(*op, q));
    finish(*op);
    delete op;
    // Lowered after finish, so when io_core_busy no longer counts an operation, its result is
    // already published.
    c->thread_live.fetch_sub(1, std::memory_order_acq_rel);
  }
}

void start_op(Io_Core* c, File_Op* op) {
  if (c->uring_ok) {
    Req q = op->r ? begin_read(*op) : begin_write(*op);
    uring_queue(c, op, q);
    if (c->uring_unsubmitted) {
      io_uring_submit(&c->ring);
      c->uring_unsubmitted = 0;
    }
    return;
  }
  // Raised before the operation is queued; a fast worker could otherwise lower the count first and
  // wrap it below zero.
  c->thread_live.fetch_add(1, std::memory_order_acq_rel);
  {
    std::lock_guard<std::mutex> lock(c->mu);
    c->queue.push_back(op);
  }
  c->cv.notify_one();
}

// Joins under dialog_mu, so a dialog's thread body must not take that lock. With all set it also
// waits for dialogs that are still open.
void join_finished_dialogs(Io_Core* c, bool all) {
  std::lock_guard<std::mutex> lock(c->dialog_mu);
  for (size_t i = 0; i < c->dialogs.size();) {
    Dialog_Job* j = c->dialogs[i];
    if (all || j->exited.load(std::memory_order_acquire)) {
      if (j->thread.joinable()) j->thread.join();
      delete j;
      c->dialogs.erase(c->dialogs.begin() + (ptrdiff_t)i);
    } else {
      ++i;
    }
  }
}

}  // namespace

Io_Core* io_core_create(Io_Mode mode) {
  auto* c = new Io_Core;
  if (mode != Io_Mode::Threads) {
    int e = io_uring_queue_init(64, &c->ring, 0);
    if (e == 0) {
      c->uring_ok = true;
    } else {
      std::fprintf(stderr,
                   "orvel: io_uring unavailable (%s); whole-file reads and writes use worker "
                   "threads\n",
                   std::strerror(-e));
    }
  }
  if (!c->uring_ok) {
    try {
      for (int i = 0; i < 2; i++) c->workers.emplace_back(worker_main, c);
    } catch (const std::system_error&) {
      std::fprintf(stderr, "orvel: could not start the file I/O threads\n");
      // One worker is enough to go on with; null is returned only when none could be started.
      if (c->workers.empty()) {
        delete c;
        return nullptr;
      }
    }
  }
  return c;
}

bool io_core_uses_uring(const Io_Core* c) { return c && c->uring_ok; }

void io_core_set_dialog_backend(Io_Core* c, std::shared_ptr<Dialog_Backend> backend) {
  std::lock_guard<std::mutex> lock(c->dialog_mu);
  c->backend = std::move(backend);
}

void io_core_start_read(Io_Core* c, Io_Read* r) {
  auto* op = new File_Op;
  op->r = r;
  start_op(c, op);
}

void io_core_start_write(Io_Core* c, Io_Write* w) {
  auto* op = new File_Op;
  op->w = w;
  start_op(c, op);
}

// The thread works on the slot directly, so d must stay in place until done is set. The back-end
// is held by shared pointer, so replacing it does not disturb a dialog that is open.
void io_core_start_dialog(Io_Core* c, Io_Dialog* d) {
  std::shared_ptr<Dialog_Backend> backend;
  {
    std::lock_guard<std::mutex> lock(c->dialog_mu);
    backend = c->backend;
  }
  if (!backend) backend = platform_dialog_backend();
  auto* job = new Dialog_Job;
  job->d = d;
  auto body = [c, d, job, backend] {
    Dialog_Request req;
    req.kind = d->kind;
    req.allow_many = d->allow_many;
    req.filter_names = &d->filter_names;
    req.filter_patterns = &d->filter_patterns;
    req.default_location = &d->default_location;
    Dialog_Answer a;
    try {
      a = backend->run(req, c->cancel_dialogs);
    } catch (...) {
      a = Dialog_Answer{};
      a.error = "The file dialog failed unexpectedly.";
    }
    d->error = std::move(a.error);
    // An answer without paths is treated as cancelled too, so a dialog that is not cancelled has
    // at least one path. Any error text is kept in both cases.
    if (a.cancelled || a.paths.empty()) {
      d->cancelled = true;
    } else if (d->allow_many) {
      d->paths = std::move(a.paths);
      d->path = d->paths.front();
    } else {
      d->path = std::move(a.paths.front());
    }
    d->done.store(true, std::memory_order_release);
    job->exited.store(true, std::memory_order_release);
  };
  try {
    job->thread = std::thread(body);
  } catch (const std::system_error&) {
    std::fprintf(stderr, "orvel: could not start a file dialog thread; the dialog is cancelled\n");
    // The slot is still completed, so the caller gets an answer instead of waiting for ever.
    d->cancelled = true;
    d->done.store(true, std::memory_order_release);
    delete job;
    return;
  }
  // The job is listed only now that its thread member is assigned, so join_finished_dialogs cannot
  // meet it half set up.
  std::lock_guard<std::mutex> lock(c->dialog_mu);
  c->dialogs.push_back(job);
}

// Must be called regularly on the ring path, because an operation takes its next step only when a
// completion is handled here. Worker operations go on without it.
void io_core_poll(Io_Core* c) {
  if (c->uring_ok) uring_reap(c, false);
  join_finished_dialogs(c, false);
}

// A dialog whose thread has finished but is not joined yet does not count as busy.
bool io_core_busy(const Io_Core* c) {
  if (c->uring_ok && c->uring_live) return true;
  if (c->thread_live.load(std::memory_order_acquire)) return true;
  auto* mc = const_cast<Io_Core*>(c);
  std::lock_guard<std::mutex> lock(mc->dialog_mu);
  for (auto* j : mc->dialogs)
    if (!j->exited.load(std::memory_order_acquire)) return true;
  return false;
}

void io_core_destroy(Io_Core* c) {
  if (!c) return;
  // Dialog threads write into slots: stop them and wait before anything is freed.
  c->cancel_dialogs.store(true, std::memory_order_release);
  // Blocks until every back-end has returned, so how long this takes depends on how soon they
  // react to cancel_dialogs.
  join_finished_dialogs(c, true);
  if (c->uring_ok) {
    // Waits for the running operations, because the kernel may still be using their buffers.
    // Writes already started are therefore completed, not dropped.
    uring_reap(c, true);
    io_uring_queue_exit(&c->ring);
  } else {
    {
      std::lock_guard<std::mutex> lock(c->mu);
      // Changed under the lock, so a worker that has just checked the condition but is not asleep
      // yet cannot miss the wake-up. The workers empty the queue before they leave.
      c->stopping = true;
    }
    c->cv.notify_all();
    for (auto& t : c->workers) t.join();
  }
  delete c;
}

// Clearing alone would keep the capacity, so shrink_to_fit asks for the memory back as well. Call
// this only after done is set, since the dialog's thread reads these fields through pointers.
void dialog_slot_free_filters(Io_Dialog& d) {
  d.filter_names.clear();
  d.filter_names.shrink_to_fit();
  d.filter_patterns.clear();
  d.filter_patterns.shrink_to_fit();
  d.default_location.clear();
  d.default_location.shrink_to_fit();
}

}  // namespace orvel
