// The host table: C procedures over the current state, texts handed out
// from a store that lives until the next call into plugin code.
#include "editor/plugins/update/plugin_host_table.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "editor/assets/asset_import.h"
#include "editor/plugins/update/plugin_host.h"
#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/project/node_scripts.h"
#include "editor/project/records.h"
#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "engine/formats/text_forms.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

namespace {

// The context of the call into plugin code under way. It stays process-wide,
// outside State: the C procedures a plugin calls back get no pointer of the
// editor's to find the state by, and the warnings and refusals are noted
// while the inspector draws its rows, when the state is the view's to read,
// not to change (the console gets them at the next tick).
State* g_state = nullptr;
bool g_readOnly = false;
bool g_refused = false;
std::string g_caller;  // the plugin whose inspector rows are being drawn
std::vector<std::string> g_warnings;
// The refusals already warned about: a plugin's procedure names bound them.
std::set<std::string> g_refusalsWarned;
// Texts and lists handed to the plugin: kept until the next outermost call.
std::deque<std::string> g_texts;
std::deque<std::vector<int64_t>> g_ints;
std::deque<std::vector<AmbervaneString>> g_strings;
int g_depth = 0;

AmbervaneString keep(std::string t) {
  g_texts.push_back(std::move(t));
  return {g_texts.back().data(), int64_t(g_texts.back().size())};
}
AmbervaneString view(const std::string& t) { return {t.data(), int64_t(t.size())}; }
std::string_view str(AmbervaneString t) {
  return t.data && t.len > 0 ? std::string_view(t.data, size_t(t.len)) : std::string_view();
}

SceneDef* scene() { return g_state ? State_CurrentScene(*g_state) : nullptr; }
bool validNode(int64_t n) {
  SceneDef* sc = scene();
  return sc && n >= 0 && n < int64_t(sc->nodes.size());
}

// A write from inside the inspector's drawing changes nothing. The rows are
// drawn every frame, so the same refusal is warned about once.
bool writable(std::string_view procedure) {
  if (!g_state) return false;
  if (!g_readOnly) return true;
  if (!g_refused) {
    std::string warning = "Plugin " + g_caller + " called " + std::string(procedure) +
                          " while the inspector was drawing its rows; changes belong in its row handler, so it was "
                          "refused";
    if (g_refusalsWarned.insert(warning).second) g_warnings.push_back(std::move(warning));
  }
  g_refused = true;
  return false;
}

void hostLog(AmbervaneString text, int64_t warning) {
  if (!g_state) return;
  std::string t(str(text));
  if (g_readOnly) return g_warnings.push_back(std::move(t));
  logLine(*g_state, warning ? LogLevel::Warning : LogLevel::Info, std::move(t));
}
AmbervaneString hostProjectFolder() {
  if (!g_state) return {};
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(g_state->project.folder, ec);
  return keep(ec ? g_state->project.folder : p.lexically_normal().string());
}
AmbervaneString hostSceneName() {
  SceneDef* sc = scene();
  return sc ? view(sc->name) : AmbervaneString{};
}
int64_t hostNodeCount() {
  SceneDef* sc = scene();
  return sc ? int64_t(sc->nodes.size()) : 0;
}
int64_t hostParentOf(int64_t n) { return validNode(n) ? scene()->nodes[size_t(n)].parent : -1; }
AmbervaneSlice hostChildrenOf(int64_t n) {
  std::vector<int64_t> out;
  if (SceneDef* sc = scene())
    for (size_t i = 0; i < sc->nodes.size(); ++i)
      if (sc->nodes[i].parent == n) out.push_back(int64_t(i));
  g_ints.push_back(std::move(out));
  return {g_ints.back().data(), int64_t(g_ints.back().size())};
}
AmbervaneProperty hostGetProperty(int64_t node, AmbervaneString name) {
  std::string v;
  if (!g_state || !PluginHost_GetProperty(*g_state, node, str(name), v)) return {{}, 0};
  return {keep(std::move(v)), 1};
}
int64_t hostSetProperty(int64_t node, AmbervaneString name, AmbervaneString value) {
  if (!validNode(node) || !writable("setProperty")) return 0;
  return PluginHost_SetProperty(*g_state, node, str(name), str(value)) ? 1 : 0;
}
int64_t hostInsertNode(AmbervaneString kindName, AmbervaneString name, int64_t parent) {
  ambervane::SceneNodeKind kind{};
  SceneDef* sc = scene();
  if (!sc || !ambervane::Enum_FromName(str(kindName), kind) || ambervane::Enum_Name(kind) != str(kindName)) return -1;
  if (!writable("insertNode")) return -1;
  if (!validNode(parent)) parent = -1;
  std::string n(str(name).empty() ? str(kindName) : str(name));
  return Scene_InsertNode(*sc, Scene_UniqueNodeName(*sc, n), kind, parent);
}
void hostDeleteNode(int64_t n) {
  if (!validNode(n) || !writable("deleteNode")) return;
  Scene_RemoveNodes(*scene(), {n});
  g_state->primaryNode = -1;
}
int64_t hostSelectedNode() { return g_state ? g_state->primaryNode : -1; }
AmbervaneSlice hostSelection() {
  g_ints.push_back(g_state ? std::vector<int64_t>(g_state->selection.begin(), g_state->selection.end())
                           : std::vector<int64_t>());
  return {g_ints.back().data(), int64_t(g_ints.back().size())};
}
void hostSelectNode(int64_t n) {
  if (!writable("selectNode")) return;
  g_state->primaryNode = n;
}
AmbervaneSlice hostAssetPaths() {
  std::vector<AmbervaneString> out;
  if (g_state)
    for (const AssetDef& a : g_state->project.assets) out.push_back(view(a.path));
  g_strings.push_back(std::move(out));
  return {g_strings.back().data(), int64_t(g_strings.back().size())};
}
AmbervaneString hostAssetKind(AmbervaneString path) {
  if (g_state)
    for (const AssetDef& a : g_state->project.assets)
      if (a.path == str(path)) return keep(std::string(AssetKind_Name(a.kind)));
  return keep({});
}
// The plugins' addAsset: the file becomes an asset as an import would make
// it, quietly (the plugin reports what it did); the project then has unsaved
// changes.
bool addAsset(State& s, const std::string& path) {
  AssetImportResult r = Project_ImportAsset(s.project, path);
  if (!r.error.empty()) return false;
  ++s.changedOutsideHistory;
  return true;
}

// A file the plugin put inside the project folder becomes an asset; a path
// that leaves the folder is refused.
int64_t hostAddAsset(AmbervaneString path) {
  if (!writable("addAsset")) return 0;
  std::filesystem::path rel = std::filesystem::path(str(path)).lexically_normal();
  if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return 0;
  return addAsset(*g_state, (std::filesystem::path(g_state->project.folder) / rel).string()) ? 1 : 0;
}

AmbervaneHost g_table = {AMBERVANE_PLUGIN_API_VERSION,
                         hostLog,
                         hostProjectFolder,
                         hostSceneName,
                         hostNodeCount,
                         hostParentOf,
                         hostChildrenOf,
                         hostGetProperty,
                         hostSetProperty,
                         hostInsertNode,
                         hostDeleteNode,
                         hostSelectedNode,
                         hostSelection,
                         hostSelectNode,
                         hostAssetPaths,
                         hostAssetKind,
                         hostAddAsset};

bool parsePair(std::string_view t, Vec2& out) {
  size_t c = t.find(',');
  if (c == std::string_view::npos) return false;
  auto trim = [](std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
  };
  float x = 0, y = 0;
  if (!ambervane::Text_ParseF32(trim(t.substr(0, c)), x) || !ambervane::Text_ParseF32(trim(t.substr(c + 1)), y))
    return false;
  out = Vec2{x, y};
  return true;
}

}  // namespace

