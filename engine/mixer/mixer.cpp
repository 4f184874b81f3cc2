// The engine's mixer: tracks, groups and post-mix callbacks over one SDL2
// audio device, with sounds decoded through SDL2_mixer. Mixing runs in blocks
// of at most kBlockFrames frames into buffers made when the mixer or group
// was created, so the mixing thread never allocates.
#include "engine/mixer/mixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/whole_file.h"
#include "engine/mixer/sound_stream.h"

namespace ambervane {
namespace {

constexpr int kBlockFrames = 1024;
constexpr int kMaxChannels = 2;
constexpr int kMaxFrequency = 768000;
// A streamed sound is read this many frames at a time into its track's
// window (about a third of a second at 48 kHz).
constexpr int64_t kStreamWindowFrames = 16384;
// A sound file larger than this is refused before it is read.
constexpr uint64_t kMaxSoundFileBytes = uint64_t{1} << 30;

thread_local std::string tError;

bool fail(std::string text) {
  tError = std::move(text);
  return false;
}

std::atomic<int> gLiveTracks{0};
std::atomic<int> gLiveAudio{0};
std::atomic<int64_t> gSampleBytes{0};

struct AudioData {
  std::vector<float> samples;
  int channels = 2;
  int freq = 48000;
  int64_t frames = 0;
  // Set for a sound read from its file while it plays; `samples` is then
  // only its first frame (for a loop's wrap), and frames are at the file's
  // own rate.
  std::shared_ptr<const SoundStream> stream;
  AudioData() = default;
  AudioData(const AudioData&) = delete;
  AudioData& operator=(const AudioData&) = delete;
  ~AudioData() { gSampleBytes -= heldBytes(); }
  int64_t heldBytes() const { return static_cast<int64_t>(samples.size() * sizeof(float)); }
};

enum class TrackState : uint8_t { Stopped, Playing, Paused };

}  // namespace

struct MIX_Audio {
  std::shared_ptr<const AudioData> data;
};

namespace {
// The frames of a streamed sound around the play position, owned by one
// track: made when the sound is set on the track, refilled by the mixing
// thread as the position leaves it.
struct StreamWindow {
  std::vector<float> frames;
  std::vector<unsigned char> raw;
  int64_t first = 0, count = 0;
};
}  // namespace

struct MIX_Group {
  MIX_Mixer* mixer = nullptr;
  MIX_GroupMixCallback cb = nullptr;
  void* userdata = nullptr;
  std::vector<float> buf;
};

struct MIX_Track {
  MIX_Mixer* mixer = nullptr;
  std::shared_ptr<const AudioData> audio;
  float gain = 1.0f;
  MIX_StereoGains stereo;
  float ratio = 1.0f;
  TrackState state = TrackState::Stopped;
  double pos = 0;
  int loopsLeft = 0;
  int64_t fadeInTotal = 0, fadeInDone = 0;
  int64_t fadeOutTotal = 0, fadeOutLeft = 0;
  MIX_Group* group = nullptr;
  std::vector<std::string> tags;
  StreamWindow window;
};

struct MIX_Mixer {
  std::mutex lock;
  MIX_AudioSpec audioFormat;
  bool onDevice = false;
  std::vector<MIX_Track*> tracks;
  std::vector<MIX_Group*> groups;
  MIX_PostMixCallback cb = nullptr;
  void* userdata = nullptr;
  std::vector<float> mix;
};

namespace {

// ---------------------------------------------------------------------------
// The one SDL2 audio device (opened through SDL2_mixer so its decoders work).

// Two locks, always taken in this order, SDL's own audio lock between them:
// `control` for opening and closing (never taken by the audio thread), then
// SDL's (held by the audio thread while it calls deviceHook, and taken by
// Mix_HookMusic and Mix_CloseAudio), then `m` for the list of mixers the
// hook walks. `m` is never held while SDL is called: the audio thread, holding
// SDL's lock, may be waiting for it. The list is changed with both held, so
// a holder of `control` reads it as it is.
struct Device {
  std::mutex control;
  std::mutex m;
  bool open = false;
  std::string name;
  MIX_AudioSpec audioFormat;
  std::vector<MIX_Mixer*> mixers;
};

Device& device() {
  static Device d;
  return d;
}

void mixBlock(MIX_Mixer* m, float* out, int frames, bool add);

void deviceHook(void*, Uint8* stream, int len) {
  Device& d = device();
  std::memset(stream, 0, static_cast<size_t>(len));
  std::lock_guard<std::mutex> guard(d.m);
  const int channels = d.audioFormat.channels;
  float* out = reinterpret_cast<float*>(stream);
  const int frames = len / static_cast<int>(sizeof(float) * channels);
  for (MIX_Mixer* m : d.mixers) {
    std::lock_guard<std::mutex> mg(m->lock);
    for (int done = 0; done < frames; done += kBlockFrames) {
      const int n = std::min(kBlockFrames, frames - done);
      mixBlock(m, out + static_cast<size_t>(done) * channels, n, true);
    }
  }
}

thread_local std::vector<MIX_OpenNote> tOpenNotes;

// "48000 Hz, 2 channels", "24000 Hz, 1 channel".
std::string formatText(MIX_AudioSpec f) {
  return std::to_string(f.freq) + " Hz, " + std::to_string(f.channels) + (f.channels == 1 ? " channel" : " channels");
}

// Opens one device of the list with the first format that works; each
// failure adds a line. The mixing always hands SDL float samples. A format
// asked for (`wanted`, its rate above 0) is tried first.
bool openOne(const std::string* device, bool allFormats, MIX_AudioSpec wanted, std::vector<std::string>& failures) {
  std::vector<MIX_AudioSpec> formats;
  if (wanted.freq > 0) formats.push_back(wanted);
  for (MIX_AudioSpec f : {MIX_AudioSpec{48000, 2}, MIX_AudioSpec{44100, 2}, MIX_AudioSpec{48000, 1}})
    if (wanted.freq <= 0 || f.freq != wanted.freq || f.channels != wanted.channels) formats.push_back(f);
  const std::string shown = device ? *device : std::string("the default device");
  for (const MIX_AudioSpec& f : formats) {
    if (Mix_OpenAudioDevice(f.freq, AUDIO_F32SYS, f.channels, kBlockFrames, device ? device->c_str() : nullptr, 0) == 0)
      return true;
    failures.push_back(shown + ", " + formatText(f) + ": " + Mix_GetError());
    if (!allFormats) break;
  }
  return false;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : "; ") + l;
  return out;
}

// Opens the device when it is closed, or named or asked for in another
// format (the latter two only when no mixer plays on it). A `wanted` rate of
// 0 takes the first format the device opens with. Call with the device's
// `control` lock held.
bool openDeviceLocked(Device& d, const std::string& name, MIX_AudioSpec wanted) {
  const bool sameFormat =
      wanted.freq <= 0 || (wanted.freq == d.audioFormat.freq && wanted.channels == d.audioFormat.channels);
  if (d.open && (((name.empty() || name == d.name) && sameFormat) || !d.mixers.empty())) return true;
  if (d.open) {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    d.open = false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("couldn't start audio: ") + SDL_GetError());
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
  // The devices to try: those of that name, the default, then every one.
  std::vector<std::string> named, all;
  const int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i)
    if (const char* n = SDL_GetAudioDeviceName(i, 0)) {
      all.push_back(n);
      if (!name.empty() && name == n) named.push_back(n);
    }
  if (!name.empty() && named.empty())
    tOpenNotes.push_back(
        {true, "Audio: no device named '" + name + "'; using the default (Audio_PlaybackDevices lists them)"});
  std::vector<const std::string*> order;
  for (const std::string& n : named) order.push_back(&n);
  order.push_back(nullptr);
  for (const std::string& n : all) order.push_back(&n);
  std::vector<std::string> failures;
  const std::string* opened = nullptr;
  bool ok = false;
  for (size_t i = 0; i < order.size() && !ok; ++i) {
    ok = openOne(order[i], i < 2, wanted, failures);
    if (ok) opened = order[i];
  }
  if (!ok) {
    tOpenNotes.push_back({true, "No audio device; the game runs without sound (" + joined(failures) + ")"});
    return fail(std::string("couldn't open the audio device: ") + joined(failures));
  }
  if (!failures.empty()) tOpenNotes.push_back({true, "Audio: these didn't open: " + joined(failures)});
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  {
    std::lock_guard<std::mutex> guard(d.m);
    d.audioFormat = MIX_AudioSpec{freq, channels};
  }
  tOpenNotes.push_back({false, "Audio: " + (opened ? *opened : std::string("the default device")) + ", " +
                                   formatText(MIX_AudioSpec{freq, channels})});
  d.name = name;
  d.open = true;
  Mix_AllocateChannels(0);
  Mix_HookMusic(deviceHook, nullptr);
  return true;
}

