// Type record of the audio player node kind.
#include "engine/core/kind_types.h"
#include "engine/audio/audio_player.h"

// Kinds embed their base as the first member; offsets of later members are
// what the event listing needs, and the compiler lays these records out in
// declaration order.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane {

namespace {

const FieldInfo AUDIO_PLAYER_FIELDS[] = {
    AMBERVANE_EMBED(AudioPlayer, node, Node),
    AMBERVANE_EVENT(AudioPlayer, onFinished,
                    "What it played ended on its own (not when stopped; a looping sound never ends)", ""),
};

}  // namespace

AMBERVANE_DEFINE_KIND(AudioPlayer, AUDIO_PLAYER_FIELDS)

}  // namespace ambervane
