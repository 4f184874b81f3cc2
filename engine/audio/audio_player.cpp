// Audio player nodes: loading, starting (with synchronised music layers),
// the per-frame update, output gains through the bus, and release of every
// track and sound the player owns.
#include "engine/audio/audio_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera_nodes.h"
#include "engine/core/game.h"
#include "engine/core/join_path.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/resources/resource_manager.h"

namespace ambervane {
namespace {

// A non-null result also proves that the node has a scene and the scene a game.
// AudioPlayer_SetSound, MusicPlayer_AddLayer and AudioPlayer_Play dereference both after checking
// nothing but the mixer.
MIX_Mixer* mixerOf(AudioPlayer* p) {
  Scene* s = p->node.scene;
  return s && s->game ? s->game->mixer : nullptr;
}

// Without a scene, a game or a project folder the path is used as given.
std::string projectPath(AudioPlayer* p, std::string_view path) {
  Scene* s = p->node.scene;
  if (!s || !s->game || s->game->projectDir.empty()) return std::string(path);
  return JoinPath(s->game->projectDir, path);
}

// The tag comes from the node's id, so one tag call reaches this player's main track and layers
// together and leaves other players' tracks alone.
std::string tagOf(AudioPlayer* p) { return musicTag(Uuid_Format(p->node.id)); }

// Replaces NaN and infinities. Clamping alone would not do, since a NaN passes through std::clamp
// unchanged.
float finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

void destroyLayer(MusicLayer& l) {
  MIX_DestroyTrack(l.track);
  MIX_DestroyAudio(l.audio);
  l.track = nullptr;
  l.audio = nullptr;
}

// Tracks go before the audio they play. Audio that the player doesn't own is only forgotten,
// because the resource manager shares it with other users.
void releaseAll(AudioPlayer* p) {
  MIX_DestroyTrack(p->track);
  p->track = nullptr;
  if (p->ownsAudio) MIX_DestroyAudio(p->audio);
  p->audio = nullptr;
  p->ownsAudio = false;
  for (MusicLayer& l : p->layers) destroyLayer(l);
  p->layers.clear();
  for (FadingTrack& f : p->fading) {
    MIX_DestroyTrack(f.track);
    MIX_DestroyAudio(f.audio);
  }
  p->fading.clear();
}

// Gain, pan and pitch are worked out afresh from the settings, position and bus on every call, so
// nothing accumulates between frames. Without a main track the layers are left as they are too.
void applyOutput(AudioPlayer* p) {
  if (!p->track) return;
  const AudioSettings& st = p->settings;
  float v = finite(st.volume, 0.0f);
  float pan = finite(st.pan, 0.0f);
  Scene* scene = p->node.scene;
  Game* game = scene ? scene->game : nullptr;
  if (p->kind == AudioPlayerKind::Positional) {
    // The listener is the camera when the scene has one, else the middle of the game's area, else
    // the origin.
    Vec2 listener{};
    if (scene && scene->camera) {
      listener = Node_GetWorldPosition(&scene->camera->node);
    } else if (game) {
      listener = Vec2{game->size.x / 2, game->size.y / 2};
    }
    const Vec2 at = Node_GetWorldPosition(&p->node);
    const float dx = at.x - listener.x, dy = at.y - listener.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // The range is at least 1, which keeps the division valid. The test below it keeps the base of
    // std::pow above zero.
    const float r = std::max(finite(st.maxDistance, 1.0f), 1.0f);
    if (dist < r) {
      // With a range of 400, a distance of 100 and an attenuation of 2, the factor is 0.75
      // squared, 0.5625, so a volume of 0.8 becomes 0.45.
      v *= std::pow(1.0f - dist / r, std::max(finite(st.attenuation, 1.0f), 0.01f));
      const float halfWidth = std::max(game ? game->size.x / 2 : 0.0f, 1.0f);
      // Half the game's width to the side pans fully. In a game 800 wide, a source 200 to the
      // right adds 0.5 to the pan from the settings.
      pan += std::clamp(dx / halfWidth, -1.0f, 1.0f);
    } else {
      v = 0;
    }
  }
  pan = std::clamp(finite(pan, 0.0f), -1.0f, 1.0f);
  float gain = std::max(v, 0.0f);
  // Panning lowers the far side and never raises the near one: a pan of 0.5 gives left 0.5 and
  // right 1.
  MIX_StereoGains stereo{std::min(1.0f, 1.0f - pan), std::min(1.0f, 1.0f + pan)};
  if (!std::isfinite(stereo.left)) stereo.left = 1;
  if (!std::isfinite(stereo.right)) stereo.right = 1;
  AudioBus* bus = game ? Audio_GetBus(p->bus, game) : nullptr;
  // The Master bus is skipped, so its volume, mute and pan take no part in the gain set on a track
  // here.
  if (bus && bus->name != "Master") {
    gain *= bus->mute ? 0.0f : std::max(finite(bus->volume, 1.0f), 0.0f);
    const float q = std::clamp(finite(bus->pan, 0.0f), -1.0f, 1.0f);
    // The bus's pan multiplies the player's instead of adding to it: 0.5 on both leaves 0.25 on
    // the left and 1 on the right.
    stereo.left *= std::min(1.0f, 1.0f - q);
    stereo.right *= std::min(1.0f, 1.0f + q);
  }
  const float ratio = std::clamp(finite(st.pitch, 1.0f), 0.01f, 100.0f);
  MIX_SetTrackGain(p->track, gain);
  MIX_SetTrackStereo(p->track, &stereo);
  MIX_SetTrackFrequencyRatio(p->track, ratio);
  for (MusicLayer& l : p->layers) {
    if (!l.track) continue;
    // A layer's volume is relative to the main track's gain: 0.5 under a gain of 0.8 plays at 0.4.
    MIX_SetTrackGain(l.track, l.volume * gain);
    MIX_SetTrackStereo(l.track, &stereo);
    MIX_SetTrackFrequencyRatio(l.track, ratio);
  }
}

// The cast from Node holds because node is the first member of AudioPlayer. Layer volumes move
// before applyOutput, so they are heard in the same frame.
void audioPlayerUpdate(Node* node, FrameEvents, double deltaTime) {
  const float dt = static_cast<float>(deltaTime);
  auto* p = reinterpret_cast<AudioPlayer*>(node);
  // Play sets started even when there is no audio, and nothing here clears it, so autostart acts
  // once at most.
  if (p->settings.autostart && !p->started) AudioPlayer_Play(p);
  if (p->playing && !p->paused && p->track && !MIX_TrackPlaying(p->track)) {
    // Cleared before the event, so a handler that starts the player again isn't undone and one
    // ending is reported once.
    p->playing = false;
    Event_Notify(&p->onFinished, p, EventData{});
  }
  if (p->kind == AudioPlayerKind::Music) {
    for (MusicLayer& l : p->layers) {
      const float step = l.speed * dt;
      // A layer at 0.2 heading for 1 with speed 2 reaches 0.4 after 0.1 seconds. The min and max
      // below stop it at the target.
      if (l.speed <= 0 || !std::isfinite(step)) {
        l.volume = l.target;
      } else if (l.volume < l.target) {
        l.volume = std::min(l.volume + step, l.target);
      } else {
        l.volume = std::max(l.volume - step, l.target);
      }
    }
    for (size_t i = 0; i < p->fading.size();) {
      if (MIX_TrackPlaying(p->fading[i].track)) {
        ++i;
        continue;
      }
      MIX_DestroyTrack(p->fading[i].track);
      MIX_DestroyAudio(p->fading[i].audio);
      // The last entry fills the gap, and the index stays put so that the moved entry is checked
      // next.
      p->fading[i] = p->fading.back();
      p->fading.pop_back();
    }
  }
  applyOutput(p);
}

void audioPlayerDestroyed(Node* node) {
  auto* p = reinterpret_cast<AudioPlayer*>(node);
  releaseAll(p);
  if (node->scene && node->scene->game) DropFromList(node->scene->game->audioPlayers, node);
}

MIX_PlayOptions loopOptions(const AudioPlayer* p) {
  MIX_PlayOptions o;
  o.loops = p->settings.loop ? -1 : 0;
  return o;
}

}  // namespace

AudioBus* Audio_GetBus(std::string_view name, Game* game) {
  if (!game) return nullptr;
  return Audio_FindBus(game->buses, game->mixer, name);
}

// No sound is loaded here: until AudioPlayer_SetSound has supplied one, AudioPlayer_Play only sets
// the flags.
AudioPlayer* CreateAudioPlayer(Scene* scene, AudioPlayerKind kind, const AudioSettings& settings,
                               std::string_view bus) {
  AudioPlayer* p = CreateNode<AudioPlayer>(scene);
  p->kind = kind;
  p->settings = settings;
  p->bus = std::string(bus);
  p->node.update = audioPlayerUpdate;
  p->node.destroy = audioPlayerDestroyed;
  EventSubject_Init(&p->onFinished, p->node.arena);
  if (scene && scene->game) scene->game->audioPlayers.push_back(p);
  return p;
}

// With playing cleared, the next update doesn't report onFinished. Tracks already in the fading
// list go on sounding.
void AudioPlayer_StopNow(AudioPlayer* p) {
  if (!p) return;
  p->playing = false;
  p->paused = false;
  MIX_StopTrack(p->track, 0);
  for (MusicLayer& l : p->layers) MIX_StopTrack(l.track, 0);
}

void AudioPlayer_Stop(AudioPlayer* p) {
  if (!p) return;
  MIX_Mixer* mixer = mixerOf(p);
  const float fade = finite(p->settings.fadeOut, 0.0f);
  // Only music that is sounding and has a positive fade time can fade; everything else stops at
  // once.
  if (p->kind != AudioPlayerKind::Music || fade <= 0 || !p->track || !mixer || !MIX_TrackPlaying(p->track)) {
    AudioPlayer_StopNow(p);
    return;
  }
  MIX_AudioSpec audioFormat;
  MIX_GetMixerFormat(mixer, &audioFormat);
  // Seconds become sample frames, so 2 seconds at 48000 Hz is 96000. The cap of an hour is applied
  // before the conversion to an integer.
  const double frames = std::min(static_cast<double>(fade), 3600.0) * audioFormat.freq;
  // The sounding track finishes its fade on its own (it keeps the sound's
  // samples alive); the player gets a fresh track for its next start.
  MIX_StopTrack(p->track, static_cast<int64_t>(frames));
  // The audio is left null because the player keeps it for its next start. The update destroys the
  // track once it falls silent.
  p->fading.push_back(FadingTrack{p->track, nullptr});
  p->track = nullptr;
  // Layers fade over the same time but keep their tracks, so a Play during the fade takes those
  // tracks over.
  for (MusicLayer& l : p->layers) MIX_StopTrack(l.track, static_cast<int64_t>(frames));
  p->playing = false;
  p->paused = false;
}

void AudioPlayer_SetSound(AudioPlayer* p, std::string_view path) {
  if (!p) return;
  AudioPlayer_StopNow(p);
  if (p->ownsAudio) MIX_DestroyAudio(p->audio);
  p->audio = nullptr;
  p->ownsAudio = false;
  p->sound = std::string(path);
  MIX_Mixer* mixer = mixerOf(p);
  if (!mixer || path.empty()) return;
  const std::string full = projectPath(p, path);
  if (p->kind == AudioPlayerKind::Music) {
    p->audio = Audio_Load(mixer, full, false);
    // Ownership follows success: a failed load leaves nothing to release.
    p->ownsAudio = p->audio != nullptr;
    if (!p->audio) Log_Warn("{}: couldn't open music {}: {}", p->node.name, p->sound, MIX_GetError());
    return;
  }
  // Shared sounds come from the game's resource manager (which logs its own
  // failures); a game without one gets the player's own copy.
  ResourceManager* rm = p->node.scene->game->resourceManager;
  if (rm && rm->loadAudio) {
    p->audio = rm->loadAudio(rm, full, true);
    return;
  }
  p->audio = Audio_Load(mixer, full, true);
  p->ownsAudio = p->audio != nullptr;
  if (!p->audio) Log_Error("Error loading audio: {}, {}", full, MIX_GetError());
}

// An earlier layer of the same name is released and replaced, so names stay unique. The new layer
// is listed even when its sound can't be opened, and then it stays silent.
void MusicPlayer_AddLayer(AudioPlayer* p, std::string_view name, std::string_view sound, float volume) {
  if (!p) return;
  for (size_t i = 0; i < p->layers.size(); ++i) {
    if (p->layers[i].name != name) continue;
    destroyLayer(p->layers[i]);
    p->layers.erase(p->layers.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  MusicLayer l;
  l.name = std::string(name);
  l.sound = std::string(sound);
  MIX_Mixer* mixer = mixerOf(p);
  if (mixer) {
    l.audio = Audio_Load(mixer, projectPath(p, sound), false);
    if (!l.audio) Log_Warn("{}: couldn't open the layer {}: {}", p->node.name, l.sound, MIX_GetError());
    l.track = MIX_CreateTrack(mixer);
    if (l.track) {
      MIX_SetTrackAudio(l.track, l.audio);
      AudioBus* bus = Audio_GetBus(p->bus, p->node.scene->game);
      MIX_SetTrackGroup(l.track, bus ? bus->group : nullptr);
      MIX_TagTrack(l.track, tagOf(p).c_str());
    }
  }
  l.volume = l.target = std::max(finite(volume, 0.0f), 0.0f);
  l.speed = 0;
  p->layers.push_back(std::move(l));
  // Taken after push_back, since adding may move the vector's elements and l has been moved from.
  MusicLayer& added = p->layers.back();
  if (p->playing && p->track && added.track && added.audio) {
    // Gains are set before the start. The layer then joins at the main track's position: if that
    // is at frame 96000, the layer starts at its own frame 96000.
    applyOutput(p);
    MIX_PlayOptions o = loopOptions(p);
    o.startFrame = MIX_GetTrackPlaybackPosition(p->track);
    MIX_PlayTrack(added.track, o);
    if (p->paused) MIX_PauseTrack(added.track);
  }
}

// Only records the goal, and the player's update moves the volume. A negative target becomes 0,
// and a speed that isn't finite makes the next update jump.
void MusicPlayer_FadeLayer(AudioPlayer* p, std::string_view name, float target, float speed) {
  if (!p) return;
  for (MusicLayer& l : p->layers) {
    if (l.name != name) continue;
    l.target = std::max(finite(target, 0.0f), 0.0f);
    l.speed = finite(speed, 0.0f);
  }
}

// The flags are set before anything can fail, so playing may be true with nothing sounding.
void AudioPlayer_Play(AudioPlayer* p) {
  if (!p) return;
  p->started = true;
  p->playing = true;
  p->paused = false;
  if (!p->audio) return;
  MIX_Mixer* mixer = mixerOf(p);
  if (!mixer) return;
  Game* game = p->node.scene->game;
  AudioBus* bus = Audio_GetBus(p->bus, game);
  // The track is reused between starts. A new one is needed the first time and after a fading stop
  // has given the old one away.
  if (!p->track) {
    p->track = MIX_CreateTrack(mixer);
    if (!p->track) return;
    MIX_SetTrackGroup(p->track, bus ? bus->group : nullptr);
  }
  MIX_SetTrackAudio(p->track, p->audio);
  // Set before the start, so the first samples already have the right gain, stereo and pitch.
  applyOutput(p);
  MIX_PlayOptions o = loopOptions(p);
  if (p->kind == AudioPlayerKind::Music && finite(p->settings.fadeIn, 0.0f) > 0)
    o.fadeInMilliseconds = static_cast<int64_t>(std::min(p->settings.fadeIn, 3600.0f) * 1000.0f);
  bool ok;
  if (!p->layers.empty()) {
    const std::string tag = tagOf(p);
    // The main track may be new since the last start, so it is tagged again. One call then starts
    // it with all tagged layers, which keeps them in step.
    MIX_TagTrack(p->track, tag.c_str());
    for (MusicLayer& l : p->layers) {
      if (!l.track) continue;
      MIX_SetTrackGroup(l.track, bus ? bus->group : nullptr);
      MIX_TagTrack(l.track, tag.c_str());
    }
    ok = MIX_PlayTag(mixer, tag.c_str(), o);
  } else {
    ok = MIX_PlayTrack(p->track, o);
  }
  if (!ok) Log_Warn("{}: couldn't play {}: {}", p->node.name, p->sound, MIX_GetError());
}

}  // namespace ambervane
