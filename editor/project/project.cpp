// Project record: asset kinds, export target names, buses, release.
#include "editor/project/project.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "editor/project/project_paths.h"

namespace ambervane_editor {

// Keeps the project's name tables and the small operations on its records: enum to text and back,
// bus conversion, reset and lookups. Both tables are indexed by enum value, so their order has to
// follow the enums in project.h. Loading reaches this code through Project_FromData, which uses
// AssetKind_FromName and Buses_FromData. Project_Destroy changes the Project it is given, while
// the other functions that take one only read it.
static constexpr std::string_view ASSET_KIND_NAMES[kAssetKindCount] = {
    "Image", "Audio",           "Font",   "Data",  "Music",   "Component", "LDtk", "Translation", "Animation",
    "Theme", "PhysicsMaterial", "Shader", "Atlas", "Dialogue"};

std::string_view AssetKind_Name(AssetKind k) {
  auto i = static_cast<int64_t>(k);
  // The range is checked before indexing, so a value cast from a bad number gives an empty view
  // instead of a read past the table.
  return i >= 0 && i < kAssetKindCount ? ASSET_KIND_NAMES[i] : std::string_view{};
}

static constexpr std::string_view EXPORT_TARGET_NAMES[kExportTargetCount] = {
    "Linux_x64", "Linux_ARM64", "Windows_x64",   "Windows_ARM64", "macOS_x64",      "macOS_ARM64",
    "Web",       "Steam",       "PlayStation_5", "Xbox_Series",   "Nintendo_Switch"};

std::string_view ExportTarget_Name(ExportTarget t) {
  auto i = static_cast<int64_t>(t);
  return i >= 0 && i < kExportTargetCount ? EXPORT_TARGET_NAMES[i] : std::string_view{};
}

AssetKind AssetKind_FromName(std::string_view name) {
  for (int i = 0; i < kAssetKindCount; ++i)
    if (ASSET_KIND_NAMES[i] == name) return static_cast<AssetKind>(i);
  return AssetKind::Image;
}

ambervane::AudioEffect AudioEffect_WithoutNaN(const ambervane::AudioEffect& e) {
  const ambervane::AudioEffect& d = ambervane::AUDIO_EFFECT_DEFAULTS;
  ambervane::AudioEffect r = e;
  // Only NaN is replaced; an infinite value passes through unchanged.
  auto fix = [](float& v, float def) {
    if (std::isnan(v)) v = def;
  };
  fix(r.cutoff, d.cutoff);
  fix(r.resonance, d.resonance);
  fix(r.delay, d.delay);
  fix(r.feedback, d.feedback);
  fix(r.roomSize, d.roomSize);
  fix(r.damping, d.damping);
  fix(r.mix, d.mix);
  return r;
}

std::vector<BusDef> Buses_FromData(const std::vector<ambervane::AudioBusData>& data) {
  // Master exists before any data is read, so it is at index 0 even when the list is empty or
  // names it later.
  std::vector<BusDef> buses(1);
  buses[0].name = "Master";
  for (const auto& d : data) {
    BusDef* b;
    if (d.name == "Master") {
      b = &buses[0];
    } else {
      buses.emplace_back();
      // Taken after emplace_back, which may move the buses; the pointer is used only within this
      // pass of the loop.
      b = &buses.back();
      b->name = d.name;
    }
    // A value that is not a number takes the field's default, so it never
    // reaches the mixer or the saved project.
    b->volume = std::isnan(d.volume) ? 1.0f : d.volume;
    b->pan = std::isnan(d.pan) ? 0.0f : d.pan;
    b->mute = d.mute;
    // A repeated "Master" entry lands on the same bus, so the slots are emptied first to leave
    // none of the earlier entry's effects behind.
    b->effects = {};
    // BusDef has eight slots: of 11 effects the first 8 are kept and 3 dropped.
    b->effectCount = static_cast<int64_t>(std::min<size_t>(d.effects.size(), 8));
    for (int64_t i = 0; i < b->effectCount; ++i)
      b->effects[static_cast<size_t>(i)] = AudioEffect_WithoutNaN(d.effects[static_cast<size_t>(i)]);
  }
  return buses;
}

void Project_Destroy(Project& p) {
  p = Project{};
  // A destroyed project reads as an empty one, not as a new default project.
  p.gameSize = {};
  p.background = {};
  p.physics = {};
  p.window = {};
  p.audioOutput = {};
  p.grid = {};
  p.transition = {};
  p.players = {};
}

bool Project_NeedsShaders(const Project& p) {
  // The loader puts component scenes in this list too, so a shader used only inside a component
  // counts.
  for (const auto& s : p.scenes)
    for (const auto& n : s.nodes) {
      if (!n.shader().empty()) return true;
      if (n.kind == ambervane::SceneNodeKind::ParticleEmitter && n.particles().gpu) return true;
      if (n.kind == ambervane::SceneNodeKind::ScreenEffect) return true;
    }
  return false;
}

}  // namespace ambervane_editor

namespace ambervane_editor {

bool Project_PathTaken(const Project& p, std::string_view path) {
  // Takes unsigned char because std::tolower is undefined for negative values, which bytes above
  // 127 can be as plain char.
  auto lower = [](unsigned char c) { return std::tolower(c); };
  for (const AssetDef& a : p.assets)
    if (a.path.size() == path.size() &&
        std::equal(a.path.begin(), a.path.end(), path.begin(), [&](char x, char y) { return lower(x) == lower(y); }))
      return true;
  std::string file = JoinPath_Inside(p.folder, path);
  std::error_code ec;
  // An empty join means the path leaves the folder. symlink_status doesn't follow links, so a
  // dangling link also counts as taken.
  return file.empty() || std::filesystem::exists(std::filesystem::symlink_status(file, ec));
}

int64_t Project_FindAtlas(const Project& p, std::string_view path) {
  for (size_t i = 0; i < p.atlases.size(); ++i)
    if (p.atlases[i].path == path) return int64_t(i);
  return -1;
}

// Compares exactly, unlike Project_PathTaken: "A.xml" doesn't find "a.xml".
int64_t Project_FindAnimationSet(const Project& p, std::string_view path) {
  for (size_t i = 0; i < p.animationSets.size(); ++i)
    if (p.animationSets[i].path == path) return int64_t(i);
  return -1;
}

}  // namespace ambervane_editor
