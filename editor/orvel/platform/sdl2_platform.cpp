// The windowing layer on SDL2: window creation with the framework's flag
// values, native handles through SDL_GetWindowWMInfo, event translation into
// the framework's closed list of kinds, cursors, text input, the clipboard,
// Vulkan loading and surfaces, a wake event for other threads, and clocks.
#include "orvel/platform/platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <SDL2/SDL_vulkan.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <vulkan/vulkan.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace orvel::platform {
namespace {

// SDL's event type number for wakeups, or 0 until init_video() has registered one. It is atomic
// because wake() reads it from other threads, and both wake() and poll_sdl_event() take 0 to mean
// that no such event exists.
std::atomic<uint32_t> g_wake_type{0};

// SDL2 keeps the flag values of the shared subset; the others move or go.
uint32_t sdl2_flags(uint64_t f) {
  // Bits are moved over one at a time because equal numbers don't mean equal flags: always-on-top
  // is 0x10000 here but 0x8000 in SDL2, where 0x10000 keeps a window off the taskbar. A bit
  // without a line of its own is dropped.
  uint32_t out = 0;
  // Desktop fullscreen covers the screen at its current resolution, without switching the display
  // mode.
  if (f & WINDOW_FULLSCREEN) out |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (f & WINDOW_HIDDEN) out |= SDL_WINDOW_HIDDEN;
  if (f & WINDOW_BORDERLESS) out |= SDL_WINDOW_BORDERLESS;
  if (f & WINDOW_RESIZABLE) out |= SDL_WINDOW_RESIZABLE;
  if (f & WINDOW_MINIMIZED) out |= SDL_WINDOW_MINIMIZED;
  if (f & WINDOW_MAXIMIZED) out |= SDL_WINDOW_MAXIMIZED;
  if (f & WINDOW_HIGH_PIXEL_DENSITY) out |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (f & WINDOW_ALWAYS_ON_TOP) out |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (f & WINDOW_UTILITY) out |= SDL_WINDOW_UTILITY;
  if (f & WINDOW_TOOLTIP) out |= SDL_WINDOW_TOOLTIP;
  if (f & WINDOW_POPUP_MENU) out |= SDL_WINDOW_POPUP_MENU;
  if (f & WINDOW_VULKAN) out |= SDL_WINDOW_VULKAN;
  // WINDOW_TRANSPARENT has no SDL2 flag: the 32-bit visual chosen beforehand
  // is what makes such a window transparent.
  return out;
}

// SDL sends SIZE_CHANGED for every change of size, including those the program makes itself, and
// RESIZED only for changes from outside such as a user's drag. One drag can therefore yield both
// kinds.
Event_Kind window_event_kind(uint8_t e) {
  switch (e) {
    case SDL_WINDOWEVENT_SHOWN: return Event_Kind::Window_Shown;
    case SDL_WINDOWEVENT_HIDDEN: return Event_Kind::Window_Hidden;
    case SDL_WINDOWEVENT_EXPOSED: return Event_Kind::Window_Exposed;
    case SDL_WINDOWEVENT_MOVED: return Event_Kind::Window_Moved;
    case SDL_WINDOWEVENT_RESIZED: return Event_Kind::Window_Resized;
    case SDL_WINDOWEVENT_SIZE_CHANGED: return Event_Kind::Window_Pixel_Size_Changed;
    case SDL_WINDOWEVENT_MINIMIZED: return Event_Kind::Window_Minimized;
    case SDL_WINDOWEVENT_MAXIMIZED: return Event_Kind::Window_Maximized;
    case SDL_WINDOWEVENT_RESTORED: return Event_Kind::Window_Restored;
    case SDL_WINDOWEVENT_FOCUS_GAINED: return Event_Kind::Window_Focus_Gained;
    case SDL_WINDOWEVENT_FOCUS_LOST: return Event_Kind::Window_Focus_Lost;
    case SDL_WINDOWEVENT_CLOSE: return Event_Kind::Window_Close_Requested;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: return Event_Kind::Window_Display_Changed;
    default: return Event_Kind::Other;
  }
}

// Subtracts the window's origin from the pointer's desktop position: a pointer at 900,500 over a
// window at 600,300 gives 300,200. If the id names no window the origin stays 0,0 and the result
// is the desktop position.
void pointer_in_window(uint32_t window_id, float* x, float* y) {
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  int wx = 0, wy = 0;
  if (SDL_Window* w = SDL_GetWindowFromID(window_id)) SDL_GetWindowPosition(w, &wx, &wy);
  *x = float(gx - wx);
  *y = float(gy - wy);
}

}  // namespace

