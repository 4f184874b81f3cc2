// Values a reader refused: text it could not use for an attribute it knows,
// so it took the default in its place. A reader lists them for a caller
// that asks (a tool that would write the file back leaves it alone, and
// says why); the game only gets the defaults.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ambervane {

struct RefusedValue {
  std::string where;      // the element holding it ("animation \"fly\""), empty for the root
  std::string attribute;  // its name
  std::string value;      // its text as the file holds it
  std::string problem;    // "isn't a number"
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
