// Reader of level projects made with LDtk: the project file (JSON), its
// worlds and definitions, its levels (inline or in level files of their
// own) with their layers, tiles, entities and typed field values. A project
// is built once and read-only afterwards; level nodes keep pointers into it.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/records/basic_types.h"

namespace ambervane {

struct Json5Error;

enum class LDtkWorldLayout : uint8_t { Free, GridVania, LinearHorizontal, LinearVertical };
enum class LDtkLayerType : uint8_t { IntGrid, Entities, Tiles, AutoLayer };
enum class LDtkEntityRenderMode : uint8_t { Rectangle, Ellipse, Tile, Cross };
enum class LDtkTileRenderMode : uint8_t {
  Cover,
  FitInside,
  Repeat,
  Stretch,
  FullSizeCropped,
  FullSizeUncropped,
  NineSlice
};

struct LDtkTilesetRect {
  int64_t tileset = 0, x = 0, y = 0, w = 0, h = 0;
  bool operator==(const LDtkTilesetRect&) const = default;
};

struct LDtkGridPoint {
  int64_t cx = 0, cy = 0;
  bool operator==(const LDtkGridPoint&) const = default;
};

struct LDtkEntityRef {
  std::string entityIid, layerIid, levelIid, worldIid;
  bool operator==(const LDtkEntityRef&) const = default;
};

struct LDtkValue;
using LDtkValueList = std::vector<LDtkValue>;
// A field value, typed by the field's LDtk type name; monostate is the empty value.
struct LDtkValue {
  std::variant<std::monostate, int64_t, double, bool, std::string, Color, LDtkGridPoint, LDtkTilesetRect, LDtkEntityRef,
               LDtkValueList>
      v;
  bool empty() const { return v.index() == 0; }
};

struct LDtkField {
  std::string identifier, type;
  LDtkValue value;
};

struct LDtkTileData {
  int64_t tileId = 0;
  std::string data;
};

struct LDtkEnumTag {
  std::string enumValue;
  std::vector<int64_t> tileIds;
};

struct LDtkTileset {
  int64_t uid = 0;
  std::string identifier;
  std::string path;  // joined to the project's folder; empty without an image
  bool embedded = false;
  int64_t gridSize = 0, spacing = 0, padding = 0;
  int64_t size[2] = {0, 0}, cells[2] = {0, 0};
  std::vector<std::string> tags;
  std::vector<LDtkTileData> customData;
  std::vector<LDtkEnumTag> enumTags;
};

struct LDtkIntGridValue {
  int64_t value = 0;
  std::string identifier;
  Color color{255, 255, 255, 255};
};

struct LDtkLayerDef {
  int64_t uid = 0;
  std::string identifier;
  LDtkLayerType type = LDtkLayerType::IntGrid;
  int64_t gridSize = 0;
  std::vector<LDtkIntGridValue> intGridValues;
  Vec2 parallax;
  bool parallaxScaling = true;
};

struct LDtkEntityDef {
  int64_t uid = 0;
  std::string identifier;
  Vec2 size, pivot;
  Color color{255, 255, 255, 255};
  std::vector<std::string> tags;
  LDtkEntityRenderMode renderMode = LDtkEntityRenderMode::Rectangle;
  LDtkTileRenderMode tileRenderMode = LDtkTileRenderMode::FitInside;
  float nineSlice[4] = {0, 0, 0, 0};  // top, right, bottom, left
  bool hollow = false;
  float fillOpacity = 0.08f, lineOpacity = 1, tileOpacity = 1;
  std::optional<LDtkTilesetRect> tile;
};

struct LDtkEnumDef {
  int64_t uid = 0;
  std::string identifier;
  std::vector<std::string> values;
};

struct LDtkBackground {
  std::string path;
  Vec2 topLeft, scale;
  float crop[4] = {0, 0, 0, 0};
};

struct LDtkNeighbour {
  std::string levelIid, dir;
};

struct LDtkTile {
  Vec2 px, src;
  bool flipX = false, flipY = false;
  float alpha = 1;
  int64_t id = 0;
};

struct LDtkEntity {
  std::string identifier, iid;
  Vec2 px;
  int64_t grid[2] = {0, 0};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size;
  std::vector<std::string> tags;
  std::optional<LDtkTilesetRect> tile;
  Color color{255, 255, 255, 255};
  std::vector<LDtkField> fields;
  const LDtkEntityDef* def = nullptr;
};

struct LDtkLayer {
  std::string identifier, iid;
  LDtkLayerType type = LDtkLayerType::IntGrid;
  int64_t gridSize = 0;
  int64_t cells[2] = {0, 0};
  Vec2 offset;
  float opacity = 1;
  bool visible = true;
  int64_t tileset = -1;
  std::string tilesetPath;
  std::vector<int32_t> intGrid;
  std::vector<LDtkTile> tiles;  // hand-placed first, then rule-placed
  std::vector<LDtkEntity> entities;
  Vec2 parallax;
  bool parallaxScaling = false;
};

struct LDtkLevel {
  std::string identifier, iid;
  int64_t uid = 0;
  Vec2 world;
  int64_t worldDepth = 0;
  Vec2 size;
  Color bgColor;
  LDtkBackground background;
  std::vector<LDtkNeighbour> neighbours;
  std::vector<LDtkField> fields;
  std::vector<LDtkLayer> layers;
};

struct LDtkWorld {
  std::string identifier, iid;
  LDtkWorldLayout layout = LDtkWorldLayout::Free;
  int64_t gridSize[2] = {0, 0};
  std::vector<LDtkLevel> levels;
};

struct LDtkProject {
  std::string path, dir, jsonVersion;
  Color bgColor{0x40, 0x46, 0x59, 255};
  std::vector<LDtkWorld> worlds;
  std::vector<LDtkTileset> tilesets;
  std::vector<LDtkLayerDef> layers;
  std::vector<LDtkEntityDef> entities;
  std::vector<LDtkEnumDef> enums;
  // The level files read for it (joined to `dir`), in the order read: the
  // caches look at their times too, since a level saved alone changes the
  // project without touching the project file.
  std::vector<std::string> levelFiles;
  // The paths the project names that were refused (outside the project's
  // folder, through a link or not, or not a regular file), one message per
  // field and path, naming both and the first thing that names it
  // ("__tilesetRelPath \"../x.png\" of the layer \"Tiles\" in the level
  // \"L0\" is outside the project's folder: it isn't opened"); the record
  // holds an empty path instead, so nothing opens them.
  std::vector<std::string> refused;
  // The game cache's bookkeeping: level nodes pointing into the project, and
  // whether the cache forgot it (it is freed when the last such node goes).
  int users = 0;
  bool retired = false;
  // A load that failed, kept by the game cache only for the level files it
  // tried (`levelFiles`), so mending one of them is a change it sees; the
  // cache hands out null for it.
  bool failed = false;
};

// How the reader gets the bytes of a file it needs besides the project file
// (level files, the icon atlas): true with the bytes, false when it can't.
using LDtkFileSource = std::function<bool(const std::string& path, std::string& bytes)>;

// The file name of LDtk's built-in icon atlas, looked for beside the project.
inline constexpr std::string_view kLDtkIconAtlas = "ldtk_icons.png";

// Builds a project from the bytes of a project file; `path` gives the folder
// relative paths are joined to and names the file in messages. Returns
// nullptr and sets *error on failure. Level files come from `files` (the
// disk when empty). Every path the project names (LDtk_CheckPath) must stay
// inside `root` (the game project's folder; the project file's own folder
// when empty): a level file that doesn't fails the read, any other such
// path is left empty and said in `refused`. `levelFiles`, when given,
// receives the level files the parse read or tried to read, as the
// project's `levelFiles`: on a failure, up to and including the one that
// failed, so a cache can see that one mended.
LDtkProject* LDtk_Parse(std::string_view data, std::string_view path, std::string* error,
                        const LDtkFileSource& files = {}, std::vector<std::string>* levelFiles = nullptr,
                        std::string_view root = {});
// Reads the project file from disk (or `files`) and parses it.
LDtkProject* LDtk_LoadFile(const std::string& path, std::string* error, const LDtkFileSource& files = {},
                           std::vector<std::string>* levelFiles = nullptr, std::string_view root = {});

// Where a path an LDtk project names leads, and whether it may be opened.
enum class LDtkPathState : uint8_t {
  Inside,        // a regular file inside the folder
  Missing,       // inside by name, and nothing is there (a game pack may hold it)
  Outside,       // absolute, a drive or scheme, control characters, or ".." out of the folder
  Link_Outside,  // inside by name, but a link takes it out of the folder
  Folder,
  Not_Regular,  // a device, FIFO or socket
};
struct LDtkPathCheck {
  LDtkPathState state = LDtkPathState::Outside;
  std::string path;  // `rel` joined to the project file's folder, cleaned
  bool usable() const { return state == LDtkPathState::Inside || state == LDtkPathState::Missing; }
};
// The one check of every path a project names: `rel` (as written, '/' or
// '\\' between parts) joined to `dir`, the project file's folder; it must
// stay inside `root` (`dir` when empty) by name and, with links followed
// through the parts that exist, on disk; when it is there it must be a
// regular file.
LDtkPathCheck LDtk_CheckPath(std::string_view root, std::string_view dir, std::string_view rel);
// The refusal in words ("is outside the project's folder", "is a folder,
// not a file"); empty for the usable states.
std::string_view LDtk_PathProblem(LDtkPathState state);

// The bytes the reader's tree of a project or level file takes while it is
// read (0 when the file isn't JSON or goes past the tree's budget): tests
// keep real projects well inside the budget.
uint64_t LDtk_TreeBytes(std::string_view data);

// The JSON reader's error kind by the names LDtk projects are reported with
// ("Unexpected_Token", "Nested_Too_Deep"), and where it is.
std::string LDtk_JsonProblem(const Json5Error& err);
void LDtk_Destroy(LDtkProject* project);
// The stamp of a project's files on disk: the project file's modification
// time, mixed with that of each level file the project read when it has
// any; 0 when the project file can't be queried. Saving any of the files
// again changes it. The first form takes the level files as a failed load
// left them.
int64_t LDtk_FilesStamp(const std::string& path, const std::vector<std::string>& levelFiles);
int64_t LDtk_FilesStamp(const std::string& path, const LDtkProject* project);

// The first level whose identifier or iid equals name, or nullptr.
const LDtkLevel* LDtk_FindLevel(const LDtkProject* project, std::string_view name);

// The files a project file names (tileset images, level files, background
// images), each once, in order of first appearance, as written in the file.
// Paths that are absolute or leave the project's folder are not in the list;
// they go to `refused` when given.
std::vector<std::string> LDtk_Dependencies(std::string_view data, std::vector<std::string>* refused = nullptr);
// Every file a project file names, those outside its folder too, each once,
// in order of first appearance, as written (an import that fetches the
// outside ones too).
std::vector<std::string> LDtk_NamedFiles(std::string_view data);

// True when a relative path from a file stays inside that file's folder: not
// absolute, no drive or scheme, and no ".." that climbs above the start.
bool LDtk_PathStaysInside(std::string_view rel);

// Private readers, exposed for tests.
LDtkWorldLayout LDtk_ParseLayout(std::string_view text);
// '#' and six or eight hexadecimal digits (alpha last); false otherwise.
bool LDtk_ParseColor(std::string_view text, Color* out);
// The folder part of a path (before the later of the last '/' or '\').
std::string LDtk_Dir(std::string_view path);

}  // namespace ambervane