// ---------------------------------------------------------------------------
// Mixing

// The samples of frame `i` of the track's sound. A streamed sound reads the
// window starting there when `i` (or, with `andNext`, the frame after it)
// lies outside it; frame 0 is kept apart, so a loop's wrap reads nothing.
// The read happens on the mixing thread, as streamed music does in SDL's
// own mixer: a page-cached window is a few microseconds.
const float* frameAt(MIX_Track* t, const AudioData& a, int64_t i, bool andNext) {
  if (!a.stream) return a.samples.data() + i * a.channels;
  if (i == 0 && !andNext) return a.samples.data();
  StreamWindow& w = t->window;
  const int64_t last = andNext ? i + 1 : i;
  if (i < w.first || last >= w.first + w.count) {
    SoundStream_Read(*a.stream, i, kStreamWindowFrames, w.raw.data(), w.frames.data());
    w.first = i;
    w.count = kStreamWindowFrames;
  }
  return w.frames.data() + (i - w.first) * a.channels;
}

void renderTrack(MIX_Track* t, const MIX_AudioSpec& audioFormat, float* out, int frames) {
  const AudioData& a = *t->audio;
  if (a.frames <= 0 || a.channels <= 0) {
    t->state = TrackState::Stopped;
    return;
  }
  const double step = static_cast<double>(t->ratio) * a.freq / audioFormat.freq;
  const int ac = a.channels;
  const float gl = t->gain * t->stereo.left, gr = t->gain * t->stereo.right;
  int i = 0;
  // Most frames of most tracks: a decoded sound, no fade, both frames read
  // inside the sound, a stereo output. The same arithmetic as the loop
  // below (its envelope is then exactly 1, and the sum of the positions the
  // same), without its per-frame checks; the loop takes over near the end.
  if (!a.stream && audioFormat.channels == 2 && t->fadeOutTotal == 0 &&
      !(t->fadeInTotal > 0 && t->fadeInDone < t->fadeInTotal)) {
    const float* samples = a.samples.data();
    const int c1 = std::min(1, ac - 1);
    const double end = static_cast<double>(a.frames);
    for (; i < frames; ++i) {
      const int64_t i0 = static_cast<int64_t>(t->pos);
      if (i0 + 1 >= a.frames || t->pos + step >= end) break;
      const float frac = static_cast<float>(t->pos - static_cast<double>(i0));
      const float* f0 = samples + i0 * ac;
      const float* f1 = f0 + ac;
      const float l0 = f0[0], l1 = f1[0], r0 = f0[c1], r1 = f1[c1];
      out[i * 2] += (l0 + (l1 - l0) * frac) * gl;
      out[i * 2 + 1] += (r0 + (r1 - r0) * frac) * gr;
      t->pos += step;
    }
  }
  for (; i < frames; ++i) {
    float env = 1.0f;
    if (t->fadeInTotal > 0 && t->fadeInDone < t->fadeInTotal) {
      env *= static_cast<float>(static_cast<double>(t->fadeInDone) / t->fadeInTotal);
      ++t->fadeInDone;
    }
    bool lastOfFade = false;
    if (t->fadeOutTotal > 0) {
      env *= static_cast<float>(static_cast<double>(t->fadeOutLeft) / t->fadeOutTotal);
      lastOfFade = --t->fadeOutLeft <= 0;
    }
    const int64_t i0 = static_cast<int64_t>(t->pos);
    const float frac = static_cast<float>(t->pos - static_cast<double>(i0));
    int64_t i1 = i0 + 1;
    if (i1 >= a.frames) i1 = t->loopsLeft != 0 ? 0 : -1;
    const float* f0 = frameAt(t, a, i0, i1 == i0 + 1);
    const float* f1 = i1 >= 0 ? frameAt(t, a, i1, false) : nullptr;
    float v[kMaxChannels];
    for (int c = 0; c < kMaxChannels; ++c) {
      const int sc = std::min(c, ac - 1);
      const float s0 = f0[sc];
      const float s1 = f1 ? f1[sc] : 0.0f;
      v[c] = s0 + (s1 - s0) * frac;
    }
    if (audioFormat.channels >= 2) {
      out[i * audioFormat.channels] += v[0] * gl * env;
      out[i * audioFormat.channels + 1] += v[1] * gr * env;
    } else {
      out[i] += 0.5f * (v[0] * gl + v[1] * gr) * env;
    }
    if (lastOfFade) {
      t->state = TrackState::Stopped;
      t->fadeOutTotal = 0;
      return;
    }
    t->pos += step;
    while (t->pos >= static_cast<double>(a.frames)) {
      if (t->loopsLeft == 0) {
        t->state = TrackState::Stopped;
        return;
      }
      t->pos -= static_cast<double>(a.frames);
      if (t->loopsLeft > 0) --t->loopsLeft;
    }
  }
}

