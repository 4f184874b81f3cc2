// The game's sound output: the mixer on the audio device the game plays on,
// shared by the game (its audio players and buses) and its resource manager
// (the sounds it loads), and closed once the scenes are gone.
#pragma once
#include <string>
#include <vector>

#include "engine/records/project_records.h"

namespace ambervane {

struct Game;
struct ResourceManager;

// Opens a mixer on the output device named `device` (empty: the system's
// default; a name no device has falls back to the default), at the project's
// sound output rate and channels where the device takes them (0: the
// device's own), and gives it to the game and to `rm` (which may be null).
// What the opening did goes to the log. False, with a warning, when no
// device opens: the game then runs without sound.
bool Game_OpenAudio(Game* game, ResourceManager* rm, const std::string& device, const AudioOutputSettings& output = {});

// Sets the game's buses up from the project's list: Master's volume, pan,
// mute and effects, and every other bus (the first of a name) with its own,
// so players routed to a bus sound as the Mixer shows it. Without a mixer the
// buses exist but nothing is heard.
void Game_SetBuses(Game* game, const std::vector<AudioBusData>& buses);

// Releases the game's buses and its mixer, and closes the device when no
// other mixer plays on it. Call after the scenes (whose players own tracks on
// the mixer) are destroyed.
void Game_CloseAudio(Game* game, ResourceManager* rm);

}  // namespace ambervane
