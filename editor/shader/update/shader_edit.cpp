// The shader family: choosing a node's shader, setting a parameter's text,
// and New Shader (the template written at once, the asset added, compiled
// and opened); the parameter lists the inspector and the preview read.
#include "editor/shader/update/shader_edit.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "base/atomic_file.h"
#include "base/whole_file.h"
#include "editor/project/assets_file.h"
#include "editor/shader/update/shader_compile_pass.h"
#include "editor/store/project_reveal.h"
#include "editor/project/project_paths.h"
#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/core/join_path.h"
#include "engine/shader/shader_bundle.h"
#include "engine/shader/shader_compile.h"

namespace ambervane_editor {

// Applies the shader messages to the editor state and supplies the parameter lists of shader
// values. ShaderEdit_Update routes a message to one of three helpers: two edit the primary node of
// the current scene, and the third writes a new source, adds it to the assets, runs a compile pass
// and returns the command that opens the file. ShaderEdit_Classify gives the same messages their
// undo labels and keys. ShaderEdit_Params works apart from the messages, through a cache that
// lives as long as the process and has no lock, so its calls must not overlap.
const std::string_view kShaderTemplate =
    "#version 450\n"
    "// A fragment shader for Ambervane (GLSL). It colors each pixel of what its node draws from an\n"
    "// image or text. The editor compiles it when you save (errors in the Console).\n"
    "// Its parameters are the Params block's members: their comments give the inspector a default,\n"
    "// a range and a label. time, texelSize and textureSize are filled by the engine.\n"
    "layout(location = 0) in vec4 v_color;   // the node's tint and opacity\n"
    "layout(location = 1) in vec2 v_uv;      // where in the picture (0 to 1)\n"
    "layout(location = 0) out vec4 o_color;\n"
    "layout(set = 2, binding = 0) uniform sampler2D u_texture;\n"
    "layout(set = 3, binding = 0) uniform Params {\n"
    "\tvec4 tint;        // color default=#4fc3f7 label=Tint\n"
    "\tfloat strength;   // default=0.5 min=0 max=1 label=Strength\n"
    "\tfloat speed;      // default=2 min=0 max=10 label=Pulse speed\n"
    "\tfloat time;       // filled by the engine: seconds the game has run\n"
    "};\n"
    "void main() {\n"
    "\tvec4 c = texture(u_texture, v_uv) * v_color;\n"
    "\tfloat pulse = 0.5 + 0.5 * sin(time * speed);\n"
    "\to_color = vec4(mix(c.rgb, tint.rgb, strength * pulse), c.a);\n"
    "}\n";

namespace {

// One cached parse with the file stamp it was made from. A size from stat is not negative, so the
// -1 of a fresh entry matches no file and forces the first read.
struct CachedParams {
  int64_t mtimeNs = -1;
  int64_t size = -1;
  ShaderParamsResult result;
};

// Joins seconds and nanoseconds into one number: 5 s and 250 ns give 5000000250. A folder or
// device fails just like a missing file, and the outputs are written only on success.
bool fileStamp(const std::string& path, int64_t* mtime, int64_t* size) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *mtime = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  *size = int64_t(st.st_size);
  return true;
}

// Null without a current scene or when the index lies outside its nodes. The pointer goes into the
// scene's node list, so don't keep it across a change to that list.
NodeDef* primary(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return nullptr;
  return &scene->nodes[size_t(s.primaryNode)];
}

void shaderChanged(State& s, const Node_Shader_Changed& m) {
  NodeDef* n = primary(s);
  if (!n) return;
  const std::string v = m.value == "(none)" ? std::string() : m.value;
  // Choosing the shader the node already has must stop here, or the clearing below would drop its
  // parameter values.
  if (v == n->shader()) return;
  n->shaderMut() = v;
  // Values set for the old shader never carry over to the new one.
  n->shaderParamsMut().clear();
}

// An empty value means unset: the entry is removed rather than stored empty. With speed=3 in the
// list, "speed" with no text erases it, and a later "speed 4" appends a new entry. A node without
// a shader takes no parameters.
void paramChanged(State& s, const Node_Shader_Param_Changed& m) {
  NodeDef* n = primary(s);
  if (!n || n->shader().empty()) return;
  auto& list = n->shaderParamsMut();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == m.name) {
      if (m.value.empty())
        list.erase(list.begin() + std::ptrdiff_t(i));
      else
        list[i].value = m.value;
      return;
    }
  if (!m.value.empty()) list.push_back({m.name, m.value});
}

Command newShader(State& s, bool forSelected) {
  std::error_code ec;
  std::filesystem::create_directories(ambervane::JoinPath(s.project.folder, "assets/shaders"), ec);
  // Kept apart from the folder's error: a folder that couldn't be made shows up as a failed write
  // below.
  std::error_code unsearchable;
  const std::string path = ShaderEdit_NewPath(s.project.folder, &unsearchable);
  // Never out through a link (assets/shaders leading out of the project).
  const std::string file = JoinPath_Inside(s.project.folder, path);
  // A name that couldn't be looked up is not written: it might be a file.
  if (unsearchable || file.empty() || ambervane::File_WriteAtomic(file, kShaderTemplate) != 0) {
    logLine(s, LogLevel::Error, "Couldn't write " + path);
    return {};
  }
  // Added only once the file is written, so a failure above leaves the asset list as it was. It
  // must also come before the compile pass, which finds its sources by walking this list.
  s.project.assets.push_back(AssetDef{path, AssetKind::Shader});
  ++s.changedOutsideHistory;
  logLine(s, LogLevel::Info, "New shader " + path);
  Browser_RevealAsset(s, int64_t(s.project.assets.size()) - 1);
  // A failure here is only a warning: the shader file and its asset entry stay.
  if (std::string problem = Scripts_WriteAssetsFile(s.project); !problem.empty())
    logLine(s, LogLevel::Warning, problem);
  // Without a primary node the shader is still created, just not assigned.
  if (forSelected)
    if (NodeDef* n = primary(s)) n->shaderMut() = path;
  // The pass covers the whole project, so other stale shaders are compiled here too. Its errors go
  // to the console and don't keep the new file from opening.
  Shaders_Compile(s);
  std::filesystem::path abs = std::filesystem::absolute(file, ec);
  return orvel::cmd_msg(Msg_Make(Script_Open_File{ec ? file : abs.string(), 1}));
}

}  // namespace

