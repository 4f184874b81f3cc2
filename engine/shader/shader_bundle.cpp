// Shader bundles: reading and writing, the built-in effects, programs per
// game, node materials and their GPU render states, and the hit-flash
// substitute for renderers without shaders.
#include "engine/shader/shader_bundle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "ambervane_data/embed.h"
#include "engine/core/game.h"
#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/canvas/draw_state.h"
#include "engine/canvas/texture_draw.h"
#include "engine/records/base64.h"
#include "engine/render/renderer.h"
#include "engine/resources/pack.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/uniform_pack.h"
#include "engine_spirv/bloom_frag.h"
#include "engine_spirv/color_grade_frag.h"
#include "engine_spirv/crt_frag.h"
#include "engine_spirv/dissolve_frag.h"
#include "engine_spirv/hit_flash_frag.h"
#include "engine_spirv/msdf_frag.h"
#include "engine_spirv/outline_frag.h"
#include "engine_spirv/palette_swap_frag.h"

// Turns shader bundle text into programs that nodes draw through. Game_LoadShader gets the text
// from an embedded effect or a .shader file, Shader_ParseBundle checks it, and Node_SetShader
// hangs a material with its own parameter values on the node. GPU objects come later: the first
// draw on a renderer makes the shader and the render state in shaderMaterialState, and later draws
// reuse them with fresh uniforms. Programs sit in one list shared by all games and outlive
// Game_ReleaseShaders, which drops their GPU objects, states before shaders. The drawing code and
// node teardown enter through hooks filled at static initialization.
AMBERVANE_EMBED_DECLARE(ambervane_shader_src_hit_flash)
AMBERVANE_EMBED_DECLARE(ambervane_shader_src_outline)
AMBERVANE_EMBED_DECLARE(ambervane_shader_src_dissolve)
AMBERVANE_EMBED_DECLARE(ambervane_shader_src_palette_swap)
AMBERVANE_EMBED_DECLARE(ambervane_shader_src_crt)
AMBERVANE_EMBED_DECLARE(ambervane_shader_src_bloom)
AMBERVANE_EMBED_DECLARE(ambervane_shader_src_color_grade)
AMBERVANE_EMBED_DECLARE(ambervane_shader_src_msdf)

namespace ambervane {

// The row order must match the values of BuiltinShader, because Shader_BuiltinOf casts a row's
// index straight to the enum. The name is also what a path carries after "builtin:", so renaming a
// row breaks projects that use the old name.
const BuiltinShaderInfo BUILTIN_SHADER_INFO[kBuiltinShaderCount] = {
    {"hit_flash", "Flashes the picture toward a color: hits, pickups", false},
    {"outline", "Draws a line around the picture's opaque pixels: selection, highlights", false},
    {"dissolve", "Eats the picture away in a noisy pattern with a glowing edge: deaths, teleports", false},
    {"palette_swap", "Replaces up to four colors with others: team colors, skins", false},
    {"crt", "An old TV: scanlines, curved glass, a dark border", true},
    {"bloom", "Bright parts glow into their surroundings", true},
    {"color_grade", "Brightness, contrast, saturation, tint and a vignette over the scene", true},
};

namespace {

// Views an array of SPIR-V words as bytes without copying, so the array has to outlive the span.
// The reference parameter keeps the array's length: 5 words give sizeof a = 20 bytes, where a
// plain pointer would give the pointer's size.
template <size_t N>
std::span<const uint8_t> bytesOf(const uint32_t (&a)[N]) {
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(a), sizeof a);
}

}  // namespace

std::span<const uint8_t> BuiltinShader_SPIRV(BuiltinShader b) {
  switch (b) {
    case BuiltinShader::hit_flash: return bytesOf(hit_flash_frag_spv);
    case BuiltinShader::outline: return bytesOf(outline_frag_spv);
    case BuiltinShader::dissolve: return bytesOf(dissolve_frag_spv);
    case BuiltinShader::palette_swap: return bytesOf(palette_swap_frag_spv);
    case BuiltinShader::crt: return bytesOf(crt_frag_spv);
    case BuiltinShader::bloom: return bytesOf(bloom_frag_spv);
    case BuiltinShader::color_grade: return bytesOf(color_grade_frag_spv);
  }
  // Reached only with a value that matches no case; the caller gets an empty span.
  return {};
}

