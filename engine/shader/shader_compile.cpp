// The shader compile: scratch paths, the three outside programs, glslang's
// message filter, and the bundle text.
#include "engine/shader/shader_compile.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/atomic_file.h"
#include "base/text_lines.h"
#include "base/whole_file.h"
#include "engine/core/join_path.h"
#include "engine/records/base64.h"
#include "engine/shader/shader_tools.h"

namespace ambervane {

namespace {

// Turns a project's GLSL fragment source into a bundle file beside it. Shader_CompileFile drives
// the whole path: it reads the source, checks its Params block, writes a scratch copy, passes that
// to Shader_Compile and writes the bundle only once every earlier step has succeeded. Inside
// Shader_Compile the steps depend on each other through files on disk, so glslang must have
// written the SPIR-V before either shadercross run reads it. Errors come back as text, where empty
// means success, and the first failed step ends the compile. The small helpers trim, match and
// escape the text these steps read and write.
std::string_view trim(std::string_view s) {
  auto sp = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && sp(s.front())) s.remove_prefix(1);
  while (!s.empty() && sp(s.back())) s.remove_suffix(1);
  return s;
}

// No length check is needed: substr clamps its count, so a shorter `s` yields a shorter text that
// compares unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool endsWith(std::string_view s, std::string_view p) {
  // The size test must come first, because the subtraction would wrap around for a suffix longer
  // than `s`.
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

void appendFloat(std::string& out, float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the length has to come from the returned pointer.
  std::string_view t(buf, size_t(r.ptr - buf));
  // JSON has no NaN or infinity; a bundle never holds them, but a text that
  // reads back as a number beats an invalid file.
  if (t == "nan" || t == "-nan" || t == "inf" || t == "-inf") t = "0";
  out.append(t);
}

void appendString(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  out += '"';
}

bool readWhole(const std::string& path, std::vector<uint8_t>& out) {
  return bool(File_ReadWhole(path, out, kShaderFileBudget.bytes));
}

}  // namespace

std::string Shader_BaseName(std::string_view p) {
  size_t cut = p.find_last_of("/\\");
  std::string_view b = cut == std::string_view::npos ? p : p.substr(cut + 1);
  // The order matters: "glow.vert.frag" loses both endings and gives "glow", but "glow.frag.vert"
  // loses only the last and gives "glow.frag".
  for (std::string_view ext : {".frag", ".vert"})
    if (b.size() >= 5 && endsWith(b, ext)) b.remove_suffix(5);
  return std::string(b);
}

ShaderScratch Shader_ScratchPaths(std::string_view scratch, std::string_view assetPath) {
  const std::string base = Shader_BaseName(assetPath);
  // The values fill ShaderScratch by position, so they must stay in the order of its fields: copy,
  // spirv, msl, reflection.
  return {JoinPath(scratch, base + ".frag"), JoinPath(scratch, base + ".spv"), JoinPath(scratch, base + ".msl"),
          JoinPath(scratch, base + ".json")};
}

std::string Shader_FilterGlslang(std::string_view output, std::string_view copyPath, std::string_view assetPath) {
  std::string kept;
  const std::string named = std::string(copyPath) + ":";
  for (std::string_view line : TextLines(output, {.lastEmpty = true})) {
    line = trim(line);
    // These tests run on the untouched line. "ERROR: Linking" has to be caught here, before the
    // "ERROR: " prefix is removed below.
    if (line.empty() || line == copyPath || startsWith(line, "ERROR: Linking") ||
        line.find("compilation error") != std::string_view::npos ||
        line.find("compilation terminated") != std::string_view::npos || startsWith(line, "SPIR-V is not generated"))
      continue;
    std::string l(line);
    // The search resumes after the inserted asset path and its colon, so an asset path that itself
    // contains the copy's path can't be replaced again without end. With the copy at
    // /tmp/glow.frag, "ERROR: /tmp/glow.frag:12: bad" ends up as "shaders/glow.frag:12: bad".
    for (size_t f = l.find(named); f != std::string::npos; f = l.find(named, f + assetPath.size() + 1))
      l.replace(f, named.size(), std::string(assetPath) + ":");
    if (startsWith(l, "ERROR: ")) l.erase(0, 7);
    if (!kept.empty()) kept += '\n';
    kept += l;
  }
  return kept;
}

ShaderCompiled Shader_Compile(const ShaderScratch& paths, std::string_view assetPath, const std::string& glslang,
                              const std::string& shadercross) {
  ShaderCompiled r;
  const std::string P(assetPath);
  ToolRun g = Shader_Run({glslang, "-V", "-S", "frag", paths.copy, "-o", paths.spirv});
  if (!g.ok) {
    r.error = Shader_FilterGlslang(g.output, paths.copy, assetPath);
    // Every line filtered away still leaves one line saying how it failed.
    if (r.error.empty())
      r.error = g.signal ? P + ": glslang was stopped by signal " + std::to_string(g.signal)
                         : P + ": glslang failed with exit code " + std::to_string(g.exitCode);
    return r;
  }
  // Both runs read the same SPIR-V file and differ only in format and output path. The JSON is the
  // resource description that the counts below are taken from.
  for (const auto& [format, out] : {std::pair{"MSL", paths.msl}, std::pair{"JSON", paths.reflection}}) {
    ToolRun c = Shader_Run({shadercross, paths.spirv, "-s", "SPIRV", "-d", format, "-t", "fragment", "-o", out});
    if (!c.ok) {
      r.error = P + ": " + c.output;
      return r;
    }
  }
  std::vector<uint8_t> reflection;
  // A failure here can leave some of the result's code vectors filled, so a caller must look at
  // `error` before using anything else.
  if (!readWhole(paths.spirv, r.spirv) || !readWhole(paths.msl, r.msl) || !readWhole(paths.reflection, reflection)) {
    r.error = P + ": the compilers wrote nothing";
    return r;
  }
  std::string_view json(reinterpret_cast<const char*>(reflection.data()), reflection.size());
  r.storageBuffers = reflectionCount(json, "\"storage_buffers\"");
  r.samplers = reflectionCount(json, "\"samplers\"");
  r.uniformBuffers = reflectionCount(json, "\"uniform_buffers\"");
  return r;
}