void mixBlock(MIX_Mixer* m, float* out, int frames, bool add) {
  const int ch = m->audioFormat.channels;
  const size_t n = static_cast<size_t>(frames) * ch;
  std::fill_n(m->mix.begin(), n, 0.0f);
  for (MIX_Group* g : m->groups) std::fill_n(g->buf.begin(), n, 0.0f);
  for (MIX_Track* t : m->tracks) {
    if (t->state != TrackState::Playing || !t->audio) continue;
    renderTrack(t, m->audioFormat, t->group ? t->group->buf.data() : m->mix.data(), frames);
  }
  for (MIX_Group* g : m->groups) {
    if (g->cb) g->cb(g->userdata, g, &m->audioFormat, g->buf.data(), static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) m->mix[i] += g->buf[i];
  }
  if (m->cb) m->cb(m->userdata, m, &m->audioFormat, m->mix.data(), static_cast<int>(n));
  if (add) {
    for (size_t i = 0; i < n; ++i) out[i] += m->mix[i];
  } else {
    std::copy_n(m->mix.begin(), n, out);
  }
}

MIX_Mixer* newMixer(const MIX_AudioSpec& audioFormat, bool onDevice) {
  auto* m = new MIX_Mixer;
  m->audioFormat = audioFormat;
  m->onDevice = onDevice;
  m->mix.assign(static_cast<size_t>(kBlockFrames) * audioFormat.channels, 0.0f);
  return m;
}

