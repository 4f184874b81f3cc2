// The engine's mixer: sounds decoded once to 32-bit float, tracks with gain,
// stereo placement, frequency ratio, loops, fades, start frame and tags,
// groups with a post-mix callback, and a final post-mix callback. The calls
// are shaped like the track-and-group mixer interface the engine's audio code
// is written against; underneath, every mixer runs inside one SDL2 audio
// device callback (or, for tests and offline rendering, in MIX_Generate).
//
// Threads: every call takes the mixer's lock briefly; the mixing thread takes
// it for one block at a time and calls the post-mix callbacks while holding
// it, so callbacks must not call back into the mixer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ambervane {

struct MIX_Mixer;
struct MIX_Audio;
struct MIX_Track;
struct MIX_Group;

// The format mixing runs in: interleaved 32-bit float frames.
struct MIX_AudioSpec {
  int freq = 48000;
  int channels = 2;
};

struct MIX_StereoGains {
  float left = 1.0f;
  float right = 1.0f;
};

// Options of MIX_PlayTrack / MIX_PlayTag ("loops": -1 forever, 0 once, N
// repeats; a fade-in in milliseconds; the frame playback starts at).
struct MIX_PlayOptions {
  int loops = 0;
  int64_t fadeInMilliseconds = 0;
  int64_t startFrame = 0;
};

using MIX_PostMixCallback = void (*)(void* userdata, MIX_Mixer* mixer, const MIX_AudioSpec* audioFormat, float* pcm,
                                     int samples);
using MIX_GroupMixCallback = void (*)(void* userdata, MIX_Group* group, const MIX_AudioSpec* audioFormat, float* pcm,
                                      int samples);

// The text of the last failure on this thread (like SDL_GetError).
const char* MIX_GetError();

// A mixer on the audio output device named `device` (empty: the default
// device), in the format `wanted` where the device takes it (a rate of 0:
// the device's own; 0 channels: stereo; more than two: stereo, with a
// note). All device mixers of the process share one SDL2 audio device;
// asking for another device or format while one is open reopens it only
// when no other mixer uses it. Returns null with MIX_GetError() on failure.
//
// Opening tries, in order: every playback device whose name is `device`
// exactly, the default device, then every playback device; the first two of
// that list with the format asked for, then each of the formats (48000 Hz
// stereo, 44100 Hz stereo, 48000 Hz mono), the rest with the format asked
// for (or 48000 Hz stereo) alone. What happened is kept as lines for the
// process log (MIX_TakeOpenNotes).
MIX_Mixer* MIX_CreateMixerDevice(const std::string& device, MIX_AudioSpec wanted = {0, 0});
// The lines the last device opening on this thread left for the process
// log, each with whether it is a warning (else information); emptied.
struct MIX_OpenNote {
  bool warning;
  std::string text;
};
std::vector<MIX_OpenNote> MIX_TakeOpenNotes();
// The output device went away: it is closed when no mixer plays on it any
// more, so the next device mixer opens it anew instead of mixing into a
// device that is gone.
void MIX_DeviceLost();
// A mixer that plays to memory: nothing is heard; MIX_Generate renders it.
MIX_Mixer* MIX_CreateMixer(const MIX_AudioSpec& audioFormat);
void MIX_DestroyMixer(MIX_Mixer* mixer);
bool MIX_GetMixerFormat(MIX_Mixer* mixer, MIX_AudioSpec* audioFormat);
// Renders `frames` frames of a memory mixer into `out` (audioFormat.channels floats
// per frame). False for a device mixer or bad arguments.
bool MIX_Generate(MIX_Mixer* mixer, float* out, int frames);

// Sound files (WAV, OGG, MP3, FLAC, ...) are decoded in full at load time
// through SDL2_mixer's decoders, to float at the decoder device's rate.
// `predecode` is accepted for the interface's sake; sounds are always
// decoded once. A sound stays alive while a track still holds it.
MIX_Audio* MIX_LoadAudio(MIX_Mixer* mixer, const char* path, bool predecode);
MIX_Audio* MIX_LoadAudio_IO(MIX_Mixer* mixer, const void* data, size_t size, bool predecode);
// A sound read from its file while it plays, a window of frames at a time,
// so its length costs no memory: WAV files of one or two channels of
// integer or float samples and Ogg Vorbis files of one or two channels, at
// the file's own rate (tracks resample it as they play). Null with MIX_GetError() for anything else; decode those with
// MIX_LoadAudio. MIX_GetAudioSamples has no samples to give for it.
MIX_Audio* MIX_LoadAudioStreamed(const char* path);
bool MIX_AudioIsStreamed(MIX_Audio* audio);
// A sound from float frames already in memory (tests, generated sounds).
MIX_Audio* MIX_CreateAudioFromFrames(const float* frames, int64_t frameCount, int channels, int freq);
void MIX_DestroyAudio(MIX_Audio* audio);
int64_t MIX_GetAudioDuration(MIX_Audio* audio);  // in frames
bool MIX_GetAudioFormat(MIX_Audio* audio, MIX_AudioSpec* audioFormat);
// The decoded samples (interleaved floats, channels per frame); null for a
// streamed sound.
const float* MIX_GetAudioSamples(MIX_Audio* audio, int64_t* frameCount);

MIX_Track* MIX_CreateTrack(MIX_Mixer* mixer);
void MIX_DestroyTrack(MIX_Track* track);
bool MIX_SetTrackAudio(MIX_Track* track, MIX_Audio* audio);
bool MIX_SetTrackGain(MIX_Track* track, float gain);
float MIX_GetTrackGain(MIX_Track* track);
bool MIX_SetTrackStereo(MIX_Track* track, const MIX_StereoGains* gains);
bool MIX_SetTrackFrequencyRatio(MIX_Track* track, float ratio);
float MIX_GetTrackFrequencyRatio(MIX_Track* track);
bool MIX_TagTrack(MIX_Track* track, const char* tag);
void MIX_UntagTrack(MIX_Track* track, const char* tag);
bool MIX_SetTrackGroup(MIX_Track* track, MIX_Group* group);
bool MIX_PlayTrack(MIX_Track* track, const MIX_PlayOptions& options);
// Starts every track with the tag at the same frame of the output.
bool MIX_PlayTag(MIX_Mixer* mixer, const char* tag, const MIX_PlayOptions& options);
// Stops at once (fadeOutFrames <= 0) or after a linear fade of that length.
bool MIX_StopTrack(MIX_Track* track, int64_t fadeOutFrames);
bool MIX_PauseTrack(MIX_Track* track);
bool MIX_ResumeTrack(MIX_Track* track);
bool MIX_TrackPlaying(MIX_Track* track);  // playing or paused, not stopped
bool MIX_TrackPaused(MIX_Track* track);
int64_t MIX_GetTrackPlaybackPosition(MIX_Track* track);  // frame of the track's audio, -1 on error

MIX_Group* MIX_CreateGroup(MIX_Mixer* mixer);
void MIX_DestroyGroup(MIX_Group* group);
bool MIX_SetGroupPostMixCallback(MIX_Group* group, MIX_GroupMixCallback cb, void* userdata);
bool MIX_SetPostMixCallback(MIX_Mixer* mixer, MIX_PostMixCallback cb, void* userdata);

// Counts kept for tests: tracks and sounds alive in the process.
int MIX_LiveTrackCount();
int MIX_LiveAudioCount();
// Bytes of decoded samples that live sounds hold in memory.
int64_t MIX_HeldSampleBytes();

}  // namespace ambervane
