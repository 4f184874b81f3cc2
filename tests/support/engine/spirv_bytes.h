// SPIR-V modules built word by word for tests of the module checks: the
// smallest valid fragment or vertex module, with declarations added in
// their sections, and the ways a received module can be broken.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace ambervane_test::spirv_bytes {

using Words = std::vector<uint32_t>;

// One instruction: the word count and opcode, then the operands.
inline Words Op(uint32_t opcode, std::initializer_list<uint32_t> operands) {
  Words w{uint32_t(operands.size() + 1) << 16 | opcode};
  w.insert(w.end(), operands);
  return w;
}

// A literal string operand: its bytes, NUL-terminated, padded to whole words.
inline Words Literal(const std::string& s) {
  Words w((s.size() + 4) / 4, 0);
  std::memcpy(w.data(), s.data(), s.size());
  return w;
}

inline void Append(Words* to, const Words& w) { to->insert(to->end(), w.begin(), w.end()); }

struct Module {
  uint32_t version = 0x00010000;  // SPIR-V 1.0
  uint32_t model = 4;             // 4 fragment, 0 vertex
  std::string entry = "main";
  uint32_t bound = 64;
  Words capabilities;  // besides Shader
  Words annotations;   // OpDecorate / OpMemberDecorate instructions
  Words globals;       // types, constants and variables, ids 10 and up
};

// The module's bytes: entry point %1 of `model` returning at once; ids 1 to
// 4 are taken (the function, void, its type and the label).
inline std::string Bytes(const Module& m) {
  Words w{0x07230203, m.version, 0, m.bound, 0};
  Append(&w, Op(17, {1}));  // OpCapability Shader
  for (uint32_t c : m.capabilities) Append(&w, Op(17, {c}));
  Append(&w, Op(14, {0, 1}));  // OpMemoryModel Logical GLSL450
  Words entry{m.model, 1};
  Append(&entry, Literal(m.entry));
  w.push_back(uint32_t(entry.size() + 1) << 16 | 15);  // OpEntryPoint
  Append(&w, entry);
  if (m.model == 4) Append(&w, Op(16, {1, 7}));  // OpExecutionMode OriginUpperLeft
  Append(&w, m.annotations);
  Append(&w, Op(19, {2}));     // %2 = OpTypeVoid
  Append(&w, Op(33, {3, 2}));  // %3 = OpTypeFunction %2
  Append(&w, m.globals);
  Append(&w, Op(54, {2, 1, 0, 3}));  // %1 = OpFunction %2 None %3
  Append(&w, Op(248, {4}));          // OpLabel
  Append(&w, Op(253, {}));           // OpReturn
  Append(&w, Op(56, {}));            // OpFunctionEnd
  return std::string(reinterpret_cast<const char*>(w.data()), w.size() * 4);
}

// A module-level variable %13 of `storage` class pointing at a struct %11
// of one float (%10) at byte `offset`, decorated Block, at `set`/`binding`.
inline Module BlockAt(uint32_t storage, uint32_t set, uint32_t binding, uint32_t offset = 0) {
  Module m;
  if (storage == 12) m.version = 0x00010300;            // the StorageBuffer class is the format's own from 1.3
  Append(&m.annotations, Op(71, {11, 2}));              // Block
  Append(&m.annotations, Op(72, {11, 0, 35, offset}));  // member 0 Offset
  if (storage != 9) {                                   // push constants have no binding
    Append(&m.annotations, Op(71, {13, 34, set}));      // DescriptorSet
    Append(&m.annotations, Op(71, {13, 33, binding}));  // Binding
  }
  Append(&m.globals, Op(22, {10, 32}));           // %10 float
  Append(&m.globals, Op(30, {11, 10}));           // %11 struct { float }
  Append(&m.globals, Op(32, {12, storage, 11}));  // %12 pointer
  Append(&m.globals, Op(59, {12, 13, storage}));  // %13 variable
  return m;
}

// A fragment input %15: `lanes` floats (1 a scalar) at `location`.
inline Module InputAt(uint32_t location, uint32_t lanes) {
  Module m;
  Append(&m.annotations, Op(71, {15, 30, location}));
  Append(&m.globals, Op(22, {10, 32}));
  uint32_t type = 10;
  if (lanes > 1) Append(&m.globals, Op(23, {type = 11, 10, lanes}));
  Append(&m.globals, Op(32, {14, 1, type}));
  Append(&m.globals, Op(59, {14, 15, 1}));
  return m;
}

// The module with the opcode of its first instruction after the header
// replaced (an opcode no version of the format has).
inline std::string WithUnknownOpcode(std::string bytes, uint16_t opcode = 24438) {
  std::memcpy(&bytes[20], &opcode, 2);
  return bytes;
}

// Every word's bytes reversed: the module as a big-endian machine writes it.
inline std::string ByteSwapped(std::string bytes) {
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
  return bytes;
}

}  // namespace ambervane_test::spirv_bytes
