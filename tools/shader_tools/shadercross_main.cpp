// shadercross: the shader cross-compiler's command line over spirv-cross.
//   shadercross IN.spv -s SPIRV -d MSL|JSON -t fragment|vertex -o OUT
// MSL runs `spirv-cross IN.spv --msl --output OUT`. JSON runs spirv-cross's
// reflection and writes the resource description shadercross gives: the
// counts "samplers", "storage_textures", "storage_buffers" and
// "uniform_buffers" the GPU pipeline is made with. spirv-cross's exit code
// and messages pass through. SPIRV_CROSS names the program when set;
// otherwise it is looked up on PATH.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "base/process.h"

namespace {

// Runs spirv-cross with the arguments; its exit code, or 127 when it can't
// be started.
int runSpirvCross(const char* program, std::vector<std::string> args) {
  args.insert(args.begin(), program);
  ambervane::ProcessResult r = ambervane::Process_Run({.argv = std::move(args),
                                                       .input = ambervane::ProcessStream::Inherit,
                                                       .output = ambervane::ProcessStream::Inherit,
                                                       .errors = ambervane::ProcessStream::Inherit});
  if (!r.started) {
    std::fprintf(stderr, "shadercross: couldn't run %s: %s\n", program, r.error.c_str());
    return 127;
  }
  return r.end.ended ? r.end.status() : 0;
}

size_t countOf(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_array() ? it->size() : 0;
}

// The reflection of spirv-cross as shadercross's resource counts.
int describe(const char* program, const std::string& in, const std::string& out) {
  const std::string raw = out + ".reflect";
  int rc = runSpirvCross(program, {in, "--reflect", "--output", raw});
  if (rc != 0) return rc;
  std::ifstream f(raw);
  std::stringstream text;
  text << f.rdbuf();
  std::remove(raw.c_str());
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    std::fprintf(stderr, "shadercross: spirv-cross's reflection of %s can't be read\n", in.c_str());
    return 1;
  }
  nlohmann::ordered_json d;
  d["samplers"] = countOf(j, "textures") + countOf(j, "separate_samplers");
  d["storage_textures"] = countOf(j, "images");
  d["storage_buffers"] = countOf(j, "ssbos");
  d["uniform_buffers"] = countOf(j, "ubos");
  std::ofstream o(out, std::ios::binary | std::ios::trunc);
  o << d.dump(1, '\t') << "\n";
  if (!o) {
    std::fprintf(stderr, "shadercross: couldn't write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string in, source, dest, stage, out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "-s" || a == "--source")
      ok = value(source);
    else if (a == "-d" || a == "--dest")
      ok = value(dest);
    else if (a == "-t" || a == "--stage")
      ok = value(stage);
    else if (a == "-o" || a == "--output")
      ok = value(out);
    else if (!a.empty() && a[0] != '-' && in.empty())
      in = a;
    else
      ok = false;
    if (!ok) {
      std::fprintf(stderr, "shadercross: can't read the argument %s\n", a.c_str());
      return 2;
    }
  }
  if (in.empty() || out.empty() || source != "SPIRV" || (dest != "MSL" && dest != "JSON")) {
    std::fprintf(stderr, "usage: shadercross IN.spv -s SPIRV -d MSL|JSON -t fragment|vertex -o OUT\n");
    return 2;
  }
  const char* program = std::getenv("SPIRV_CROSS");
  if (!program || !*program) program = "spirv-cross";
  if (dest == "JSON") return describe(program, in, out);
  return runSpirvCross(program, {in, "--msl", "--output", out});
}
