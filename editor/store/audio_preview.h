// The editor's one audio preview player: selecting a sound row loads its
// file, Play plays it from the start through the engine's mixer on the
// audio device, Stop stops it. It runs the project's bus chain in
// miniature: the sound's own gain, pitch and pan; the bus it is routed to
// (volume, pan, mute, effects); and Master's (volume, pan, mute, effects),
// with a level meter on each of the two for the Mixer tab.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/store/state.h"
#include "engine/records/project_records.h"

namespace ambervane_editor {

struct AudioPreviewStatus {
  bool loaded = false;
  std::string path;  // the joined path of the loaded file
  // The loaded sound plays from its file (a long one) instead of from a
  // decoded copy in memory.
  bool streamed = false;
  bool playing = false;
  int64_t positionMs = 0;
  int64_t lengthMs = 0;
  // Effects on the chain of the bus the preview is routed to, and on
  // Master's chain.
  int busEffects = 0, masterEffects = 0;
  // The bus it is routed to; empty when it plays on Master alone.
  std::string routedBus;
  // The output is open; opening it failed and is not tried again (see
  // AudioPreview_SetDevice); how many times opening was tried this run.
  bool open = false;
  bool unavailable = false;
  int openAttempts = 0;
};
AudioPreviewStatus AudioPreview_Status();

// Loads the asset's file in place of the loaded one (a file already loaded
// stays); a failure is written to the console and leaves nothing loaded.
// A long WAV or Ogg Vorbis file is not decoded: it plays from its file, so
// its length costs neither time now nor memory.
void AudioPreview_Select(State& s, int64_t asset);
// Plays the loaded sound from its start, at its own level through Master
// alone; says on the console why not.
void AudioPreview_Play(State& s);

// How a node plays its sound: its volume, pitch and pan, and the name of the
// bus it plays through (empty: Master).
struct AudioPreviewSettings {
  float volume = 1, pitch = 1, pan = 0;
  std::string bus;
};
// Loads the file at the joined path unless it is the loaded one, then plays
// it from its start with the settings, through the project's bus of that
// name (Master alone when none after Master has it) with the bus's volume,
// pan, mute and effects. A file that can't be loaded is the console warning
// "Preview: <why>" and nothing plays.
void AudioPreview_PlayFile(State& s, const std::string& joined, const AudioPreviewSettings& o);
void AudioPreview_Stop();
// Stops and unloads when `path` is the loaded file.
void AudioPreview_Unload(const std::string& path);
// Releases the track, the sound and the mixer (shutdown).
void AudioPreview_Shutdown();
// The output device by name (empty: the system's default); a mixer open on
// another device closes, and the next sound opens the new one.
//
// When the device can't be opened the failure is remembered: every load
// says "No audio device available" at once, without trying again, until
// the device setting names another device or the system reports an output
// device added (one plugged in, or the one that went away back again).
// When the open device goes away, the preview closes, and the next sound
// opens whatever output there is then.
void AudioPreview_SetDevice(const std::string& name);

// Routes the preview through the project's buses for a sound that plays on
// the named bus (empty: Master alone): the bus's and Master's gains, pans
// and effect chains. Effects whose kinds stay in place keep their running
// state (filter memory, echo and reverb tails); only a change of the list's
// shape makes the chain anew. Called after every change of the buses.
void Mixer_RoutePreview(const State& s, std::string_view bus);
// The bus the preview is routed to (empty: Master alone).
std::string AudioPreview_RoutedBus();

// The largest sample levels (linear, per side) since the last call, on the
// routed bus and on Master; each word is read and reset in one exchange.
struct AudioPreviewPeaks {
  float bus[2] = {0, 0};
  float master[2] = {0, 0};
};
AudioPreviewPeaks AudioPreview_TakePeaks();

// The pan law: left and right gains of a pan in [-1, 1]; the centre is
// (1, 1), and no side rises above 1. A pan that is not a number is (1, 1).
void Audio_PanGains(float pan, float out[2]);

}  // namespace ambervane_editor
