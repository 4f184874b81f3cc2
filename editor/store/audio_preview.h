// The editor's one audio preview player: selecting a sound row loads its
// file, Play plays it from the start through the engine's mixer on the
// audio device, Stop stops it. The sound preview reads its status.
#pragma once

#include <cstdint>
#include <string>

#include "editor/store/state.h"

namespace ambervane_editor {

struct AudioPreviewStatus {
  bool loaded = false;
  std::string path;  // the joined path of the loaded file
  bool playing = false;
  int64_t positionMs = 0;
  int64_t lengthMs = 0;
  // Effects on the chain of the bus the last node preview played through,
  // and on Master's chain.
  int busEffects = 0, masterEffects = 0;
};
AudioPreviewStatus AudioPreview_Status();

// Loads the asset's file in place of the loaded one (a file already loaded
// stays); a failure is written to the console and leaves nothing loaded.
void AudioPreview_Select(State& s, int64_t asset);
// Plays the loaded sound from its start, unchanged and on no bus; says on
// the console why not.
void AudioPreview_Play(State& s);

// How a node plays its sound: its volume, pitch and pan, and the name of the
// bus it plays through (empty: Master).
struct AudioPreviewSettings {
  float volume = 1, pitch = 1, pan = 0;
  std::string bus;
};
// Loads the file at the joined path unless it is the loaded one, then plays
// it from its start with the settings, through the project's bus of that
// name (Master when none has it) with the bus's volume, pan, mute and
// effects. A file that can't be loaded is the console warning
// "Preview: <why>" and nothing plays.
void AudioPreview_PlayFile(State& s, const std::string& joined, const AudioPreviewSettings& o);
void AudioPreview_Stop();
// Stops and unloads when `path` is the loaded file.
void AudioPreview_Unload(const std::string& path);
// Releases the track, the sound and the mixer (shutdown).
void AudioPreview_Shutdown();

}  // namespace ambervane_editor
