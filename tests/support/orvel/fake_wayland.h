// A fake Wayland client library for the drag-out tests: every request is
// recorded, the registry announces the globals a desktop offers, the seat
// reports its capabilities and the pointer enters with a known serial, all
// on the roundtrips the set-up makes. Tests point `F` at their own Fake.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "orvel/services/dragout.h"

namespace fake_wl {

struct Iface {
  const char* name;
};
inline const Iface REGISTRY{"wl_registry"}, SEAT{"wl_seat"}, POINTER{"wl_pointer"}, DDM{"wl_data_device_manager"},
    DEVICE{"wl_data_device"}, SOURCE{"wl_data_source"}, SHM{"wl_shm"}, POOL{"wl_shm_pool"}, BUFFER{"wl_buffer"},
    COMPOSITOR{"wl_compositor"}, SURFACE{"wl_surface"};

struct Proxy {
  std::string kind;
  uint32_t version = 1;
  void (**listener)(void) = nullptr;
  bool destroyed = false;
};

struct Req {
  Proxy* proxy;
  uint32_t op;
  std::string iface;  // the interface of the object it creates, if any
  uint32_t version, flags;
  orvel::Wl_Argument args[8];
  std::string str;  // a string argument, copied
  Proxy* created;
};

struct Fake {
  std::vector<std::unique_ptr<Proxy>> proxies;
  std::vector<Req> reqs;
  Proxy display{"wl_display"};
  Proxy window_surface{"wl_surface"};
  uint32_t seat_caps = 3;  // pointer | keyboard
  int queue_token = 0;
  int queues_created = 0;
  bool queue_destroyed = false;
  int roundtrips = 0;
  int dispatches = 0;
  int calls = 0;  // every entry point that reaches the compositor
  Proxy* registry = nullptr;
  Proxy* seat = nullptr;
  Proxy* pointer = nullptr;
  Proxy* source = nullptr;
  // When set, the queue remembers this counter's value when it is made.
  const uint64_t* cycle_counter = nullptr;
  uint64_t queue_cycle = 0;
  // The compositor's events, played by the queue dispatch.
  void (*on_dispatch)() = nullptr;

  std::vector<Req> of(const std::string& kind, uint32_t op) const {
    std::vector<Req> out;
    for (const Req& r : reqs)
      if (r.proxy && r.proxy->kind == kind && r.op == op) out.push_back(r);
    return out;
  }
  bool destroyed(const std::string& kind) const {
    for (const auto& p : proxies)
      if (p->kind == kind) return p->destroyed;
    return false;
  }
};
inline Fake* F = nullptr;

inline void* f_marshal(void* proxy, uint32_t opcode, const void* iface, uint32_t version, uint32_t flags,
                       orvel::Wl_Argument* args) {
  F->calls++;
  Req r{static_cast<Proxy*>(proxy),
        opcode,
        iface ? static_cast<const Iface*>(iface)->name : "",
        version,
        flags,
        {},
        {},
        nullptr};
  std::memcpy(r.args, args, sizeof r.args);
  // Keep the offered MIME type (the caller's copy is temporary).
  if (r.proxy && r.proxy->kind == "wl_data_source" && opcode == 0) r.str = args[0].s;
  if (iface) {
    F->proxies.push_back(std::make_unique<Proxy>(Proxy{r.iface, version}));
    r.created = F->proxies.back().get();
    if (r.iface == "wl_registry") F->registry = r.created;
    if (r.iface == "wl_seat") F->seat = r.created;
    if (r.iface == "wl_pointer") F->pointer = r.created;
    if (r.iface == "wl_data_source") F->source = r.created;
  }
  if ((flags & 1) && r.proxy) r.proxy->destroyed = true;
  F->reqs.push_back(r);
  return r.created;
}
inline int f_add_listener(void* proxy, void (**impl)(void), void*) {
  F->calls++;
  static_cast<Proxy*>(proxy)->listener = impl;
  return 0;
}
inline uint32_t f_version(void* proxy) { return static_cast<Proxy*>(proxy)->version; }
inline void* f_wrapper(void*) {
  F->calls++;
  F->proxies.push_back(std::make_unique<Proxy>(Proxy{"wrapper"}));
  return F->proxies.back().get();
}
inline void f_wrapper_destroy(void*) {}
inline void f_set_queue(void*, void*) {}
inline void* f_create_queue(void*) {
  F->calls++;
  F->queues_created++;
  if (F->cycle_counter) F->queue_cycle = *F->cycle_counter;
  return &F->queue_token;
}
inline void f_queue_destroy(void* q) {
  if (q == &F->queue_token) F->queue_destroyed = true;
}
inline void f_proxy_destroy(void* p) { static_cast<Proxy*>(p)->destroyed = true; }
inline int f_roundtrip(void*, void*) {
  F->calls++;
  F->roundtrips++;
  if (F->roundtrips == 1 && F->registry) {
    using Global = void (*)(void*, void*, uint32_t, const char*, uint32_t);
    auto g = reinterpret_cast<Global>(F->registry->listener[0]);
    g(nullptr, F->registry, 1, "wl_compositor", 6);
    g(nullptr, F->registry, 2, "wl_seat", 7);
    g(nullptr, F->registry, 3, "wl_data_device_manager", 3);
    g(nullptr, F->registry, 4, "wl_shm", 1);
    g(nullptr, F->registry, 5, "wl_output", 4);
  } else if (F->roundtrips == 2 && F->seat) {
    using Caps = void (*)(void*, void*, uint32_t);
    reinterpret_cast<Caps>(F->seat->listener[0])(nullptr, F->seat, F->seat_caps);
  } else if (F->roundtrips == 3 && F->pointer) {
    using Enter = void (*)(void*, void*, uint32_t, void*, int32_t, int32_t);
    reinterpret_cast<Enter>(F->pointer->listener[0])(nullptr, F->pointer, 42, nullptr, 0, 0);
  }
  return 0;
}
// The compositor's events reach the listeners only through this dispatch.
inline int f_dispatch(void*, void*) {
  F->calls++;
  F->dispatches++;
  if (F->on_dispatch) F->on_dispatch();
  return 0;
}
inline int f_flush(void*) { return 0; }

inline orvel::Wl_Api fake_api() {
  orvel::Wl_Api a;
  a.proxy_marshal_array_flags = f_marshal;
  a.proxy_add_listener = f_add_listener;
  a.proxy_get_version = f_version;
  a.proxy_create_wrapper = f_wrapper;
  a.proxy_wrapper_destroy = f_wrapper_destroy;
  a.proxy_set_queue = f_set_queue;
  a.display_create_queue = f_create_queue;
  a.display_roundtrip_queue = f_roundtrip;
  a.display_dispatch_queue_pending = f_dispatch;
  a.display_flush = f_flush;
  a.registry_interface = &REGISTRY;
  a.seat_interface = &SEAT;
  a.pointer_interface = &POINTER;
  a.data_device_manager_interface = &DDM;
  a.data_device_interface = &DEVICE;
  a.data_source_interface = &SOURCE;
  a.shm_interface = &SHM;
  a.shm_pool_interface = &POOL;
  a.buffer_interface = &BUFFER;
  a.compositor_interface = &COMPOSITOR;
  a.surface_interface = &SURFACE;
  a.proxy_destroy = f_proxy_destroy;
  a.event_queue_destroy = f_queue_destroy;
  return a;
}

}  // namespace fake_wl
