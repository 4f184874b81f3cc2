// Texture watches: the half-second look at a preview game's textures,
// missing textures and LDtk projects, and the stamps that key the pictures.
#include "editor/project/texture_watch.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "editor/project/xml_writer.h"
#include "engine/core/game.h"
#include "engine/importers/ldtk_nodes.h"
#include "engine/resources/resource_manager.h"

namespace ambervane_editor {

namespace av = ambervane;

namespace {

std::atomic<uint64_t> lastStamp{0};  // watches may be made on more than one thread
int64_t (*clockHook)() = nullptr;

// A texture a build failed to load is not asked for again while its file
// is missing; once the file is there the failure is forgotten, so the next
// build loads it. True when one was.
bool forgetFoundTextures(av::Game* game) {
  std::unordered_set<std::string>& failed = game->failedTextures;
  bool any = false;
  for (auto it = failed.begin(); it != failed.end();) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(*it, ec)) {
      it = failed.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  return any;
}

}  // namespace

uint64_t TextureWatch_NewStamp() { return ++lastStamp; }

TextureChanges TextureWatch_Check(TextureWatch& w, av::Game* game, int64_t now) {
  TextureChanges out;
  if (!game || !game->resourceManager) return out;
  if (w.lastCheck != 0 && now - w.lastCheck <= kTextureCheckNs) return out;
  w.lastCheck = now;
  av::ResourceManager* m = game->resourceManager;
  size_t retired = m->retiredTextures.size();
  bool reloaded = av::ResourceManager_ReloadChangedTextures(m, &out.problems) > 0;
  // A picture that changed size is loaded anew by the next build.
  out.rebuild = m->retiredTextures.size() != retired;
  if (forgetFoundTextures(game)) out.rebuild = true;
  // The nodes built from an LDtk project whose file changed keep it until
  // they go; the next build reads the file again.
  if (av::Game_ForgetChangedLDtk(game) > 0) out.rebuild = true;
  // Aseprite files join the check once the engine reads them.
  out.changed = reloaded || out.rebuild;
  if (out.changed) w.stamp = TextureWatch_NewStamp();
  return out;
}

uint64_t TextureWatch_Key(uint64_t key, const TextureWatch& w) {
  char le[8];
  for (int i = 0; i < 8; ++i) le[i] = char(uint8_t(w.stamp >> (8 * i)));
  return Hash_Fnv1a64({le, 8}, key);
}

int64_t TextureWatch_Now() {
  if (clockHook) return clockHook();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TextureWatch_SetClockForTest(int64_t (*now)()) { clockHook = now; }

}  // namespace ambervane_editor