PluginCallScope::PluginCallScope(State& s, bool readOnly, std::string_view plugin) {
  if (g_depth++ == 0) {
    g_texts.clear();
    g_ints.clear();
    g_strings.clear();
    g_refused = false;
  }
  g_state = &s;
  g_readOnly = readOnly;
  g_caller = plugin;
}
PluginCallScope::~PluginCallScope() {
  --g_depth;
  g_readOnly = false;
}

AmbervaneHost* PluginHost_Table() { return &g_table; }
AmbervaneHost* Plugins_Host(State* s) {
  g_state = s;
  return &g_table;
}

void PluginHost_ForgetRefusals() { g_refusalsWarned.clear(); }

void PluginHost_FlushWarnings(State& s) {
  for (std::string& w : g_warnings) logLine(s, LogLevel::Warning, std::move(w));
  g_warnings.clear();
}

std::string PluginHost_Number(float v) {
  char buf[64];
  auto sci = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view t(buf, size_t(sci.ptr - buf));
  size_t e = t.find('e');
  int exp = e == std::string_view::npos ? 0 : std::atoi(std::string(t.substr(e + 1)).c_str());
  if (v == 0 || (exp >= -4 && exp <= 5)) {
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, size_t(r.ptr - buf));
  }
  return std::string(t);
}

