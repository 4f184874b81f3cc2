// Drag-out on Wayland: an in-window drag that carries export data continues
// into other applications. The windowing library does not expose this, so
// we open our own objects on its Wayland display, on a private event queue,
// through the Wayland client library loaded at run time. On other window
// systems (or without the library) nothing happens and the drag stays
// inside the window; every failure is silent.
//
// How the run loop uses this module (all on the UI thread):
//   every pass, after the windowing events:  dragout_pump()
//   idle wait:                               no sleep while dragout_active()
//   a window with store.wants_dragout:       dragout_ensure(wl_display)
//   drag upkeep (drag active, no Escape):    dragout_start_native(drag, ...)
//   shutdown, before the windows go:         dragout_shutdown()
#pragma once
#include <cstdint>

#include "orvel/widget/widget_store.h"

namespace orvel {

// The protocol's argument slot (the client library's wl_argument layout).
union Wl_Argument {
  int32_t i;
  uint32_t u;
  int32_t f;
  const char* s;
  void* o;
  uint32_t n;
  void* a;
  int32_t h;
};

// The client library's entry points and interface records we use.
struct Wl_Api {
  void* (*proxy_marshal_array_flags)(void* proxy, uint32_t opcode, const void* interface, uint32_t version,
                                     uint32_t flags, Wl_Argument* args) = nullptr;
  int (*proxy_add_listener)(void* proxy, void (**implementation)(void), void* data) = nullptr;
  uint32_t (*proxy_get_version)(void* proxy) = nullptr;
  void* (*proxy_create_wrapper)(void* proxy) = nullptr;
  void (*proxy_wrapper_destroy)(void* wrapper) = nullptr;
  void (*proxy_set_queue)(void* proxy, void* queue) = nullptr;
  void* (*display_create_queue)(void* display) = nullptr;
  int (*display_roundtrip_queue)(void* display, void* queue) = nullptr;
  int (*display_dispatch_queue_pending)(void* display, void* queue) = nullptr;
  int (*display_flush)(void* display) = nullptr;
  const void* registry_interface = nullptr;
  const void* seat_interface = nullptr;
  const void* pointer_interface = nullptr;
  const void* data_device_manager_interface = nullptr;
  const void* data_device_interface = nullptr;
  const void* data_source_interface = nullptr;
  const void* shm_interface = nullptr;
  const void* shm_pool_interface = nullptr;
  const void* buffer_interface = nullptr;
  const void* compositor_interface = nullptr;
  const void* surface_interface = nullptr;
  // Only needed to let go of the connection objects at shutdown; without
  // them the objects are simply forgotten.
  void (*proxy_destroy)(void* proxy) = nullptr;
  void (*event_queue_destroy)(void* queue) = nullptr;
};

// Sets up the seat, pointer, data device (and shm/compositor for icons) on
// display; true when drags can start.
bool dragout_ensure(void* wl_display);
// Dispatches the private queue's pending events and flushes.
void dragout_pump();
// A native drag is in progress (the run loop must not sleep).
bool dragout_active();

// Hands the drag to the compositor when it carries export data, is not yet
// promoted, and the pointer (logical units) has left the window. True when
// the native drag started (the drag is then marked promoted).
bool dragout_start_native(Active_Drag& drag, Vec2 pointer, float window_w, float window_h, void* wl_display,
                          void* wl_surface);
// Ends the native drag and releases its objects (on the source's end event).
void dragout_finish();
// Ends a native drag still in progress and releases every object made on
// the display and the private queue. Must run while the display is still
// connected (before the windowing library shuts down). The loaded library
// stays; the next ensure sets everything up again.
void dragout_shutdown();

// ---- for tests --------------------------------------------------------------
// Replaces the client library with api (null: load the real one again) and
// forgets every object; the process-wide state starts afresh.
void dragout_use_api(const Wl_Api* api);
// Where `on_src_send` writes: copies the offered bytes to fd without
// blocking the caller; a receiver that closes early raises no SIGPIPE.
void dragout_send_to_fd(int fd);
// The serial of the last pointer enter or button event.
uint32_t dragout_serial();
// Listener tables installed on the objects (for fakes that emit events).
struct Dragout_Listeners {
  void (**registry)(void);
  void (**seat)(void);
  void (**pointer)(void);
  void (**data_source)(void);
};
Dragout_Listeners dragout_listeners();
// Waits until every data write started so far has finished (tests).
void dragout_wait_writers();

}  // namespace orvel
