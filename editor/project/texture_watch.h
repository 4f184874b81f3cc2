// The look a live preview takes at the files its game has read, at most
// every half second: textures repainted on disk at their size are updated
// in place, one whose size changed leaves the cache for the next build, a
// texture that was missing at a build and is there now is tried again, and
// an LDtk project whose file changed is read again by the next build. The
// viewport's game and each thumbnail's keep one watch.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/resources/resource_manager.h"

namespace ambervane {
struct Game;
}

namespace ambervane_editor {

inline constexpr int64_t kTextureCheckNs = 500'000'000;

// A stamp no watch has had before in this run.
uint64_t TextureWatch_NewStamp();

struct TextureWatch {
  int64_t lastCheck = 0;  // the clock at the last look; 0 before the first
  // Renewed by every look that changed a texture, so a picture keyed by it
  // is drawn again; a new watch starts with a stamp of its own, so a game
  // made anew never shows under the key of the one it replaced.
  uint64_t stamp = TextureWatch_NewStamp();
};

struct TextureChanges {
  bool changed = false;  // something drawn may look different: the stamp is new
  bool rebuild = false;  // the scene must be built again to show it
  // The changed files that couldn't be shown as they are now (unreadable,
  // or at another size), for the user to hear of.
  std::vector<ambervane::TextureReloadProblem> problems;
};

// Looks at the files of `game` when the last look is more than half a
// second before `now` (or there was none); nothing when the game has no
// resource manager.
TextureChanges TextureWatch_Check(TextureWatch& w, ambervane::Game* game, int64_t now);

// `key` continued (FNV-1a 64) over the 8 little-endian bytes of the
// watch's stamp: the key of a picture drawn from the watched game, which
// changes whenever the textures it drew may have.
uint64_t TextureWatch_Key(uint64_t key, const TextureWatch& w);

// A monotonic clock in nanoseconds for the watches of the thumbnails;
// tests may replace it.
int64_t TextureWatch_Now();
void TextureWatch_SetClockForTest(int64_t (*now)());

}  // namespace ambervane_editor
