// Particle emitter settings changed from the inspector: a setting's text, one
// axis of a pair (moving the other one along when the pair is linked), the
// reset to defaults and the colour ramp. Numbers that are not finite or do
// not fit a 32-bit float are refused with a console line.
#pragma once

#include <string_view>

#include "editor/store/msg.h"
#include "editor/store/state.h"

namespace ambervane_editor {

void Particle_SetField(State& s, const Particle_Field_Changed& m);
void Particle_SetAxis(State& s, const Particle_Axis_Changed& m);
void Particle_Reset(State& s);
void Particle_SetRamp(State& s, const Ramp_Edited& m);

// The pair "x,y" after axis `axis` becomes t: the other axis moves along in
// proportion when linked (additively when either value is about 0). Both
// are written with at most 4 decimals.
std::string Particle_AxisText(float x, float y, int axis, float t, bool linked);

// Whether every number in a setting's text is finite and inside the 32-bit
// float range ("nan", "inf" and "1e300" are not).
bool Particle_NumbersFit(std::string_view text);

}  // namespace ambervane_editor
