// A JSON5 reader: comments, trailing commas, single-quoted strings,
// unquoted keys, hexadecimal numbers, Infinity and NaN. Every number is a
// 64-bit float; `integral` tells a number written as a whole number (no
// fraction, no exponent) from the others, for formats that keep the two apart. A key repeated in one object makes the text invalid.
//
// The result is a flat tree: nodes in document order (pre-order), each
// knowing where its subtree ends, with all texts in one buffer. That keeps
// reading large documents to a few allocations. A reader of a large format
// can keep the tree small (Json5Options): members it never reads are
// checked but left out, arrays of small whole numbers are kept packed, and
// the tree's bytes have a budget that is enforced before it grows.
#pragma once
#include <cstdint>
#include <functional>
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
  // An array whose `count` elements are whole numbers kept in the doc's
  // `packed` list from `text` on, with no nodes of their own.
  bool packed = false;
  uint32_t count = 0;  // members or elements
  uint32_t end = 0;    // index of the first node after this subtree
  double number = 0;
  uint32_t text = 0, textLen = 0;  // string value
  uint32_t key = 0, keyLen = 0;    // member name, for members of an object
};

struct Json5Doc {
  std::vector<Json5Node> nodes;  // nodes[0] is the root
  std::string texts;
  std::vector<int32_t> packed;  // elements of packed arrays

  std::string_view str(const Json5Node& n) const { return std::string_view(texts).substr(n.text, n.textLen); }
  std::string_view key(const Json5Node& n) const { return std::string_view(texts).substr(n.key, n.keyLen); }
  // Children of node i: first is i + 1, each next one is the previous one's end.
  uint32_t firstChild(uint32_t i) const { return i + 1; }
  uint32_t next(uint32_t child) const { return nodes[child].end; }
};

// Why a text was refused. Each reason has its own message too.
enum class Json5ErrorKind : uint8_t {
  None,
  Unexpected_End,       // the text ends inside a value, array, object or comment
  Unterminated_String,  // the text ends inside a string
  Value_Expected,       // no value can start here
  Bad_Number,
  Bad_String,  // a bad escape, or a line break in a string
  Key_Expected,
  Colon_Expected,
  Comma_Expected,  // "',' or '}' expected", "',' or ']' expected"
  Repeated_Key,
  Text_After_Value,
  Too_Deep,     // arrays and objects nested deeper than kJson5MaxDepth
  Over_Budget,  // the tree would grow past Json5Options::maxTreeBytes
  Too_Large,    // 4 GiB of text or more
  Out_Of_Memory,
};

struct Json5Error {
  size_t offset = 0;              // byte offset where the reader stopped
  uint32_t line = 0, column = 0;  // 1-based; column counts bytes
  Json5ErrorKind kind = Json5ErrorKind::None;
  std::string message;
};

// "line 3, column 7: nested deeper than 256 arrays and objects": what every
// reader that shows a JSON5 error prints.
std::string Json5_Describe(const Json5Error& err);

struct Json5Options {
  // Members of objects whose key this returns false for are read and checked
  // like the rest but not kept: their values leave nothing in the tree (the
  // object's count leaves them out too). Empty: every member is kept.
  std::function<bool(std::string_view key)> keep;
  // Arrays of whole numbers that fit 32 bits are kept packed (4 bytes an
  // element instead of a node each); readers go through JsonView, which
  // shows their elements as numbers.
  bool packIntegers = false;
  // The most bytes the tree (nodes, texts, packed numbers) may take; the
  // parse fails with Over_Budget before it would grow past them. 0: no
  // budget.
  uint64_t maxTreeBytes = 0;
};

// Returns false and fills err when the text is not JSON5 (or nests deeper
// than kJson5MaxDepth, or repeats a key).
bool Json5_Parse(std::string_view text, Json5Doc& doc, Json5Error* err = nullptr);
bool Json5_Parse(std::string_view text, Json5Doc& doc, Json5Error* err, const Json5Options& options);

}  // namespace ambervane
