// Drag-out on Wayland over the client library loaded at run time.
//
// All protocol work runs on the UI thread (the private queue is dispatched
// only by the run loop). The one exception is writing the dragged data to a
// receiver: that goes to a short-lived writer thread, so a slow or stuck
// receiver never stalls the UI, and that thread blocks SIGPIPE so a receiver
// that closes its end early cannot kill the process.
#include "orvel/services/dragout.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace orvel {

namespace {

// Takes over a drag that has left the window and runs it as a Wayland drag-and-drop, marshalling
// the protocol requests by hand. dragout_ensure loads the library and gathers the seat, data
// device and icon objects through the listeners; dragout_start_native then offers the data and
// starts the drag with the last pointer serial. From there the events dispatched by dragout_pump
// drive it: a send event starts a writer thread, and the source's closing events lead to
// dragout_finish. All of it shares the one state S, which has no lock, so a writer thread gets its
// own reference to the data and must not read S.
constexpr uint32_t MARSHAL_DESTROY = 1;

// tried and lib_ok describe the library and outlive dragout_shutdown; the other fields, apart from
// the api pointers, belong to one display connection. source, data and the icon objects are set
// for the length of one native drag.
struct Dragout_State {
  bool tried = false;
  bool lib_ok = false;
  Wl_Api api;
  const Wl_Api* override_api = nullptr;
  void* display = nullptr;
  void* queue = nullptr;
  void* registry = nullptr;
  bool ready = false;
  bool failed = false;
  void* seat = nullptr;
  uint32_t seat_caps = 0;
  void* data_device_manager = nullptr;
  uint32_t ddm_version = 0;
  void* pointer = nullptr;
  void* data_device = nullptr;
  void* shm = nullptr;
  void* compositor = nullptr;
  uint32_t serial = 0;
  bool active = false;
  void* source = nullptr;
  std::shared_ptr<const std::vector<uint8_t>> data;
  void* icon_surface = nullptr;
  void* icon_buffer = nullptr;
};

Dragout_State S;
// Counts writer threads still running. It is atomic because those threads decrement it while the
// UI thread may be waiting on it.
std::atomic<int> g_writers{0};

// Without the entry point the lowest protocol version is assumed, which keeps requests from later
// versions unused.
uint32_t version_of(void* proxy) { return S.api.proxy_get_version ? S.api.proxy_get_version(proxy) : 1; }

// Sends one request. opcode is the request's position in its interface, and args must match that
// request's signature in order and type, since nothing here checks them; the array has room for 8
// and the longest call passes 6. With iface given, the result is the new proxy, made at the given
// version, or at the version of proxy when version is 0.
void* request(void* proxy, uint32_t opcode, const void* iface, uint32_t flags, std::initializer_list<Wl_Argument> args,
              uint32_t version = 0) {
  Wl_Argument a[8] = {};
  size_t i = 0;
  for (const Wl_Argument& x : args) a[i++] = x;
  return S.api.proxy_marshal_array_flags(proxy, opcode, iface, version ? version : version_of(proxy), flags, a);
}

// One argument of each wire type, as the marshalling call takes them.
Wl_Argument U(uint32_t v) { return {.u = v}; }
Wl_Argument I(int32_t v) { return {.i = v}; }
Wl_Argument O(void* v) { return {.o = v}; }
Wl_Argument Str(const char* v) { return {.s = v}; }
Wl_Argument NewId() { return {.o = nullptr}; }
Wl_Argument Fd(int32_t v) { return {.h = v}; }

// Relies on the name being the first member of the library's wl_interface record.
const char* interface_name(const void* iface) { return *static_cast<const char* const*>(iface); }

// ---- listeners ----

void* bind(void* registry, uint32_t name, const void* iface, uint32_t version) {
  // The bind request has an untyped new id, so the interface name and version travel as arguments
  // of their own. The version is also passed to request, because the new object must not inherit
  // the registry's version.
  return request(registry, 0, iface, 0, {U(name), Str(interface_name(iface)), U(version), NewId()}, version);
}

void on_seat_capabilities(void*, void*, uint32_t caps) { S.seat_caps = caps; }
void on_seat_name(void*, void*, const char*) {}
// The library picks a handler by event number, so a listener table must follow the protocol's
// event order and have an entry for every event that the bound version can send.
void (*SEAT_LISTENER[])(void) = {reinterpret_cast<void (*)(void)>(&on_seat_capabilities),
                                 reinterpret_cast<void (*)(void)>(&on_seat_name)};

void on_global(void*, void* registry, uint32_t name, const char* iface, uint32_t version) {
  if (!iface) return;
  if (std::strcmp(iface, "wl_seat") == 0 && S.api.seat_interface) {
    // Version 1 also fixes the version of the pointer made from this seat, and so limits its
    // events to the five that POINTER_LISTENER handles.
    S.seat = bind(registry, name, S.api.seat_interface, 1);
    if (S.seat) S.api.proxy_add_listener(S.seat, SEAT_LISTENER, nullptr);
  } else if (std::strcmp(iface, "wl_data_device_manager") == 0 && S.api.data_device_manager_interface) {
    // Version 3 is the newest one whose source events SOURCE_LISTENER covers. The agreed version
    // is kept because later requests depend on it.
    S.ddm_version = std::min(version, 3u);
    S.data_device_manager = bind(registry, name, S.api.data_device_manager_interface, S.ddm_version);
  } else if (std::strcmp(iface, "wl_compositor") == 0 && S.api.compositor_interface) {
    // The cap matters for the icon: from surface version 5 on, attach rejects non-zero offsets,
    // and dragout_start_native passes them.
    S.compositor = bind(registry, name, S.api.compositor_interface, std::min(version, 4u));
  } else if (std::strcmp(iface, "wl_shm") == 0 && S.api.shm_interface) {
    S.shm = bind(registry, name, S.api.shm_interface, 1);
  }
}
void on_global_remove(void*, void*, uint32_t) {}
void (*REGISTRY_LISTENER[])(void) = {reinterpret_cast<void (*)(void)>(&on_global),
                                     reinterpret_cast<void (*)(void)>(&on_global_remove)};

// Starting a drag needs the serial of a recent input event, so enter and button both record
// theirs. Zero means that none has been seen yet.
void on_p_enter(void*, void*, uint32_t serial, void*, int32_t, int32_t) { S.serial = serial; }
void on_p_leave(void*, void*, uint32_t, void*) {}
void on_p_motion(void*, void*, uint32_t, int32_t, int32_t) {}
void on_p_button(void*, void*, uint32_t serial, uint32_t, uint32_t, uint32_t) { S.serial = serial; }
void on_p_axis(void*, void*, uint32_t, uint32_t, int32_t) {}
void (*POINTER_LISTENER[])(void) = {
    reinterpret_cast<void (*)(void)>(&on_p_enter), reinterpret_cast<void (*)(void)>(&on_p_leave),
    reinterpret_cast<void (*)(void)>(&on_p_motion), reinterpret_cast<void (*)(void)>(&on_p_button),
    reinterpret_cast<void (*)(void)>(&on_p_axis)};

void on_src_target(void*, void*, const char*) {}
void on_src_send(void*, void*, const char*, int32_t fd) { dragout_send_to_fd(fd); }
void on_src_done(void*, void*) { dragout_finish(); }
void on_src_noop(void*, void*) {}
void on_src_action(void*, void*, uint32_t) {}
// In event order: target, send, cancelled, drop performed, finished, action. Cancelled and
// finished both end the drag; a performed drop does not, because the receiver may still ask for
// the data after it.
void (*SOURCE_LISTENER[])(void) = {
    reinterpret_cast<void (*)(void)>(&on_src_target), reinterpret_cast<void (*)(void)>(&on_src_send),
    reinterpret_cast<void (*)(void)>(&on_src_done),   reinterpret_cast<void (*)(void)>(&on_src_noop),
    reinterpret_cast<void (*)(void)>(&on_src_done),   reinterpret_cast<void (*)(void)>(&on_src_action)};

// ---- the library ----

template <class F>
void sym(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
}

void load_library() {
  // Set before anything can fail, so a missing library is looked up once and not on every pass.
  S.tried = true;
  if (S.override_api) {
    S.api = *S.override_api;
  } else {
    void* lib = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    Wl_Api& a = S.api;
    sym(lib, "wl_proxy_marshal_array_flags", a.proxy_marshal_array_flags);
    sym(lib, "wl_proxy_add_listener", a.proxy_add_listener);
    sym(lib, "wl_proxy_get_version", a.proxy_get_version);
    sym(lib, "wl_proxy_create_wrapper", a.proxy_create_wrapper);
    sym(lib, "wl_proxy_wrapper_destroy", a.proxy_wrapper_destroy);
    sym(lib, "wl_proxy_set_queue", a.proxy_set_queue);
    sym(lib, "wl_display_create_queue", a.display_create_queue);
    sym(lib, "wl_display_roundtrip_queue", a.display_roundtrip_queue);
    sym(lib, "wl_display_dispatch_queue_pending", a.display_dispatch_queue_pending);
    sym(lib, "wl_display_flush", a.display_flush);
    a.registry_interface = dlsym(lib, "wl_registry_interface");
    a.seat_interface = dlsym(lib, "wl_seat_interface");
    a.pointer_interface = dlsym(lib, "wl_pointer_interface");
    a.data_device_manager_interface = dlsym(lib, "wl_data_device_manager_interface");
    a.data_device_interface = dlsym(lib, "wl_data_device_interface");
    a.data_source_interface = dlsym(lib, "wl_data_source_interface");
    a.shm_interface = dlsym(lib, "wl_shm_interface");
    a.shm_pool_interface = dlsym(lib, "wl_shm_pool_interface");
    a.buffer_interface = dlsym(lib, "wl_buffer_interface");
    a.compositor_interface = dlsym(lib, "wl_compositor_interface");
    a.surface_interface = dlsym(lib, "wl_surface_interface");
    sym(lib, "wl_proxy_destroy", a.proxy_destroy);
    sym(lib, "wl_event_queue_destroy", a.event_queue_destroy);
  }
  const Wl_Api& a = S.api;
  // Just the entries that set-up cannot do without. The flush, icon and clean-up entries may be
  // null and are tested where they are used.
  S.lib_ok = a.proxy_marshal_array_flags && a.proxy_add_listener && a.display_create_queue && a.registry_interface &&
             a.seat_interface && a.data_device_manager_interface && a.proxy_create_wrapper && a.proxy_wrapper_destroy &&
             a.proxy_set_queue && a.display_roundtrip_queue;
}

// Clears the pointers without destroying anything, so objects that should be released must be
// released first. failed, display and queue are left alone.
void forget_objects() {
  S.ready = false;
  S.seat = S.data_device_manager = S.pointer = S.data_device = S.shm = S.compositor = nullptr;
  S.registry = nullptr;
  S.seat_caps = 0;
  S.ddm_version = 0;
  S.serial = 0;
}

// Writes all of data to fd from the calling (writer) thread. The fd is made
// non-blocking and polled, so a receiver that stops reading lets go after a
// while instead of holding the thread for ever.
void write_all(int fd, const std::vector<uint8_t>& data) {
  sigset_t pipe_set, old;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  // Blocking is per thread, and a SIGPIPE caused by write goes to the writing thread, so the rest
  // of the process keeps its own signal handling.
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl | O_NONBLOCK);
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n > 0) {
      off += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      // The 10 seconds apply to one wait, not to the whole transfer: a slow receiver that keeps
      // taking some bytes is served to the end.
      if (::poll(&p, 1, 10000) <= 0) break;  // stalled receiver: give up
      if (p.revents & (POLLERR | POLLHUP)) break;
      continue;
    }
    break;  // EPIPE and other errors: the receiver is gone
  }
  ::close(fd);
  // A SIGPIPE raised by our write is pending on this thread only: take it.
  timespec zero{0, 0};
  while (sigtimedwait(&pipe_set, nullptr, &zero) > 0) {}
  // The old mask may let SIGPIPE through, so it comes back only after the pending signal has been
  // taken; otherwise the signal would be delivered here.
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

