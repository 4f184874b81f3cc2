// A JSON5 reader: comments, trailing commas, single-quoted strings,
// unquoted keys, hexadecimal numbers, Infinity and NaN. Every number is a
// 64-bit float; `integral` tells a number written as a whole number (no
// fraction, no exponent) from the others, for formats that keep the two apart. A key repeated in one object makes the text invalid.
//
// The result is a flat tree: nodes in document order (pre-order), each
// knowing where its subtree ends, with all texts in one buffer. That keeps
// reading large documents to a few allocations.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambervane {

inline constexpr int kJson5MaxDepth = 256;

enum class Json5Kind : uint8_t { Null, Bool, Number, String, Array, Object };

struct Json5Node {
  Json5Kind kind = Json5Kind::Null;
  bool boolean = false;
  bool integral = false;  // a number written without fraction or exponent
  uint32_t count = 0;     // members or elements
  uint32_t end = 0;       // index of the first node after this subtree
  double number = 0;
  uint32_t text = 0, textLen = 0;  // string value
  uint32_t key = 0, keyLen = 0;    // member name, for members of an object
};

struct Json5Doc {
  std::vector<Json5Node> nodes;  // nodes[0] is the root
  std::string texts;

  std::string_view str(const Json5Node& n) const { return std::string_view(texts).substr(n.text, n.textLen); }
  std::string_view key(const Json5Node& n) const { return std::string_view(texts).substr(n.key, n.keyLen); }
  // Children of node i: first is i + 1, each next one is the previous one's end.
  uint32_t firstChild(uint32_t i) const { return i + 1; }
  uint32_t next(uint32_t child) const { return nodes[child].end; }
};

struct Json5Error {
  size_t offset = 0;
  std::string message;
};

// Returns false and fills err when the text is not JSON5 (or nests deeper
// than kJson5MaxDepth, or repeats a key).
bool Json5_Parse(std::string_view text, Json5Doc& doc, Json5Error* err = nullptr);

}  // namespace ambervane
