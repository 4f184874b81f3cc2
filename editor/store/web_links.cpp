// Opening web pages in the system's browser.
#include "editor/store/web_links.h"

#include <SDL2/SDL.h>

#include <cctype>

#include "editor/store/console_log.h"
#include "orvel/services/dialog_backends.h"

namespace ambervane_editor {

namespace {

bool webAddress(std::string_view a) {
  if (!(a.starts_with("https://") || a.starts_with("http://"))) return false;
  for (unsigned char c : a)
    if (c <= ' ' || c == 0x7f) return false;  // no blanks or control characters reach the opener
  return true;
}

}  // namespace

std::string Manual_PageAddress(std::string_view name) {
  if (name.empty()) return std::string(kManualReadme);
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_' || c == '-')) return {};
  return std::string(kManualFolder) + std::string(name) + ".md";
}

bool About_OpenLink(State& s, std::string_view address) {
  std::string a(address);
  if (!webAddress(a)) {
    logLine(s, LogLevel::Warning, "Couldn't open '" + a + "': not a web address");
    return false;
  }
  // SDL hands the address to xdg-open in a child it does not wait for, so a
  // missing opener would go unnoticed: look for it first.
  if (orvel::find_on_path("xdg-open").empty()) {
    logLine(s, LogLevel::Warning, "Couldn't open " + a + ": xdg-open isn't installed (package xdg-utils)");
    return false;
  }
  if (SDL_OpenURL(a.c_str()) != 0) {
    logLine(s, LogLevel::Warning, "Couldn't open " + a + ": " + SDL_GetError());
    return false;
  }
  return true;
}

bool Manual_Open(State& s, std::string_view name) {
  std::string a = Manual_PageAddress(name);
  if (a.empty()) {
    logLine(s, LogLevel::Warning, "Couldn't open the manual page '" + std::string(name) + "': not a page name");
    return false;
  }
  return About_OpenLink(s, a);
}

}  // namespace ambervane_editor