// Reads a whole regular file; devices, FIFOs and folders are refused without
// blocking on them.
bool readSoundFile(const char* path, std::vector<unsigned char>& bytes) {
  FileReadResult r = File_ReadWhole(path, bytes, kMaxSoundFileBytes);
  if (r) return true;
  if (r.error == FileReadError::Not_Found || r.error == FileReadError::No_Access ||
      r.error == FileReadError::Read_Failed)
    return fail(std::string("couldn't open ") + path + ": " + FileRead_Describe(r));
  return fail(std::string(path) + " is " + FileRead_Describe(r));
}

MIX_Audio* decode(const void* data, size_t size) {
  Device& d = device();
  MIX_AudioSpec audioFormat;
  {
    std::lock_guard<std::mutex> guard(d.control);
    if (!openDeviceLocked(d, d.open ? d.name : std::string(), MIX_AudioSpec{0, 0})) return nullptr;
    audioFormat = d.audioFormat;
  }
  if (size > static_cast<size_t>(INT32_MAX)) {
    fail("the sound is larger than 2 GiB");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) {
    fail(SDL_GetError());
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) {
    fail(Mix_GetError());
    return nullptr;
  }
  auto a = std::make_shared<AudioData>();
  a->channels = audioFormat.channels;
  a->freq = audioFormat.freq;
  const size_t count = chunk->alen / sizeof(float);
  a->samples.resize(count);
  std::memcpy(a->samples.data(), chunk->abuf, count * sizeof(float));
  a->frames = static_cast<int64_t>(count / static_cast<size_t>(audioFormat.channels));
  gSampleBytes += a->heldBytes();
  Mix_FreeChunk(chunk);
  auto* h = new MIX_Audio;
  h->data = std::move(a);
  ++gLiveAudio;
  return h;
}