// Takes ownership of fd: it is closed on every path, by the writer thread or here. Must run on the
// UI thread, because it reads S.data.
void dragout_send_to_fd(int fd) {
  if (fd < 0) return;
  std::shared_ptr<const std::vector<uint8_t>> data = S.data;
  if (!data) {
    ::close(fd);
    return;
  }
  // Counted before the thread starts, so dragout_wait_writers cannot miss a writer that has not
  // begun yet.
  g_writers.fetch_add(1);
  try {
    // The lambda holds its own reference to the bytes, so dragout_finish may drop S.data while the
    // write is still going on.
    std::thread([fd, data] {
      write_all(fd, *data);
      g_writers.fetch_sub(1);
    }).detach();
  } catch (const std::system_error&) {
    g_writers.fetch_sub(1);
    ::close(fd);
  }
}

void dragout_wait_writers() {
  while (g_writers.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

namespace {
void release_connection();
}

// Cheap once set-up has succeeded, as it then returns at the ready test. Otherwise it blocks the
// UI thread for up to three round trips. A false result can be temporary, with a new attempt on
// the next call, unless S.failed is set or the library is unusable.
bool dragout_ensure(void* display) {
  if (!S.tried) load_library();
  if (!S.lib_ok || S.failed || !display) return false;
  if (S.ready && S.display == display) return true;
  if (S.display != display) forget_objects();
  // A set-up that stopped half-way on this display (no seat or manager yet)
  // is let go before trying again, so repeated attempts do not pile up
  // queues and registries.
  else if (S.queue)
    release_connection();
  S.display = display;
  S.ready = false;
  S.queue = S.api.display_create_queue(display);
  if (!S.queue) return false;
  // The wrapper lets the registry be created on the private queue. Calling set_queue on the
  // display itself would redirect events that the windowing library expects. Objects made from the
  // registry inherit the queue, so the wrapper is no longer needed after this one request.
  void* wrapper = S.api.proxy_create_wrapper(display);
  if (!wrapper) return false;
  S.api.proxy_set_queue(wrapper, S.queue);
  void* registry = request(wrapper, 1, S.api.registry_interface, 0, {NewId()});
  S.api.proxy_wrapper_destroy(wrapper);
  if (!registry) return false;
  S.registry = registry;
  S.api.proxy_add_listener(registry, REGISTRY_LISTENER, nullptr);
  // The first round trip delivers the globals, and on_global binds them. The seat's capabilities
  // are sent only after that bind, so they need the second round trip below.
  S.api.display_roundtrip_queue(display, S.queue);
  if (!S.seat || !S.data_device_manager) return false;
  S.api.display_roundtrip_queue(display, S.queue);
  // Bit 0 is the pointer capability. Without it failed is set, and it stays set until
  // dragout_shutdown or dragout_use_api resets the state.
  if (!(S.seat_caps & 1)) {
    S.failed = true;
    return false;
  }
  S.pointer = request(S.seat, 0, S.api.pointer_interface, 0, {NewId()});
  if (S.pointer) S.api.proxy_add_listener(S.pointer, POINTER_LISTENER, nullptr);
  S.data_device = request(S.data_device_manager, 1, S.api.data_device_interface, 0, {NewId(), O(S.seat)});
  S.api.display_roundtrip_queue(display, S.queue);
  S.ready = S.data_device != nullptr;
  return S.ready;
}

// Dispatches events that are already in the queue and does not read the socket; the windowing
// library's own reading puts them there, which is why this runs after it. A handler may end the
// drag during this call.
void dragout_pump() {
  if (!S.lib_ok || !S.queue || !S.display) return;
  if (S.api.display_dispatch_queue_pending) S.api.display_dispatch_queue_pending(S.display, S.queue);
  if (S.api.display_flush) S.api.display_flush(S.display);
}

bool dragout_active() { return S.active; }
uint32_t dragout_serial() { return S.serial; }

bool dragout_start_native(Active_Drag& drag, Vec2 p, float win_w, float win_h, void* display, void* surface) {
  // Refuses a drag with nothing to export, one already handed over, and a second native drag while
  // one is running, since S holds a single source.
  if (!drag.active || drag.export_mime.empty() || drag.promoted || S.active) return false;
  // The right and bottom edges count as outside: in a window 800 wide, x = 799.5 is inside and x =
  // 800 is not.
  bool outside = p.x < 0 || p.y < 0 || p.x >= win_w || p.y >= win_h;
  if (!outside || !display || !surface) return false;
  if (!dragout_ensure(display) || S.serial == 0) return false;

  S.source = request(S.data_device_manager, 0, S.api.data_source_interface, 0, {NewId()});
  if (!S.source) return false;
  S.api.proxy_add_listener(S.source, SOURCE_LISTENER, nullptr);
  std::string mime = drag.export_mime;  // NUL-terminated for the library
  request(S.source, 0, nullptr, 0, {Str(mime.c_str())});
  // Actions exist from version 3 on; sending this to an older manager would be a protocol error
  // that ends the connection.
  if (S.ddm_version >= 3) request(S.source, 2, nullptr, 0, {U(3)});  // copy | move
  // A copy, so the export data no longer depends on drag, which can change or go away while
  // receivers are still reading.
  S.data = std::make_shared<const std::vector<uint8_t>>(drag.export_data);
  S.icon_surface = S.icon_buffer = nullptr;

  int iw = drag.icon_w, ih = drag.icon_h;
  // The icon is optional: if anything for it is missing, the drag starts without one. The size
  // test protects the memcpy below; a 32 by 32 icon needs 32 * 4 * 32 = 4096 bytes.
  if (S.shm && S.compositor && iw > 0 && ih > 0 && S.api.shm_pool_interface && S.api.buffer_interface &&
      S.api.surface_interface && drag.icon_px.size() >= size_t(iw) * 4 * size_t(ih)) {
    size_t bytes = size_t(iw) * 4 * size_t(ih);
    int fd = memfd_create("orvel-dragicon", 0);
    if (fd >= 0) {
      void* map = MAP_FAILED;
      if (ftruncate(fd, off_t(bytes)) == 0) map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (map != MAP_FAILED) {
        std::memcpy(map, drag.icon_px.data(), bytes);
        munmap(map, bytes);
        // The library duplicates the descriptor while marshalling, so our own can be closed below.
        void* pool = request(S.shm, 0, S.api.shm_pool_interface, 0, {NewId(), Fd(fd), I(int32_t(bytes))});
        if (pool) {
          S.icon_buffer = request(pool, 0, S.api.buffer_interface, 0, {NewId(), I(0), I(iw), I(ih), I(iw * 4), U(0)});
          // The pool can go at once, because its memory stays alive for as long as a buffer made
          // from it does.
          request(pool, 1, nullptr, MARSHAL_DESTROY, {});
          S.icon_surface = request(S.compositor, 0, S.api.surface_interface, 0, {NewId()});
          if (S.api.display_flush) S.api.display_flush(display);
        }
      }
      ::close(fd);
    }
  }

  // Comes before the icon gets its content, because this request makes the surface a drag icon,
  // with its corner at the pointer; the attach offset below then moves it from there. A null icon
  // surface is allowed.
  request(S.data_device, 0, nullptr, 0, {O(S.source), O(surface), O(S.icon_surface), U(S.serial)});
  if (S.icon_surface && S.icon_buffer) {
    // The point under the pointer stays where the item was grabbed.
    auto clampi = [](float v, int hi) {
      // Written as a negated test so that NaN also becomes 0. The upper limit is applied before
      // the conversion, as converting a float too large for int is undefined.
      if (!(v > 0)) return 0;
      return v >= float(hi) ? hi : int(v);
    };
    // A grab at x = 12.7 in an icon 32 wide gives hx = 12, and the icon is drawn 12 to the left of
    // the pointer; a grab at 40 is held at 32.
    int hx = clampi(drag.grab_offset.x, iw), hy = clampi(drag.grab_offset.y, ih);
    request(S.icon_surface, 1, nullptr, 0, {O(S.icon_buffer), I(-hx), I(-hy)});
    request(S.icon_surface, 2, nullptr, 0, {I(0), I(0), I(iw), I(ih)});
    request(S.icon_surface, 6, nullptr, 0, {});
  }
  S.active = true;
  if (S.api.display_flush) S.api.display_flush(display);
  drag.promoted = true;
  return true;
}

// Safe to call twice, as the second call finds active false. It usually runs inside one of the
// source's own event handlers.
void dragout_finish() {
  if (!S.active) return;
  // MARSHAL_DESTROY frees the client's proxy together with the request, so the pointer is dead
  // afterwards and is cleared below.
  if (S.source) request(S.source, 1, nullptr, MARSHAL_DESTROY, {});
  if (S.icon_surface) request(S.icon_surface, 0, nullptr, MARSHAL_DESTROY, {});
  if (S.icon_buffer) request(S.icon_buffer, 0, nullptr, MARSHAL_DESTROY, {});
  S.source = S.icon_surface = S.icon_buffer = nullptr;
  S.data.reset();  // writers still running keep their own reference
  S.active = false;
  if (S.api.display_flush && S.display) S.api.display_flush(S.display);
}

namespace {

// Releases the objects made on S.display and the private queue (the display
// must still be connected) and forgets them.
void release_connection() {
  if (S.lib_ok) {
    // Frees the proxy on the client side without telling the compositor. A null proxy is skipped,
    // and clearing the pointer prevents a second destroy.
    auto destroy = [](void*& proxy) {
      if (proxy && S.api.proxy_destroy) S.api.proxy_destroy(proxy);
      proxy = nullptr;
    };
    // The data device has a release request from version 2 on; it tells the
    // compositor as well. The seat is bound at version 1, so its pointer has
    // none and is only destroyed on our side.
    if (S.data_device && S.ddm_version >= 2) {
      request(S.data_device, 2, nullptr, MARSHAL_DESTROY, {});
      S.data_device = nullptr;
    }
    destroy(S.data_device);
    destroy(S.pointer);
    destroy(S.seat);
    destroy(S.data_device_manager);
    destroy(S.shm);
    destroy(S.compositor);
    destroy(S.registry);
    if (S.display && S.api.display_flush) S.api.display_flush(S.display);
    // The queue goes last, because the proxies above are attached to it.
    if (S.queue && S.api.event_queue_destroy) S.api.event_queue_destroy(S.queue);
  }
  S.queue = nullptr;
  forget_objects();
}

}  // namespace

void dragout_shutdown() {
  // Must come first: it sends requests on objects that need the connection, and release_connection
  // does not cover the source or the icon.
  dragout_finish();
  release_connection();
  // Keep what was learnt about the library; forget everything else.
  Dragout_State next;
  next.tried = S.tried;
  next.lib_ok = S.lib_ok;
  next.api = S.api;
  next.override_api = S.override_api;
  S = std::move(next);
}

// Destroys nothing. api is copied by the first dragout_ensure after this call, not here, so it
// must stay valid until then.
void dragout_use_api(const Wl_Api* api) {
  S = Dragout_State{};
  S.override_api = api;
}

Dragout_Listeners dragout_listeners() {
  return Dragout_Listeners{REGISTRY_LISTENER, SEAT_LISTENER, POINTER_LISTENER, SOURCE_LISTENER};
}

}  // namespace orvel
