// Values a reader refused: text it could not use for an attribute it knows,
// so it took the default in its place. A reader lists them for a caller
// that asks (a tool that would write the file back leaves it alone, or
// puts their texts back in their places, and says why); the game only gets
// the defaults.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambervane {

// Where a refused value lies, for a writer that puts its text back in its
// place (the project reader gives it).
struct RefusedPlace {
  std::string element;  // the element holding it ("bus", "effect", "key"), empty for the root
  // That element's index among the file's elements of its name (the second
  // bus); -1 for an element the reader keeps one of (grid, players).
  int64_t item = -1;
  // On a child of that element: an effect's index in its bus, a binding's
  // among the bindings the action kept before it.
  int64_t part = -1;
  bool skipped = false;  // the reader skipped the whole element (a binding naming no key)
  bool operator==(const RefusedPlace&) const = default;
};

struct RefusedValue {
  std::string where;      // the element holding it ("animation \"fly\""), empty for the root
  std::string attribute;  // its name
  std::string value;      // its text as the file holds it
  std::string problem;    // "isn't a number"
  RefusedPlace place{};
  bool operator==(const RefusedValue&) const = default;
};
using RefusedValues = std::vector<RefusedValue>;

// The problems the readers name. A number that reads but is not finite is
// named by readers whose callers keep numbers finite.
inline constexpr std::string_view kNotANumber = "isn't a number";
inline constexpr std::string_view kNotAColour = "isn't a colour";
inline constexpr std::string_view kNotFinite = "isn't a finite number";

// "textColor \"#ffcc0\" isn't a colour", with "<where>: " in front when the
// value is not on the root.
inline std::string RefusedValue_Describe(const RefusedValue& r) {
  std::string out = r.where.empty() ? std::string() : r.where + ": ";
  out += r.attribute + " \"" + r.value + "\" " + r.problem;
  return out;
}

}  // namespace ambervane
