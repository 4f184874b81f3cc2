// The game's sound output: opening its mixer on the chosen device, handing
// it to the game and the resource manager, the project's buses, and closing
// it at the end.
#include "engine/player/game_audio.h"

#include <algorithm>
#include <limits>
#include <set>

#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/mixer/mixer.h"
#include "engine/resources/resource_manager.h"

namespace ambervane {

bool Game_OpenAudio(Game* game, ResourceManager* rm, const std::string& device, const AudioOutputSettings& output) {
  if (!game) return false;
  // The mixer bounds the rate and the channels itself; the file's 64-bit
  // values only need to stay within an int on the way.
  constexpr int64_t kIntMax = std::numeric_limits<int>::max();
  const MIX_AudioSpec wanted{int(std::clamp<int64_t>(output.frequency, 0, kIntMax)),
                             int(std::clamp<int64_t>(output.channels, 0, kIntMax))};
  game->mixer = MIX_CreateMixerDevice(device, wanted);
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

void Game_SetBuses(Game* game, const std::vector<AudioBusData>& buses) {
  if (!game) return;
  Audio_FindBus(game->buses, game->mixer, "");  // Master, made on the first lookup
  std::set<std::string, std::less<>> seen;
  for (const AudioBusData& d : buses) {
    const std::string name = d.name.empty() ? std::string("Master") : d.name;
    if (!seen.insert(name).second) continue;  // the first bus of a name counts
    // Looked up afresh each time: adding a bus may move the others.
    AudioBus* bus = Audio_FindBus(game->buses, game->mixer, name);
    if (name == "Master" && bus) {
      bus->volume = d.volume;
      bus->pan = d.pan;
      bus->mute = d.mute;
      Audio_UpdateMasterGains(bus);
    } else if (!bus) {
      bus = Audio_AddBus(game->buses, game->mixer, name, d.volume, d.pan, d.mute);
    }
    if (bus && bus->effects) AudioEffects_Set(bus->effects.get(), d.effects.data(), int(d.effects.size()));
  }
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