// The view points into the data embedded in the executable, so it stays valid for the whole run.
// Its length comes from the span; don't count on a terminating zero. A value without a case leaves
// the span empty.
std::string_view BuiltinShader_Source(BuiltinShader b) {
  std::span<const uint8_t> s;
  switch (b) {
    case BuiltinShader::hit_flash: s = AMBERVANE_EMBED_SPAN(ambervane_shader_src_hit_flash); break;
    case BuiltinShader::outline: s = AMBERVANE_EMBED_SPAN(ambervane_shader_src_outline); break;
    case BuiltinShader::dissolve: s = AMBERVANE_EMBED_SPAN(ambervane_shader_src_dissolve); break;
    case BuiltinShader::palette_swap: s = AMBERVANE_EMBED_SPAN(ambervane_shader_src_palette_swap); break;
    case BuiltinShader::crt: s = AMBERVANE_EMBED_SPAN(ambervane_shader_src_crt); break;
    case BuiltinShader::bloom: s = AMBERVANE_EMBED_SPAN(ambervane_shader_src_bloom); break;
    case BuiltinShader::color_grade: s = AMBERVANE_EMBED_SPAN(ambervane_shader_src_color_grade); break;
  }
  return std::string_view(reinterpret_cast<const char*>(s.data()), s.size());
}

namespace {

// A built-in bundle: parameters read from the embedded source, the SPIR-V
// compiled at build time, one sampler and one uniform buffer.
std::string builtinBundle(std::string_view source, std::span<const uint8_t> code) {
  ShaderBundle bundle;
  bundle.version = 1;
  // Offsets and the block size come from parsing the same source the SPIR-V was built from; if the
  // two drift apart, values are packed at places the shader doesn't read.
  ParsedParams p = Shader_ParseParams(source);
  bundle.params = std::move(p.params);
  bundle.uniformSize = p.uniformSize;
  bundle.samplers = 1;
  bundle.uniformBuffers = 1;
  bundle.spirv.assign(code.begin(), code.end());
  return Shader_WriteBundle(bundle);
}

}  // namespace

// Built on the first request and kept, so later loads skip the parsing and Base64 work. The
// returned reference stays valid because the array is static and a filled entry isn't written
// again.
const std::string& BuiltinShader_BundleText(BuiltinShader b) {
  static std::string texts[kBuiltinShaderCount];
  std::string& t = texts[(int)b];
  if (t.empty()) t = builtinBundle(BuiltinShader_Source(b), BuiltinShader_SPIRV(b));
  return t;
}

// Kept apart from the numbered built-ins: no "builtin:" path leads to it. The source's length is
// the distance between the embedded start and end symbols.
const std::string& MsdfShader_BundleText() {
  static const std::string text =
      builtinBundle(std::string_view(reinterpret_cast<const char*>(ambervane_shader_src_msdf),
                                     (size_t)(ambervane_shader_src_msdf_end - ambervane_shader_src_msdf)),
                    bytesOf(msdf_frag_spv));
  return text;
}

// Matches the whole name after the 8 characters of "builtin:", so "builtin:crt" leaves "crt", row
// 4 of the table. On false `out` is untouched, and Game_LoadShader then treats the path as a file,
// even one with the prefix and an unknown name.
bool Shader_BuiltinOf(std::string_view path, BuiltinShader* out) {
  if (path.substr(0, 8) != "builtin:") return false;
  std::string_view rest = path.substr(8);
  for (int i = 0; i < kBuiltinShaderCount; ++i)
    if (rest == BUILTIN_SHADER_INFO[i].name) return *out = (BuiltinShader)i, true;
  return false;
}

namespace {

// A whole number of the int range, for the bundle's sizes and offsets:
// absent leaves `dst` alone; a fraction, text, or a number past the range is
// unreadable.
bool get_int(const nlohmann::json& o, const char* key, int* dst) {
  if (!o.contains(key)) return true;
  const nlohmann::json& v = o[key];
  // Unsigned values are compared as uint64_t first: 18446744073709551615 read as int64_t would
  // turn into -1 and pass the range test below. 3000000000 is refused here because it exceeds
  // 2147483647.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > (uint64_t)INT32_MAX) return false;
  } else if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX) {
    return false;
  }
  *dst = (int)v.get<int64_t>();
  return true;
}

