// The thin windowing layer under the UI framework.
//
// It speaks the framework's terms (window flags with the values the
// application record uses, window-relative float positions, a closed list of
// event kinds) and does the work on SDL2. Everything SDL-specific stays in
// sdl2_platform.cpp, so the run loop, the input translation and the tests see
// plain records; tests feed synthetic Events straight into the translation.
//
// What SDL2 cannot report: pen input, system theme changes and display-scale
// changes never arrive; drops carry no position (the pointer position is
// used). Windows asked to be transparent get a 32-bit visual on X11 when one
// exists.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace orvel::platform {

// Window flags (the values the application record and window commands use).
inline constexpr uint64_t WINDOW_FULLSCREEN = 0x1;
inline constexpr uint64_t WINDOW_HIDDEN = 0x8;
inline constexpr uint64_t WINDOW_BORDERLESS = 0x10;
inline constexpr uint64_t WINDOW_RESIZABLE = 0x20;
inline constexpr uint64_t WINDOW_MINIMIZED = 0x40;
inline constexpr uint64_t WINDOW_MAXIMIZED = 0x80;
inline constexpr uint64_t WINDOW_HIGH_PIXEL_DENSITY = 0x2000;
inline constexpr uint64_t WINDOW_ALWAYS_ON_TOP = 0x10000;
inline constexpr uint64_t WINDOW_UTILITY = 0x20000;
inline constexpr uint64_t WINDOW_TOOLTIP = 0x40000;
inline constexpr uint64_t WINDOW_POPUP_MENU = 0x80000;
inline constexpr uint64_t WINDOW_VULKAN = 0x10000000;
inline constexpr uint64_t WINDOW_TRANSPARENT = 0x40000000;

// Mouse ids reserved for emulated pointers.
inline constexpr uint32_t TOUCH_MOUSE_ID = 0xFFFFFFFFu;
inline constexpr uint32_t PEN_MOUSE_ID = 0xFFFFFFFEu;

enum class Event_Kind : uint8_t {
  None,
  Quit,
  System_Theme_Changed,
  Window_Shown,
  Window_Hidden,
  Window_Exposed,
  Window_Moved,
  Window_Resized,
  Window_Pixel_Size_Changed,
  Window_Minimized,
  Window_Maximized,
  Window_Restored,
  Window_Focus_Gained,
  Window_Focus_Lost,
  Window_Close_Requested,
  Window_Display_Changed,
  Window_Display_Scale_Changed,
  Key_Down,
  Key_Up,
  Text_Input,
  Mouse_Motion,
  Mouse_Button_Down,
  Mouse_Button_Up,
  Mouse_Wheel,
  Drop_File,
  Drop_Text,
  Drop_Begin,
  Drop_Position,
  Drop_Complete,
  Pen_Proximity_In,
  Pen_Proximity_Out,
  Pen_Down,
  Pen_Up,
  Pen_Button_Down,
  Pen_Button_Up,
  Pen_Motion,
  Pen_Axis,
  Wake,   // posted by wake() from any thread
  Other,  // anything else the system reported
};

// True for the kinds that name a window (the run loop routes them by id).
bool event_has_window(Event_Kind k);

struct Event {
  Event_Kind kind = Event_Kind::None;
  uint32_t window_id = 0;  // 0 = the primary window
  float x = 0, y = 0;      // window-relative position
  uint32_t scancode = 0;   // keys
  uint16_t mod = 0;        // keys: SDL modifier state
  bool repeat = false;     // keys
  uint8_t button = 0;      // mouse 1..3 (left, middle, right); pen 1..5
  uint8_t clicks = 0;      // mouse button down
  uint32_t mouse_id = 0;   // mouse motion, buttons and wheel
  float wheel_x = 0, wheel_y = 0;
  bool flipped = false;  // wheel direction flag (not applied)
  bool eraser = false;   // pen
  int axis = 0;          // pen axis: 0 pressure, 1 x tilt, 2 y tilt
  float axis_value = 0;
  std::string text;  // text input, dropped path or text
};

// Video subsystem. init_video() may be called once per window; quit_video()
// shuts the whole library down (at the end of the run).
bool init_video();
void quit_video();
const char* last_error();
const char* current_video_driver();  // "" when video is not initialised
void set_hint(const char* name, const char* value);

SDL_Window* create_window(const char* title, int w, int h, uint64_t flags);
void destroy_window(SDL_Window* w);
uint32_t window_id(SDL_Window* w);
void window_size(SDL_Window* w, int* width, int* height);
void window_size_in_pixels(SDL_Window* w, int* width, int* height);
void window_position(SDL_Window* w, int* x, int* y);
bool window_maximized(SDL_Window* w);
void set_window_position(SDL_Window* w, int x, int y);
void maximize_window(SDL_Window* w);
void set_window_title(SDL_Window* w, const char* title);
// Refresh rate of the window's display in Hz; 0 when unknown.
float window_refresh_rate(SDL_Window* w);

