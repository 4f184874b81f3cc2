// The game's sound output: opening its mixer on the chosen device, handing
// it to the game and the resource manager, and closing it at the end.
#include "engine/player/game_audio.h"

#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/mixer/mixer.h"
#include "engine/resources/resource_manager.h"

namespace ambervane {

bool Game_OpenAudio(Game* game, ResourceManager* rm, const std::string& device) {
  if (!game) return false;
  game->mixer = MIX_CreateMixerDevice(device);
  bool warned = false;
  for (const MIX_OpenNote& note : MIX_TakeOpenNotes()) {
    warned = warned || note.warning;
    if (note.warning)
      Log_Warn("{}", note.text);
    else
      Log_Info("{}", note.text);
  }
  if (rm) rm->mixer = game->mixer;
  if (game->mixer) return true;
  // A device that was tried has said so above; audio that can't start at all
  // says it here.
  if (!warned) Log_Warn("The game runs without sound: {}", MIX_GetError());
  return false;
}

void Game_CloseAudio(Game* game, ResourceManager* rm) {
  if (!game) return;
  if (rm) rm->mixer = nullptr;
  if (!game->mixer) return;
  Audio_ReleaseBuses(game->buses, game->mixer);
  game->buses.clear();
  MIX_DestroyMixer(game->mixer);
  game->mixer = nullptr;
  // The device's mixing thread stops here, before the process tears down.
  MIX_DeviceLost();
}

}  // namespace ambervane
