// The Animation tab's messages: resolving what it edits, the edits of the
// list and of the sheet, the preview clock, and their undo steps.
#include "editor/animation/update/anim_edit.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "editor/animation/model/anim_sets.h"
#include "editor/animation/model/aseprite_files.h"
#include "editor/project/animation_uses.h"
#include "editor/project/asset_usage.h"
#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "orvel/core/clock.h"

namespace ambervane_editor {

namespace {

using K = ambervane::SceneNodeKind;

// The preview clock ticks 30 times a second while it plays.
constexpr float kTickSeconds = 1.0f / 30.0f;
// The most one tick adds: time away from the tab is not counted.
constexpr double kTickCap = 0.25;

// Points the source's fields at the set's own members, so an edit made through them lands in the
// set itself. The pointers hold only while that set stays where it is: after the project's list of
// sets grows, the source has to be resolved again.
void fromSet(AnimSource& src, AnimationSetDef& set) {
  src.set = &set;
  src.texture = &set.texture;
  src.columns = &set.columns;
  src.rows = &set.rows;
  src.margin = &set.margin;
  src.spacing = &set.spacing;
  src.autoplay = &set.autoplay;
  src.animations = &set.animations;
}

// Compares the paths exactly and returns the index of the first match, or -1 when no set of the
// project has that path.
int64_t findSet(const Project& p, std::string_view path) {
  for (size_t i = 0; i < p.animationSets.size(); ++i)
    if (p.animationSets[i].path == path) return int64_t(i);
  return -1;
}

// Tries the project's sets first and then an Aseprite file, whose tags are turned into a set of
// their own. When neither fits, the result carries the path and the node but no list, and
// AnimEdit_Selection then finds nothing to select.
AnimSource resolveAsset(State& s, const std::string& path, NodeDef* node, int64_t nodeIndex) {
  AnimSource src;
  src.path = path;
  src.node = node;
  src.nodeIndex = nodeIndex;
  int64_t i = findSet(s.project, path);
  if (i >= 0) {
    src.kind = AnimSourceKind::Set;
    src.setIndex = i;
    fromSet(src, s.project.animationSets[size_t(i)]);
    return src;
  }
  if (AsepriteEdit_IsFile(path))
    if (std::optional<AnimationSetDef> set = AsepriteEdit_AnimationSet(s.project.folder, path)) {
      src.kind = AnimSourceKind::Aseprite;
      src.readOnly = true;
      // The set made from the tags belongs to no project list, so the source shares its ownership,
      // and the pointers taken next stay valid for as long as a copy of the source lives. They
      // must be taken from the owned set, since the optional has been moved from.
      src.owned = std::make_shared<AnimationSetDef>(std::move(*set));
      fromSet(src, *src.owned);
      return src;
    }
  return src;
}

int64_t nowNs() { return orvel::clock_realtime_ns(); }

// Sends a single tick, so each Anim_Tick has to ask for the next one. Whoever starts the chain
// sets tickPending with it, which keeps a second chain from running beside the first.
Command tick() { return orvel::cmd_delay(Msg_Make(Anim_Tick{}), kTickSeconds); }

bool tabShown(const State& s) { return s.layout.bottomPanelOpen && s.layout.bottomTab == BottomTab::Animation; }

void showTab(State& s) {
  s.layout.bottomTab = BottomTab::Animation;
  s.layout.bottomPanelOpen = true;
}

// A set the user edits may be written back again, even when its file had
// failed to load: the user's edit is what it holds now.
void touched(AnimSource& src) {
  // The kind is checked as well as the pointer, because fromSet fills src.set for an Aseprite
  // source too.
  if (src.set && src.kind == AnimSourceKind::Set) src.set->notSaved.clear();
}

// A new set is written at once and joins the asset list outside the undo
// history (undoing the node's change keeps it): only the next save lists it
// in the project file, so the project counts as changed until then.
int64_t createSet(State& s, std::string_view name, const AnimationSetDef& from, std::string& problem) {
  int64_t i = Project_CreateAnimationSet(s.project, name, from, problem);
  // A failed creation leaves the counter alone: nothing has joined the project then.
  if (i >= 0) ++s.changedOutsideHistory;
  return i;
}

// Moves a node's own list into a new set: copies the sheet, grid and animations, creates the set
// from the copy, then makes the node name the set and empties what the set now holds. A failure
// returns before the node is touched, so it keeps its own animations.
void setFromNode(State& s, AnimSource& src) {
  if (src.kind != AnimSourceKind::Node) return;
  NodeDef& n = *src.node;
  AnimationSetDef from;
  from.texture = n.texture;
  from.columns = n.columns();
  from.rows = n.rows();
  from.margin = n.margin();
  from.spacing = n.spacing();
  from.autoplay = n.autoplay();
  from.animations = n.animations();
  std::string problem;
  // A copy, because the name is still needed for the messages after the project has grown, when
  // the reference to the node is no longer relied on.
  const std::string name = n.name;
  int64_t i = createSet(s, name, from, problem);
  if (i < 0) {
    logLine(s, LogLevel::Error, fmt::format("Couldn't save the animations of {}: {}", name, problem));
    return;
  }
  // The project grew: find the node again (the scene itself did not move).
  SceneDef* scene = State_CurrentScene(s);
  NodeDef& node = scene->nodes.mut()[size_t(src.nodeIndex)];
  // The set's path is read from the project rather than built from the name. The node's columns,
  // rows, margin and spacing are left as they are; only its list, texture and autoplay are
  // emptied.
  node.animationSetMut() = s.project.animationSets[size_t(i)].path;
  node.animationsMut().clear();
  node.texture.clear();
  node.autoplayMut().clear();
  logLine(s, LogLevel::Info,
          fmt::format("Saved the animations of {} as {}, which it plays now", name, node.animationSet()));
}

void setNew(State& s) {
  AnimationSetDef empty;
  std::string problem;
  int64_t i = createSet(s, "animations", empty, problem);
  if (i < 0) {
    logLine(s, LogLevel::Error, fmt::format("Couldn't make the animations: {}", problem));
    return;
  }
  const std::string& path = s.project.animationSets[size_t(i)].path;
  logLine(s, LogLevel::Info, fmt::format("Made {}: pick its sheet in the Animation panel", path));
  // Naming the asset makes AnimEdit_Source show this set whatever node is selected, until an empty
  // Anim_Asset_Shown makes the panel follow the selection again.
  s.anim.asset = path;
  s.anim.selected = 0;
  showTab(s);
}

// The other uses of a renamed animation follow it: sprites that start with
// it, states that play it. One console line tells how many; the letters
// typed after it rewrite that line rather than adding one each.
void renameUses(State& s, const AnimSource& src, const std::string& from, const std::string& to) {
  // The owner says whose animation was renamed: a set is known by its path, since several sprites
  // can play it, and a node's own list by its scene and node index.
  AnimationOwner owner;
  if (src.kind == AnimSourceKind::Set) {
    owner.setPath = src.path;
  } else {
    owner.scene = s.currentScene;
    owner.node = src.nodeIndex;
  }
  const int64_t count = Animation_RenameUses(s.project, owner, from, to);
  // Without other uses no line is written, and the state of an earlier rename line stays as it
  // was.
  if (count == 0) return;
  AnimEditState& a = s.anim;
  // The line is rewritten only while it is still the last one in the log and this rename starts
  // from the name the last one reached. Typing walk, walks, walksy gives one line, first "walk to
  // walks" and then "walk to walksy", because renameFrom keeps the first name. If another message
  // was logged in between, the indexes differ and a new line begins.
  const bool continued = a.renameLine >= 0 && a.renameLine == int64_t(s.log.size()) - 1 && a.renameTo == from;
  if (!continued) a.renameFrom = from;
  a.renameTo = to;
  std::string text =
      fmt::format("Renamed animation {} to {} ({} use{} updated)", a.renameFrom, to, count, count == 1 ? "" : "s");
  if (continued) {
    // The console line is changed in place without logLine, so the new text is passed to the
    // process log here. This comes first because the next line moves the text away.
    ProcessLog_Write(LogLevel::Info, text);
    s.log.back().text = std::move(text);
    return;
  }
  logLine(s, LogLevel::Info, std::move(text));
  // Taken after logLine, so that it is the index of the line just added.
  a.renameLine = int64_t(s.log.size()) - 1;
}

// The messages that edit the shown source; the family's others choose,
// show or play it and are handled before any edit.
template <class T>
concept AnimSourceEdit =
    MsgOneOf<T, Anim_Sheet_Texture_Changed, Anim_Added, Anim_Duplicated, Anim_Removed, Anim_Moved, Anim_Name_Typed,
             Anim_Field_Changed, Anim_Loop_Changed, Anim_Mode_Changed, Anim_Autoplay_Set, Anim_Frame_Clicked>;
// A message that joins the family but not the list above counts as one that shows. The edit
// function does nothing for it, so it needs a handler of its own in AnimEdit_Update to have an
// effect.
template <class T>
concept AnimSourceShow = MsgOfFamily<T, MsgFamily::AnimEdit> && !AnimSourceEdit<T>;

// The edits of a writable source with a selection (or none, where noted).
void edit(State& s, AnimSource& src, AnimationDef* sel, int64_t index, const AnimEditFamily& m) {
  // This is the source's own vector and sel points into it, so sel must not be used once an
  // element has been added, inserted or erased.
  std::vector<AnimationDef>& list = *src.animations;
  const int64_t frames = AnimSource_Frames(src);
  // The range is worked out before any change, so the handlers below combine the new value with
  // the old other end. Without a selection it is only a default, and the handlers that read it
  // return first.
  AnimRange r = sel ? Animation_Range(*sel, frames) : AnimRange{};
  Msg_Visit<void>(m, overloaded{
                         [&](const Anim_Sheet_Texture_Changed& x) {
                           // A node's own list can't change its sheet from here; AnimEdit_Classify
                           // gives no undo step for that case either.
                           if (src.kind != AnimSourceKind::Set) return;
                           if (AsepriteEdit_IsFile(x.value)) {
                             logLine(s, LogLevel::Warning,
                                     fmt::format("{} isn't a sprite sheet: a sprite plays its tags when its "
                                                 "Animations field names it",
                                                 Path_LastElement(x.value)));
                             return;
                           }
                           // "(None)" is the picker's entry for no sheet and is stored as an empty
                           // path.
                           src.set->texture = x.value == "(None)" ? std::string() : x.value;
                           touched(src);
                         },
                         [&](const Anim_Added&) {
                           // Needs no selection, so it also works on an empty list. The new
                           // animation goes to the end and becomes the selected one.
                           AnimationDef a = AnimationDef_Default();
                           a.name = AnimEdit_UniqueName(list, "animation");
                           list.push_back(std::move(a));
                           s.anim.selected = int64_t(list.size()) - 1;
                           s.anim.time = 0;
                           touched(src);
                         },
                         [&](const Anim_Duplicated&) {
                           if (!sel) return;
                           // Copied, and its name chosen, before the insert, which may move the
                           // elements and leave sel dangling. The copy goes right behind the
                           // original: duplicating index 2 puts it at 3 and selects 3.
                           AnimationDef copy = *sel;
                           copy.name = AnimEdit_UniqueName(list, sel->name);
                           list.insert(list.begin() + index + 1, std::move(copy));
                           s.anim.selected = index + 1;
                           s.anim.time = 0;
                           touched(src);
                         },
                         [&](const Anim_Removed&) {
                           // The last animation of a list can't be removed.
                           if (!sel || list.size() < 2) return;
                           // Autoplay names its animation, so it is cleared while sel can still be
                           // read, before the erase. The selection then keeps its index, which is
                           // now the following animation, or steps back at the end: removing index
                           // 3 of 4 selects 2.
                           if (*src.autoplay == sel->name) src.autoplay->clear();
                           list.erase(list.begin() + index);
                           s.anim.selected = std::min<int64_t>(index, int64_t(list.size()) - 1);
                           s.anim.time = 0;
                           touched(src);
                         },
                         [&](const Anim_Moved& x) {
                           if (!sel) return;
                           // The value is an offset from the selected animation. The two entries
                           // trade places, and a target outside the list changes nothing, such as
                           // -1 from index 0.
                           int64_t t = index + x.value;
                           if (t < 0 || t >= int64_t(list.size())) return;
                           std::swap(list[size_t(index)], list[size_t(t)]);
                           s.anim.selected = t;
                           touched(src);
                         },
                         [&](const Anim_Name_Typed& x) {
                           // Recorded before the name is checked, and even without a selection, so
                           // the field can go on showing text that was refused. A refused name
                           // leaves the animation, autoplay and all other uses untouched.
                           s.anim.nameId = x.id;
                           s.anim.nameText = x.text;
                           if (!sel || !AnimEdit_NameProblem(list, index, x.text).empty()) return;
                           // Has to run before sel->name is overwritten, since it compares with
                           // the old name. The old name is then copied for renameUses, which needs
                           // both.
                           if (*src.autoplay == sel->name) *src.autoplay = x.text;
                           const std::string from = sel->name;
                           sel->name = x.text;
                           touched(src);
                           renameUses(s, src, from, x.text);
                         },
                         [&](const Anim_Field_Changed& x) {
                           // NaN would pass through the clamps below, and converting it to an
                           // integer is undefined, so it counts as 0.
                           const double v = std::isnan(x.value) ? 0.0 : x.value;
                           // Drops the fraction and clamps while the value is still a double, so
                           // that even an infinite one fits the integer. For columns, 3.9 gives 3,
                           // 200 gives 64 and -5 gives 1.
                           auto whole = [&](double lo, double hi) {
                             return int64_t(std::clamp(std::trunc(v), lo, hi));
                           };
                           switch (x.field) {
                             // The grid and its gaps belong to the sheet, so these four fields can
                             // be changed without a selected animation.
                             case AnimField::Columns: *src.columns = whole(1, 64); break;
                             case AnimField::Rows: *src.rows = whole(1, 64); break;
                             case AnimField::Margin: *src.margin = float(std::clamp(v, 0.0, 1000.0)); break;
                             case AnimField::Spacing: *src.spacing = float(std::clamp(v, 0.0, 1000.0)); break;
                             case AnimField::Start:
                               if (!sel) return;
                               // A start beyond the end takes the end along, so the range never
                               // runs backwards. With a range of 2 to 5 on a sheet of 12 frames,
                               // typing 8 gives 8 to 8 and typing 1 gives 1 to 5.
                               sel->start = whole(0, double(r.last));
                               sel->end = std::max(r.final, sel->start);
                               break;
                             case AnimField::End:
                               if (!sel) return;
                               // The mirror of the start: an end before the start pulls the start
                               // down, so with 2 to 5, typing 1 gives 1 to 1.
                               sel->end = whole(0, double(r.last));
                               sel->start = std::min(r.first, sel->end);
                               break;
                             case AnimField::FPS:
                               if (!sel) return;
                               sel->fps = float(std::clamp(v, 0.0, 120.0));
                               break;
                             // Returns without calling touched, as nothing was changed.
                             default: return;
                           }
                           touched(src);
                         },
                         [&](const Anim_Loop_Changed& x) {
                           if (!sel) return;
                           sel->loop = x.value;
                           touched(src);
                         },
                         [&](const Anim_Mode_Changed& x) {
                           if (!sel) return;
                           using M = AnimationPlayMode;
                           // The mode arrives as text and is matched exactly. Unknown text leaves
                           // the mode alone, though the preview still starts over.
                           for (auto [name, mode] :
                                {std::pair{"Forward", M::Forward}, std::pair{"Reverse", M::Reverse},
                                 std::pair{"PingPong", M::PingPong}, std::pair{"PingPongReverse", M::PingPongReverse}})
                             if (x.value == name) {
                               sel->playMode = mode;
                               touched(src);
                             }
                           s.anim.time = 0;
                         },
                         [&](const Anim_Autoplay_Set&) {
                           // Autoplay holds the animation's name and not its index, so reordering
                           // needs no care, while renaming and removing have to update it.
                           if (!sel) return;
                           *src.autoplay = sel->name;
                           touched(src);
                         },
                         [&](const Anim_Frame_Clicked& x) {
                           if (!sel) return;
                           // The click is brought onto the sheet, then sets one end of the range
                           // and takes the other along when they would cross. With 2 to 5, setting
                           // the start at 7 gives 7 to 7 and setting the end at 1 gives 1 to 1.
                           int64_t f = std::clamp<int64_t>(x.frame, 0, r.last);
                           if (x.end) {
                             sel->start = std::min(r.first, f);
                             sel->end = f;
                           } else {
                             sel->start = f;
                             sel->end = std::max(r.final, f);
                           }
                           s.anim.time = 0;
                           touched(src);
                         },
                         [&](const AnimSourceShow auto&) {},
                     });
}

}  // namespace

// Decides what the panel edits: a named asset comes first, then the set or file the selected
// AnimatedSprite names, then that node's own list. The result points into the state, so it is
// resolved anew for each message and not kept across changes to the project.
AnimSource AnimEdit_Source(const State& cs) {
  State& s = const_cast<State&>(cs);
  if (!s.anim.asset.empty()) return resolveAsset(s, s.anim.asset, nullptr, -1);
  SceneDef* scene = State_CurrentScene(s);
  // The selected node's index may lie outside the current scene's list, so it is checked before
  // use.
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return {};
  const NodeDef& cn = scene->nodes[size_t(s.primaryNode)];
  if (cn.kind != K::AnimatedSprite) return {};
  // Only the node's own list is written through these pointers, and only by
  // the update, which owns the state.
  NodeDef& n = const_cast<NodeDef&>(cn);
  if (!n.animationSet().empty()) return resolveAsset(s, n.animationSet(), &n, s.primaryNode);
  AnimSource src;
  src.kind = AnimSourceKind::Node;
  src.node = &n;
  src.nodeIndex = s.primaryNode;
  src.texture = &n.texture.str();
  src.columns = &n.columnsMut();
  src.rows = &n.rowsMut();
  src.margin = &n.marginMut();
  src.spacing = &n.spacingMut();
  src.autoplay = &n.autoplayMut();
  src.animations = &n.animationsMut();
  return src;
}

// Resolves the source and the animation selected in it. A source without animations comes back
// with no selected animation, which callers have to check for.
AnimSelection AnimEdit_Selection(const State& s) {
  AnimSelection out;
  out.source = AnimEdit_Source(s);
  if (out.source.kind == AnimSourceKind::None || !out.source.animations || out.source.animations->empty()) return out;
  auto& list = *out.source.animations;
  // Clamps only the result and leaves the stored selection alone: 5 in a list of three reads as 2.
  out.index = std::clamp<int64_t>(s.anim.selected, 0, int64_t(list.size()) - 1);
  out.anim = &list[size_t(out.index)];
  return out;
}

// Columns times rows, and at least 1, so a missing grid or a zero still gives one frame.
int64_t AnimSource_Frames(const AnimSource& src) {
  if (!src.columns || !src.rows) return 1;
  // Capping both sides at 1 << 20 keeps the product within 1 << 40, far from overflowing, whatever
  // a loaded file holds.
  int64_t c = std::clamp<int64_t>(*src.columns, 0, 1 << 20), r = std::clamp<int64_t>(*src.rows, 0, 1 << 20);
  return std::max<int64_t>(c * r, 1);
}

// While stopped, shows the frame the animation would start from, which for the two reversed modes
// is the end of the range.
int64_t AnimEdit_PreviewFrame(const State& s, const AnimationDef& a, int64_t frames) {
  if (s.anim.playing) return AnimationDef_FrameAt(a, frames, s.anim.time);
  AnimRange r = Animation_Range(a, frames);
  using M = AnimationPlayMode;
  return a.playMode == M::Reverse || a.playMode == M::PingPongReverse ? r.final : r.first;
}

// Empty unless the Animation tab is open and has a selected animation.
std::string AnimEdit_ViewportAnimation(const State& s) {
  if (!s.layout.bottomPanelOpen || s.layout.bottomTab != BottomTab::Animation) return {};
  AnimSelection sel = AnimEdit_Selection(s);
  return sel.anim ? sel.anim->name : std::string();
}

std::string AnimSource_Label(const State& s, const AnimSource& src) {
  switch (src.kind) {
    case AnimSourceKind::Node: return fmt::format("{}'s own animations", src.node ? src.node->name : "");
    case AnimSourceKind::Set: {
      int64_t n = AssetUsage(s.project, src.path);
      return fmt::format("{}  (used by {} sprite{})", Path_LastElement(src.path), n, n == 1 ? "" : "s");
    }
    case AnimSourceKind::Aseprite:
      return fmt::format("{}: its tags (edit them in Aseprite)", Path_LastElement(src.path));
    case AnimSourceKind::None: break;
  }
  return {};
}

// Runs in two stages. Messages that choose, show or play are handled first and work without a
// source; the edits answer false there and go on to the edit function, if the source can be
// written.
Command AnimEdit_Update(State& s, const AnimEditFamily& m) {
  AnimSelection selection = AnimEdit_Selection(s);
  AnimSource& src = selection.source;
  Command cmd{};
  bool handled =
      Msg_Visit<bool>(m, overloaded{
                             [&](const Anim_Selected& x) {
                               s.anim.selected = x.value;
                               s.anim.time = 0;
                               return true;
                             },
                             [&](const Anim_Asset_Shown& x) {
                               // An empty value goes back to following the selected node and
                               // doesn't bring up the tab.
                               s.anim.asset = x.value;
                               s.anim.selected = 0;
                               s.anim.time = 0;
                               if (!x.value.empty()) showTab(s);
                               return true;
                             },
                             [&](const Anim_Set_From_Node&) {
                               setFromNode(s, src);
                               return true;
                             },
                             [&](const Anim_Set_New&) {
                               setNew(s);
                               return true;
                             },
                             [&](const Anim_Playback_Toggled&) {
                               s.anim.playing = !s.anim.playing;
                               // Pausing leaves the pending tick on its way. When play resumes
                               // before it arrives, that tick carries the chain on, and starting
                               // another would tick twice as often. A fresh start resets lastTick,
                               // so the time spent stopped isn't added.
                               if (s.anim.playing && !s.anim.tickPending) {
                                 s.anim.tickPending = true;
                                 s.anim.lastTick = nowNs();
                                 cmd = tick();
                               }
                               return true;
                             },
                             [&](const Anim_Tick&) {
                               int64_t now = nowNs();
                               // Nanoseconds to seconds, with a clock that went backwards counting
                               // as 0. A tick after 33 ms adds 0.033, one after 10 seconds only
                               // 0.25.
                               double dt = double(now - s.anim.lastTick) / 1e9;
                               s.anim.time += std::clamp(dt, 0.0, kTickCap);
                               s.anim.lastTick = now;
                               // The chain ends when playback stops, nothing is selected, the tab
                               // is hidden or the window has no keyboard focus. Clearing
                               // tickPending lets it be started again, and playing stays set, so
                               // Anim_Tick_Requested can resume it.
                               if (s.anim.playing && selection.anim && tabShown(s) && SDL_GetKeyboardFocus() != nullptr)
                                 cmd = tick();
                               else
                                 s.anim.tickPending = false;
                               return true;
                             },
                             [&](const Anim_Tick_Requested&) {
                               // Restarts a chain that ended while playback was still on. It does
                               // nothing while a tick is pending, so it may be sent repeatedly.
                               if (!s.anim.tickPending && s.anim.playing) {
                                 s.anim.tickPending = true;
                                 s.anim.lastTick = nowNs();
                                 cmd = tick();
                               }
                               return true;
                             },
                             [&](const AnimSourceEdit auto&) { return false; },
                         });
  // Handled messages must leave here: making a set can grow the project's list, after which the
  // pointers in src may no longer be valid. Aseprite sources stop here too, being read-only.
  if (handled || src.kind == AnimSourceKind::None || src.readOnly) return cmd;
  edit(s, src, selection.anim, selection.index, m);
  return cmd;
}

// Finds the undo step for a message from the same source the update edits: a node's own list gives
// a step on that node, a set gives one on the project. Each edit message needs an entry in both
// visitors below.
ChangeClass AnimEdit_Classify(const UndoFrame& f, const AnimEditFamily& m) {
  AnimSelection sel = AnimEdit_Selection(f.s);
  const AnimSource& src = sel.source;
  if (src.kind == AnimSourceKind::Node) {
    const int64_t N = src.nodeIndex;
    const char* name = src.node->name.c_str();
    // Each label has one %s for the node's name. The key stays 0 except for typed names and
    // fields, where it tells one animation's changes from another's.
    auto node = [&](const char* label, uint64_t key = 0) { return f.node(N, labelf(label, name), key); };
    return Undo_Visit(m, overloaded{
                             [&](const Anim_Set_From_Node&) { return node("Save the animations of %s as an asset"); },
                             // A node's own list has no sheet of its own to change.
                             [&](const Anim_Sheet_Texture_Changed&) { return ChangeClass{}; },
                             [&](const Anim_Added&) { return node("Add an animation to %s"); },
                             [&](const Anim_Duplicated&) { return node("Duplicate an animation of %s"); },
                             [&](const Anim_Removed&) { return node("Remove an animation of %s"); },
                             [&](const Anim_Moved&) { return node("Reorder the animations of %s"); },
                             [&](const Anim_Name_Typed&) {
                               // A machine that animates the sprite, or an Animator keying its
                               // animation, follows the rename: the step then holds the scene's
                               // nodes.
                               uint64_t key = History_Key("anim-name", f.sceneIndex, N, sel.index);
                               if (f.scene && Scene_AnimatesSprite(*f.scene, N))
                                 return f.sceneKind(labelf("Rename an animation of %s", name), key);
                               return node("Rename an animation of %s", key);
                             },
                             [&](const Anim_Field_Changed& x) {
                               // The field is part of the key, so changing the start and then the
                               // end of one animation gives two different keys.
                               return node("Change an animation of %s",
                                           History_Key("anim-field", int64_t(x.field), f.sceneIndex, N, sel.index));
                             },
                             [&](const Anim_Loop_Changed&) { return node("Change an animation of %s"); },
                             [&](const Anim_Mode_Changed&) { return node("Change an animation of %s"); },
                             [&](const Anim_Autoplay_Set&) { return node("Change the first animation of %s"); },
                             [&](const Anim_Frame_Clicked&) { return node("Change the frames of an animation of %s"); },
                         });
  }
  // Aseprite files and an empty source get no step, as the update edits neither.
  if (src.kind != AnimSourceKind::Set) return {};
  const std::string label = labelf("Change the animations in %s", Path_LastElement(src.path).c_str());
  auto project = [&](uint64_t key = 0) { return f.project(label, key); };
  return Undo_Visit(
      m, overloaded{
             [&](const Anim_Sheet_Texture_Changed&) { return project(); },
             // Only a node's own list is saved as a set.
             [&](const Anim_Set_From_Node&) { return ChangeClass{}; },
             [&](const Anim_Added&) { return project(); },
             [&](const Anim_Duplicated&) { return project(); },
             [&](const Anim_Removed&) { return project(); },
             [&](const Anim_Moved&) { return project(); },
             [&](const Anim_Name_Typed&) { return project(History_Key("anim-set-name", src.path, sel.index)); },
             [&](const Anim_Field_Changed& x) {
               // Keyed by the set's path and not by a node, so the same set reached through two
               // sprites gives the same key.
               return project(History_Key("anim-set-field", int64_t(x.field), src.path, sel.index));
             },
             [&](const Anim_Loop_Changed&) { return project(); },
             [&](const Anim_Mode_Changed&) { return project(); },
             [&](const Anim_Autoplay_Set&) { return project(); },
             [&](const Anim_Frame_Clicked&) { return project(); },
         });
}

}  // namespace ambervane_editor
