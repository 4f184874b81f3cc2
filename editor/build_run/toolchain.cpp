// The per-user data folder.
#include "editor/build_run/toolchain.h"

#include <SDL2/SDL.h>

namespace ambervane_editor {

std::string Toolchain_DataDir() {
  char* p = SDL_GetPrefPath("", "ambervane-editor");
  if (!p) return {};
  std::string dir(p);
  SDL_free(p);
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

}  // namespace ambervane_editor