namespace {

// The first declared field of that name, or null.
const ScriptFieldDesc* declared(const ScriptDesc* d, std::string_view field) {
  if (d)
    for (const ScriptFieldDesc& f : d->fields)
      if (f.name == field) return &f;
  return nullptr;
}

// A script field's value: the first code the node runs that has a stored
// value of that name, or that declares it (its default).
bool scriptField(const State& s, const NodeDef& n, std::string_view field, std::string& out) {
  for (const NodeCode& c : NodeDef_Codes(s.project, s.scriptCatalog, n)) {
    if (c.values)
      for (const ScriptPropDef& v : *c.values)
        if (v.name == field) {
          out = v.value;
          return true;
        }
    if (const ScriptFieldDesc* f = declared(c.desc, field)) {
      out = f->defaultValue;
      return true;
    }
  }
  return false;
}

// Stores a script field where it is declared: the node type first, then the
// main script (also one the catalog does not know yet), then the further
// scripts. A value equal to the default removes the stored one.
bool setScriptField(const ScriptCatalog& catalog, NodeDef& n, std::string_view field, std::string_view value) {
  if (!n.customKind().empty())
    if (const ScriptFieldDesc* f = declared(ScriptCatalog_FindNodeType(catalog, n.customKind()), field)) {
      Props_Set(n.customPropsMut(), field, value, f->defaultValue);
      return true;
    }
  const ScriptDesc* main = n.script().empty() ? nullptr : ScriptCatalog_Find(catalog, n.script());
  const ScriptFieldDesc* f = declared(main, field);
  if (f || (!n.script().empty() && !main)) {
    NodeDef_SetScriptValue(n, field, value, f ? std::string_view(f->defaultValue) : std::string_view());
    return true;
  }
  for (NodeScriptDef& more : n.moreScriptsMut())
    if (const ScriptFieldDesc* g = declared(ScriptCatalog_Find(catalog, more.name), field)) {
      Props_Set(more.props, field, value, g->defaultValue);
      return true;
    }
  return false;
}

}  // namespace

bool PluginHost_GetProperty(const State& s, int64_t node, std::string_view name, std::string& out) {
  const SceneDef* sc = State_CurrentScene(s);
  if (!sc || node < 0 || node >= int64_t(sc->nodes.size())) return false;
  const NodeDef& n = sc->nodes[size_t(node)];
  if (name == "name")
    out = n.name;
  else if (name == "kind")
    out = std::string(ambervane::Enum_Name(n.kind));
  else if (name == "position")
    out = PluginHost_Number(n.position.x) + ", " + PluginHost_Number(n.position.y);
  else if (name == "rotation")
    out = PluginHost_Number(n.rotation);
  else if (name == "scale")
    out = PluginHost_Number(n.scale.x) + ", " + PluginHost_Number(n.scale.y);
  else if (name == "visible")
    out = n.visible ? "true" : "false";
  else if (name == "layer")
    out = std::to_string(n.layer);
  else if (name == "z_index")
    out = std::to_string(n.zIndex);
  else if (name == "texture")
    out = n.texture;
  else if (name == "text")
    out = n.text();
  else if (name == "color")
    out = ambervane::FormatColor(n.color);
  else if (name == "region")
    out = n.region();
  else if (name == "script")
    out = n.script();
  else if (name.starts_with("script."))
    return scriptField(s, n, name.substr(7), out);
  else
    return false;
  return true;
}

bool PluginHost_SetProperty(State& s, int64_t node, std::string_view name, std::string_view value) {
  SceneDef* sc = State_CurrentScene(s);
  if (!sc || node < 0 || node >= int64_t(sc->nodes.size())) return false;
  NodeDef& n = sc->nodes[size_t(node)];
  int64_t i = 0;
  if (name == "name") {
    if (value.empty()) return false;
    n.name = std::string(value);
  } else if (name == "position" || name == "scale") {
    Vec2 v;
    if (!parsePair(value, v)) return false;
    (name == "position" ? n.position : n.scale) = v;
  } else if (name == "rotation") {
    float r = 0;
    if (!ambervane::Text_ParseF32(value, r)) return false;
    n.rotation = r;
  } else if (name == "visible") {
    n.visible = value == "true";
    return value == "true" || value == "false";
  } else if (name == "layer") {
    if (!ambervane::Text_ParseInt(value, i)) return false;
    n.layer = std::clamp<int64_t>(i, 0, 7);
  } else if (name == "z_index") {
    if (!ambervane::Text_ParseInt(value, i)) return false;
    n.zIndex = int32_t(uint32_t(uint64_t(i)));
  } else if (name == "texture") {
    n.texture = std::string(value);
  } else if (name == "text") {
    n.textMut() = std::string(value);
  } else if (name == "color") {
    Color c;
    if (!ambervane::ParseColor(value, c)) return false;
    n.color = c;
  } else if (name == "region") {
    n.regionMut() = std::string(value);
  } else if (name.starts_with("script.")) {
    return setScriptField(s.scriptCatalog, n, name.substr(7), value);
  } else {
    return false;  // kind and script are read-only
  }
  return true;
}

}  // namespace ambervane_editor
