// The editor's in-memory project: everything project.xml holds, the scenes
// with their flat node lists, the contents of the resource files the project
// lists, and what the editor remembers about the folder on disk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/disk_stamps.h"
#include "editor/project/records.h"
#include "editor/project/scene_def.h"
#include "engine/dialogue/dialogue_data.h"
#include "engine/formats/atlas_file.h"
#include "engine/records/project_records.h"
#include "engine/ui/ui_theme.h"

namespace ambervane_editor {

// What an asset file is; the value name is the `kind` text of its `asset` element.
enum class AssetKind : int64_t {
  Image,
  Audio,
  Font,
  Data,
  Music,
  Component,
  LDtk,
  Translation,
  Animation,
  Theme,
  PhysicsMaterial,
  Shader,
  Atlas,
  Dialogue
};
inline constexpr int kAssetKindCount = 14;
std::string_view AssetKind_Name(AssetKind k);
// Exact value name; empty or unknown text gives Image.
AssetKind AssetKind_FromName(std::string_view name);

struct AssetDef {
  std::string path;
  AssetKind kind = AssetKind::Image;
  ambervane::TextureFilter filter = ambervane::TextureFilter::Default;
  bool msdf = false;
  bool operator==(const AssetDef&) const = default;
};

// An input action of the project.
struct ActionDef {
  std::string name;
  float deadzone = 0.5f;
  std::vector<ambervane::InputBinding> bindings;
  bool operator==(const ActionDef&) const = default;
};

// An audio bus: up to eight effect slots, of which the first effectCount are used.
struct BusDef {
  std::string name;
  float volume = 1;
  float pan = 0;
  bool mute = false;
  std::array<ambervane::AudioEffect, 8> effects{};
  int64_t effectCount = 0;
  bool operator==(const BusDef&) const = default;
};
// The bus list of a project: "Master" first, then the other buses in order.
// The effect with every parameter that is not a number at its default.
ambervane::AudioEffect AudioEffect_WithoutNaN(const ambervane::AudioEffect& e);
std::vector<BusDef> Buses_FromData(const std::vector<ambervane::AudioBusData>& data);

// A data resource (`.data.json`).
struct DataDef {
  std::string path;
  std::string type;
  Props values;
  // Why the record must not be written back, empty when it may be: its file
  // failed to load (writing the defaults would replace what the user had),
  // or it lies outside the project folder (read-only). A tool that edits or
  // replaces the record clears it.
  std::string notSaved;
  // The file as read and the writer's text of the record then: a save
  // leaves the file alone while the record still writes that text (a hand
  // written file keeps its layout and comments until the user edits it).
  FileAsRead asRead;
  // What the file holds that the record can't (DataResource_Unkept): a save
  // never writes over such a file, also after an edit, and says why.
  std::vector<std::string> unkept;
  bool operator==(const DataDef&) const = default;
};

struct PhysicsMaterial {
  float friction = 0.6f, restitution = 0, density = 1;
  bool operator==(const PhysicsMaterial&) const = default;
};
struct MaterialDef {
  std::string path;
  PhysicsMaterial material;
  // Why the record must not be written back, empty when it may be: its file
  // failed to load (writing the defaults would replace what the user had),
  // or it lies outside the project folder (read-only). A tool that edits or
  // replaces the record clears it.
  std::string notSaved;
  // Values its file held that the reader refused: the file is left alone
  // while the record still writes what was read.
  RefusedOnRead refused;
  bool operator==(const MaterialDef&) const = default;
};

// An in-game UI theme: its `.theme.xml` file, the font it names (project
// relative; empty for the engine's own) and its values. `notLoaded` says why
// the record holds defaults instead of its file (it could not be read or was
// no theme); such a theme is never saved over until the user edits it.
struct ThemeDef {
  std::string path;
  std::string font;
  ambervane::UITheme theme;
  std::string notLoaded;
  // Values its file held that the reader refused: the file is left alone
  // while the record still writes what was read.
  RefusedOnRead refused;
  // The file as loaded: a save does not rewrite a theme nobody changed.
  FileAsRead asRead;
  bool operator==(const ThemeDef&) const = default;
};
// A dialogue: its `.dialogue.xml` file and what it holds. `notLoaded` says
// why the record holds nothing of its file (it could not be read or was not
// a dialogue); such an entry is not saved over its file until the user
// edits it.
struct DialogueDef {
  std::string path{};
  ambervane::DialogueData data{};
  std::string notLoaded{};
  bool operator==(const DialogueDef&) const = default;
};
// An atlas: its `.atlas.xml` file and what it holds. `notLoaded` says why
// the record holds nothing of its file (it failed to load or was refused);
// such an atlas is never packed over until the user edits it. `notWritten`
// is the problem of its last packing when that wrote nothing, so the file
// lacks the record's latest change; saving the project writes the record's
// list of images then, with the rectangles of the picture on disk.
// `packing`: a packing of it runs on a worker thread, so its files are that
// packing's to write and a save leaves them alone.
struct AtlasDef {
  std::string path{};
  ambervane::AtlasData data{};
  std::string notLoaded{};
  std::string notWritten{};
  bool packing = false;
  bool operator==(const AtlasDef&) const = default;
};

enum class ExportTarget : int64_t {
  Linux_x64,
  Linux_ARM64,
  Windows_x64,
  Windows_ARM64,
  macOS_x64,
  macOS_ARM64,
  Web,
  Steam,
  PlayStation_5,
  Xbox_Series,
  Nintendo_Switch
};
inline constexpr int kExportTargetCount = 11;
// The exact value name ("Linux_x64", ...), as export.ini's sections write it.
std::string_view ExportTarget_Name(ExportTarget t);
struct ExportTargetSettings {
  bool enabled = false;
  std::string outputFolder, name;
  bool optimize = true, bundleLibraries = true, singleFile = true, hideConsole = false, archive = false;
  std::string identifier, steamDepot;
  bool operator==(const ExportTargetSettings&) const = default;
};
using ExportSettings = std::array<ExportTargetSettings, kExportTargetCount>;

using Achievements = std::vector<ambervane::SteamAchievementData>;

// Fields start at the project file's defaults (what a reader assumes for an
// absent attribute), so a new record writes the smallest file.
struct Project {
  std::string name;
  std::string folder;
  ambervane::Vec2 gameSize{1280, 720};
  ambervane::ScaleMode scaleMode = ambervane::ScaleMode::Letterbox;
  ambervane::RenderBackend renderer = ambervane::RenderBackend::Auto;
  ambervane::TextureFilter textureFilter = ambervane::TextureFilter::Default;
  ambervane::Color background{0, 0, 0, 255};
  std::string startScene;
  std::string locale;
  std::string icon;
  std::vector<SceneDef> scenes;
  std::vector<AssetDef> assets;
  ambervane::PhysicsSettings physics{100, {0, 980}, false, true};
  ambervane::WindowSettings window{false, true, false};
  ambervane::AudioOutputSettings audioOutput{48000, 2, {}};
  ambervane::GridSettings grid{{32, 32}, 4, 60, 90};
  // The scene files that are the project's own: those project.xml listed
  // when it was read or last saved, and those a save has written since.
  std::vector<std::string> sceneFiles;
  // Component files a rename moved away from in this session: kept on disk
  // while saved scenes may still name them, deleted by the next save that
  // writes every scene.
  std::vector<std::string> componentFilesLeft;
  ExportSettings exports{};
  // An export.ini that had entries the editor could not use is left as it
  // is while `exports` still equal what was read from it; a change of
  // settings is written into its text (`exportsText`), which keeps those
  // entries.
  std::string exportsNotSaved;
  ExportSettings exportsAsLoaded{};
  std::string exportsText;
  std::vector<GlobalDef> globals;
  std::vector<DataDef> data;
  std::vector<AnimationSetDef> animationSets;
  std::vector<ThemeDef> themes;
  std::vector<DialogueDef> dialogues;
  std::vector<MaterialDef> materials;
  std::vector<AtlasDef> atlases;
  std::string uiTheme;
  ambervane::Transition transition{ambervane::TransitionKind::None, 0.5f, {0, 0, 0, 255}};
  std::string loadingScene;
  std::vector<ActionDef> actions;
  std::vector<BusDef> buses;
  ambervane::SteamSettings steam;
  Achievements achievements;
  ambervane::PlayerSettings players{4, true, {}};
  // Values project.xml held that its reader refused: the writer puts each
  // text back in its place while its field holds what the reader gave it.
  std::vector<RefusedText> refusedTexts;
  // The files as the editor last read or wrote them, so a save notices the
  // ones another program changed since. What the disk held, not part of
  // the project's value: kept up to date by saves of a const project too.
  mutable DiskStamps disk;
};

// Releases everything the project owns and leaves an empty record (safe on
// an empty one and when repeated).
void Project_Destroy(Project& p);

// The text of project.xml.
std::string ProjectToXML(const Project& p);
// The same, each scene naming the file it is in now (read from, or last
// saved to) rather than the one its name gives: the project as its files on
// disk hold it, which is what an export of those files ships.
std::string ProjectToXML_OwnSceneFiles(const Project& p);
// The same, with `written` set to say which of the project's refused texts
// it put back (one flag for each, in order).
std::string ProjectToXML(const Project& p, std::vector<bool>& written);
// True when some node needs shaders: a node shader, a GPU particle emitter or a screen effect.
bool Project_NeedsShaders(const Project& p);

// Whether a new file may not take `path`: an asset has it (compared without
// regard to case), a file or link is there, or it would leave the folder.
bool Project_PathTaken(const Project& p, std::string_view path);

// The index of the first atlas whose path equals `path` byte for byte, -1 when none.
int64_t Project_FindAtlas(const Project& p, std::string_view path);
// Index of the project's animation set with that path, or -1.
int64_t Project_FindAnimationSet(const Project& p, std::string_view path);

}  // namespace ambervane_editor