void startTrack(MIX_Track* t, const MIX_PlayOptions& o) {
  const int64_t frames = t->audio->frames;
  t->pos = static_cast<double>(std::clamp<int64_t>(o.startFrame, 0, std::max<int64_t>(frames - 1, 0)));
  t->loopsLeft = o.loops < 0 ? -1 : o.loops;
  const double fadeFrames =
      std::clamp(static_cast<double>(o.fadeInMilliseconds), 0.0, 3.6e6) * t->mixer->audioFormat.freq / 1000.0;
  t->fadeInTotal = static_cast<int64_t>(fadeFrames);
  t->fadeInDone = 0;
  t->fadeOutTotal = t->fadeOutLeft = 0;
  t->state = TrackState::Playing;
}

bool hasTag(const MIX_Track* t, const char* tag) {
  return std::find(t->tags.begin(), t->tags.end(), tag) != t->tags.end();
}

}  // namespace

const char* MIX_GetError() { return tError.c_str(); }

std::vector<MIX_OpenNote> MIX_TakeOpenNotes() { return std::exchange(tOpenNotes, {}); }

MIX_Mixer* MIX_CreateMixerDevice(const std::string& name, MIX_AudioSpec wanted) {
  Device& d = device();
  std::lock_guard<std::mutex> guard(d.control);
  if (wanted.freq > 0) {
    wanted.freq = std::min(wanted.freq, kMaxFrequency);
    if (wanted.channels <= 0) wanted.channels = 2;
    if (wanted.channels > kMaxChannels) {
      tOpenNotes.push_back({true, "Audio: " + std::to_string(wanted.channels) + " channels aren't supported; using " +
                                      std::to_string(kMaxChannels)});
      wanted.channels = kMaxChannels;
    }
  }
  if (!openDeviceLocked(d, name, wanted)) return nullptr;
  MIX_Mixer* m = newMixer(d.audioFormat, true);
  std::lock_guard<std::mutex> list(d.m);
  d.mixers.push_back(m);
  return m;
}

void MIX_DeviceLost() {
  Device& d = device();
  std::lock_guard<std::mutex> guard(d.control);
  if (!d.open || !d.mixers.empty()) return;
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  d.open = false;
}

MIX_Mixer* MIX_CreateMixer(const MIX_AudioSpec& audioFormat) {
  if (audioFormat.freq <= 0 || audioFormat.freq > kMaxFrequency || audioFormat.channels < 1 ||
      audioFormat.channels > kMaxChannels) {
    fail("unsupported mixer format");
    return nullptr;
  }
  return newMixer(audioFormat, false);
}

