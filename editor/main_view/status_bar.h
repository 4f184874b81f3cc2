// The toolbar under the menu bar, the status bar at the foot of the window
// and the window's title.
#pragma once

#include <string>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

struct SDL_Window;

namespace ambervane_editor {

struct State;

orvel::View Toolbar_View(const State& s, orvel::Ctx<Msg>* ctx);
orvel::View StatusBar_View(const State& s, orvel::Ctx<Msg>* ctx);

// "Player (Sprite)" for the primary selected node of the current scene, or
// "nothing selected".
std::string StatusBar_Selection(const State& s);
// The window title: the project's name, "*" while modified, " - Ambervane Editor".
std::string Session_Title(const State& s);
// The editor's window (the first one opened), or null before it exists.
SDL_Window* Editor_SdlWindow();
// Hands the title to the window when it changed since the last accepted one.
void Session_UpdateTitle(const State& s);

}  // namespace ambervane_editor