// The kinds are listed by hand and the default is false, so a new kind that has to be routed by
// window id needs a case here.
bool event_has_window(Event_Kind k) {
  switch (k) {
    case Event_Kind::Window_Shown:
    case Event_Kind::Window_Hidden:
    case Event_Kind::Window_Moved:
    case Event_Kind::Window_Resized:
    case Event_Kind::Window_Pixel_Size_Changed:
    case Event_Kind::Window_Minimized:
    case Event_Kind::Window_Maximized:
    case Event_Kind::Window_Restored:
    case Event_Kind::Window_Focus_Gained:
    case Event_Kind::Window_Focus_Lost:
    case Event_Kind::Window_Close_Requested:
    case Event_Kind::Window_Display_Changed:
    case Event_Kind::Window_Display_Scale_Changed:
    case Event_Kind::Key_Down:
    case Event_Kind::Key_Up:
    case Event_Kind::Text_Input:
    case Event_Kind::Mouse_Motion:
    case Event_Kind::Mouse_Button_Down:
    case Event_Kind::Mouse_Button_Up:
    case Event_Kind::Mouse_Wheel:
    case Event_Kind::Drop_File:
    case Event_Kind::Drop_Text:
    case Event_Kind::Drop_Begin:
    case Event_Kind::Drop_Position:
    case Event_Kind::Drop_Complete:
    case Event_Kind::Pen_Proximity_In:
    case Event_Kind::Pen_Proximity_Out:
    case Event_Kind::Pen_Down:
    case Event_Kind::Pen_Up:
    case Event_Kind::Pen_Button_Down:
    case Event_Kind::Pen_Button_Up:
    case Event_Kind::Pen_Motion:
    case Event_Kind::Pen_Axis: return true;
    default: return false;
  }
}

bool init_video() {
  // SDL counts these calls, so calling again once video is running only raises the count.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL2 turns text input on when video starts; the framework switches it on
  // only while a widget asks for it.
  SDL_StopTextInput();
  // The type is registered once and kept by later calls. SDL_RegisterEvents returns the largest
  // uint32_t when it has no numbers left; the type then stays 0, wake() does nothing, and video
  // still counts as initialised.
  if (g_wake_type.load() == 0) {
    uint32_t t = SDL_RegisterEvents(1);
    if (t != uint32_t(-1)) g_wake_type.store(t);
  }
  return true;
}

// SDL_Quit ignores the subsystem counts, so one call undoes any number of init_video() calls.
void quit_video() { SDL_Quit(); }

// The text sits in SDL's own buffer and a later SDL error can overwrite it; copy it if it has to
// last.
const char* last_error() { return SDL_GetError(); }

const char* current_video_driver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

void set_hint(const char* name, const char* value) { SDL_SetHint(name, value); }

// The window manager picks the position. SDL reads the visual hint while creating the window, so
// x11_choose_transparent_visual() has to run before this. Returns null on failure, with the reason
// in last_error().
SDL_Window* create_window(const char* title, int w, int h, uint64_t flags) {
  return SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, sdl2_flags(flags));
}

void destroy_window(SDL_Window* w) {
  if (w) SDL_DestroyWindow(w);
}

uint32_t window_id(SDL_Window* w) { return w ? SDL_GetWindowID(w) : 0; }

void window_size(SDL_Window* w, int* width, int* height) { SDL_GetWindowSize(w, width, height); }

void window_size_in_pixels(SDL_Window* w, int* width, int* height) {
  // The Vulkan drawable size is the pixel size of the surface we render to.
  if (SDL_GetWindowFlags(w) & SDL_WINDOW_VULKAN)
    SDL_Vulkan_GetDrawableSize(w, width, height);
  else
    SDL_GetWindowSizeInPixels(w, width, height);
}

