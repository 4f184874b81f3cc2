// Sound conversion to Ogg Vorbis: the job that runs ffmpeg on a worker
// thread, its output name (never one another pending conversion holds), and
// pointing an asset and everything that named its old file at the new one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/store/update.h"

namespace ambervane_editor {

// How long one conversion may take before ffmpeg is killed.
inline constexpr int64_t kConvertLimitMs = 10 * 60 * 1000;

// What a conversion's worker gets: copies made on the UI thread.
struct AudioConvertJob {
  std::string ffmpeg;  // the program, as found
  std::string source;  // absolute
  std::string output;  // absolute
  int64_t index = -1;  // the asset, or -1 for a conversion while importing
  int64_t limitMs = kConvertLimitMs;
};

// The 12 arguments after the program, in order.
std::vector<std::string> AudioConvert_Args(const std::string& source, const std::string& output);

// Starts a conversion of `source` (a project file for index >= 0, any file
// for -1): logs why not and returns the empty command when ffmpeg is not
// found or a path would leave the project folder.
Command Audio_Convert(State& s, const std::string& source, int64_t index);

// The worker: runs ffmpeg and says how it went. Touches nothing but the
// job and the two files.
Audio_Converted AudioConvert_Work(AudioConvertJob job);

// The output names held by conversions that have not reported yet.
std::vector<std::string> AudioConvert_Pending();
// A conversion reported: its output name is free again.
void AudioConvert_Release(std::string_view output);

// Replaces `from` by `to` in every field that may name a sound file: each
// node's sound, its music layers' sounds, its script, extra script and
// custom property values, and the global scripts' values. Returns how
// many fields changed.
int64_t AudioReplace_Uses(Project& project, std::string_view from, std::string_view to);

// A finished conversion of an existing asset: the asset (matched by index
// and source path, else by the source path alone) and its users now name
// the Ogg file. When no asset has the source path any more, the Ogg file
// stays and the console says so.
void audioReplace(State& s, int64_t index, const std::string& source, const std::string& output);

}  // namespace ambervane_editor
