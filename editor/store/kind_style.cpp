// The kind table: one row per node kind, in the kinds' own order.
#include "editor/store/kind_style.h"

#include <array>

namespace ambervane_editor {

namespace {

constexpr KindStyle row(std::string_view glyph, float r, float g, float b) { return {glyph, {r, g, b, 1}}; }

constexpr KindStyle kUi = row("", 0.2086f, 0.6724f, 0.6308f);
constexpr KindStyle ui(std::string_view glyph) { return {glyph, kUi.color}; }

// Indexed by SceneNodeKind; the static_assert below keeps it complete.
constexpr std::array<KindStyle, ambervane::kSceneNodeKindCount> kStyles = {
    row("\uF1B2", 0.2582f, 0.2918f, 0.3916f),  // Node2D
    row("\uF03E", 0.1500f, 0.5457f, 1.0000f),  // Sprite
    row("\uF008", 0.4564f, 0.2623f, 1.0000f),  // AnimatedSprite
    row("\uF030", 1.0000f, 0.5149f, 0.0612f),  // Camera
    row("\uF031", 0.2086f, 0.7454f, 0.3564f),  // Label
    row("\uF03A", 1.0000f, 0.2542f, 0.1946f),  // Menu
    row("\uF0C8", 0.1878f, 0.5776f, 0.1878f),  // StaticBody
    row("\uF466", 0.1559f, 0.4020f, 1.0000f),  // DynamicBody
    row("\uF70C", 1.0000f, 0.4020f, 0.0612f),  // CharacterMover
    row("\uF140", 0.5776f, 0.1878f, 1.0000f),  // Area
    row("\uF5EE", 0.0782f, 0.6376f, 0.5583f),  // CollisionShape
    row("\uF178", 1.0000f, 0.1470f, 0.1470f),  // RayCast
    row("\uF0C1", 1.0000f, 0.7157f, 0.1878f),  // Joint
    row("\uF06D", 1.0000f, 0.3372f, 0.1070f),  // ParticleEmitter
    row("\uF1B3", 0.5500f, 0.5000f, 1.0000f),  // Component
    row("\uF028", 0.8714f, 0.2747f, 0.6867f),  // AudioPlayer
    row("\uF3C5", 0.8714f, 0.2747f, 0.6867f),  // AudioPlayer2D
    row("\uF001", 0.8714f, 0.2747f, 0.6867f),  // MusicPlayer
    row("\uF279", 1.0000f, 0.2542f, 0.1046f),  // LDtkLevel
    row("\uF00A", 0.1500f, 0.6939f, 0.3916f),  // TileMap
    row("\uF2F2", 0.6445f, 0.3916f, 1.0000f),  // Animator
    row("\uF0EB", 1.0000f, 0.6514f, 0.1470f),  // Light2D
    row("\uF5C7", 0.3231f, 0.3515f, 0.4564f),  // LightOccluder
    row("\uF4D7", 0.2582f, 0.7454f, 0.1946f),  // NavRegion
    row("\uF554", 0.2582f, 0.7454f, 0.1946f),  // NavAgent
    row("\uF0E8", 0.3916f, 0.4564f, 1.0000f),  // StateMachine
    row("\uF6FC", 1.0000f, 0.5149f, 0.0612f),  // ParallaxLayer
    row("\uF5CB", 1.0000f, 0.5149f, 0.0612f),  // CameraZone
    row("\uF26C", 1.0000f, 0.5149f, 0.0612f),  // CameraView
    ui("\uF45C"),                              // Panel
    ui("\uF25A"),                              // Button
    ui("\uF828"),                              // ProgressBar
    ui("\uF246"),                              // TextField
    ui("\uF70E"),                              // ScrollBox
    ui("\uF1DD"),                              // RichText
    row("\uF11B", 0.1946f, 0.6514f, 1.0000f),  // VirtualJoystick
    row("\uF192", 0.1946f, 0.6514f, 1.0000f),  // TouchButton
    row("\uF0D0", 0.7454f, 0.2582f, 1.0000f),  // ScreenEffect
    row("\uF304", 1.0000f, 0.3372f, 0.1070f),  // Line2D
    row("\uF72E", 1.0000f, 0.3372f, 0.1070f),  // Trail2D
    row("\uF183", 0.8070f, 0.5457f, 0.3419f),  // Skeleton2D
    row("\uF5D7", 0.8070f, 0.5457f, 0.3419f),  // Bone2D
    row("\uF5EE", 0.8070f, 0.5457f, 0.3419f),  // SkinnedMesh
    row("\uF05B", 0.8070f, 0.5457f, 0.3419f),  // IKChain
    row("\uF086", 0.8879f, 0.3813f, 0.5776f),  // DialogueBox
};
static_assert(kStyles.size() == 45 && int(ambervane::SceneNodeKind::DialogueBox) == 44,
              "one style per node kind, in the kinds' order");

}  // namespace

const KindStyle& Kind_Style(ambervane::SceneNodeKind kind) {
  int64_t k = int64_t(kind);
  return kStyles[k >= 0 && k < int64_t(kStyles.size()) ? size_t(k) : 0];
}

}  // namespace ambervane_editor