// Unlike get_int, a value of the wrong type throws, and the catch in Shader_ParseBundle turns that
// into a refused bundle. The clamp comes before the cast because converting a double beyond
// float's range is undefined: 1e39 becomes 3.4e38.
float get_float(const nlohmann::json& o, const char* key, float fallback) {
  if (!o.contains(key)) return fallback;
  const nlohmann::json& v = o[key];
  if (!v.is_number()) throw std::invalid_argument("not a number");
  double d = v.get<double>();
  return std::isfinite(d) ? (float)std::clamp(d, -3.4e38, 3.4e38) : fallback;
}

}  // namespace

// Fills a local record and moves it to `out` only at the end, so a failure leaves `out` at its
// defaults and `leftOut` empty. `refused` gets text only when the SPIR-V check fails; false with
// an empty `refused` means the text itself couldn't be read, and Game_LoadShader words its message
// by that difference.
bool Shader_ParseBundle(std::string_view text, ShaderBundle* out, std::vector<std::string>* leftOut,
                        std::string* refused) {
  *out = ShaderBundle{};
  if (leftOut) leftOut->clear();
  if (refused) refused->clear();
  ShaderBundle b;
  std::vector<std::string> skipped;
  try {
    nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_object()) return false;
    if (!get_int(j, "version", &b.version) || b.version != 1) return false;
    if (!get_int(j, "storageBuffers", &b.storageBuffers) || !get_int(j, "uniformSize", &b.uniformSize) ||
        !get_int(j, "samplers", &b.samplers) || !get_int(j, "uniformBuffers", &b.uniformBuffers))
      return false;
    // Only a negative size is refused here. One above kMaxUniformBlock still parses and is turned
    // down when shaderMaterialState first needs a render state.
    if (b.uniformSize < 0) return false;
    if (j.contains("stage")) {
      std::string st = j["stage"].get<std::string>();
      if (st == "Vertex")
        b.stage = ShaderStage::Vertex;
      else if (st == "Fragment")
        b.stage = ShaderStage::Fragment;
      else
        return false;
    }
    if (j.contains("params")) {
      for (const auto& pj : j["params"]) {
        if (!pj.is_object()) return false;
        ShaderParam p;
        p.name = pj.value("name", std::string());
        // An absent type keeps the record's default, while an unknown one refuses the whole
        // bundle, since the parameter's size in the block couldn't be told.
        if (pj.contains("type") && !ShaderParamType_Parse(pj["type"].get<std::string>(), &p.type)) return false;
        if (!get_int(pj, "offset", &p.offset)) return false;
        if (pj.contains("value")) {
          const auto& v = pj["value"];
          // Four numbers are required whatever the parameter's type, matching what
          // Shader_WriteBundle writes.
          if (!v.is_array() || v.size() != 4) return false;
          for (int k = 0; k < 4; ++k) {
            if (!v[k].is_number()) return false;
            double d = v[k].get<double>();
            p.value[k] = std::isfinite(d) ? (float)std::clamp(d, -3.4e38, 3.4e38) : 0.0f;
          }
        }
        p.min = get_float(pj, "min", 0.0f);
        p.max = get_float(pj, "max", 0.0f);
        p.label = pj.value("label", std::string());
        p.builtin = pj.value("builtin", false);
        // A parameter outside the block would be written past it on every
        // draw: it is left out, and the rest of the bundle still works.
        if (!ShaderParam_FitsBlock(p, b.uniformSize)) {
          skipped.push_back("parameter " + p.name + ": " + ShaderParam_Misfit(p, b.uniformSize));
          continue;
        }
        b.params.push_back(std::move(p));
      }
    }
    // The two codes are independent, and both are kept because the device isn't known yet;
    // shaderOn picks the one it takes.
    if (!Base64_Decode(j.value("spirv", std::string()), b.spirv) ||
        !Base64_Decode(j.value("msl", std::string()), b.msl))
      return false;
  } catch (const std::exception&) {
    // Catches the JSON library's syntax and type errors as well as the exception get_float throws.
    return false;  // text that doesn't decode into the record
  }
  // Checked once here, so every device path after this trusts the code.
  if (!b.spirv.empty()) {
    // Runs after the other fields are read, because the stage and the uniform buffer count decide
    // what the code is checked against. An empty answer means the code is accepted.
    if (std::string why = Spirv_Check(b.spirv, b.stage, ShaderBundle_Pipeline(b)); !why.empty()) {
      if (refused) *refused = std::move(why);
      return false;
    }
  }
  *out = std::move(b);
  if (leftOut) *leftOut = std::move(skipped);
  return true;
}

