// Sound settings changed from the inspector, on the primary selected audio
// player, 2D audio player or music player: a slider's value, the loop and
// autostart flags, and the preview of its sound with its settings.
#pragma once

#include "editor/store/msg.h"
#include "editor/store/state.h"

namespace ambervane_editor {

// The setting a field names.
float& AudioField_Ref(ambervane::AudioSettings& a, AudioField f);
inline float AudioField_Value(ambervane::AudioSettings a, AudioField f) { return AudioField_Ref(a, f); }

// Volume [0, 2], pitch [0.1, 4], pan [-1, 1], range at least 1, falloff
// [0.1, 8], fades at least 0. A number that is not finite keeps the old
// value, with a console line.
void Audio_SetField(State& s, const Audio_Field_Changed& m);
void Audio_SetFlag(State& s, const Audio_Flag_Changed& m);
// True plays the node's sound with its settings through its bus (loading it
// unless it is loaded); false, or a node without a sound, stops the preview.
void Audio_Preview(State& s, const Audio_Preview_Requested& m);

}  // namespace ambervane_editor