void MIX_DestroyMixer(MIX_Mixer* m) {
  if (!m) return;
  if (m->onDevice) {
    Device& d = device();
    std::lock_guard<std::mutex> guard(d.control);
    std::lock_guard<std::mutex> list(d.m);
    d.mixers.erase(std::remove(d.mixers.begin(), d.mixers.end(), m), d.mixers.end());
  }
  for (MIX_Track* t : m->tracks) {
    delete t;
    --gLiveTracks;
  }
  for (MIX_Group* g : m->groups) delete g;
  delete m;
}

bool MIX_GetMixerFormat(MIX_Mixer* m, MIX_AudioSpec* audioFormat) {
  if (!m || !audioFormat) return fail("no mixer");
  *audioFormat = m->audioFormat;
  return true;
}

bool MIX_Generate(MIX_Mixer* m, float* out, int frames) {
  if (!m || !out || frames < 0) return fail("bad arguments");
  if (m->onDevice) return fail("the mixer plays on a device");
  std::lock_guard<std::mutex> guard(m->lock);
  for (int done = 0; done < frames; done += kBlockFrames) {
    const int n = std::min(kBlockFrames, frames - done);
    mixBlock(m, out + static_cast<size_t>(done) * m->audioFormat.channels, n, false);
  }
  return true;
}

MIX_Audio* MIX_LoadAudio(MIX_Mixer*, const char* path, bool) {
  if (!path) {
    fail("no path");
    return nullptr;
  }
  std::vector<unsigned char> bytes;
  if (!readSoundFile(path, bytes)) return nullptr;
  return decode(bytes.data(), bytes.size());
}

MIX_Audio* MIX_LoadAudio_IO(MIX_Mixer*, const void* data, size_t size, bool) {
  if (!data && size) {
    fail("no data");
    return nullptr;
  }
  return decode(data, size);
}

MIX_Audio* MIX_LoadAudioStreamed(const char* path) {
  if (!path) {
    fail("no path");
    return nullptr;
  }
  std::string why;
  std::shared_ptr<SoundStream> stream = SoundStream_Open(path, why);
  if (!stream) {
    fail(std::string(path) + ": " + why);
    return nullptr;
  }
  auto a = std::make_shared<AudioData>();
  a->channels = stream->channels;
  a->freq = stream->freq;
  a->frames = stream->frames;
  std::vector<unsigned char> raw(static_cast<size_t>(std::max(stream->blockAlign, 1)));
  a->samples.resize(static_cast<size_t>(stream->channels));
  SoundStream_Read(*stream, 0, 1, raw.data(), a->samples.data());
  gSampleBytes += a->heldBytes();
  a->stream = std::move(stream);
  auto* h = new MIX_Audio;
  h->data = std::move(a);
  ++gLiveAudio;
  return h;
}

bool MIX_AudioIsStreamed(MIX_Audio* a) { return a && a->data->stream; }

int64_t MIX_HeldSampleBytes() { return gSampleBytes.load(); }

MIX_Audio* MIX_CreateAudioFromFrames(const float* frames, int64_t count, int channels, int freq) {
  if (channels < 1 || channels > kMaxChannels || freq <= 0 || count < 0 || (count && !frames)) {
    fail("bad audio format");
    return nullptr;
  }
  auto a = std::make_shared<AudioData>();
  a->channels = channels;
  a->freq = freq;
  a->frames = count;
  a->samples.assign(frames, frames + count * channels);
  gSampleBytes += a->heldBytes();
  auto* h = new MIX_Audio;
  h->data = std::move(a);
  ++gLiveAudio;
  return h;
}

void MIX_DestroyAudio(MIX_Audio* a) {
  if (!a) return;
  delete a;
  --gLiveAudio;
}

int64_t MIX_GetAudioDuration(MIX_Audio* a) { return a ? a->data->frames : -1; }