void window_position(SDL_Window* w, int* x, int* y) { SDL_GetWindowPosition(w, x, y); }

bool window_maximized(SDL_Window* w) { return (SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED) != 0; }

void set_window_position(SDL_Window* w, int x, int y) { SDL_SetWindowPosition(w, x, y); }

void maximize_window(SDL_Window* w) { SDL_MaximizeWindow(w); }

void set_window_title(SDL_Window* w, const char* title) { SDL_SetWindowTitle(w, title); }

// Both failures return 0, which is also what SDL puts in refresh_rate when the rate is
// unspecified, so callers have one value to test before dividing by it.
float window_refresh_rate(SDL_Window* w) {
  int idx = SDL_GetWindowDisplayIndex(w);
  if (idx < 0) return 0;
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(idx, &mode) != 0) return 0;
  return float(mode.refresh_rate);
}

bool window_properties(SDL_Window* w, Window_Properties* out) {
  *out = {};
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads the version from the struct to learn which layout the caller was
  // built with, and fails if it isn't filled in.
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info)) return false;
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  // The wl member exists only when SDL's headers were configured with Wayland, hence the #if
  // around this branch.
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    out->wl_display = info.info.wl.display;
    out->wl_surface = info.info.wl.surface;
    return out->wl_display != nullptr && out->wl_surface != nullptr;
  }
#endif
  if (info.subsystem != SDL_SYSWM_X11) return false;
  out->x11_display = info.info.x11.display;
  out->x11_window = uint64_t(info.info.x11.window);
  return out->x11_display != nullptr && out->x11_window != 0;
}

// len counts bytes, without a terminator. The format of 8 tells the server that the property is a
// run of single bytes, so nothing gets byte-swapped.
void x11_set_net_wm_name(const Window_Properties& props, const char* utf8, size_t len) {
  if (!props.x11_display || !props.x11_window) return;
  Display* dpy = static_cast<Display*>(props.x11_display);
  Atom name = XInternAtom(dpy, "_NET_WM_NAME", False);
  Atom utf8_string = XInternAtom(dpy, "UTF8_STRING", False);
  if (name == None || utf8_string == None) return;
  XChangeProperty(dpy, ::Window(props.x11_window), name, utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8), int(len));
  // Xlib queues requests; without the flush the new name could wait until something else sends the
  // queue.
  XFlush(dpy);
}

// Only gc belongs to the sink. The display connection, window and visual are borrowed from SDL's
// window, so the sink has to be closed before quit_video() ends that connection.
struct X11_Pixel_Sink {
  Display* dpy = nullptr;
  ::Window win = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
};

X11_Pixel_Sink* x11_pixel_sink_open(SDL_Window* w) {
  Window_Properties p;
  if (!window_properties(w, &p) || !p.x11_display) return nullptr;
  Display* dpy = static_cast<Display*>(p.x11_display);
  const ::Window win = ::Window(p.x11_window);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy, win, &a) || !a.visual || a.depth != 24) return nullptr;
  // With these masks a pixel is 0x00RRGGBB, which in little-endian memory is blue, green, red and
  // an unused byte, the order of a B8G8R8A8 picture.
  if (a.visual->red_mask != 0xff0000 || a.visual->green_mask != 0xff00 || a.visual->blue_mask != 0xff) return nullptr;
  int n = 0;
  bool four_bytes = false;
  // Depth 24 doesn't settle the storage size, since a server may pack such pixels into 3 bytes.
  // The server's format list tells how many bits each depth really takes.
  if (XPixmapFormatValues* f = XListPixmapFormats(dpy, &n)) {
    for (int i = 0; i < n; ++i)
      if (f[i].depth == a.depth) four_bytes = f[i].bits_per_pixel == 32;
    XFree(f);
  }
  if (!four_bytes) return nullptr;
  GC gc = XCreateGC(dpy, win, 0, nullptr);
  if (!gc) return nullptr;
  return new X11_Pixel_Sink{dpy, win, gc, a.visual};
}