// The view points into the parameter and must not outlive it.
std::string_view ShaderEdit_Label(const ambervane::ShaderParam& p) {
  return p.label.empty() ? std::string_view(p.name) : std::string_view(p.label);
}

std::string ShaderEdit_NewPath(const std::string& projectFolder, std::error_code* error) {
  const std::string dir = ambervane::JoinPath(projectFolder, "assets/shaders");
  std::string name = "shader";
  // With shader.frag and shader_2.frag present, the names tried are shader, shader_2 and shader_3,
  // and the last is returned.
  for (int64_t i = 2;; ++i) {
    std::error_code ec;
    bool taken = std::filesystem::exists(ambervane::JoinPath(dir, name + ".frag"), ec);
    if (ec) {
      if (error) *error = ec;
      break;
    }
    if (!taken) break;
    name = "shader_" + std::to_string(i);
  }
  return "assets/shaders/" + name + ".frag";
}

// The reference stays valid because entries are never erased, but a later call for the same value
// may replace its contents. Copy what must be kept.
const ShaderParamsResult& ShaderEdit_Params(const State& s, std::string_view value) {
  static std::map<std::string, CachedParams, std::less<>> cache;
  static ShaderParamsResult none;
  ambervane::BuiltinShader b;
  if (ambervane::Shader_BuiltinOf(value, &b)) {
    auto [it, fresh] = cache.try_emplace(std::string(value));
    // Built-in bundles have no file stamp to compare, so each is parsed once and its result, even
    // a failure, is kept.
    if (fresh) {
      ambervane::ShaderBundle bundle;
      if (ambervane::Shader_ParseBundle(ambervane::BuiltinShader_BundleText(b), &bundle))
        it->second.result.params = std::move(bundle.params);
      else
        it->second.result.error = "can't be read";
    }
    return it->second.result;
  }
  if (value.empty()) return none = ShaderParamsResult{};
  const std::string file = ambervane::JoinPath(s.project.folder, value);
  // The key is the joined path, so the same relative path in two projects gets two entries.
  const std::string key = file;
  CachedParams& c = cache[key];
  int64_t mtime = 0, size = 0;
  if (!ambervane::Path_IsInside(s.project.folder, file)) {
    c = CachedParams{};
    c.result.error = "is outside the project's folder";
    return c.result;
  }
  if (!fileStamp(file, &mtime, &size)) {
    // Resetting the stamp makes a file that comes back be read again, even with its old time and
    // size.
    c = CachedParams{};
    c.result.error = std::string(value) + " isn't there";
    return c.result;
  }
  if (c.mtimeNs == mtime && c.size == size) return c.result;
  // Stamped before the checks and the read, so their errors are cached too until the time or size
  // changes.
  c = CachedParams{mtime, size, {}};
  // A file that is there but too large, or that can't be read, says so: it
  // is not a missing one. Read once per change of the file (the stamp above).
  if (uint64_t(size) > ambervane::kMaxShaderFileBytes) {
    // The shift by 20 turns bytes into whole megabytes: 4194304 would show as 4.
    c.result.error = fmt::format("{} is larger than the {} MB a shader source may have", value,
                                 ambervane::kMaxShaderFileBytes >> 20);
    return c.result;
  }
  std::string text;
  if (!ambervane::File_ReadWhole(file, text, ambervane::kMaxShaderFileBytes)) {
    c.result.error = std::string(value) + " can't be read";
    return c.result;
  }
  ambervane::ParsedParams p = ambervane::Shader_ParseParams(text);
  c.result.params = std::move(p.params);
  c.result.error = std::move(p.error);
  return c.result;
}

Command ShaderEdit_Update(State& s, const ShaderEditFamily& m) {
  return Msg_Visit<Command>(m, overloaded{
                                   [&](const Node_Shader_Changed& x) -> Command {
                                     shaderChanged(s, x);
                                     return {};
                                   },
                                   [&](const Node_Shader_Param_Changed& x) -> Command {
                                     paramChanged(s, x);
                                     return {};
                                   },
                                   [&](const Shader_New_Requested& x) { return newShader(s, x.forSelected); },
                               });
}

ChangeClass ShaderEdit_Classify(const UndoFrame& f, const ShaderEditFamily& m) {
  auto c = [](const std::string& t) { return t.c_str(); };
  return Undo_Visit(m,
                    overloaded{
                        [&](const Node_Shader_Changed&) { return f.nodeP(labelf("Change the shader of %s", f.n())); },
                        [&](const Node_Shader_Param_Changed& x) {
                          // The key holds the parameter, scene and node, so edits of two different
                          // parameters get different keys.
                          return f.nodeP(labelf("Change %s of %s's shader", c(x.name), f.n()),
                                         History_Key("shader-param", x.name, f.sceneIndex, f.primary));
                        },
                        [&](const Shader_New_Requested& x) {
                          // A shader made without assigning it changes no node, so it gets an
                          // empty class.
                          return x.forSelected ? f.nodeP(labelf("Give %s a new shader", f.n())) : ChangeClass{};
                        },
                    });
}

}  // namespace ambervane_editor
