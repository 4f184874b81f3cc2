// Audio player nodes. Playback belongs to the audio module, not built yet; the
// record carries the flags the scene flow resets, and players are listed in
// the game so that scene changes can stop them.
#pragma once
#include "engine/core/node.h"

namespace ambervane {

struct Game;

struct AudioPlayer {
  Node node;
  AudioSettings settings;
  bool playing = false, paused = false, started = false;
  static const TypeInfo Type;
};

// Makes a player and lists it in the scene's game; its destroy takes it off.
AudioPlayer* CreateAudioPlayer(Scene* scene);
// Stops at once (no fade): flags cleared; the mixer part is not built yet.
void AudioPlayer_StopNow(AudioPlayer* player);

}  // namespace ambervane
