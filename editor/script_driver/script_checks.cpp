// The checks of `expect` and `wait_until`: a check name and an expected
// text; the value is read from the frame's state and widget store and
// compared (exactly, unless the check says otherwise). Checks only read.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <SDL2/SDL.h>

#include "base/whole_file.h"

#include "editor/store/msg.h"
#include "engine/formats/text_forms.h"
#include "editor/session/scene_tabs.h"
#include "editor/store/selection.h"
#include "editor/store/state.h"
#include "editor/main_view/context_menu_view.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/status_bar.h"
#include "editor/project/project_paths.h"
#include "editor/project/scene_writer.h"
#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/script_driver.h"
#include "editor/viewport/last_render.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/script_scenes.h"
#include "editor/viewport/preview.h"
#include "engine/gameplay/particles.h"
#include "engine/gameplay/sprite_nodes.h"
#include "engine/records/enum_names.h"
#include "orvel/widget/widget_store.h"

namespace ambervane_editor {

namespace {

std::vector<std::string> words(std::string_view t) {
  std::vector<std::string> out;
  for (size_t i = 0; i < t.size();) {
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) i++;
    size_t j = i;
    while (j < t.size() && !std::isspace(static_cast<unsigned char>(t[j]))) j++;
    if (j > i) out.emplace_back(t.substr(i, j - i));
    i = j;
  }
  return out;
}

// The shortest text that reads back as the same f32.
std::string fv(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
std::string fixed2(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", double(v));
  return buf;
}
// Rounded half away from zero, as an integer text; huge or NaN values clamp.
std::string rounded(float v) {
  double r = std::round(double(v));
  if (!(r == r)) r = 0;
  r = std::clamp(r, -9.2e18, 9.2e18);
  return std::to_string(int64_t(r));
}
const char* onOff(bool b) { return b ? "on" : "off"; }
const char* tf(bool b) { return b ? "true" : "false"; }
const char* openClosed(bool b) { return b ? "open" : "closed"; }

std::string rectText(orvel::Rect r) { return "{" + fv(r.x) + ", " + fv(r.y) + ", " + fv(r.w) + ", " + fv(r.h) + "}"; }

struct CheckCtx {
  const State& s;
  orvel::Ctx<Msg>* ctx;
  std::string_view expected;
  const SceneDef* scene;
  const NodeDef* node;
};

// A check's outcome: its value, and whether it passed. Plain checks compare
// the value with the expected text; the others decide themselves.
struct Outcome {
  std::string value;
  bool matched;
};
// "R G B [TOLERANCE]": some pixel of the viewport's last picture is within
// the tolerance (default 2) of the colour in every channel.
Outcome viewportHasColor(std::string_view expected) {
  int want[4] = {0, 0, 0, 2};
  int n = std::sscanf(std::string(expected).c_str(), "%d %d %d %d", &want[0], &want[1], &want[2], &want[3]);
  if (n < 3) return Outcome{"expected R G B [tolerance]", false};
  const ViewportRender& r = Viewport_LastRender();
  if (r.w <= 0) return Outcome{"no viewport picture yet", false};
  int best = 1 << 30;
  for (size_t i = 0; i + 3 < r.pixels.size(); i += 4) {
    int d = std::max(
        {std::abs(r.pixels[i] - want[0]), std::abs(r.pixels[i + 1] - want[1]), std::abs(r.pixels[i + 2] - want[2])});
    if (d <= want[3]) {
      size_t at = i / 4;
      return Outcome{"found at " + std::to_string(at % (size_t)r.w) + "," + std::to_string(at / (size_t)r.w), true};
    }
    best = std::min(best, d);
  }
  return Outcome{"not in the viewport (nearest is " + std::to_string(best) + " away)", false};
}

Outcome exact(const CheckCtx& c, std::string v) {
  bool m = v == c.expected;
  return {std::move(v), m};
}

// "FIELD VALUE": the first word, and the rest trimmed.
std::pair<std::string, std::string_view> fieldAndValue(std::string_view expected) {
  std::vector<std::string> w = words(expected);
  std::string field = w.empty() ? std::string() : w[0];
  std::string_view rest = ambervane::Text_Trim(expected.substr(std::min(expected.size(), field.size())));
  return {field, rest};
}

// "#rrggbb", lower case, as colours are written in scene files.
std::string hexColor(const ambervane::Color& c) {
  char t[8];
  std::snprintf(t, sizeof t, "#%02x%02x%02x", unsigned(c.r), unsigned(c.g), unsigned(c.b));
  return t;
}

// The viewport preview's live node built for the current scene's node named
// `name`, or null (not built, or no such node).
ambervane::Node* previewNode(const CheckCtx& c, std::string_view name) {
  if (!c.scene) return nullptr;
  for (size_t i = 0; i < c.scene->nodes.size() && i < preview.nodes.size(); ++i)
    if (c.scene->nodes[i].name == name) return preview.nodes[i];
  return nullptr;
}

Outcome nodeField(const CheckCtx& c) {
  if (!c.node) return {"nothing selected", false};
  auto [field, rest] = fieldAndValue(c.expected);
  const NodeDef& n = *c.node;
  std::string v;
  if (field == "x")
    v = rounded(n.position.x);
  else if (field == "y")
    v = rounded(n.position.y);
  else if (field == "rotation")
    v = rounded(n.rotation);
  else if (field == "scale_x")
    v = fixed2(n.scale.x);
  else if (field == "scale_y")
    v = fixed2(n.scale.y);
  else if (field == "visible")
    v = tf(n.visible);
  else if (field == "name")
    v = n.name;
  else if (field == "texture")
    v = n.texture;
  else if (field == "z")
    v = std::to_string(n.zIndex);
  else if (field == "layer")
    v = std::to_string(n.layer);
  else if (field == "zoom")
    v = fixed2(n.zoom);
  else if (field == "font_size")
    v = rounded(n.fontSize);
  else if (field == "columns")
    v = std::to_string(n.columns);
  else if (field == "rows")
    v = std::to_string(n.rows);
  else if (field == "text")
    v = n.text;
  else if (field == "component")
    v = n.component.empty() ? "none" : n.component;
  else if (field == "blend")
    v = std::string(ambervane::Enum_Name(n.blendMode));
  else if (field == "color")
    v = hexColor(n.color);
  else
    return {"unknown field '" + field + "'", false};
  bool m = v == rest;
  return {v, m};
}

// "material FIELD VALUE": a value of the inspected physics material, with
// two decimals.
Outcome materialField(const CheckCtx& c) {
  const auto& mats = c.s.project.materials;
  if (c.s.material.selection < 0 || c.s.material.selection >= int64_t(mats.size()))
    return {"no material inspected", false};
  auto [field, rest] = fieldAndValue(c.expected);
  const MaterialDef& m = mats[size_t(c.s.material.selection)];
  std::string v;
  if (field == "friction")
    v = fixed2(m.material.friction);
  else if (field == "restitution")
    v = fixed2(m.material.restitution);
  else if (field == "density")
    v = fixed2(m.material.density);
  else if (field == "path")
    v = m.path;
  else
    return {"unknown material field '" + field + "'", false};
  return {v, v == rest};
}

Outcome widgetVisible(const CheckCtx& c) {
  std::vector<std::string> w = words(c.expected);
  std::string key = w.empty() ? std::string() : w[0];
  std::string_view rest = ambervane::Text_Trim(c.expected.substr(std::min(c.expected.size(), key.size())));
  orvel::Rect r;
  bool vis = false;
  orvel::Rect last, clip;
  if (const orvel::Widget_State* st = c.ctx ? Script_WidgetState(*c.ctx, key) : nullptr) {
    last = st->last_rect;
    clip = st->clip_rect;
    vis = widgetRect(*c.ctx, key, &r) && st->last_frame + 1 >= c.ctx->widgets->frame;
  }
  return {std::string(tf(vis)) + "; rect " + rectText(last) + ", clip " + rectText(clip), rest == tf(vis)};
}

Outcome widgetInside(const CheckCtx& c) {
  std::vector<std::string> w = words(c.expected);
  orvel::Rect a, b;
  if (w.size() < 2 || !c.ctx || !widgetRect(*c.ctx, w[0], &a) || !widgetRect(*c.ctx, w[1], &b))
    return {"not both drawn", false};
  bool in = a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && b.x + b.w + 0.5f >= a.x + a.w && b.y + b.h + 0.5f >= a.y + a.h;
  return {rectText(a) + " in " + rectText(b), in};
}

Outcome linesContain(const std::vector<LogLine>& lines, std::string_view text) {
  for (const LogLine& l : lines)
    if (l.text.find(text) != std::string::npos) return {"found", true};
  return {std::to_string(lines.size()) + " lines, none match", false};
}

template <class E>
std::string name(E e) {
  return std::string(ambervane::Enum_Name(e));
}

// A project-relative path inside the project folder; empty when it leaves it.
std::string projectPath(const CheckCtx& c, std::string_view rel) {
  if (c.s.project.folder.empty()) return {};
  return JoinPath_Inside(c.s.project.folder, rel);
}

bool exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

Outcome projectFileText(const CheckCtx& c, bool wantFound) {
  std::vector<std::string> w = words(c.expected);
  std::string rel = w.empty() ? std::string() : w[0];
  std::string_view text = ambervane::Text_Trim(c.expected.substr(std::min(c.expected.size(), rel.size())));
  std::string bytes;
  std::string path = projectPath(c, rel);
  if (path.empty() || !ambervane::File_ReadWhole(path, bytes, uint64_t{256} << 20)) return {"can't read " + rel, false};
  bool found = bytes.find(text) != std::string::npos;
  if (found == wantFound) return {found ? "found" : "not found", true};
  // What the file held, so a failure shows what was there instead.
  constexpr size_t kShown = 400;
  size_t cut = std::min(bytes.size(), kShown);
  while (cut > 0 && cut < bytes.size() && (uint8_t(bytes[cut]) & 0xC0) == 0x80) cut--;
  std::string shown;
  for (char ch : std::string_view(bytes).substr(0, cut)) ch == '\n' ? shown += "\\n" : shown += ch;
  if (cut < bytes.size()) shown += "...";
  return {std::string(found ? "found" : "not found") + " in: " + shown, false};
}

// "changed at byte N": where two texts first differ.
std::string changedAt(std::string_view now, std::string_view kept) {
  auto [a, b] = std::mismatch(now.begin(), now.end(), kept.begin(), kept.end());
  return "changed at byte " + std::to_string(a - now.begin());
}

// "kept" when the project file reads byte for byte as keep_project_file saw
// it (missing then and now included), else where it first differs.
Outcome projectFileKept(const CheckCtx& c) {
  std::string rel(c.expected.substr(0, c.expected.find(' ')));
  std::string_view want = ambervane::Text_Trim(c.expected.substr(rel.size()));
  auto it = driver.keptFiles.find(rel);
  if (it == driver.keptFiles.end()) return {"keep_project_file " + rel + " wasn't run", false};
  std::string path = projectPath(c, rel), now;
  bool there = !path.empty() && ambervane::File_ReadWhole(path, now, uint64_t{256} << 20);
  const ScriptDriver::KeptFile& kept = it->second;
  std::string v = "kept";
  if (there != kept.exists) {
    v = there ? "now exists" : "now missing";
  } else if (now != kept.bytes) {
    v = changedAt(now, kept.bytes);
  }
  return {v, want == "kept" ? v == "kept" : v != "kept"};
}

// "LABEL-PATH STATE": the open context menu's item and whether it is
// enabled, disabled or checked ("missing" when the menu is closed or has no
// such item); a checked item also counts as enabled.
Outcome contextItem(const CheckCtx& c) {
  size_t sp = c.expected.rfind(' ');
  if (sp == std::string_view::npos) return {"expected a label and a state", false};
  std::string_view path = ambervane::Text_Trim(c.expected.substr(0, sp)), want = c.expected.substr(sp + 1);
  std::string v = "missing";
  if (c.s.contextMenu.open) {
    std::span<const orvel::Menu_Item<Msg>> items = ContextMenu_Items(c.s);
    int parent = -1, item = -1;
    if (contextItemFind(Script_MenuItems(items), path, &parent, &item)) {
      const orvel::Menu_Item<Msg>& it = parent < 0 ? items[size_t(item)] : items[size_t(parent)].submenu[size_t(item)];
      v = it.checked ? "checked" : it.disabled ? "disabled" : "enabled";
    }
  }
  return {v, v == want || (want == "enabled" && v == "checked")};
}

using CheckFn = Outcome (*)(const CheckCtx&);
struct CheckRow {
  std::string_view name;
  CheckFn fn;
};

// Checks that read a part of the editor not built yet: they fail, naming it.
struct NotBuiltRow {
  std::string_view name;
  std::string_view part;
};
constexpr NotBuiltRow kNotBuilt[] = {
    {"scene_dirty", "the scene's modified mark in the view"},
    {"scene_lit", "scene lighting"},
    {"render_path", "the viewport"},
    {"preview", "the asset preview"},
    {"preview_visible", "the asset preview"},
    {"texture", "the inspector"},
    {"node_material", "the inspector"},
    {"animation_set", "the inspector"},
    {"script", "node scripts"},
    {"more_scripts", "node scripts"},
    {"prop", "node scripts"},
    {"script_prop", "node scripts"},
    {"node_type", "node scripts"},
    {"region", "the inspector"},
    {"autoplay", "the animation tools"},
    {"ldtk_level", "LDtk editing"},
    {"aseprite", "the inspector"},
    {"tilemap", "tile map editing"},
    {"ui", "the inspector"},
    {"nav", "the inspector"},
    {"camtool", "the inspector"},
    {"light", "the inspector"},
    {"particle", "the particle inspector"},
    {"particle_linked", "the particle inspector"},
    {"particle_near", "the particle inspector"},
    {"ramp_stops", "the particle inspector"},
    {"music_layer", "the audio inspector"},
    {"sound", "the audio inspector"},
    {"touch", "the inspector"},
    {"shader", "the inspector"},
    {"code_focused", "the code editor"},
};

const CheckRow kChecks[] = {
    {"scene", [](const CheckCtx& c) { return exact(c, c.scene ? c.scene->name : std::string()); }},
    {"scenes",
     [](const CheckCtx& c) {
       std::string v;
       for (const SceneDef& sc : c.s.project.scenes) v += (v.empty() ? "" : ",") + sc.name;
       return exact(c, v);
     }},
    // The scenes that have a tab, in tab order.
    {"scene_tabs",
     [](const CheckCtx& c) {
       std::string v;
       for (int64_t i : ViewportTabScenes(c.s)) v += (v.empty() ? "" : ",") + c.s.project.scenes[size_t(i)].name;
       return exact(c, v);
     }},
    {"start_scene", [](const CheckCtx& c) { return exact(c, c.s.project.startScene); }},
    {"components",
     [](const CheckCtx& c) {
       return exact(c, std::to_string(std::count_if(c.s.project.scenes.begin(), c.s.project.scenes.end(),
                                                    [](const SceneDef& sc) { return !sc.component.empty(); })));
     }},
    {"nodes", [](const CheckCtx& c) { return exact(c, std::to_string(c.scene ? c.scene->nodes.size() : 0)); }},
    {"selected", [](const CheckCtx& c) { return exact(c, c.node ? c.node->name : "none"); }},
    {"parent",
     [](const CheckCtx& c) {
       if (!c.node) return Outcome{"nothing selected", false};
       int64_t p = c.node->parent;
       bool in = p >= 0 && size_t(p) < c.scene->nodes.size();
       return exact(c, in ? c.scene->nodes[size_t(p)].name : "none");
     }},
    {"row",
     [](const CheckCtx& c) {
       std::vector<std::string> w = words(c.expected);
       std::string first = w.empty() ? std::string() : w[0];
       std::string_view rest = ambervane::Text_Trim(c.expected.substr(std::min(c.expected.size(), first.size())));
       std::vector<int64_t> rows = SceneTreeRows(*c.scene);
       int64_t r = -1;
       std::string v = "none";
       if (Script_ParseInt(first, &r) && r >= 0 && size_t(r) < rows.size())
         v = c.scene->nodes[size_t(rows[size_t(r)])].name;
       bool m = v == rest;
       return Outcome{v, m};
     }},
    {"selection", [](const CheckCtx& c) { return exact(c, std::to_string(c.s.selection.size())); }},
    // "kept" when the scene writes out byte for byte as keep_scene_xml saw it.
    {"scene_xml",
     [](const CheckCtx& c) {
       std::string now = SceneToXML(*c.scene);
       if (now == driver.keptSceneXml) return exact(c, "kept");
       return Outcome{changedAt(now, driver.keptSceneXml), c.expected == "changed"};
     }},
    {"clipboard", [](const CheckCtx& c) { return exact(c, std::to_string(c.s.clipboard.nodes.size())); }},
    {"scene_clipboard", [](const CheckCtx& c) { return exact(c, tf(!c.s.clipboard.nodes.empty())); }},
    {"renaming", [](const CheckCtx& c) { return exact(c, tf(c.s.rename.active)); }},
    {"play", [](const CheckCtx& c) { return exact(c, name(c.s.playState)); }},
    {"tool", [](const CheckCtx& c) { return exact(c, name(c.s.viewport.tool)); }},
    {"zoom", [](const CheckCtx& c) { return exact(c, rounded(c.s.viewport.zoom * 100)); }},
    {"viewport_center",
     [](const CheckCtx& c) { return exact(c, rounded(c.s.viewport.pan.x) + " " + rounded(c.s.viewport.pan.y)); }},
    {"viewport_center_not",
     [](const CheckCtx& c) {
       std::string v = rounded(c.s.viewport.pan.x) + " " + rounded(c.s.viewport.pan.y);
       if (v == c.expected) return Outcome{"still " + v, false};
       return Outcome{v, true};
     }},
    {"viewport_unlit", [](const CheckCtx& c) { return exact(c, tf(c.s.viewport.unlit)); }},
    {"viewport_has_color", [](const CheckCtx& c) { return viewportHasColor(c.expected); }},
    {"local_axes", [](const CheckCtx& c) { return exact(c, onOff(c.s.viewport.localAxes)); }},
    {"grid", [](const CheckCtx& c) { return exact(c, onOff(c.s.viewport.showGrid)); }},
    {"snap", [](const CheckCtx& c) { return exact(c, onOff(c.s.viewport.snap)); }},
    {"shapes", [](const CheckCtx& c) { return exact(c, onOff(c.s.viewport.showCollisionShapes)); }},
    {"physics_debug", [](const CheckCtx& c) { return exact(c, onOff(c.s.project.physics.debugDraw)); }},
    {"bottom", [](const CheckCtx& c) { return exact(c, openClosed(c.s.layout.bottomPanelOpen)); }},
    {"tab", [](const CheckCtx& c) { return exact(c, name(c.s.layout.bottomTab)); }},
    {"kind", [](const CheckCtx& c) { return exact(c, c.node ? name(c.node->kind) : "none"); }},
    {"field", nodeField},
    {"material", materialField},
    // Project, widgets, dialogs and the console.
    {"project", [](const CheckCtx& c) { return exact(c, c.s.project.name); }},
    // The title the window shows, as the window system holds it.
    {"title",
     [](const CheckCtx& c) {
       SDL_Window* w = editorWindow();
       return exact(c, w ? std::string(SDL_GetWindowTitle(w)) : std::string());
     }},
    {"modified", [](const CheckCtx& c) { return exact(c, tf(State_Modified(c.s))); }},
    {"undo", [](const CheckCtx& c) { return exact(c, std::to_string(c.s.undoStack.size())); }},
    {"redo", [](const CheckCtx& c) { return exact(c, std::to_string(c.s.redoStack.size())); }},
    {"assets", [](const CheckCtx& c) { return exact(c, std::to_string(c.s.project.assets.size())); }},
    {"about_dialog", [](const CheckCtx& c) { return exact(c, openClosed(c.s.layout.aboutOpen)); }},
    {"confirm_dialog", [](const CheckCtx& c) { return exact(c, openClosed(c.s.session.confirmOpen)); }},
    {"add_dialog", [](const CheckCtx& c) { return exact(c, openClosed(c.s.addNode.open)); }},
    {"new_project_dialog", [](const CheckCtx& c) { return exact(c, openClosed(c.s.session.newProject.open)); }},
    {"typing", [](const CheckCtx& c) { return exact(c, tf(IsTyping(c.ctx))); }},
    {"widget_visible", widgetVisible},
    {"widget_inside", widgetInside},
    {"scrolled",
     [](const CheckCtx& c) {
       std::vector<std::string> w = words(c.expected);
       std::string key = w.empty() ? std::string() : w[0];
       bool sc = false;
       if (const orvel::Widget_State* st = c.ctx ? Script_WidgetState(*c.ctx, key) : nullptr)
         sc = orvel::widget_memory<orvel::Scroll_Memory>(*st).scroll_y > 0.5f;
       return Outcome{tf(sc),
                      ambervane::Text_Trim(c.expected.substr(std::min(c.expected.size(), key.size()))) == tf(sc)};
     }},
    {"file_exists",
     [](const CheckCtx& c) {
       bool there = exists(projectPath(c, c.expected));
       return Outcome{there ? "there" : "missing", there};
     }},
    {"project_file",
     [](const CheckCtx& c) {
       bool there = exists(projectPath(c, c.expected));
       return Outcome{there ? "exists" : std::string(c.expected) + " doesn't exist", there};
     }},
    {"project_file_missing",
     [](const CheckCtx& c) {
       std::string p = projectPath(c, c.expected);
       bool there = exists(p);
       return Outcome{p + " " + (there ? "exists" : "missing"), !there};
     }},
    {"project_file_contains", [](const CheckCtx& c) { return projectFileText(c, true); }},
    {"project_file_lacks", [](const CheckCtx& c) { return projectFileText(c, false); }},
    {"project_file_kept", projectFileKept},
    {"console_contains", [](const CheckCtx& c) { return linesContain(c.s.log, c.expected); }},
    {"recent",
     [](const CheckCtx& c) {
       // The recent projects by folder name, newest first; "none" when empty.
       std::string v;
       for (const std::string& p : c.s.recentProjects.paths)
         v += (v.empty() ? "" : ",") + std::filesystem::path(p).filename().string();
       return exact(c, v.empty() ? "none" : v);
     }},
    {"console_lines", [](const CheckCtx& c) { return exact(c, std::to_string(c.s.log.size())); }},
    {"context_menu", [](const CheckCtx& c) { return exact(c, openClosed(c.s.contextMenu.open)); }},
    {"context_item", contextItem},
    // The system clipboard's text, as another program would paste it, with
    // each line break written \n so a script line can hold it.
    {"clipboard_text",
     [](const CheckCtx& c) {
       std::string text;
       if (char* t = SDL_GetClipboardText()) {
         for (const char* p = t; *p; ++p) *p == '\n' ? text += "\\n" : text += *p;
         SDL_free(t);
       }
       return exact(c, text);
     }},
    {"output_contains", [](const CheckCtx& c) { return linesContain(c.s.output, c.expected); }},
    // The preview's animated sprite "NAME FRAME": the frame it shows now.
    {"preview_frame",
     [](const CheckCtx& c) {
       auto [name, rest] = fieldAndValue(c.expected);
       auto* a = ambervane::Node_As<ambervane::AnimatedSprite>(previewNode(c, name));
       if (!a) return Outcome{"no animated sprite " + name, false};
       std::string v = std::to_string(a->animation.frame);
       return Outcome{v, v == rest};
     }},
    // The preview's emitter "NAME some|none": whether particles live.
    {"preview_particles",
     [](const CheckCtx& c) {
       auto [name, rest] = fieldAndValue(c.expected);
       auto* e = ambervane::Node_As<ambervane::ParticleEmitter>(previewNode(c, name));
       if (!e) return Outcome{"no emitter " + name, false};
       std::string v = ambervane::ParticleEmitter_AliveCount(e) > 0 ? "some" : "none";
       return Outcome{v, v == rest};
     }},
    {"console_lacks",
     [](const CheckCtx& c) {
       for (const LogLine& l : c.s.log)
         if (l.text.find(c.expected) != std::string::npos) return Outcome{l.text, false};
       return Outcome{"none", true};
     }},
};

}  // namespace

std::string runCheck(const State& s, orvel::Ctx<Msg>* ctx, std::string_view check, bool* matched) {
  *matched = false;
  size_t sp = check.find(' ');
  std::string_view nm = check.substr(0, sp);
  std::string_view expected =
      sp == std::string_view::npos ? std::string_view() : ambervane::Text_Trim(check.substr(sp + 1));
  const SceneDef* scene = State_CurrentScene(s);
  const NodeDef* node = nullptr;
  if (scene && s.primaryNode >= 0 && size_t(s.primaryNode) < scene->nodes.size())
    node = &scene->nodes[size_t(s.primaryNode)];
  for (const CheckRow& row : kChecks) {
    if (row.name != nm) continue;
    // Every check but the project-wide ones reads the current scene.
    if (!scene && row.name != "project" && row.name != "scenes") return "no current scene for " + std::string(nm);
    Outcome o = row.fn(CheckCtx{s, ctx, expected, scene, node});
    *matched = o.matched;
    return o.value;
  }
  if (std::string v; Script_SceneCheck(s, nm, expected, &v, matched)) return v;
  for (const NotBuiltRow& row : kNotBuilt)
    if (row.name == nm) return std::string(nm) + ": " + std::string(row.part) + " is not built yet";
  return "unknown check '" + std::string(nm) + "'";
}

}  // namespace ambervane_editor