bool MIX_GetAudioFormat(MIX_Audio* a, MIX_AudioSpec* audioFormat) {
  if (!a || !audioFormat) return fail("no audio");
  *audioFormat = MIX_AudioSpec{a->data->freq, a->data->channels};
  return true;
}

const float* MIX_GetAudioSamples(MIX_Audio* a, int64_t* frameCount) {
  if (!a || a->data->stream) {
    if (frameCount) *frameCount = 0;
    return nullptr;
  }
  if (frameCount) *frameCount = a->data->frames;
  return a->data->samples.data();
}

MIX_Track* MIX_CreateTrack(MIX_Mixer* m) {
  if (!m) {
    fail("no mixer");
    return nullptr;
  }
  auto* t = new MIX_Track;
  t->mixer = m;
  std::lock_guard<std::mutex> guard(m->lock);
  m->tracks.push_back(t);
  ++gLiveTracks;
  return t;
}

void MIX_DestroyTrack(MIX_Track* t) {
  if (!t) return;
  MIX_Mixer* m = t->mixer;
  std::shared_ptr<const AudioData> keep;
  {
    std::lock_guard<std::mutex> guard(m->lock);
    m->tracks.erase(std::remove(m->tracks.begin(), m->tracks.end(), t), m->tracks.end());
    keep = std::move(t->audio);
  }
  delete t;
  --gLiveTracks;
}

bool MIX_SetTrackAudio(MIX_Track* t, MIX_Audio* a) {
  if (!t) return fail("no track");
  std::shared_ptr<const AudioData> old;
  // A streamed sound's window is made here, so the mixing thread never
  // allocates; the old one is freed after the lock.
  StreamWindow window;
  if (a && a->data->stream) {
    window.frames.resize(static_cast<size_t>(kStreamWindowFrames * a->data->channels));
    window.raw.resize(static_cast<size_t>(kStreamWindowFrames * std::max(a->data->stream->blockAlign, 1)));
  }
  {
    std::lock_guard<std::mutex> guard(t->mixer->lock);
    old = std::move(t->audio);
    t->audio = a ? a->data : nullptr;
    t->state = TrackState::Stopped;
    std::swap(t->window, window);
  }
  return true;
}

namespace {
// Values that reach the mixing loop are finite and bounded.
float finiteOr(float v, float fallback, float lo, float hi) {
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, lo, hi);
}
}  // namespace

bool MIX_SetTrackGain(MIX_Track* t, float gain) {
  if (!t) return fail("no track");
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  t->gain = finiteOr(gain, 0.0f, 0.0f, 1000.0f);
  return true;
}

float MIX_GetTrackGain(MIX_Track* t) {
  if (!t) return 0.0f;
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  return t->gain;
}

bool MIX_SetTrackStereo(MIX_Track* t, const MIX_StereoGains* g) {
  if (!t) return fail("no track");
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  t->stereo = g ? MIX_StereoGains{finiteOr(g->left, 1.0f, 0.0f, 1000.0f), finiteOr(g->right, 1.0f, 0.0f, 1000.0f)}
                : MIX_StereoGains{};
  return true;
}

bool MIX_SetTrackFrequencyRatio(MIX_Track* t, float ratio) {
  if (!t) return fail("no track");
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  t->ratio = finiteOr(ratio, 1.0f, 0.01f, 100.0f);
  return true;
}

float MIX_GetTrackFrequencyRatio(MIX_Track* t) {
  if (!t) return 0.0f;
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  return t->ratio;
}

bool MIX_TagTrack(MIX_Track* t, const char* tag) {
  if (!t || !tag) return fail("no track or tag");
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  if (!hasTag(t, tag)) t->tags.emplace_back(tag);
  return true;
}

void MIX_UntagTrack(MIX_Track* t, const char* tag) {
  if (!t || !tag) return;
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  t->tags.erase(std::remove(t->tags.begin(), t->tags.end(), tag), t->tags.end());
}