// The byte limit is the most a draw can carry, not the bundle's own uniformSize.
SpirvPipeline ShaderBundle_Pipeline(const ShaderBundle& b) {
  return SpirvPipeline{.uniformBlock = b.uniformBuffers >= 1, .uniformBytes = (uint32_t)kMaxUniformBlock};
}

// The counterpart of Shader_ParseBundle: a key renamed here must be renamed there. Parameter
// values must be finite, as the JSON library writes NaN and infinity as null, which the reader
// refuses. Strings must be valid UTF-8, or dump throws.
std::string Shader_WriteBundle(const ShaderBundle& b) {
  nlohmann::json j;
  j["version"] = b.version;
  j["stage"] = b.stage == ShaderStage::Vertex ? "Vertex" : "Fragment";
  j["storageBuffers"] = b.storageBuffers;
  j["uniformSize"] = b.uniformSize;
  j["samplers"] = b.samplers;
  j["uniformBuffers"] = b.uniformBuffers;
  nlohmann::json params = nlohmann::json::array();
  // The JSON library makes an object of a braced list whose elements are all pairs starting with a
  // string; another kind of element among them would turn the parameter into an array.
  for (const ShaderParam& p : b.params)
    params.push_back({{"name", p.name},
                      {"type", ShaderParamType_Name(p.type)},
                      {"offset", p.offset},
                      {"value", {p.value[0], p.value[1], p.value[2], p.value[3]}},
                      {"min", p.min},
                      {"max", p.max},
                      {"label", p.label},
                      {"builtin", p.builtin}});
  j["params"] = params;
  j["spirv"] = Base64_Encode(b.spirv.data(), b.spirv.size());
  j["msl"] = Base64_Encode(b.msl.data(), b.msl.size());
  return j.dump();
}

namespace {

// Every program made for a game. Programs taken out of a game's map stay
// alive (materials may still point at them and build GPU shaders on them
// again), as the game arena would keep them, and are released with the
// game's current ones.
struct ProgramOf {
  Game* game;
  std::unique_ptr<ShaderProgram> program;
};
// Shared by all games, so users compare the entry's game. The list may grow and move its entries,
// but each program has its own allocation, so ShaderProgram pointers held by materials stay good.
std::vector<ProgramOf>& allPrograms() {
  static std::vector<ProgramOf> list;
  return list;
}

// Why a shader of a game draws without its code: path and the text logged.
struct ShaderProblem {
  const Game* game;
  std::string path, text;
};
std::vector<ShaderProblem>& allProblems() {
  static std::vector<ShaderProblem> list;
  return list;
}

// Keeps one entry per game and path: a later problem replaces the text, so a shader that first
// fails to load and then fails on a device shows the latest reason.
void noteProblem(const Game* game, const std::string& path, std::string text) {
  for (ShaderProblem& p : allProblems())
    if (p.game == game && p.path == path) return void(p.text = std::move(text));
  allProblems().push_back({game, path, std::move(text)});
}

// The program's game, for a failure found where only the program is known.
const Game* gameOf(const ShaderProgram* prog) {
  // A linear search, used only on failures. A program that Game_LoadShader didn't make isn't in
  // the list and gives null; its failure is then logged but not recorded.
  for (const ProgramOf& entry : allPrograms())
    if (entry.program.get() == prog) return entry.game;
  return nullptr;
}

// Logs why the program can't draw on a device (the device refused it, or
// it asks for more than a draw carries) and marks it failed.
void programFailed(ShaderProgram* p, std::string text) {
  // Logged before the text is moved into the problem list.
  Log_Error("{}", text);
  if (const Game* g = gameOf(p)) noteProblem(g, p->path, std::move(text));
  // Stops shaderMaterialState from building again, and logging again, on every draw.
  p->failed = true;
}

// The material stays in its program's list and keeps its values, so its next draw can build a
// state again.
void dropStates(ShaderMaterial* m) {
  for (ShaderState& s : m->states) DestroyGPURenderState(s.state);
  m->states.clear();
}

}  // namespace

