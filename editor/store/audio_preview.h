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
};
AudioPreviewStatus AudioPreview_Status();

// Loads the asset's file in place of the loaded one (a file already loaded
// stays); a failure is written to the console and leaves nothing loaded.
void AudioPreview_Select(State& s, int64_t asset);
// Plays the loaded sound from its start; says on the console why not.
void AudioPreview_Play(State& s);
void AudioPreview_Stop();
// Stops and unloads when `path` is the loaded file.
void AudioPreview_Unload(const std::string& path);
// Releases the track, the sound and the mixer (shutdown).
void AudioPreview_Shutdown();

}  // namespace ambervane_editor
