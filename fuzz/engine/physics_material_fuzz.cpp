// Feeds arbitrary bytes to the physics material reader, and what it reads
// back through the writer: finite values that read must come back the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/formats/physics_material.h"

using namespace ambervane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  PhysicsMaterial m;
  RefusedValues refused;
  if (ParsePhysicsMaterial(text, m, &refused) != ProjectError::None) {
    if (!refused.empty() || !(m == PhysicsMaterial{})) std::abort();
    return 0;
  }
  if (!std::isfinite(m.friction) || !std::isfinite(m.restitution) || !std::isfinite(m.density)) return 0;
  PhysicsMaterial back;
  if (ParsePhysicsMaterial(FormatPhysicsMaterial(m), back) != ProjectError::None) std::abort();
  if (!(back == m)) std::abort();
  return 0;
}