// Native handles of a window: the X11 display pointer and window number, or
// the Wayland display and surface (the other pair stays null).
struct Window_Properties {
  void* x11_display = nullptr;
  uint64_t x11_window = 0;
  void* wl_display = nullptr;
  void* wl_surface = nullptr;
};
bool window_properties(SDL_Window* w, Window_Properties* out);

// Sets _NET_WM_NAME (UTF8_STRING) on X11; does nothing elsewhere.
void x11_set_net_wm_name(const Window_Properties& props, const char* utf8, size_t len);
// Pixels put straight onto an X11 window, as a software renderer's present
// does with the whole picture: a rectangle of it goes to the window alone.
// Open is null when the window is not on X11 or its pixels are not what a
// B8G8R8A8 picture holds (depth 24, 32 bits a pixel, blue in the low byte).
struct X11_Pixel_Sink;
X11_Pixel_Sink* x11_pixel_sink_open(SDL_Window* w);
// The w x h pixels at `pixels`, rows `stride` bytes apart, put at x, y of
// the window (sent at the flush).
void x11_pixel_sink_put(X11_Pixel_Sink* s, const void* pixels, uint32_t stride, int32_t x, int32_t y, uint32_t w,
                        uint32_t h);
void x11_pixel_sink_flush(X11_Pixel_Sink* s);
void x11_pixel_sink_close(X11_Pixel_Sink* s);

// Chooses a 32-bit TrueColor/DirectColor visual with spare alpha bits and
// hands its id to SDL through the visual hint. Silent on any failure.
void x11_choose_transparent_visual();

// Input as the X server's own devices deliver it, through its test
// extension (XTest, from libXtst, loaded when first asked for): keys go to
// the window holding the X keyboard focus and are read back through the
// keyboard map and SDL's key-to-text translation, the pointer moves and
// presses as a mouse does, so a test driver's input meets what a user's
// meets. Positions are in the window's pixels; scancodes are SDL's. Each
// call sends at once and waits until the server has taken it; false with
// *why when the window is not on X, the extension is missing or the key has
// no place on the keyboard.
bool x11_test_focus(SDL_Window* w, std::string* why);
bool x11_test_motion(SDL_Window* w, int x, int y, std::string* why);
// Button 1 left, 2 middle, 3 right; 4 and 5 the wheel up and down, 6 and 7
// left and right.
bool x11_test_button(SDL_Window* w, int button, bool down, std::string* why);
bool x11_test_key(SDL_Window* w, uint32_t scancode, bool down, std::string* why);
// Presses and releases the key that types one character (its UTF-8 bytes),
// with Shift when the keyboard map puts it there; a character on no key gets
// a spare key of its own until x11_test_end.
bool x11_test_type(SDL_Window* w, std::string_view character, std::string* why);
// Gives the spare keys back their empty places in the keyboard map.
void x11_test_end(SDL_Window* w);

// Events. poll_event returns false when none is pending.
bool poll_event(Event* out);
// One pointer only: while on, motion, buttons and the wheel of every other
// mouse come out of poll_event as Other. A driver that plays its own
// pointer turns it on, so the display's real pointer (an Enter as another
// program's window closes over this one, or a real motion) cannot move its
// pointer between a press and a release.
void set_sole_pointer(bool on, uint32_t mouse_id = 0);
// Waits at most timeout_ms for an event without taking it off the queue.
void wait_event_timeout(int timeout_ms);
// Posts a Wake event; safe from any thread once video is initialised.
void wake();

// Desktop light/dark preference: 0 unknown, 1 light, 2 dark (always 0 on SDL2).
int system_theme();

// Text input (SDL2 has one switch for all windows).
void start_text_input(SDL_Window* w);
void stop_text_input(SDL_Window* w);
bool text_input_active();

// Cursors: ids are the framework's Cursor_Shape values.
void* create_system_cursor(int shape);
void set_cursor(void* cursor);

// Clipboard.
std::string clipboard_text();
bool set_clipboard_text(const std::string& text);

// Vulkan loading and surfaces. Handles are passed as untyped values so this
// header does not pull in the Vulkan headers: instance is a VkInstance,
// surfaces are VkSurfaceKHR (64-bit handles).
void* vulkan_get_instance_proc_addr();
bool vulkan_instance_extensions(SDL_Window* w, std::vector<const char*>* out);
bool vulkan_create_surface(SDL_Window* w, void* instance, uint64_t* surface);
void vulkan_destroy_surface(void* instance, uint64_t surface);
void vulkan_drawable_size(SDL_Window* w, int* width, int* height);

// Clocks in nanoseconds.
int64_t monotonic_raw_ns();
void sleep_ns(int64_t ns);  // resumes after interruptions
void delay_ms(uint32_t ms);

}  // namespace orvel::platform
