// SPIR-V checks: the validator, then the engine's pipeline rules over the
// validated module.
#include "engine/shader/spirv_check.h"

#include <spirv-tools/libspirv.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/reader_budget.h"

namespace ambervane {

namespace {

// Numbers the SPIR-V format fixes: opcodes, decorations, storage classes,
// execution models, capabilities.
enum : uint32_t {
  OpExtension = 10,
  OpExtInstImport = 11,
  OpEntryPoint = 15,
  OpCapability = 17,
  OpTypeInt = 21,
  OpTypeFloat = 22,
  OpTypeVector = 23,
  OpTypeMatrix = 24,
  OpTypeSampledImage = 27,
  OpTypeArray = 28,
  OpTypeStruct = 30,
  OpTypePointer = 32,
  OpConstant = 43,
  OpSpecConstant = 50,
  OpVariable = 59,
  OpDecorate = 71,
  OpMemberDecorate = 72
};
enum : uint32_t {
  DecBlock = 2,
  DecRowMajor = 4,
  DecArrayStride = 6,
  DecMatrixStride = 7,
  DecBuiltIn = 11,
  DecLocation = 30,
  DecComponent = 31,
  DecBinding = 33,
  DecDescriptorSet = 34,
  DecOffset = 35
};
enum : uint32_t { ScUniformConstant = 0, ScInput = 1, ScUniform = 2, ScOutput = 3, ScPrivate = 6, ScFunction = 7 };
constexpr uint32_t kModelVertex = 0, kModelFragment = 4;
constexpr uint32_t kMagic = 0x07230203;
constexpr int kHeaderWords = 5;
constexpr size_t kMaxIdBound = 0x3FFFFF;  // the format's own limit

// Capabilities every Vulkan 1.3 device takes without an optional feature
// (the engine's devices enable none): Matrix, Shader, Sampled1D, Image1D,
// SampledBuffer, ImageBuffer, ImageQuery, DerivativeControl.
constexpr uint32_t kCapabilities[] = {0, 1, 43, 44, 46, 47, 50, 51};
// Extensions that are core in Vulkan 1.3 and need no feature.
constexpr std::string_view kExtensions[] = {"SPV_KHR_non_semantic_info", "SPV_KHR_storage_buffer_storage_class",
                                            "SPV_KHR_terminate_invocation"};

// The validator's finding on one line, with the instruction it stopped at
// (counted from 1; 0 for the module as a whole).
std::string validatorSays(spv_diagnostic d) {
  if (!d || !d->error) return "the validator refuses it";
  std::string text(d->error);
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  if (text.empty()) text = "the validator refuses it";
  if (d->position.index > 0) text += " (instruction " + std::to_string(d->position.index) + ")";
  return text;
}

// The largest id bound a module may declare, the module budget's work (at
// least that many ids, else as many per byte as it allows): a driver sizes
// tables by it (4194303, the format's own limit, costs a Vulkan driver about
// 150 MB for a module of a few dozen words).
uint32_t idBoundFor(size_t words) {
  const size_t perBytes = words * sizeof(uint32_t) * size_t(kSpirvModuleBudget.workPerByte);
  return (uint32_t)std::clamp<size_t>(perBytes, size_t(kSpirvModuleBudget.work), kMaxIdBound);
}

std::string validate(const std::vector<uint32_t>& words) {
  spv_context ctx = spvContextCreate(SPV_ENV_VULKAN_1_3);
  spv_validator_options opts = spvValidatorOptionsCreate();
  spvValidatorOptionsSetUniversalLimit(opts, spv_validator_limit_max_id_bound, idBoundFor(words.size()));
  spv_const_binary_t binary{words.data(), words.size()};
  spv_diagnostic diag = nullptr;
  spv_result_t res = spvValidateWithOptions(ctx, opts, &binary, &diag);
  std::string why = res == SPV_SUCCESS ? std::string() : validatorSays(diag);
  spvDiagnosticDestroy(diag);
  spvValidatorOptionsDestroy(opts);
  spvContextDestroy(ctx);
  return why;
}

// A literal string operand: NUL-terminated, padded to whole words.
std::string_view literal(std::span<const uint32_t> ops) {
  const char* p = reinterpret_cast<const char*>(ops.data());
  size_t most = ops.size() * 4;
  return std::string_view(p, strnlen(p, most));
}

struct Decorations {
  std::unordered_map<uint32_t, uint32_t> values;  // decoration -> first operand (0 when none)
  bool has(uint32_t d) const { return values.count(d) != 0; }
  uint32_t get(uint32_t d) const {
    auto it = values.find(d);
    return it == values.end() ? 0 : it->second;
  }
};

// What the rules read of a validated module.
struct Module {
  std::vector<uint32_t> capabilities;
  std::vector<std::string_view> extensions, imports;
  std::vector<std::pair<uint32_t, std::string_view>> entries;  // model, name
  std::unordered_map<uint32_t, std::vector<uint32_t>> types;   // result id -> opcode, then operands after it
  std::unordered_map<uint32_t, uint64_t> constants;            // 32- and 64-bit integers, their values
  std::unordered_map<uint32_t, Decorations> decorations;
  std::unordered_map<uint64_t, Decorations> memberDecorations;  // (struct << 32 | member)
  struct Variable {
    uint32_t id, pointer, storage;
  };
  std::vector<Variable> variables;  // module-level only (Function ones sit inside functions)
};

bool isType(uint32_t op) { return op >= 19 && op <= 39; }

Module readModule(const std::vector<uint32_t>& words) {
  Module m;
  for (size_t at = kHeaderWords; at < words.size();) {
    uint32_t count = words[at] >> 16, op = words[at] & 0xFFFF;
    if (count == 0 || at + count > words.size()) break;  // the validator has seen to this
    std::span<const uint32_t> ops(words.data() + at + 1, count - 1);
    at += count;
    if (op == OpCapability && !ops.empty()) {
      m.capabilities.push_back(ops[0]);
    } else if (op == OpExtension) {
      m.extensions.push_back(literal(ops));
    } else if (op == OpExtInstImport && ops.size() >= 1) {
      m.imports.push_back(literal(ops.subspan(1)));
    } else if (op == OpEntryPoint && ops.size() >= 3) {
      m.entries.push_back({ops[0], literal(ops.subspan(2))});
    } else if (isType(op) && !ops.empty()) {
      std::vector<uint32_t>& t = m.types[ops[0]];
      t.push_back(op);
      t.insert(t.end(), ops.begin() + 1, ops.end());
    } else if ((op == OpConstant || op == OpSpecConstant) && ops.size() >= 3) {
      // A specialization constant keeps its default: the engine's pipelines
      // specialize nothing.
      uint64_t v = ops[2];
      if (ops.size() >= 4) v |= (uint64_t)ops[3] << 32;
      m.constants[ops[1]] = v;
    } else if (op == OpDecorate && ops.size() >= 2) {
      m.decorations[ops[0]].values.emplace(ops[1], ops.size() >= 3 ? ops[2] : 0);
    } else if (op == OpMemberDecorate && ops.size() >= 3) {
      m.memberDecorations[(uint64_t)ops[0] << 32 | ops[1]].values.emplace(ops[2], ops.size() >= 4 ? ops[3] : 0);
    } else if (op == OpVariable && ops.size() >= 3 && ops[2] != ScFunction) {
      m.variables.push_back({ops[1], ops[0], ops[2]});
    }
  }
  return m;
}

constexpr uint64_t kTooLarge = uint64_t(1) << 40;

// Bytes a value of `type` spans in a uniform block, `member` the
// decorations of the struct member holding it (a matrix's stride and
// order); kTooLarge when the size can't be told.
uint64_t extentOf(const Module& m, uint32_t type, const Decorations* member, int depth) {
  auto it = m.types.find(type);
  if (it == m.types.end() || depth > 32) return kTooLarge;
  const std::vector<uint32_t>& t = it->second;
  switch (t[0]) {
    case OpTypeInt:
    case OpTypeFloat: return t.size() >= 2 ? t[1] / 8 : kTooLarge;
    case OpTypeVector: return t.size() >= 3 ? t[2] * extentOf(m, t[1], nullptr, depth + 1) : kTooLarge;
    case OpTypeMatrix: {
      // Its columns, or its rows when row major, a stride apart each.
      const uint32_t stride = member ? member->get(DecMatrixStride) : 0;
      auto column = m.types.find(t.size() >= 3 ? t[1] : 0);
      if (stride == 0 || column == m.types.end() || column->second.size() < 3) return kTooLarge;
      return uint64_t(member->has(DecRowMajor) ? column->second[2] : t[2]) * stride;
    }
    case OpTypeArray: {
      auto n = m.constants.find(t.size() >= 3 ? t[2] : 0);
      auto dec = m.decorations.find(type);
      if (t.size() < 3 || n == m.constants.end() || dec == m.decorations.end()) return kTooLarge;
      uint64_t stride = dec->second.get(DecArrayStride);
      if (n->second > kTooLarge / std::max<uint64_t>(stride, 1)) return kTooLarge;
      return n->second * stride;
    }
    case OpTypeStruct: {
      uint64_t end = 0;
      for (size_t i = 1; i < t.size(); ++i) {
        auto dec = m.memberDecorations.find((uint64_t)type << 32 | (i - 1));
        if (dec == m.memberDecorations.end() || !dec->second.has(DecOffset)) return kTooLarge;
        uint64_t member = extentOf(m, t[i], &dec->second, depth + 1);
        end = std::max(end, std::min(kTooLarge, dec->second.get(DecOffset) + member));
      }
      return end;
    }
    default: return kTooLarge;
  }
}

// The pointee of a pointer type, 0 when `pointer` is none.
uint32_t pointee(const Module& m, uint32_t pointer) {
  auto it = m.types.find(pointer);
  return it != m.types.end() && it->second[0] == OpTypePointer && it->second.size() >= 3 ? it->second[2] : 0;
}

uint32_t opOf(const Module& m, uint32_t type) {
  auto it = m.types.find(type);
  return it == m.types.end() ? 0 : it->second[0];
}

// Components of a 32-bit float scalar or vector, 0 for any other type.
uint32_t floatLanes(const Module& m, uint32_t type) {
  auto it = m.types.find(type);
  if (it == m.types.end()) return 0;
  const std::vector<uint32_t>& t = it->second;
  if (t[0] == OpTypeFloat) return t.size() >= 2 && t[1] == 32 ? 1 : 0;
  if (t[0] == OpTypeVector && t.size() >= 3) return floatLanes(m, t[1]) == 1 ? t[2] : 0;
  return 0;
}

std::string where(const Decorations* d) {
  return "set " + std::to_string(d ? d->get(DecDescriptorSet) : 0) + ", binding " +
         std::to_string(d ? d->get(DecBinding) : 0);
}

// A capability's name as the disassembler writes it ("Float64"), its number
// when it has none.
std::string capabilityName(uint32_t c) {
  const uint32_t words[] = {kMagic, 0x00010000, 0, 1, 0, 2 << 16 | OpCapability, c};
  spv_context ctx = spvContextCreate(SPV_ENV_VULKAN_1_3);
  spv_text text = nullptr;
  std::string name;
  if (spvBinaryToText(ctx, words, std::size(words), SPV_BINARY_TO_TEXT_OPTION_NO_HEADER, &text, nullptr) ==
          SPV_SUCCESS &&
      text) {
    std::string_view line(text->str, text->length);
    size_t at = line.find("OpCapability ");
    if (at != std::string_view::npos) name = line.substr(at + 13, line.find_first_of(" \n", at + 13) - at - 13);
  }
  spvTextDestroy(text);
  spvContextDestroy(ctx);
  return name.empty() ? std::to_string(c) : name;
}

std::string checkCapabilities(const Module& m) {
  for (uint32_t c : m.capabilities)
    if (std::find(std::begin(kCapabilities), std::end(kCapabilities), c) == std::end(kCapabilities))
      return "it needs the capability " + capabilityName(c) + ", which the engine's GPU devices don't enable";
  for (std::string_view e : m.extensions)
    if (std::find(std::begin(kExtensions), std::end(kExtensions), e) == std::end(kExtensions))
      return "it needs the extension " + std::string(e) + ", which the engine's GPU devices don't enable";
  for (std::string_view i : m.imports)
    if (i != "GLSL.std.450" && i.substr(0, 12) != "NonSemantic.")
      return "it imports the instruction set " + std::string(i) + ", which the engine's GPU devices don't take";
  return {};
}

// The vertex shader writes a vec4 colour at location 0 and a vec2 texture
// coordinate at location 1; a fragment shader may read any part of them.
std::string checkInput(const Module& m, const Module::Variable& v) {
  auto dec = m.decorations.find(v.id);
  const Decorations* d = dec == m.decorations.end() ? nullptr : &dec->second;
  uint32_t type = pointee(m, v.pointer);
  if (d && d->has(DecBuiltIn)) return {};
  if (opOf(m, type) == OpTypeStruct) {  // an input block: built-ins only
    for (size_t i = 0; i + 1 < m.types.at(type).size(); ++i) {
      auto md = m.memberDecorations.find((uint64_t)type << 32 | i);
      if (md == m.memberDecorations.end() || !md->second.has(DecBuiltIn))
        return "it reads an input block the engine's vertex shader doesn't write";
    }
    return {};
  }
  uint32_t location = d ? d->get(DecLocation) : 0, component = d ? d->get(DecComponent) : 0;
  uint32_t lanes = floatLanes(m, type), fed = location == 0 ? 4 : location == 1 ? 2 : 0;
  if (!d || !d->has(DecLocation) || lanes == 0 || component + lanes > fed)
    return "it reads the input at location " + std::to_string(location) +
           ", which the engine's vertex shader doesn't write as that (it writes a vec4 colour at 0 and a vec2 "
           "texture coordinate at 1)";
  return {};
}

// The format's names of the storage classes below 13, others by number.
std::string storageName(uint32_t storage) {
  static const char* const names[] = {"UniformConstant", "Input",   "Uniform",      "Output",  "Workgroup",
                                      "CrossWorkgroup",  "Private", "Function",     "Generic", "PushConstant",
                                      "AtomicCounter",   "Image",   "StorageBuffer"};
  return storage < std::size(names) ? names[storage] : std::to_string(storage);
}

std::string checkResource(const Module& m, const Module::Variable& v, const SpirvPipeline& pipeline) {
  auto dec = m.decorations.find(v.id);
  const Decorations* d = dec == m.decorations.end() ? nullptr : &dec->second;
  uint32_t type = pointee(m, v.pointer);
  uint32_t set = d ? d->get(DecDescriptorSet) : ~0u, binding = d ? d->get(DecBinding) : ~0u;
  if (v.storage == ScUniformConstant) {
    if (set == 2 && binding == 0 && opOf(m, type) == OpTypeSampledImage) return {};
    return "it reads a resource at " + where(d) +
           " that the engine doesn't bind (only a sampler2D at set 2, binding 0)";
  }
  if (v.storage == ScUniform) {
    auto td = m.decorations.find(type);
    bool block = opOf(m, type) == OpTypeStruct && td != m.decorations.end() && td->second.has(DecBlock);
    if (set != 3 || binding != 0 || !block)
      return "it reads a resource at " + where(d) +
             " that the engine doesn't bind (only a uniform block at set 3, binding 0)";
    if (!pipeline.uniformBlock) return "it reads a uniform block, and its bundle says it has none";
    uint64_t bytes = extentOf(m, type, nullptr, 0);
    if (bytes > pipeline.uniformBytes)
      return bytes >= kTooLarge ? "its uniform block's size can't be told"
                                : "its uniform block spans " + std::to_string(bytes) + " bytes, more than the " +
                                      std::to_string(pipeline.uniformBytes) + " a draw carries";
    return {};
  }
  return "it declares a variable of storage class " + storageName(v.storage) +
         ", which the engine's pipelines don't bind";
}

std::string checkFragment(const Module& m, const SpirvPipeline& pipeline) {
  for (const Module::Variable& v : m.variables) {
    std::string why;
    if (v.storage == ScInput)
      why = checkInput(m, v);
    else if (v.storage != ScOutput && v.storage != ScPrivate)
      why = checkResource(m, v, pipeline);
    if (!why.empty()) return why;
  }
  return {};
}

}  // namespace

std::string Spirv_Check(std::span<const uint8_t> code, ShaderStage stage, const SpirvPipeline& pipeline) {
  if (code.size() < kHeaderWords * 4 || code.size() % 4)
    return "it is " + std::to_string(code.size()) + " bytes long, not a whole SPIR-V module";
  std::vector<uint32_t> words(code.size() / 4);
  std::memcpy(words.data(), code.data(), code.size());
  // A device reads the words in its own byte order.
  if (words[0] != kMagic) return "its first word isn't SPIR-V's magic number";
  if (std::string why = validate(words); !why.empty()) return why;
  Module m = readModule(words);
  const uint32_t model = stage == ShaderStage::Vertex ? kModelVertex : kModelFragment;
  const char* stageName = stage == ShaderStage::Vertex ? "vertex" : "fragment";
  if (std::none_of(m.entries.begin(), m.entries.end(),
                   [&](const auto& e) { return e.first == model && e.second == "main"; }))
    return std::string("it has no ") + stageName + " entry point \"main\"";
  if (std::string why = checkCapabilities(m); !why.empty()) return why;
  return stage == ShaderStage::Fragment ? checkFragment(m, pipeline) : std::string();
}

}  // namespace ambervane