bool MIX_SetTrackGroup(MIX_Track* t, MIX_Group* g) {
  if (!t) return fail("no track");
  if (g && g->mixer != t->mixer) return fail("the group belongs to another mixer");
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  t->group = g;
  return true;
}

bool MIX_PlayTrack(MIX_Track* t, const MIX_PlayOptions& o) {
  if (!t) return fail("no track");
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  if (!t->audio) return fail("the track has no audio");
  startTrack(t, o);
  return true;
}

bool MIX_PlayTag(MIX_Mixer* m, const char* tag, const MIX_PlayOptions& o) {
  if (!m || !tag) return fail("no mixer or tag");
  std::lock_guard<std::mutex> guard(m->lock);
  bool any = false;
  for (MIX_Track* t : m->tracks) {
    if (!hasTag(t, tag) || !t->audio) continue;
    startTrack(t, o);
    any = true;
  }
  return any ? true : fail(std::string("no track with the tag ") + tag + " has audio");
}

bool MIX_StopTrack(MIX_Track* t, int64_t fadeOutFrames) {
  if (!t) return fail("no track");
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  if (fadeOutFrames <= 0 || t->state != TrackState::Playing) {
    t->state = TrackState::Stopped;
    t->fadeOutTotal = t->fadeOutLeft = 0;
  } else {
    t->fadeOutTotal = t->fadeOutLeft = fadeOutFrames;
  }
  return true;
}

bool MIX_PauseTrack(MIX_Track* t) {
  if (!t) return fail("no track");
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  if (t->state == TrackState::Playing) t->state = TrackState::Paused;
  return true;
}

bool MIX_ResumeTrack(MIX_Track* t) {
  if (!t) return fail("no track");
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  if (t->state == TrackState::Paused) t->state = TrackState::Playing;
  return true;
}

bool MIX_TrackPlaying(MIX_Track* t) {
  if (!t) return false;
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  return t->state == TrackState::Playing;
}

bool MIX_TrackPaused(MIX_Track* t) {
  if (!t) return false;
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  return t->state == TrackState::Paused;
}

int64_t MIX_GetTrackPlaybackPosition(MIX_Track* t) {
  if (!t) return -1;
  std::lock_guard<std::mutex> guard(t->mixer->lock);
  return static_cast<int64_t>(t->pos);
}

MIX_Group* MIX_CreateGroup(MIX_Mixer* m) {
  if (!m) {
    fail("no mixer");
    return nullptr;
  }
  auto* g = new MIX_Group;
  g->mixer = m;
  g->buf.assign(static_cast<size_t>(kBlockFrames) * m->audioFormat.channels, 0.0f);
  std::lock_guard<std::mutex> guard(m->lock);
  m->groups.push_back(g);
  return g;
}

void MIX_DestroyGroup(MIX_Group* g) {
  if (!g) return;
  MIX_Mixer* m = g->mixer;
  {
    std::lock_guard<std::mutex> guard(m->lock);
    for (MIX_Track* t : m->tracks)
      if (t->group == g) t->group = nullptr;
    m->groups.erase(std::remove(m->groups.begin(), m->groups.end(), g), m->groups.end());
  }
  delete g;
}

bool MIX_SetGroupPostMixCallback(MIX_Group* g, MIX_GroupMixCallback cb, void* userdata) {
  if (!g) return fail("no group");
  std::lock_guard<std::mutex> guard(g->mixer->lock);
  g->cb = cb;
  g->userdata = userdata;
  return true;
}

bool MIX_SetPostMixCallback(MIX_Mixer* m, MIX_PostMixCallback cb, void* userdata) {
  if (!m) return fail("no mixer");
  std::lock_guard<std::mutex> guard(m->lock);
  m->cb = cb;
  m->userdata = userdata;
  return true;
}

int MIX_LiveTrackCount() { return gLiveTracks.load(); }
int MIX_LiveAudioCount() { return gLiveAudio.load(); }

}  // namespace ambervane
