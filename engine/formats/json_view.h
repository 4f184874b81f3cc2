// A read-only view of one value of a JSON tree (engine/json5), for the
// readers of JSON formats: member lookup by key and element walks, with
// "no value at all" (a key the object does not hold) kept apart from null.
// Internal to the format readers.
#pragma once
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/json5/json5.h"

namespace ambervane {

inline constexpr uint32_t kJsonNone = std::numeric_limits<uint32_t>::max();

// A JSON value of the tree: its node index, or kJsonNone for "no value at all"
// (a key the object does not hold). An element of a packed array (see
// Json5Options) has no node: `elem` is its place in the doc's packed list,
// and it reads as a whole number.
struct JsonView {
  const Json5Doc* doc = nullptr;
  uint32_t i = kJsonNone;
  uint32_t elem = kJsonNone;

  bool present() const { return i != kJsonNone || elem != kJsonNone; }
  bool packedElement() const { return elem != kJsonNone; }
  const Json5Node* node() const { return i != kJsonNone ? &doc->nodes[i] : nullptr; }
  Json5Kind kind() const { return packedElement() ? Json5Kind::Number : node()->kind; }
  bool is(Json5Kind k) const { return present() && kind() == k; }
  bool isInt() const { return is(Json5Kind::Number) && (packedElement() || node()->integral); }
  bool isFloat() const { return is(Json5Kind::Number) && !isInt(); }
  bool isNum() const { return is(Json5Kind::Number); }
  double num() const { return packedElement() ? double(doc->packed[elem]) : node()->number; }
  bool boolean() const { return is(Json5Kind::Bool) && node()->boolean; }
  std::string_view str() const { return doc->str(*node()); }

  // The member named key of an object (nothing for other kinds).
  JsonView operator[](std::string_view key) const {
    if (!is(Json5Kind::Object)) return {doc, kJsonNone};
    const Json5Node& n = doc->nodes[i];
    uint32_t c = i + 1;
    for (uint32_t k = 0; k < n.count; ++k) {
      if (doc->key(doc->nodes[c]) == key) return {doc, c};
      c = doc->nodes[c].end;
    }
    return {doc, kJsonNone};
  }

  // Elements of an array (none for other kinds).
  template <class F>
  void each(F&& f) const {
    if (!is(Json5Kind::Array)) return;
    const Json5Node& n = doc->nodes[i];
    if (n.packed) {
      for (uint32_t k = 0; k < n.count; ++k) f(JsonView{doc, kJsonNone, n.text + k});
      return;
    }
    uint32_t c = i + 1;
    for (uint32_t k = 0; k < n.count; ++k) {
      f(JsonView{doc, c});
      c = doc->nodes[c].end;
    }
  }
  template <class F>
  void eachObject(F&& f) const {
    each([&](JsonView e) {
      if (e.is(Json5Kind::Object)) f(e);
    });
  }
  uint32_t count() const { return is(Json5Kind::Array) ? node()->count : 0; }
  // The first two elements of an array as numbers (0 for others); false
  // when it has fewer.
  bool firstTwo(double* a, double* b) const {
    if (count() < 2) return false;
    int k = 0;
    each([&](JsonView e) {
      if (k < 2) (k == 0 ? *a : *b) = e.isNum() ? e.num() : 0;
      ++k;
    });
    return true;
  }
};

}  // namespace ambervane
