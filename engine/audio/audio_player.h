// Audio player nodes: a plain sound, a positional sound whose loudness and
// pan follow its distance from the listener, or music with named layers that
// play in sync with the main track and fade independently. Each frame the
// update starts the player when due, notices when it ended, moves layer
// volumes and pushes gain, stereo and pitch into its tracks through its bus.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/mixer/audio_bus.h"
#include "engine/core/events.h"
#include "engine/core/node.h"

namespace ambervane {

struct Game;

enum class AudioPlayerKind : uint8_t { Sound, Positional, Music };

struct MusicLayer {
  std::string name, sound;
  MIX_Audio* audio = nullptr;  // owned
  MIX_Track* track = nullptr;  // owned
  float volume = 1, target = 1;
  float speed = 0;  // per second; 0 or less jumps
};

// A track left to finish its fade-out; both are owned.
struct FadingTrack {
  MIX_Track* track = nullptr;
  MIX_Audio* audio = nullptr;
};

struct AudioPlayer {
  Node node;
  AudioPlayerKind kind = AudioPlayerKind::Sound;
  AudioSettings settings;
  std::string bus;    // empty: Master
  std::string sound;  // as written in the scene
  MIX_Audio* audio = nullptr;
  bool ownsAudio = false;
  MIX_Track* track = nullptr;
  bool playing = false, paused = false, started = false;
  std::vector<MusicLayer> layers;
  std::vector<FadingTrack> fading;
  EventSubject onFinished;
  static const TypeInfo Type;
};

// Makes a player of that kind, settings and bus, and lists it in the game.
AudioPlayer* CreateAudioPlayer(Scene* scene, AudioPlayerKind kind = AudioPlayerKind::Sound,
                               const AudioSettings& settings = {}, std::string_view bus = {});
// Stops the player, then loads the sound from the path joined to the game's
// project folder (music is owned by the player, other sounds shared).
void AudioPlayer_SetSound(AudioPlayer* player, std::string_view path);
void MusicPlayer_AddLayer(AudioPlayer* player, std::string_view name, std::string_view sound, float volume);
// Sets where a layer's volume moves, and how fast (per second).
void MusicPlayer_FadeLayer(AudioPlayer* player, std::string_view name, float target, float speed);
void AudioPlayer_Play(AudioPlayer* player);
// Stops at once without fading: the main track and every layer track.
void AudioPlayer_StopNow(AudioPlayer* player);
// Stops with the player's fadeOut (music): the main track keeps sounding as a
// fading track while the player can start again.
void AudioPlayer_Stop(AudioPlayer* player);

// The game's bus of that name (Master for an empty name), set up on first use.
AudioBus* Audio_GetBus(std::string_view name, Game* game);

}  // namespace ambervane