void x11_pixel_sink_put(X11_Pixel_Sink* s, const void* pixels, uint32_t stride, int32_t x, int32_t y, uint32_t w,
                        uint32_t h) {
  if (!s || w == 0 || h == 0) return;
  // This wraps the caller's memory without copying it. The stride may be wider than the rectangle:
  // a 100-pixel-wide piece of a 1920-pixel-wide picture has w = 100 and stride = 7680, with
  // `pixels` pointing at the piece's first pixel.
  XImage* img = XCreateImage(s->dpy, s->visual, 24, ZPixmap, 0, static_cast<char*>(const_cast<void*>(pixels)), w, h, 32,
                             int(stride));
  if (!img) return;
  // The bytes are blue, green, red, alpha: a little-endian word each.
  img->byte_order = LSBFirst;
  // Xlib copies the pixels into its requests here, so the caller may reuse the memory on return,
  // even before the flush.
  XPutImage(s->dpy, s->win, s->gc, img, 0, 0, x, y, w, h);
  // XDestroyImage frees the data pointer along with the image, so it is cleared first.
  img->data = nullptr;  // the caller's
  XDestroyImage(img);
}

void x11_pixel_sink_flush(X11_Pixel_Sink* s) {
  if (s) XFlush(s->dpy);
}

void x11_pixel_sink_close(X11_Pixel_Sink* s) {
  if (!s) return;
  XFreeGC(s->dpy, s->gc);
  delete s;
}

void x11_choose_transparent_visual() {
  // A separate, short-lived connection, so this works before SDL has opened its own.
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return;
  XVisualInfo templ{};
  int n = 0;
  XVisualInfo* list = XGetVisualInfo(dpy, VisualNoMask, &templ, &n);
  if (list) {
    for (int i = 0; i < n; ++i) {
      const XVisualInfo& v = list[i];
      if (v.depth != 32) continue;
      if (v.c_class != TrueColor && v.c_class != DirectColor) continue;
      // If the colour masks fill all 32 bits there is no room for alpha. The usual masks combine
      // to 0x00FFFFFF, which leaves the top 8 bits spare.
      if ((v.red_mask | v.green_mask | v.blue_mask) == 0xFFFFFFFFul) continue;
      if (v.visualid != 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(v.visualid));
        SDL_SetHint("SDL_VIDEO_X11_WINDOW_VISUALID", buf);
      }
      // The first visual that fits is taken and the rest of the list is ignored.
      break;
    }
    XFree(list);
  }
  XCloseDisplay(dpy);
}

namespace {
bool poll_sdl_event(Event* out);

// Unlike g_wake_type these are plain variables, so set_sole_pointer() belongs on the thread that
// polls events.
bool g_sole_pointer = false;
uint32_t g_sole_pointer_id = 0;

bool is_pointer(Event_Kind k) {
  return k == Event_Kind::Mouse_Motion || k == Event_Kind::Mouse_Button_Down || k == Event_Kind::Mouse_Button_Up ||
         k == Event_Kind::Mouse_Wheel;
}
}  // namespace

void set_sole_pointer(bool on, uint32_t mouse_id) {
  g_sole_pointer = on;
  g_sole_pointer_id = mouse_id;
}

bool poll_event(Event* out) {
  if (!poll_sdl_event(out)) return false;
  // The filter runs after translation and still returns true, because false would tell a draining
  // loop that the queue is empty. With id 7 chosen, a motion from mouse 0 comes out as a blank
  // Other, while keys and window events pass untouched.
  if (g_sole_pointer && is_pointer(out->kind) && out->mouse_id != g_sole_pointer_id) {
    *out = Event{};
    out->kind = Event_Kind::Other;
  }
  return true;
}