// A shader that failed to load is remembered as none, so a scene rebuilt
// over and over neither reads the file again nor repeats the warning; a
// compile pass that writes bundles releases the game's shaders, and with
// them what was remembered.
ShaderProgram* Game_LoadShader(Game* game, std::string_view path) {
  if (!game) return nullptr;
  std::string key(path);
  auto it = game->shaders.find(key);
  // May be null: a remembered failure.
  if (it != game->shaders.end()) return it->second;
  std::string text;
  BuiltinShader b;
  if (Shader_BuiltinOf(path, &b)) {
    text = BuiltinShader_BundleText(b);
  } else {
    // The extension is added to the whole path: with no project folder, "shaders/wave" reads
    // "shaders/wave.shader".
    std::string file = (game->projectDir.empty() ? key : JoinPath(game->projectDir, key)) + ".shader";
    if (!Pack_ReadFile(file, &text)) {
      Log_Warn("Shader {} isn't compiled (no {}.shader): the editor compiles it on save", key, key);
      game->shaders[key] = nullptr;
      return nullptr;
    }
  }
  auto prog = std::make_unique<ShaderProgram>();
  std::vector<std::string> leftOut;
  std::string refused;
  // The two refusals form one chain: the stage is looked at only once the bundle has parsed, since
  // a failed parse leaves a default record. Either way `refused` ends up non-empty, which is the
  // test below.
  if (!Shader_ParseBundle(text, &prog->bundle, &leftOut, &refused))
    refused = refused.empty() ? fmt::format("Shader {} can't be read (compile it again)", key)
                              : fmt::format(
                                    "Shader {}: the SPIR-V of {}.shader is refused: {}; it draws without its "
                                    "shader",
                                    key, key, refused);
  // A node's material runs as the fragment stage of the sprite pipeline.
  else if (prog->bundle.stage != ShaderStage::Fragment)
    refused = fmt::format(
        "Shader {}: {}.shader holds a vertex shader, and a node draws only with a fragment shader; it draws without "
        "its shader",
        key, key);
  if (!refused.empty()) {
    Log_Warn("{}", refused);
    noteProblem(game, key, std::move(refused));
    game->shaders[key] = nullptr;
    return nullptr;
  }
  // Left-out parameters are only logged; the shader still loads, so they don't appear in
  // Game_ShaderProblems.
  for (const std::string& why : leftOut) Log_Warn("Shader {}: {}; it is left out", key, why);
  prog->path = key;
  // Taken before the move, which empties `prog`; the program itself keeps its address.
  ShaderProgram* p = prog.get();
  allPrograms().push_back({game, std::move(prog)});
  game->shaders[key] = p;
  return p;
}

// Runs from node teardown through the hook and from Node_SetShader. Taking the material off its
// program's list matters as much as dropping the states: Game_ReleaseShaders walks that list and
// would otherwise reach a material whose node is gone.
void ShaderMaterial_ReleaseStates(ShaderMaterial* m) {
  if (!m) return;
  dropStates(m);
  if (m->program) {
    auto& list = m->program->materials;
    list.erase(std::remove(list.begin(), list.end(), m), list.end());
  }
}

// The old material goes first, so a path that can't be loaded, or a node without a scene or game,
// ends with no shader instead of the previous one.
void Node_SetShader(Node* node, std::string_view path, const std::vector<std::pair<std::string, std::string>>& values) {
  if (!node) return;
  if (node->shader) {
    ShaderMaterial_ReleaseStates(node->shader);
    node->shader = nullptr;
  }
  Game* game = node->scene ? node->scene->game : nullptr;
  ShaderProgram* prog = game ? Game_LoadShader(game, path) : nullptr;
  if (!prog) return;
  // The material lives in the node's arena, and so do its own containers, which are given the same
  // arena.
  std::pmr::memory_resource* arena = node->arena ? node->arena : std::pmr::get_default_resource();
  void* mem = arena->allocate(sizeof(ShaderMaterial), alignof(ShaderMaterial));
  auto* m = new (mem) ShaderMaterial(arena);
  m->program = prog;
  // `values` runs parallel to the bundle's params, one entry per index, starting from the bundle's
  // defaults. Uniform packing and the hit-flash substitute rely on that pairing.
  for (const ShaderParam& p : prog->bundle.params) m->values.push_back(p.value);
  prog->materials.push_back(m);
  node->shader = m;
  for (const auto& [name, text] : values) {
    // Goes through every parameter without stopping at the first match, so duplicate names all get
    // the value. A name the bundle lacks is passed over silently, and text that can't be read
    // leaves the default.
    for (size_t i = 0; i < prog->bundle.params.size(); ++i) {
      if (prog->bundle.params[i].name != name) continue;
      ParamValue v;
      if (ShaderParam_Parse(text, &v))
        m->values[i] = v;
      else
        Log_Warn("{}: shader parameter {}: can't read \"{}\"", node->name, name, text);
    }
  }
}

