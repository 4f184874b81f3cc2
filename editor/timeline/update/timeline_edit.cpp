// Timeline editing: the Animator's clips, tracks and keys changed through
// Timeline_Changed, the Timeline's view state through Timeline_View, and
// playback ticks that move the playhead while a clip plays.
#include "editor/timeline/update/timeline_edit.h"

#include <SDL2/SDL.h>
#include <time.h>

#include <algorithm>
#include <cmath>

#include "editor/project/animated_property.h"
#include "editor/project/animation_uses.h"
#include "editor/project/node_ops.h"
#include "editor/project/node_scripts.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/timeline/update/state_machine_edit.h"
#include "engine/formats/text_forms.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

namespace {

using ambervane::AnimatorClipData;
using ambervane::AnimatorKeyData;
using ambervane::AnimatorTrackData;
using ambervane::AnimatorValue;
using ambervane::Text_Trim;
using K = ambervane::SceneNodeKind;

// A delay between ticks, not the amount the playhead moves: tick measures the time that really
// passed, so a late message doesn't slow playback down.
constexpr float kTickSeconds = 1.0f / 30;
// Cap in seconds on the real time one tick may count. After a 3 second stall, a clip at speed 2
// moves on by 0.25 * 2 = 0.5, not by 6.
constexpr float kLongestStep = 0.25f;
// Lower bound for an edited clip length, which keeps the looping fmod in tick away from a zero
// divisor.
constexpr float kMinLength = 0.01f;
// Two times closer than this count as one key when a key is added: with a key at 0.5, adding at
// 0.5004 overwrites it, while adding at 0.5006 makes a second key.
constexpr float kSameTime = 0.0005f;

// Nanoseconds from a clock that changes of the wall clock don't move. Its zero point is arbitrary,
// so only differences between two readings mean anything.
int64_t systemNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
// SDL gives null when no window of this application has the keyboard focus, and playback then
// stops ticking.
bool systemFocused() { return SDL_GetKeyboardFocus() != nullptr; }

// Ticks read time and focus through these two pointers, so a test can replace both; the setters
// near the end of the file put the system functions back when given null.
int64_t (*g_now)() = systemNow;
bool (*g_focused)() = systemFocused;

// Change access to the Animator the Timeline works on, or null. The pointer goes into the scene's
// node list, so it is valid only until that list changes.
NodeDef* animatorNode(State& s) {
  int64_t i = Timeline_Animator(s);
  if (i < 0) return nullptr;
  return &State_CurrentScene(s)->nodes[size_t(i)];
}

// The clip index is clamped rather than rejected: with three clips, an index of 7 gives the last
// one and -1 the first. Null therefore means that there is no Animator or that it has no clips.
AnimatorClipData* currentClip(State& s) {
  NodeDef* n = animatorNode(s);
  if (!n || n->animatorMut().clips.empty()) return nullptr;
  int64_t last = int64_t(n->animatorMut().clips.size()) - 1;
  return &n->animatorMut().clips[size_t(std::clamp<int64_t>(s.timeline.clip, 0, last))];
}

// Unlike the clip index, a track index out of range means no selection and gives null; -1 is the
// usual value for none.
AnimatorTrackData* currentTrack(State& s) {
  AnimatorClipData* c = currentClip(s);
  if (!c || s.timeline.track < 0 || s.timeline.track >= int64_t(c->tracks.size())) return nullptr;
  return &c->tracks[size_t(s.timeline.track)];
}

// A non-null result also proves that the current clip and track exist, which the key cases of
// timelineEdit rely on before they dereference either.
AnimatorKeyData* currentKey(State& s) {
  AnimatorTrackData* t = currentTrack(s);
  if (!t || s.timeline.key < 0 || s.timeline.key >= int64_t(t->keys.size())) return nullptr;
  return &t->keys[size_t(s.timeline.key)];
}

// Keeps a track's keys in ascending time. The sort has to be stable: Timeline_AddKey counts on a
// key appended last staying behind others of equal time. Indices into the list may name another
// key afterwards.
void sortKeys(AnimatorTrackData& t) {
  if (t.keys.size() >= 2)
    std::stable_sort(t.keys.begin(), t.keys.end(),
                     [](const AnimatorKeyData& a, const AnimatorKeyData& b) { return a.time < b.time; });
}

// The undo label of a change of the clips.
std::string timelineOpLabel(TimelineOp op) {
  using T = TimelineOp;
  // There is no default case, so a compiler that warns about unhandled enum values can point out a
  // new operation without a label. The texts are joined into a longer one by Timeline_Classify, as
  // in "Move a key in the clips of Hero".
  switch (op) {
    case T::Clip_Added: return "Add a clip";
    case T::Clip_Removed: return "Remove a clip";
    case T::Clip_Renamed: return "Rename a clip";
    case T::Clip_Length: return "Change a clip's length";
    case T::Clip_Loop: return "Change a clip's looping";
    case T::Clip_Autoplay:
    case T::Autoplay_Named: return "Change the clip it starts with";
    case T::Speed: return "Change the speed";
    case T::Track_Added: return "Add a track";
    case T::Track_Removed: return "Remove a track";
    case T::Track_Step: return "Change a track's stepping";
    case T::Key_Added: return "Add a key";
    case T::Keys_Recorded: return "Key every track";
    case T::Key_Removed: return "Remove a key";
    case T::Key_Time:
    case T::Key_Moved: return "Move a key";
    case T::Key_Value: return "Change a key's value";
    case T::Key_Ease: return "Change a key's curve";
  }
  return "Change";
}

// A NaN becomes lo; infinities clamp like any other number.
float clampFinite(float v, float lo, float hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

// Moves the selected key to t within the clip and keeps it selected after
// the keys are sorted again.
void moveKey(State& s, AnimatorClipData& clip, AnimatorTrackData& track, float number) {
  // The caller must have checked the selection with currentKey, as the index is used here without
  // a range test. With keys at 0, 0.5 and 1, moving the first to 0.7 gives 0.5, 0.7, 1 and changes
  // the selected index from 0 to 1.
  AnimatorKeyData& key = track.keys[size_t(s.timeline.key)];
  float t = clampFinite(number, 0, clip.length);
  key.time = t;
  s.timeline.time = t;
  // The moved key is found again by its value text's storage, which a
  // stable sort moves with it.
  std::string marker = std::move(key.value);
  // The reference still names the key at its old index here; after the sort it may name another,
  // so the loop below goes through the list instead.
  key.value = "\x01moving";
  sortKeys(track);
  for (size_t i = 0; i < track.keys.size(); ++i)
    if (track.keys[i].time == t && track.keys[i].value == "\x01moving") {
      // Puts the real value back. The placeholder text must not outlive this function, since it
      // would otherwise be stored as the key's value.
      track.keys[i].value = std::move(marker);
      s.timeline.key = int64_t(i);
      break;
    }
}

// The z index a node is built with: an instance's own when it sets one,
// else the one its component gives.
float builtZIndex(const Project& project, const NodeDef& n) {
  // A z index of 0 on an instance means not set, so the walk goes on to the first node of its
  // component, which may be an instance too. For instance 0, root 0, inner root 5, the result is
  // 5. The depth limit ends the walk when components contain each other, and an unknown or empty
  // component leaves the 0 found so far.
  const NodeDef* at = &n;
  for (int depth = 0; at->kind == K::Component && at->zIndex == 0 && depth < kComponentNestingLimit; ++depth) {
    const SceneDef* c = Project_FindComponent(project, at->component());
    if (!c || c->nodes.empty()) break;
    at = &c->nodes[0];
  }
  return float(at->zIndex);
}

// The state a machine is in when the scene starts: the one its start names,
// else its first; empty without states.
std::string startState(const ambervane::StateMachineSettings& sm) {
  // A start that names no existing state, for example one that was since renamed, is passed over
  // in favour of the first state.
  for (const auto& st : sm.states)
    if (st.name == sm.start) return st.name;
  return sm.states.empty() ? std::string() : sm.states.front().name;
}

// The animation a sprite starts with: its own choice, else (playing an
// animation set or an Aseprite file's tags) the set's when it names one of
// them, else the first it plays; empty when it plays none. A sprite that
// plays a set holds no animations of its own, so its own list alone would
// key an empty name, which plays nothing.
std::string startAnimation(const Project& project, const NodeDef& sprite) {
  if (!sprite.autoplay().empty()) return sprite.autoplay();
  std::optional<AnimationSetDef> owned;
  const std::vector<AnimationDef>* list = AnimatedSprite_Animations(project, sprite, owned);
  if (!list || list->empty()) return {};
  if (!sprite.animationSet().empty()) {
    // A set the project doesn't list by that name can still supply its default through the record
    // that AnimatedSprite_Animations filled in.
    const int64_t set = Project_FindAnimationSet(project, sprite.animationSet());
    const std::string first = set >= 0 ? project.animationSets[size_t(set)].autoplay
                              : owned  ? owned->autoplay
                                       : std::string();
    // The default is used only if the list really has that animation; a stale name falls through
    // to the first entry.
    if (!first.empty() && !Animations_Lack(list, first)) return first;
  }
  return list->front().name;
}

// Track and key indices belong to one clip, so they are dropped whenever another clip becomes
// current; kept, they would select unrelated entries there.
void resetSelection(State& s) {
  s.timeline.time = 0;
  s.timeline.track = s.timeline.key = -1;
}

// Applies one change to the Animator and keeps the selection in step with it. A change whose clip,
// track or key is absent does nothing. The clip and track pointers are taken once before the
// switch, so a case that adds or erases clips must not use them after that, because the vector may
// have moved or shifted its elements.
void timelineEdit(State& s, const Timeline_Changed& m) {
  using Op = TimelineOp;
  NodeDef* node = animatorNode(s);
  if (!node) return;
  ambervane::AnimatorSettings& a = node->animatorMut();
  const SceneDef& scene = *State_CurrentScene(s);
  int64_t A = Timeline_Animator(s);
  AnimatorClipData* clip = currentClip(s);
  AnimatorTrackData* track = currentTrack(s);
  switch (m.op) {
    case Op::Clip_Added: {
      AnimatorClipData c;
      c.name = m.text.empty() ? Timeline_UniqueClipName(*node) : m.text;
      c.length = 1.0f;
      // This may reallocate the clips, which is why the new one is selected by index and the
      // earlier pointers are left alone.
      a.clips.push_back(std::move(c));
      s.timeline.clip = int64_t(a.clips.size()) - 1;
      resetSelection(s);
      return;
    }
    case Op::Clip_Removed: {
      if (!clip) return;
      size_t i = size_t(clip - a.clips.data());
      // Autoplay refers to a clip by name, so the comparison has to happen before the erase, while
      // the clip still holds its name.
      if (a.autoplay == clip->name) a.autoplay.clear();
      a.clips.erase(a.clips.begin() + ptrdiff_t(i));
      // Selects the clip before the removed one: removing index 2 selects 1, removing index 0
      // selects the new first. When the list is now empty, 0 is harmless because currentClip tests
      // for that.
      s.timeline.clip = std::max<int64_t>(int64_t(i) - 1, 0);
      resetSelection(s);
      return;
    }
    case Op::Clip_Renamed: {
      // Passing the clip's own index leaves it out of the duplicate test, so giving it the name it
      // already has is accepted.
      if (!clip || !Timeline_ClipNameProblem(*node, clip - a.clips.data(), m.text).empty()) return;
      std::string name(Text_Trim(m.text));
      // Autoplay must follow before the next line overwrites the old name it is compared with.
      if (a.autoplay == clip->name) a.autoplay = name;
      clip->name = std::move(name);
      return;
    }
    case Op::Clip_Length:
      // Written so that NaN fails the comparison and gives the minimum: 0, -3 and NaN all become
      // 0.01, and infinity becomes 1e9.
      if (clip) clip->length = m.number > kMinLength ? std::min(m.number, 1e9f) : kMinLength;
      return;
    case Op::Clip_Loop:
      if (clip) clip->loop = m.flag;
      return;
    case Op::Clip_Autoplay:
      if (clip) a.autoplay = m.flag ? clip->name : std::string();
      return;
    case Op::Autoplay_Named: a.autoplay = m.text; return;
    // Negative numbers and NaN become 0, which makes playback stand still rather than run
    // backwards.
    case Op::Speed: a.speed = m.number > 0 ? std::min(m.number, 1e9f) : 0.0f; return;
    case Op::Track_Added: {
      if (!clip || m.text.empty()) return;
      AnimatorTrackData t;
      if (m.text == "event") {
        t.property = "event";
      } else {
        // The path must lead to a node before the track is made; an event track skips this, having
        // no target node.
        if (Timeline_ResolvePath(scene, A, m.path) < 0) return;
        t.node = m.path;
        t.property = m.text;
        s.timeline.nodePath = m.path;
      }
      clip->tracks.push_back(std::move(t));
      s.timeline.track = int64_t(clip->tracks.size()) - 1;
      // A new track gets its first key at the playhead. When the property has no readable value no
      // key is added, the track stays empty and the key selection becomes -1.
      Timeline_AddKey(s, scene, A, clip->tracks.back(), s.timeline.time);
      s.timeline.key = clip->tracks.back().keys.empty() ? -1 : 0;
      return;
    }
    case Op::Track_Removed:
      if (!track) return;
      // The clip needs no test of its own, since the track was found through it.
      clip->tracks.erase(clip->tracks.begin() + s.timeline.track);
      s.timeline.track = s.timeline.key = -1;
      return;
    case Op::Track_Step:
      if (track) track->step = m.flag;
      return;
    case Op::Key_Added:
      if (track) s.timeline.key = Timeline_AddKey(s, scene, A, *track, s.timeline.time);
      return;
    case Op::Keys_Recorded:
      if (!clip) return;
      for (AnimatorTrackData& t : clip->tracks)
        if (t.property != "event") Timeline_AddKey(s, scene, A, t, s.timeline.time);
      return;
    case Op::Key_Removed:
      if (!currentKey(s)) return;
      track->keys.erase(track->keys.begin() + s.timeline.key);
      s.timeline.key = -1;
      return;
    case Op::Key_Time:
    case Op::Key_Moved:
      if (currentKey(s)) moveKey(s, *clip, *track, m.number);
      return;
    case Op::Key_Value:
      if (AnimatorKeyData* k = currentKey(s)) k->value = std::string(Text_Trim(m.text));
      return;
    case Op::Key_Ease: {
      ambervane::EaseType e;
      // An unknown curve name leaves the key's present curve as it is.
      if (AnimatorKeyData* k = currentKey(s); k && ambervane::Enum_FromName(m.text, e)) k->ease = e;
      return;
    }
  }
}

// Starts the chain of delayed ticks. The ticking flag says that a tick message is under way, and
// callers test it first so that two chains don't run at once. Taking the time anew keeps a pause
// or a hidden tab from counting as played time.
Command scheduleTick(State& s) {
  s.timeline.ticking = true;
  s.timeline.lastTick = g_now();
  return orvel::cmd_delay(Msg_Make(Timeline_Tick{}), kTickSeconds);
}

Command tick(State& s) {
  int64_t now = g_now();
  double dt = double(now - s.timeline.lastTick) / 1e9;
  // Stored before the early return below, so that the elapsed time is measured between successive
  // ticks.
  s.timeline.lastTick = now;
  AnimatorClipData* clip = currentClip(s);
  bool shown = s.layout.bottomTab == BottomTab::Timeline && s.layout.bottomPanelOpen && g_focused();
  // A hidden tab or lost focus ends the chain but leaves playing set, so a later
  // Timeline_Tick_Requested can resume from the same playhead.
  if (!s.timeline.playing || !clip || !shown) {
    s.timeline.ticking = false;
    return {};
  }
  float speed = std::max(animatorNode(s)->animator().speed, 0.0f);
  float step = float(std::clamp(dt, 0.0, double(kLongestStep))) * speed;
  // A speed that is NaN passes through std::max above and makes the step NaN; such a step counts
  // as 0, because one NaN added to the playhead would stay there.
  s.timeline.time += std::isfinite(step) ? step : 0;
  if (s.timeline.time >= clip->length) {
    if (clip->length > 0 && clip->loop) {
      // Keeps the overshoot so that a loop doesn't lose time: at length 1, a playhead at 0.98 plus
      // a step of 0.05 gives 1.03 and goes on from 0.03.
      s.timeline.time = std::fmod(s.timeline.time, clip->length);
    } else {
      // Rests exactly on the end, which lets Play_Toggled recognise a finished clip and start it
      // over.
      s.timeline.time = clip->length;
      s.timeline.playing = false;
      s.timeline.ticking = false;
      return {};
    }
  }
  return orvel::cmd_delay(Msg_Make(Timeline_Tick{}), kTickSeconds);
}

// Changes what the tab shows and selects, not the clips, with the exception of Name_Typed. Setting
// preview goes with the actions that choose a clip or place the playhead.
Command view(State& s, const Timeline_View& m) {
  using Op = TimelineViewOp;
  TimelineState& t = s.timeline;
  switch (m.op) {
    case Op::Clip_Chosen:
      t.clip = m.index;
      resetSelection(s);
      t.playing = false;
      t.preview = true;
      t.nameEdit.clear();
      return {};
    case Op::Scrubbed:
      if (const AnimatorClipData* c = currentClip(s)) t.time = clampFinite(m.number, 0, c->length);
      t.preview = true;
      return {};
    case Op::Play_Toggled:
      t.playing = !t.playing;
      t.preview = true;
      // The tick under way isn't cancelled; it finds playing off and clears the ticking flag
      // itself.
      if (!t.playing) return {};
      if (const AnimatorClipData* c = currentClip(s); c && t.time >= c->length) t.time = 0;
      // After a quick stop and start the earlier tick may still be pending; it then carries
      // playback on, and a second one would double the chain.
      return t.ticking ? Command{} : scheduleTick(s);
    case Op::Rewound:
      t.time = 0;
      t.playing = false;
      t.preview = true;
      return {};
    case Op::Track_Selected:
      t.track = m.index;
      t.key = -1;
      return {};
    case Op::Key_Selected:
      t.track = m.index;
      t.key = m.other;
      // The indices are stored unchecked, and currentKey tests them, so a key that doesn't exist
      // leaves the playhead where it was.
      if (const ambervane::AnimatorKeyData* k = currentKey(s)) {
        t.time = k->time;
        t.preview = true;
      }
      return {};
    case Op::New_Node_Chosen: {
      // The node itself is kept too: two nodes may share a path, and the
      // tab must not take the one chosen for the other.
      t.nodePath = m.text;
      t.nodeChoice = 0;
      const SceneDef* scene = State_CurrentScene(s);
      // The Animator itself is refused as a track's node, as is an index outside the scene; the
      // remembered node then stays 0, meaning none.
      if (scene && m.index >= 0 && m.index < int64_t(scene->nodes.size()) && m.index != Timeline_Animator(s))
        t.nodeChoice = scene->nodes[size_t(m.index)].id;
      t.property.clear();
      return {};
    }
    case Op::New_Property_Chosen: t.property = m.text; return {};
    case Op::Drag_Begin:
      t.dragging = true;
      // A new serial for each drag gives its moves a history key of their own in
      // Timeline_Classify, apart from those of the drag before.
      s.dragSerial += 1;
      return {};
    case Op::Drag_End: t.dragging = false; return {};
    case Op::Scrub_Begin: t.scrubbing = true; return {};
    case Op::Scrub_End: t.scrubbing = false; return {};
    case Op::Name_Typed: {
      // The typed text is held here as long as it can't be a clip name. With clips "run" and
      // "walk", typing "run" over "walk" stays in this field only; going on to "run2" renames the
      // clip and clears it.
      t.nameEdit = m.text;
      const NodeDef* n = Timeline_AnimatorNode(s);
      if (n && !n->animator().clips.empty() &&
          Timeline_ClipNameProblem(*n, std::clamp<int64_t>(t.clip, 0, int64_t(n->animator().clips.size()) - 1), m.text)
              .empty()) {
        t.nameEdit.clear();
        timelineEdit(s, Timeline_Changed{TimelineOp::Clip_Renamed, m.text, "", 0, false});
      }
      return {};
    }
  }
  return {};
}

}  // namespace

const NodeDef* Timeline_AnimatorNode(const State& s) {
  int64_t i = Timeline_Animator(s);
  return i < 0 ? nullptr : &State_CurrentScene(s)->nodes[size_t(i)];
}

// Read through the const list: views call this every frame, and a change
// access would copy the Animator's clips out of the undo history's shared
// records and give the list a new version, which makes the preview write
// the scene's whole signature again.
const AnimatorClipData* Timeline_Clip(const State& s) {
  const NodeDef* n = Timeline_AnimatorNode(s);
  if (!n || n->animator().clips.empty()) return nullptr;
  const auto& clips = n->animator().clips;
  return &clips[size_t(std::clamp<int64_t>(s.timeline.clip, 0, int64_t(clips.size()) - 1))];
}

int64_t Timeline_ResolvePath(const SceneDef& scene, int64_t animator, std::string_view path) {
  return Animator_TrackTarget(scene, animator, path);
}

// Picks the node a new track would animate, in falling order of preference: the node chosen in the
// tab, the node its remembered path names, the primary selected node, the Animator's parent, then
// the first node that isn't the Animator.
TimelineTrackChoice Timeline_TrackChoice(const State& s) {
  TimelineTrackChoice c;
  const int64_t A = Timeline_Animator(s);
  if (A < 0) return c;
  const SceneDef& scene = *State_CurrentScene(s);
  const int64_t n = int64_t(scene.nodes.size());
  const int64_t parent = scene.nodes[size_t(A)].parent;
  const TimelineState& t = s.timeline;
  if (t.nodeChoice != 0)
    for (int64_t i = 0; i < n; ++i)
      if (scene.nodes[size_t(i)].id == t.nodeChoice) {
        // The chosen node counts only while its path still matches the remembered one; after a
        // rename or a move the choice lapses and the path is tried alone.
        if (i != A && Scene_NodePath(scene, parent, i) == t.nodePath) c.node = i;
        break;
      }
  if (c.node < 0 && !t.nodePath.empty()) {
    // A path remembered without its node (the last track's) stands for
    // the node it names.
    int64_t named = Timeline_ResolvePath(scene, A, t.nodePath);
    if (named >= 0) {
      c.node = named;
      c.path = t.nodePath;
      // No problem text is needed on this way out, since the path has just been resolved to this
      // node.
      return c;
    }
  }
  if (c.node < 0 && s.primaryNode >= 0 && s.primaryNode != A && s.primaryNode < n) c.node = s.primaryNode;
  if (c.node < 0 && parent >= 0) c.node = parent;
  for (int64_t i = 0; c.node < 0 && i < n; ++i)
    if (i != A) c.node = i;
  if (c.node < 0) return c;
  // Paths start at the Animator's parent, not at the Animator. The problem text covers a path that
  // would read back as another node, as with two siblings of one name.
  c.path = Scene_NodePath(scene, parent, c.node);
  c.problem = Scene_PathProblem(scene, parent, c.node);
  return c;
}

// Only the new name is trimmed, so " run " clashes with an existing "run". An index of -1 compares
// against every clip, which is what a clip not yet added needs.
std::string Timeline_ClipNameProblem(const NodeDef& animator, int64_t clip, std::string_view name) {
  std::string_view t = Text_Trim(name);
  if (t.empty()) return "A clip needs a name";
  const auto& clips = animator.animator().clips;
  for (size_t i = 0; i < clips.size(); ++i)
    if (int64_t(i) != clip && clips[i].name == t) return "Another clip has that name";
  return {};
}

// Tries "clip", then "clip2", "clip3" and so on. It ends because a finite list of clips can't hold
// every candidate.
std::string Timeline_UniqueClipName(const NodeDef& animator) {
  std::string name = "clip";
  for (int n = 2; !Timeline_ClipNameProblem(animator, -1, name).empty(); ++n) name = "clip" + std::to_string(n);
  return name;
}

std::vector<std::string> Timeline_Properties(const State& s, const NodeDef& target) {
  std::vector<std::string> keys;
  // Built-in properties are matched against the kind the node is built as, so a component instance
  // is offered what its component's root can animate.
  std::string_view kind = ambervane::Enum_Name(NodeDef_BuiltKind(s.project, target));
  for (const ambervane::AnimatorProperty& p : ambervane::Animator_Properties())
    if (p.nodeType.empty() || p.nodeType == kind) keys.emplace_back(p.key);
  // The exported fields of the node's codes, each once; a node reference
  // has no value to blend or step to.
  for (const NodeCode& code : NodeDef_Codes(s.project, s.scriptCatalog, target)) {
    if (!code.desc) continue;
    for (const ScriptFieldDesc& f : code.desc->fields) {
      std::string key = std::string(kAnimatedScriptPrefix) + f.name;
      if (f.type != ScriptFieldType::Node && std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(std::move(key));
    }
  }
  return keys;
}

std::optional<AnimatorValue> Timeline_NodeValue(const State& s, const NodeDef& n, std::string_view key) {
  if (key.starts_with(kAnimatedScriptPrefix)) {
    // The node's own value for the first code that has one, else the
    // default of the first code that describes the field; taken as text.
    std::string_view name = key.substr(kAnimatedScriptPrefix.size());
    for (const NodeCode& code : NodeDef_Codes(s.project, s.scriptCatalog, n)) {
      for (const ScriptPropDef& p : *code.values)
        if (p.name == name) return AnimatorValue{p.value};
      if (code.desc)
        for (const ScriptFieldDesc& f : code.desc->fields)
          if (f.name == name) return AnimatorValue{f.defaultValue};
    }
    return std::nullopt;
  }
  // Tint and opacity don't come from the node: a key for them starts from the neutral values,
  // opaque white and 1.
  if (key == "tint") return AnimatorValue{ambervane::Color{255, 255, 255, 255}};
  if (key == "scale") return AnimatorValue{n.scale};
  if (key == "scale.x") return AnimatorValue{n.scale.x};
  if (key == "scale.y") return AnimatorValue{n.scale.y};
  if (key == "position") return AnimatorValue{n.position};
  if (key == "position.x") return AnimatorValue{n.position.x};
  if (key == "position.y") return AnimatorValue{n.position.y};
  if (key == "rotation") return AnimatorValue{n.rotation};
  if (key == "opacity") return AnimatorValue{1.0f};
  if (key == "visible") return AnimatorValue{n.visible};
  if (key == "zIndex") return AnimatorValue{builtZIndex(s.project, n)};
  // The rest belong to the node's kind: a component instance shows them as
  // its component's root has them, its own record holds none of them.
  const NodeDef* b = NodeDef_BuiltRecord(s.project, n);
  if (!b) return std::nullopt;
  if (key == "animation") return AnimatorValue{startAnimation(s.project, *b)};
  if (key == "text") return AnimatorValue{b->text()};
  if (key == "color") return AnimatorValue{b->color};
  if (key == "energy") return AnimatorValue{b->light().energy};
  if (key == "lightRadius") return AnimatorValue{b->light().radius};
  if (key == "lightColor") return AnimatorValue{b->light().color};
  if (key == "state") return AnimatorValue{startState(b->stateMachine())};
  return std::nullopt;
}

// Records the node's present value at time t and returns the key's index, or -1 with the track
// unchanged when the target or its value can't be found. The value is worked out first, so a
// failure leaves no half-made key.
int64_t Timeline_AddKey(const State& s, const SceneDef& scene, int64_t animator, AnimatorTrackData& track, float t) {
  std::string value;
  if (track.property == "event") {
    value = "event" + std::to_string(track.keys.size() + 1);
  } else {
    int64_t target = Timeline_ResolvePath(scene, animator, track.node);
    if (target < 0) return -1;
    std::optional<AnimatorValue> v = Timeline_NodeValue(s, scene.nodes[size_t(target)], track.property);
    if (!v) return -1;
    value = ambervane::Animator_FormatValue(*v);
  }
  for (size_t i = 0; i < track.keys.size(); ++i)
    if (std::fabs(track.keys[i].time - t) < kSameTime) {
      // Overwriting changes the value alone; the key keeps its own time and curve, so the order of
      // the keys holds without a sort.
      track.keys[i].value = std::move(value);
      return int64_t(i);
    }
  track.keys.push_back(AnimatorKeyData{t, std::move(value), ambervane::EaseType::Linear});
  // The new key is the last of its time: a stable sort keeps it behind keys
  // of equal time, so it is the last key whose time is t.
  sortKeys(track);
  for (size_t i = track.keys.size(); i-- > 0;)
    if (track.keys[i].time == t) return int64_t(i);
  return -1;
}

int64_t Timeline_NowNs() { return g_now(); }
bool Timeline_Focused() { return g_focused(); }
void Timeline_SetClockForTesting(int64_t (*now)()) { g_now = now ? now : systemNow; }
void Timeline_SetFocusForTesting(bool (*focused)()) { g_focused = focused ? focused : systemFocused; }

Command Timeline_Update(State& s, const TimelineFamily& m) {
  return Msg_Visit<Command>(m, overloaded{
                                   [&](const Timeline_Changed& x) -> Command {
                                     timelineEdit(s, x);
                                     // Set even when the edit found nothing to change.
                                     s.timeline.preview = true;
                                     return {};
                                   },
                                   [&](const Timeline_View& x) -> Command { return view(s, x); },
                                   [&](const Timeline_Tick&) -> Command { return tick(s); },
                                   [&](const Timeline_Tick_Requested&) -> Command {
                                     // Requests may come in repeatedly; one made while a tick is
                                     // pending or playback is off has no effect.
                                     if (s.timeline.ticking || !s.timeline.playing) return {};
                                     return scheduleTick(s);
                                   },
                                   [&](const Timeline_Key_Here& x) -> Command {
                                     // The playhead has to move first, since Key_Added takes its
                                     // time from there. Negative times and NaN become 0.
                                     s.timeline.time = std::isnan(x.value) ? 0.0f : std::max(x.value, 0.0f);
                                     timelineEdit(s, Timeline_Changed{TimelineOp::Key_Added, "", "", 0, false});
                                     s.timeline.preview = true;
                                     return {};
                                   },
                               });
}

ChangeClass Timeline_Classify(const UndoFrame& f, const TimelineFamily& m) {
  const State& s = f.s;
  int64_t T = Timeline_Animator(s);
  // Without an Animator none of these messages can change the scene, so the default class is
  // returned.
  if (T < 0) return {};
  const char* name = nullptr;
  std::string nodeName = f.nodeName(T);
  name = nodeName.c_str();
  return Undo_Visit(
      m, overloaded{
             [&](const Timeline_Changed& x) {
               std::string label = labelf("%s in the clips of %s", timelineOpLabel(x.op).c_str(), name);
               // The key names the Animator, track and key, so edits to different keys get
               // different history keys.
               if (x.op == TimelineOp::Key_Value)
                 return f.node(T, std::move(label), History_Key("timeline-value", T, s.timeline.track, s.timeline.key));
               if (x.op == TimelineOp::Key_Moved)
                 return f.node(T, std::move(label), History_Key("timeline-drag", s.dragSerial), true);
               return f.node(T, std::move(label));
             },
             [&](const Timeline_View& x) {
               // The one view message that can rename a clip, so it alone gets a label and a
               // history key here; the others stay in the default class.
               if (x.op != TimelineViewOp::Name_Typed) return ChangeClass{};
               return f.node(T, labelf("Rename a clip of %s", name), History_Key("timeline-name", T, s.timeline.clip));
             },
             [&](const Timeline_Key_Here&) { return f.node(T, labelf("%s in the clips of %s", "Add a key", name)); },
         });
}

}  // namespace ambervane_editor