namespace {

bool poll_sdl_event(Event* out) {
  SDL_Event e;
  if (!SDL_PollEvent(&e)) return false;
  *out = Event{};
  Event& o = *out;
  // The wake type is only known at run time, so it can't be a case label and is tested ahead of
  // the switch.
  const uint32_t wake = g_wake_type.load();
  if (wake != 0 && e.type == wake) {
    o.kind = Event_Kind::Wake;
    return true;
  }
  switch (e.type) {
    case SDL_QUIT: o.kind = Event_Kind::Quit; break;
    case SDL_WINDOWEVENT:
      o.kind = window_event_kind(e.window.event);
      o.window_id = e.window.windowID;
      // Window events without a kind of their own, such as the pointer entering or leaving, drop
      // their id and look like any other unknown event.
      if (o.kind == Event_Kind::Other) o.window_id = 0;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      o.kind = e.type == SDL_KEYDOWN ? Event_Kind::Key_Down : Event_Kind::Key_Up;
      o.window_id = e.key.windowID;
      o.scancode = uint32_t(e.key.keysym.scancode);
      o.mod = e.key.keysym.mod;
      o.repeat = e.key.repeat != 0;
      break;
    case SDL_TEXTINPUT:
      o.kind = Event_Kind::Text_Input;
      o.window_id = e.text.windowID;
      // strnlen keeps the read inside SDL's fixed-size array even if no terminator is found.
      o.text.assign(e.text.text, strnlen(e.text.text, sizeof e.text.text));
      break;
    case SDL_MOUSEMOTION:
      o.kind = Event_Kind::Mouse_Motion;
      o.window_id = e.motion.windowID;
      o.x = float(e.motion.x);
      o.y = float(e.motion.y);
      // SDL marks mouse events made from touches with the id 0xFFFFFFFF, which equals
      // TOUCH_MOUSE_ID, so the id passes through unconverted.
      o.mouse_id = e.motion.which;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      o.kind = e.type == SDL_MOUSEBUTTONDOWN ? Event_Kind::Mouse_Button_Down : Event_Kind::Mouse_Button_Up;
      o.window_id = e.button.windowID;
      o.x = float(e.button.x);
      o.y = float(e.button.y);
      o.button = e.button.button;
      o.clicks = e.button.clicks;
      o.mouse_id = e.button.which;
      break;
    case SDL_MOUSEWHEEL:
      o.kind = Event_Kind::Mouse_Wheel;
      o.window_id = e.wheel.windowID;
      o.mouse_id = e.wheel.which;
      // The precise values keep the fractions of a notch that smooth wheels and touchpads send;
      // the integer fields would lose them.
      o.wheel_x = e.wheel.preciseX;
      o.wheel_y = e.wheel.preciseY;
      o.flipped = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
      o.x = float(e.wheel.mouseX);
      o.y = float(e.wheel.mouseY);
      break;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
      o.kind = e.type == SDL_DROPFILE ? Event_Kind::Drop_File : Event_Kind::Drop_Text;
      o.window_id = e.drop.windowID;
      // SDL allocates the dropped string and leaves freeing it to the receiver, so it is copied
      // and then released here.
      if (e.drop.file) {
        o.text = e.drop.file;
        SDL_free(e.drop.file);
      }
      // The pointer is sampled when the event is polled, not when the drop happened, so a late
      // poll can give a later position.
      pointer_in_window(o.window_id, &o.x, &o.y);
      break;
    case SDL_DROPBEGIN:
      o.kind = Event_Kind::Drop_Begin;
      o.window_id = e.drop.windowID;
      break;
    case SDL_DROPCOMPLETE:
      o.kind = Event_Kind::Drop_Complete;
      o.window_id = e.drop.windowID;
      break;
    default: o.kind = Event_Kind::Other; break;
  }
  return true;
}

}  // namespace

void wait_event_timeout(int timeout_ms) {
  // Zero and negative timeouts return at once; SDL would take -1 as a wait without limit.
  if (timeout_ms <= 0) return;
  SDL_WaitEventTimeout(nullptr, timeout_ms);
}

// SDL copies the event into its locked queue, so the local variable may go away on return. The
// posted event also ends a wait_event_timeout() in progress. Before init_video() has registered
// the type, the call does nothing.
void wake() {
  uint32_t t = g_wake_type.load();
  if (t == 0) return;
  SDL_Event e{};
  e.type = t;
  SDL_PushEvent(&e);
}

int system_theme() { return 0; }

