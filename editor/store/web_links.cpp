// Opening web pages in the system's browser and folders in its file manager.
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

// Hands the address to the opener; failures name `shown` (the address, or
// the folder a file address was made from).
bool openAddress(State& s, const std::string& address, std::string_view shown) {
  // SDL hands the address to xdg-open in a child it does not wait for, so a
  // missing opener would go unnoticed: look for it first.
  if (orvel::find_on_path("xdg-open").empty()) {
    logLine(s, LogLevel::Warning,
            "Couldn't open " + std::string(shown) + ": xdg-open isn't installed (package xdg-utils)");
    return false;
  }
  if (SDL_OpenURL(address.c_str()) != 0) {
    logLine(s, LogLevel::Warning, "Couldn't open " + std::string(shown) + ": " + SDL_GetError());
    return false;
  }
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
  return openAddress(s, a, a);
}

bool Manual_Open(State& s, std::string_view name) {
  std::string a = Manual_PageAddress(name);
  if (a.empty()) {
    logLine(s, LogLevel::Warning, "Couldn't open the manual page '" + std::string(name) + "': not a page name");
    return false;
  }
  return About_OpenLink(s, a);
}

bool Folder_Open(State& s, std::string_view folder) { return openAddress(s, "file://" + std::string(folder), folder); }

}  // namespace ambervane_editor
