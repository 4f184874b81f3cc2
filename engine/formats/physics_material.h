// Physics materials (".material.xml"): friction, restitution and density
// shared by bodies.
#pragma once
#include <string>
#include <string_view>

#include "engine/formats/refused_values.h"
#include "engine/records/enums.h"

namespace ambervane {

struct PhysicsMaterial {
  float friction = 0;
  float restitution = 0;
  float density = 0;
  bool operator==(const PhysicsMaterial&) const = default;
};

// Range metadata that editing tools read.
struct PhysicsMaterialFieldRange {
  const char* name;
  float min, max;
};
inline constexpr PhysicsMaterialFieldRange kPhysicsMaterialRanges[3] = {
    {"friction", 0, 2}, {"restitution", 0, 1}, {"density", 0, 100}};

inline constexpr PhysicsMaterial kPhysicsMaterialDefaults{0.6f, 0.0f, 1.0f};

// On any error the material is (0, 0, 0). Unlike the other readers, a parse
// error is reported on stderr. `refused`, when given, gets the values whose
// text the reader could not use (they keep the default) and those it read
// as infinite (a caller that keeps values finite uses the default for them);
// it is empty on an error.
ProjectError ParsePhysicsMaterial(std::string_view text, PhysicsMaterial& out, RefusedValues* refused = nullptr);
// One line: <material formatVersion="13" friction=".." restitution=".." density=".."/>
std::string FormatPhysicsMaterial(const PhysicsMaterial& m);

}  // namespace ambervane