std::string Shader_CompileFile(const std::string& source, std::string_view assetPath, std::string_view scratch,
                               const std::string& glslang, const std::string& shadercross) {
  const std::string P(assetPath);
  std::string text;
  if (!File_ReadWhole(source, text, kShaderFileBudget.bytes)) return P + ": can't be read";
  // Parsing comes before any outside program runs, so a mistake in the Params block is reported
  // without starting glslang.
  ParsedParams params = Shader_ParseParams(text);
  if (!params.error.empty()) return P + ": " + params.error;
  const ShaderScratch paths = Shader_ScratchPaths(scratch, assetPath);
  // A folder that can't be made shows up as the copy's write failing.
  std::error_code ec;
  std::filesystem::create_directories(std::string(scratch), ec);
  // The scratch copy is only glslang's input, written anew by every compile:
  // a plain write (no flush to the disk) is enough. The bundle is the
  // project's file and is replaced atomically.
  {
    std::ofstream copy(paths.copy, std::ios::binary | std::ios::trunc);
    copy.write(text.data(), std::streamsize(text.size()));
    // Closing flushes the buffered bytes, so the check below also catches a write that fails only
    // at that point, such as on a full disk.
    copy.close();
    if (!copy) return P + ": couldn't write " + paths.copy;
  }
  ShaderCompiled c = Shader_Compile(paths, assetPath, glslang, shadercross);
  if (!c.error.empty()) return c.error;
  // The SPIR-V has a uniform block, yet the parser found none at set 3. Without this stop the
  // bundle would carry a block with no parameters and size 0.
  if (c.uniformBuffers > 0 && params.uniformSize == 0)
    return P + ": its uniform block must be at set 3, binding 0 (layout(set = 3, binding = 0) uniform Params { ... })";
  ShaderBundle b;
  // Shader_ParseBundle accepts version 1 only.
  b.version = 1;
  b.stage = ShaderStage::Fragment;
  b.storageBuffers = c.storageBuffers;
  b.params = std::move(params.params);
  b.uniformSize = params.uniformSize;
  b.samplers = c.samplers;
  b.uniformBuffers = c.uniformBuffers;
  b.spirv = std::move(c.spirv);
  b.msl = std::move(c.msl);
  // The ending is appended, not swapped: glow.frag gives glow.frag.shader.
  const std::string bundle = source + ".shader";
  if (File_WriteAtomic(bundle, Shader_FormatBundle(b)) != 0) return P + ": couldn't write " + bundle;
  return {};
}

std::string Shader_FormatBundle(const ShaderBundle& b) {
  std::string o;
  // Base64 turns 3 bytes into 4 characters, hence the 4 / 3. This is only an estimate to save
  // reallocations, and the string can still grow past it.
  o.reserve(256 + b.params.size() * 128 + (b.spirv.size() + b.msl.size()) * 4 / 3);
  o += "{\n";
  o += "\t\"version\": " + std::to_string(b.version) + ",\n";
  o += std::string("\t\"stage\": \"") + (b.stage == ShaderStage::Vertex ? "Vertex" : "Fragment") + "\",\n";
  o += "\t\"storageBuffers\": " + std::to_string(b.storageBuffers) + ",\n";
  o += "\t\"uniformSize\": " + std::to_string(b.uniformSize) + ",\n";
  o += "\t\"samplers\": " + std::to_string(b.samplers) + ",\n";
  o += "\t\"uniformBuffers\": " + std::to_string(b.uniformBuffers) + ",\n";
  o += "\t\"params\": [\n";
  for (size_t i = 0; i < b.params.size(); ++i) {
    const ShaderParam& p = b.params[i];
    o += "\t\t{\"name\": ";
    appendString(o, p.name);
    o += ", \"type\": ";
    appendString(o, ShaderParamType_Name(p.type));
    o += ", \"offset\": " + std::to_string(p.offset) + ", \"value\": [";
    // Four lanes are written whatever the type, so a Float also carries its three unused ones.
    for (int k = 0; k < 4; ++k) {
      if (k) o += ", ";
      appendFloat(o, p.value[size_t(k)]);
    }
    o += "], \"min\": ";
    appendFloat(o, p.min);
    o += ", \"max\": ";
    appendFloat(o, p.max);
    o += ", \"label\": ";
    appendString(o, p.label);
    o += b.params[i].builtin ? ", \"builtin\": true}" : ", \"builtin\": false}";
    // JSON allows no comma after the last element, so the last parameter gets only the line break.
    o += i + 1 < b.params.size() ? ",\n" : "\n";
  }
  o += "\t],\n";
  o += "\t\"spirv\": \"" + Base64_Encode(b.spirv.data(), b.spirv.size()) + "\",\n";
  o += "\t\"msl\": \"" + Base64_Encode(b.msl.data(), b.msl.size()) + "\"\n";
  o += "}\n";
  return o;
}

}  // namespace ambervane
