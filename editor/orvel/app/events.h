// Turning platform events into window state: routing by window id and the
// per-event translation into the window's flags and Input.
#pragma once
#include <span>

#include "orvel/app/window.h"
#include "orvel/platform/platform.h"

namespace orvel {

// The window an event belongs to: events that name a window go to the one
// with that id (0 = the primary, the first in the list); an id no open window
// has gives nullptr (the event is dropped). Every other event goes to the
// primary window.
Window* route_event(std::span<Window* const> windows, const platform::Event& e);

// Applies one event to one window and marks it as having had events. Texts
// and dropped paths are copied into the temporary arena.
void window_apply_event(Window& w, const platform::Event& e);

// Clears the per-pass window flags and input fields.
void window_reset_pass(Window& w);

}  // namespace orvel