namespace {

// One shader per program and renderer, shared by all materials of the program.
GPUShader* shaderOn(ShaderProgram* p, Renderer* r) {
  for (const ShaderOnDevice& g : p->gpu)
    if (g.device == r) return g.shader;
  uint32_t formats = GetRendererShaderFormats(r);
  GPUShaderDesc d;
  d.samplers = p->bundle.samplers;
  d.uniform_buffers = p->bundle.uniformBuffers;
  // SPIR-V wins when the device takes both formats and the bundle has both codes.
  if ((formats & GPU_SHADERFORMAT_SPIRV) && !p->bundle.spirv.empty()) {
    d.code = p->bundle.spirv.data();
    d.size = p->bundle.spirv.size();
    d.entry = "main";
    d.format = GPU_SHADERFORMAT_SPIRV;
  } else if ((formats & GPU_SHADERFORMAT_MSL) && !p->bundle.msl.empty()) {
    d.code = p->bundle.msl.data();
    d.size = p->bundle.msl.size();
    // Metal doesn't allow a function called main, so the entry point has another name there.
    d.entry = "main0";
    d.format = GPU_SHADERFORMAT_MSL;
  } else {
    Log_Warn("Shader {}: this GPU takes neither SPIR-V nor MSL", p->path);
    // Set directly, not through programFailed, so this case is logged once but not listed among
    // the game's problems.
    p->failed = true;
    return nullptr;
  }
  GPUShader* s = CreateGPUShader(r, d);
  if (!s) {
    programFailed(p, fmt::format("Shader {}: {}", p->path, GetRenderError(r)));
    return nullptr;
  }
  p->gpu.push_back({r, s});
  return s;
}

}  // namespace

// Called for each draw with a material; null means the draw goes without its shader. Only the
// first call on a renderer builds anything. `width`, `height` and `time` are packed anew each
// time.
GPURenderState* shaderMaterialState(ShaderMaterial* m, Renderer* r, float width, float height, float time) {
  if (!m || !r) return nullptr;
  GPURenderState* state = nullptr;
  for (const ShaderState& s : m->states)
    if (s.renderer == r) state = s.state;
  ShaderProgram* p = m->program;
  if (!state) {
    // Tested only when a state has to be built; a state that already exists for this renderer
    // keeps drawing.
    if (!p || p->failed) return nullptr;
    // Comes before any GPU object is made, so an oversized block costs nothing on the device.
    if (p->bundle.uniformSize > (int)kMaxUniformBlock) {
      programFailed(p, fmt::format("Shader {}: its Params block takes {} bytes, more than the {} a draw can carry",
                                   p->path, p->bundle.uniformSize, kMaxUniformBlock));
      return nullptr;
    }
    // Not marked as failed: the renderer is the reason, not the program, so the same material can
    // still work on a GPU renderer. The warning comes once per thread and names only the first
    // shader met.
    if (GetRendererShaderFormats(r) == 0) {
      thread_local bool warned = false;
      if (!warned) {
        warned = true;
        Log_Warn("Shaders draw only with the GPU renderer (Project Settings > Renderer): {} draws without its shader",
                 p->path);
      }
      return nullptr;
    }
    GPUShader* sh = shaderOn(p, r);
    if (!sh) return nullptr;
    state = CreateGPURenderState(r, sh);
    if (!state) {
      programFailed(p, fmt::format("Shader {}: {}", p->path, GetRenderError(r)));
      return nullptr;
    }
    m->states.push_back({r, state});
  }
  // Packed on every call, since size and time can change between draws even when the values don't.
  // Slot 0 is the single uniform buffer that built-in bundles declare.
  std::vector<uint8_t> block;
  if (Shader_PackUniforms(p->bundle, m->values, ShaderDrawInputs{width, height, time}, &block))
    SetGPURenderStateFragmentUniforms(state, 0, block.data(), (uint32_t)block.size());
  return state;
}