void start_text_input(SDL_Window*) {
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}
void stop_text_input(SDL_Window*) {
  if (SDL_IsTextInputActive()) SDL_StopTextInput();
}
bool text_input_active() { return SDL_IsTextInputActive() == SDL_TRUE; }

void* create_system_cursor(int shape) {
  // The shape id is the index, so the order of this table is a contract with Cursor_Shape: 0 is
  // the arrow, 1 the hand, 2 the text beam. A new shape needs an entry here and a larger bound in
  // both places.
  static const SDL_SystemCursor map[10] = {
      SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_HAND,   SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_CROSSHAIR,
      SDL_SYSTEM_CURSOR_SIZEALL,  SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENWSE,
      SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_NO};
  // An unknown shape gives null, which set_cursor() ignores, so the current cursor stays.
  if (shape < 0 || shape >= 10) return nullptr;
  return SDL_CreateSystemCursor(map[shape]);
}

void set_cursor(void* cursor) {
  if (cursor) SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

std::string clipboard_text() {
  char* t = SDL_GetClipboardText();
  std::string out = t ? t : "";
  SDL_free(t);
  return out;
}

// The text is passed as a C string, so it ends at the first zero byte in it.
bool set_clipboard_text(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

void* vulkan_get_instance_proc_addr() { return SDL_Vulkan_GetVkGetInstanceProcAddr(); }

// Appends to the list and keeps what is already there. The first call asks for the count, the
// second fills in the names: with 2 entries present and n = 2 the list grows to 4, and if the
// second call fails it shrinks back to 2.
bool vulkan_instance_extensions(SDL_Window* w, std::vector<const char*>* out) {
  unsigned n = 0;
  if (!SDL_Vulkan_GetInstanceExtensions(w, &n, nullptr)) return false;
  size_t base = out->size();
  out->resize(base + n);
  if (!SDL_Vulkan_GetInstanceExtensions(w, &n, out->data() + base)) {
    out->resize(base);
    return false;
  }
  // The second call may lower n to the number it wrote, so the list is trimmed to match.
  out->resize(base + n);
  return true;
}

// The instance must have been created with the extensions from vulkan_instance_extensions(), or
// the surface can't be made. On failure *surface is 0, which vulkan_destroy_surface() accepts and
// ignores.
bool vulkan_create_surface(SDL_Window* w, void* instance, uint64_t* surface) {
  VkSurfaceKHR s = VK_NULL_HANDLE;
  if (!SDL_Vulkan_CreateSurface(w, static_cast<VkInstance>(instance), &s)) {
    *surface = 0;
    return false;
  }
  *surface = reinterpret_cast<uint64_t>(s);
  return true;
}

void vulkan_destroy_surface(void* instance, uint64_t surface) {
  if (!instance || !surface) return;
  // The destroy function belongs to a Vulkan extension, so its address is looked up through the
  // instance. The instance must therefore still be alive when this is called.
  auto destroy = reinterpret_cast<PFN_vkDestroySurfaceKHR>(reinterpret_cast<PFN_vkGetInstanceProcAddr>(
      SDL_Vulkan_GetVkGetInstanceProcAddr())(static_cast<VkInstance>(instance), "vkDestroySurfaceKHR"));
  if (destroy) destroy(static_cast<VkInstance>(instance), reinterpret_cast<VkSurfaceKHR>(surface), nullptr);
}

void vulkan_drawable_size(SDL_Window* w, int* width, int* height) { SDL_Vulkan_GetDrawableSize(w, width, height); }

int64_t monotonic_raw_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  // Widening the seconds before multiplying keeps the product in 64 bits: 12 s and 345 ns give
  // 12000000345. The clock's starting point is arbitrary, so only differences between readings
  // mean anything.
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void sleep_ns(int64_t ns) {
  if (ns <= 0) return;
  // nanosleep rejects a nanosecond part of a full second or more, hence the split: 2500000000
  // becomes 2 s and 500000000 ns. After a signal the loop sleeps only the time left in rem; any
  // other error ends the wait.
  timespec req{time_t(ns / 1000000000), long(ns % 1000000000)};
  timespec rem{};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void delay_ms(uint32_t ms) { SDL_Delay(ms); }

}  // namespace orvel::platform