// Stands in for the hit_flash effect alone, and only where the renderer takes neither SPIR-V nor
// MSL. It reads the material's values by parameter name and gives a color already scaled by the
// flash strength.
bool shaderFallbackFlash(Renderer* r, SDL_Color* out) {
  DrawState& s = DrawState_Get();
  if (!s.set) return false;  // DrawState_Get has set it up now
  ShaderMaterial* m = s.material;
  if (!m || !m->program || m->program->path != "builtin:hit_flash") return false;
  if (r && (GetRendererShaderFormats(r) & (GPU_SHADERFORMAT_SPIRV | GPU_SHADERFORMAT_MSL))) return false;
  ParamValue color{0, 0, 0, 0};
  float amount = 0;
  // The loop is bounded by both lists. Without an "amount" parameter the strength stays 0 and
  // there is no flash.
  const auto& params = m->program->bundle.params;
  for (size_t i = 0; i < params.size() && i < m->values.size(); ++i) {
    if (params[i].name == "flashColor") color = m->values[i];
    if (params[i].name == "amount") amount = m->values[i][0];
  }
  // Strength is amount times the color's alpha: amount 0.5 with color (1, 0.5, 0, 1) gives f = 0.5
  // and the output (127, 63, 0, 255), fractions cut off.
  float f = std::clamp(amount * color[3], 0.0f, 1.0f);
  // clamp lets NaN through, as its comparisons are all false, so it needs a test of its own before
  // the cast to uint8_t.
  if (std::isnan(f) || f <= 0) return false;
  *out = SDL_Color{(uint8_t)(255 * color[0] * f), (uint8_t)(255 * color[1] * f), (uint8_t)(255 * color[2] * f), 255};
  return true;
}

// Frees the GPU side of a game's shaders and forgets what was loaded, so the next Game_LoadShader
// reads each file again. The programs stay in the list because nodes may still hold materials that
// point at them.
void Game_ReleaseShaders(Game* game) {
  if (!game) return;
  if (game->gpuParticles.release) game->gpuParticles.release(&game->gpuParticles);
  // Reset to an empty record after the release, so a second call finds no release procedure to
  // run.
  game->gpuParticles = GPUParticleResources{};
  if (ResourceManager* rm = game->resourceManager) {
    // The text part's MSDF fonts draw with materials of this program.
    if (rm->msdfProgram) {
      // The same order as for the game's own programs below: states first, then the shaders they
      // use. The program itself is kept, and clearing `failed` lets the next draw try again.
      for (ShaderMaterial* m : rm->msdfProgram->materials) dropStates(m);
      for (ShaderOnDevice& g : rm->msdfProgram->gpu) ReleaseGPUShader(g.shader);
      rm->msdfProgram->gpu.clear();
      rm->msdfProgram->failed = false;
    }
  }
  for (ProgramOf& entry : allPrograms()) {
    if (entry.game != game) continue;
    ShaderProgram* prog = entry.program.get();
    // Every render state built on the program's shaders goes first, so no
    // material draws with a released shader.
    for (ShaderMaterial* m : prog->materials) dropStates(m);
    for (ShaderOnDevice& g : prog->gpu) ReleaseGPUShader(g.shader);
    prog->gpu.clear();
  }
  // Also drops the null entries of failed loads, so a shader compiled since then is found.
  game->shaders.clear();
  std::erase_if(allProblems(), [&](const ShaderProblem& p) { return p.game == game; });
}

// Returns copies, in the order the paths first failed; a replaced text keeps its place.
std::vector<std::pair<std::string, std::string>> Game_ShaderProblems(const Game* game) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const ShaderProblem& p : allProblems())
    if (p.game == game) out.push_back({p.path, p.text});
  return out;
}

namespace {

// What the texture drawing code and node teardown reach through their slots.
GPURenderState* drawStateMaterial(Renderer* r, float w, float h) {
  DrawState& s = DrawState_Get();
  return shaderMaterialState(s.material, r, w, h, s.time);
}

// The lambda runs while static objects are initialized, so no setup call is needed; the constant
// exists only to run it. Without these slots filled, nodes would draw without their materials, and
// teardown would leave them on their programs' lists.
[[maybe_unused]] const bool g_registered = [] {
  DrawState_MaterialHooks().materialState = drawStateMaterial;
  DrawState_MaterialHooks().fallbackFlash = shaderFallbackFlash;
  Core_Hooks().releaseShader = ShaderMaterial_ReleaseStates;
  return true;
}();

}  // namespace

}  // namespace ambervane
