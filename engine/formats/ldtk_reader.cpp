// The LDtk project reader: the JSON tree of the project file (and of each
// level file) is walked once and everything kept is copied into the
// project's records; the tree goes when the call returns. Missing keys and
// values of unexpected kinds take defaults and are never errors.
#include "engine/formats/ldtk_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/formats/file_read.h"
#include "engine/formats/json_view.h"

namespace ambervane {

namespace {

using J = JsonView;

// Every member name the reader looks at: the tree keeps these alone.
// clang-format off
constexpr std::string_view kKeptKeys[] = {
    // the project file and its worlds
    "jsonVersion", "bgColor", "defs", "worlds", "levels", "dummyWorldIid", "worldLayout", "worldGridWidth",
    "worldGridHeight", "identifier", "iid", "uid",
    // definitions: tilesets, layers, entities, enumerations
    "tilesets", "layers", "entities", "enums", "externalEnums", "relPath", "embedAtlas", "tileGridSize", "spacing",
    "padding", "pxWid", "pxHei", "__cWid", "__cHei", "tags", "customData", "tileId", "data", "enumTags", "tileIds",
    "enumValueId", "__type", "gridSize", "parallaxFactorX", "parallaxFactorY", "parallaxScaling", "intGridValues",
    "value", "color", "width", "height", "pivotX", "pivotY", "hollow", "fillOpacity", "lineOpacity", "tileOpacity",
    "renderMode", "tileRenderMode", "nineSliceBorders", "tileRect", "tilesetUid", "x", "y", "w", "h", "values", "id",
    // levels and their backgrounds and neighbours
    "externalRelPath", "layerInstances", "worldX", "worldY", "worldDepth", "__bgColor", "fieldInstances",
    "bgRelPath", "__bgPos", "topLeftPx", "scale", "cropRect", "__neighbours", "levelIid", "dir",
    // layers, tiles and entities
    "__identifier", "__gridSize", "__pxTotalOffsetX", "__pxTotalOffsetY", "__opacity", "visible",
    "__tilesetDefUid", "__tilesetRelPath", "overrideTilesetUid", "intGridCsv", "gridTiles", "autoLayerTiles",
    "entityInstances", "px", "src", "f", "a", "t", "__grid", "__pivot", "__tags", "__smartColor", "__tile",
    // field values: points, tiles, entity references
    "__value", "cx", "cy", "entityIid", "layerIid", "worldIid",
};
// clang-format on

bool keptKey(std::string_view key) {
  // Built on the first call and kept; the views point at string literals, so they stay valid. A
  // name looked up below but absent from kKeptKeys would be dropped from the tree and read as
  // missing, quietly taking its default, so a new lookup needs its key in the table too.
  static const std::unordered_set<std::string_view> keys(std::begin(kKeptKeys), std::end(kKeptKeys));
  return keys.count(key) != 0;
}

// A float turned into an integer toward zero, saturating at the ends of the
// range (NaN gives 0).
int64_t truncSat(double v) {
  // NaN has to go first: it compares false with both limits and would reach the cast, which is
  // undefined for it.
  if (std::isnan(v)) return 0;
  // The constant is 2^63, which a double holds exactly, while the largest int64_t (2^63 - 1) has
  // no double of its own. Hence `>=`: 2^63 itself would already overflow the cast.
  if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// Narrows to float without ever giving infinity or NaN: NaN becomes 0 and anything beyond the
// float range, infinities included, becomes the largest finite float of its sign. Casting an
// out-of-range double directly would be undefined.
float toF32(double v) {
  if (std::isnan(v)) return 0;
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
  return static_cast<float>(v);
}

// Gives a copy, so the text outlives the tree. A missing key, null or another kind all give the
// empty string, which callers therefore can't tell from a written "".
std::string jString(J o, std::string_view key) {
  J v = o[key];
  return v.is(Json5Kind::String) ? std::string(v.str()) : std::string();
}

// Three outcomes: missing or null gives `def`, a number is cut toward zero (2.9 gives 2), and
// another kind gives 0 rather than `def`. So with a default of -1, null reads as -1 but the string
// "5" reads as 0.
int64_t jIntOf(J v, int64_t def) {
  if (!v.present() || v.is(Json5Kind::Null)) return def;
  if (v.isNum()) return truncSat(v.num());
  return 0;
}
int64_t jInt(J o, std::string_view key, int64_t def) { return jIntOf(o[key], def); }

// The default stands in for a missing key, another kind and a string that LDtk_ParseColor turns
// down alike.
Color jColor(J o, std::string_view key, Color def) {
  J v = o[key];
  Color c;
  if (v.is(Json5Kind::String) && LDtk_ParseColor(v.str(), &c)) return c;
  return def;
}

// An element that isn't a number keeps its place as 0, so the result is as long as the array.
// Callers rely on that when they test for exactly two or four values; a missing key gives an empty
// list.
std::vector<float> jFloats(J o, std::string_view key) {
  std::vector<float> out;
  J v = o[key];
  out.reserve(v.count());
  v.each([&](J e) { out.push_back(e.isNum() ? toF32(e.num()) : 0.0f); });
  return out;
}

// Unlike jFloats, elements of other kinds are skipped, so places in the result needn't match
// places in the array.
std::vector<std::string> jStrings(J o, std::string_view key) {
  std::vector<std::string> out;
  o[key].each([&](J e) {
    if (e.is(Json5Kind::String)) out.emplace_back(e.str());
  });
  return out;
}

// Anything but a number, null included, gives `def`; jInt differs there, giving 0 for a wrong
// kind.
float jNumber(J o, std::string_view key, float def) {
  J v = o[key];
  return v.isNum() ? toF32(v.num()) : def;
}

// Numbers don't count as truth values: 1 or 0 gives `def`.
bool jBool(J o, std::string_view key, bool def) {
  J v = o[key];
  return v.is(Json5Kind::Bool) ? v.boolean() : def;
}

// The presence of "tilesetUid" decides, not its value: a null there still counts and reads as
// tileset 0. On false the rectangle is cleared, so no earlier contents survive in it.
bool parseTileRect(J o, LDtkTilesetRect* r) {
  if (!o.is(Json5Kind::Object) || !o["tilesetUid"].present()) {
    *r = {};
    return false;
  }
  *r = {jInt(o, "tilesetUid", 0), jInt(o, "x", 0), jInt(o, "y", 0), jInt(o, "w", 0), jInt(o, "h", 0)};
  return true;
}

std::optional<LDtkTilesetRect> tileRectOf(J o) {
  LDtkTilesetRect r;
  if (parseTileRect(o, &r)) return r;
  return std::nullopt;
}

// An unknown or empty type name falls to IntGrid. It serves both the layer definitions and the
// layers of levels, so the two agree on what a name means.
LDtkLayerType layerTypeOf(std::string_view t) {
  if (t == "Entities") return LDtkLayerType::Entities;
  if (t == "Tiles") return LDtkLayerType::Tiles;
  if (t == "AutoLayer") return LDtkLayerType::AutoLayer;
  return LDtkLayerType::IntGrid;
}

// With an empty folder the relative part is returned alone; adding the separator anyway would turn
// "a.png" into the absolute "/a.png".
std::string joinDir(std::string_view dir, std::string_view rel) {
  if (dir.empty()) return std::string(rel);
  std::string s(dir);
  s += '/';
  s += rel;
  return s;
}

// The JSON reader's error kinds by the names LDtk projects report them with.
const char* kindName(Json5ErrorKind kind) {
  // Several kinds share the name Unexpected_Token, so the name alone doesn't tell them apart.
  // There is no default case, which lets a compiler that checks enum switches point at a kind
  // added later; a kind without its own return ends at the last line.
  switch (kind) {
    case Json5ErrorKind::None: break;
    case Json5ErrorKind::Unexpected_End: return "EOF";
    case Json5ErrorKind::Unterminated_String: return "String_Not_Terminated";
    case Json5ErrorKind::Value_Expected: return "Unexpected_Token";
    case Json5ErrorKind::Bad_Number: return "Invalid_Number";
    case Json5ErrorKind::Bad_String: return "Invalid_String";
    case Json5ErrorKind::Key_Expected: return "Expected_String_For_Object_Key";
    case Json5ErrorKind::Colon_Expected: return "Expected_Colon_After_Key";
    case Json5ErrorKind::Comma_Expected: return "Unexpected_Token";
    case Json5ErrorKind::Repeated_Key: return "Duplicate_Object_Key";
    case Json5ErrorKind::Text_After_Value: return "Unexpected_Token";
    case Json5ErrorKind::Too_Deep: return "Nested_Too_Deep";
    case Json5ErrorKind::Over_Budget: return "Too_Many_Values";
    case Json5ErrorKind::Too_Large: return "Too_Large";
    case Json5ErrorKind::Out_Of_Memory: return "Out_Of_Memory";
  }
  return "Illegal_Character";
}

// Parses one project or level file into a tree of what the reader keeps,
// under the tree's budget; the problem in words when it fails.
bool parseJson(std::string_view data, Json5Doc& doc, std::string* problem) {
  // Packed integer arrays get no node per element, which matters for large tile grids. JsonView
  // reads packed and ordinary elements alike, so code below must go through `each` and `num()`
  // instead of walking nodes. The tree's limit grows with the length of the input.
  Json5Options options;
  options.keep = keptKey;
  options.packIntegers = true;
  options.maxTreeBytes = uint64_t(kLDtkFileBudget.WorkFor(data.size()));
  // Empty input is reported as a bare "EOF", without going through LDtk_JsonProblem and its
  // position.
  Json5Error err;
  if (Json5_Parse(data, doc, &err, options)) return true;
  *problem = data.empty() ? std::string("EOF") : LDtk_JsonProblem(err);
  return false;
}

// Why a level file could not be read from a source that only said no:
// looked at on disk.
std::string whyUnreadable(const std::string& path) {
  // The tests run from the most basic to the most specific, in the same words File_ReadWhole's
  // failures get, so that a message reads alike whichever way the file was sought.
  struct stat st {};
  FileReadResult r;
  if (::stat(path.c_str(), &st) != 0) {
    // ENOTDIR means that a folder in the middle of the path is a plain file, so the file named
    // can't exist either.
    r.error = errno == ENOENT || errno == ENOTDIR ? FileReadError::Not_Found
              : errno == EACCES                   ? FileReadError::No_Access
                                                  : FileReadError::Read_Failed;
    r.sysError = errno;
  } else if (S_ISDIR(st.st_mode)) {
    r.error = FileReadError::Is_Folder;
  } else if (!S_ISREG(st.st_mode)) {
    r.error = FileReadError::Not_Regular;
  } else if (uint64_t(st.st_size) > kLDtkFileBudget.bytes) {
    r.error = FileReadError::Too_Large;
    r.limit = kLDtkFileBudget.bytes;
  } else {
    // Nothing on disk explains the refusal, so it is reported as a general input/output error.
    r.error = FileReadError::Read_Failed;
    r.sysError = EIO;
  }
  return FileRead_Describe(r);
}

// The state of one LDtk_Parse call. The definitions must be read before any level: readLayer
// copies tileset paths and parallax out of them and points entities at their definitions, and
// readLevel falls back on the project's background colour.
struct Reader {
  // Not owned: LDtk_Parse creates it, and destroys it when a level fails.
  LDtkProject* project;
  const LDtkFileSource& files;
  // The folder that files must stay in; when empty, LDtk_CheckPath takes the project's own folder
  // instead.
  std::string root;
  // Set by readLevel alone, and by the first level that fails, as readLevels skips the rest.
  // Refused pictures go to project->refused and don't stop the read.
  std::string error;
  std::unordered_map<std::string, LDtkPathCheck> checked;  // by path as written
  std::unordered_set<std::string> told;                    // refusals said, by field and path

  // Reads a file the project names; false with the reason in words.
  bool readFile(const std::string& path, std::string& bytes, std::string* why) {
    // A source that was passed in replaces the disk entirely: when it says no, the disk is looked
    // at for the reason but the file isn't read from there.
    if (files) {
      if (files(path, bytes)) return true;
      *why = whyUnreadable(path);
      return false;
    }
    FileReadResult r = File_ReadWhole(path, bytes, kLDtkFileBudget.bytes);
    if (!r) *why = FileRead_Describe(r);
    return bool(r);
  }

  // A check costs several file system calls and a tileset's path comes back with each layer using
  // it, so results are kept. The key is the text as written: "a.png" and "./a.png" are checked
  // separately. The reference stays good while more entries are added, as unordered_map doesn't
  // move its elements.
  const LDtkPathCheck& check(const std::string& rel) {
    auto it = checked.find(rel);
    if (it == checked.end()) it = checked.emplace(rel, LDtk_CheckPath(root, project->dir, rel)).first;
    return it->second;
  }

  // The path a field names, joined to the project's folder, or empty when
  // it is refused: then said once per field and path, naming the first
  // owner it was found in.
  std::string usablePath(const std::string& rel, std::string_view field, const std::string& owner) {
    // An empty path means that the field names no file, which is no refusal and is not reported.
    if (rel.empty()) return {};
    const LDtkPathCheck& c = check(rel);
    if (c.usable()) return c.path;
    // The field names passed in are literals without a line break, so the separator keeps field
    // and path from running together into another pair's key.
    std::string key = std::string(field) + '\n' + rel;
    if (told.insert(key).second)
      project->refused.push_back(std::string(field) + " \"" + rel + "\" of " + owner + " " +
                                 std::string(LDtk_PathProblem(c.state)) + ": it isn't opened");
    return {};
  }

  // Turns a field's "__value" into the variant its type name calls for. A result left unset means
  // null or a value that doesn't fit. A missing value isn't null here: Int then gives 0, Bool
  // false, and Point and EntityRef their empty records, while Float, Color and Tile stay unset.
  LDtkValue parseValue(std::string_view type, J raw) {
    LDtkValue out;
    // The length test comes first so that `type.size() - 7` can't wrap around. "Array<Int>" has 10
    // characters, so the inner type is the 3 after the bracket, "Int"; "Array<Array<Int>>" has 17
    // and gives "Array<Int>", which the recursion takes apart again. "Array<>" leaves an empty
    // inner type, read like any unknown one.
    if (type.size() >= 7 && type.substr(0, 6) == "Array<" && type.back() == '>') {
      if (!raw.is(Json5Kind::Array)) return out;
      std::string_view inner = type.substr(6, type.size() - 7);
      LDtkValueList list;
      list.reserve(raw.count());
      // Each element is added even when its value is unset, so places in the list match places in
      // the file.
      raw.each([&](J e) { list.push_back(parseValue(inner, e)); });
      out.v = std::move(list);
      return out;
    }
    if (raw.is(Json5Kind::Null)) return out;
    if (type == "Int") {
      // A wrong kind gives 0 here, while a Float of a wrong kind stays unset.
      out.v = raw.isNum() ? truncSat(raw.num()) : int64_t{0};
    } else if (type == "Float") {
      if (raw.isNum()) out.v = raw.num();
    } else if (type == "Bool") {
      out.v = raw.boolean();
    } else if (type == "Color") {
      Color c;
      if (raw.is(Json5Kind::String) && LDtk_ParseColor(raw.str(), &c)) out.v = c;
    } else if (type == "Point") {
      out.v = raw.is(Json5Kind::Object) ? LDtkGridPoint{jInt(raw, "cx", 0), jInt(raw, "cy", 0)} : LDtkGridPoint{};
    } else if (type == "Tile") {
      LDtkTilesetRect r;
      if (parseTileRect(raw, &r)) out.v = r;
    } else if (type == "EntityRef") {
      if (raw.is(Json5Kind::Object))
        out.v = LDtkEntityRef{jString(raw, "entityIid"), jString(raw, "layerIid"), jString(raw, "levelIid"),
                              jString(raw, "worldIid")};
      else
        out.v = LDtkEntityRef{};
    } else if (raw.is(Json5Kind::String)) {
      // Type names not matched above are kept as plain text; for them a number or an object leaves
      // the value unset.
      out.v = std::string(raw.str());
    }
    return out;
  }

  // The type is read before the value because it decides how parseValue reads it. Elements that
  // aren't objects are left out.
  std::vector<LDtkField> parseFields(J arr) {
    std::vector<LDtkField> out;
    arr.eachObject([&](J f) {
      LDtkField field;
      field.type = jString(f, "__type");
      field.identifier = jString(f, "__identifier");
      field.value = parseValue(field.type, f["__value"]);
      out.push_back(std::move(field));
    });
    return out;
  }

  void readTilesets(J defs) {
    defs["tilesets"].eachObject([&](J o) {
      LDtkTileset t;
      std::string rel = jString(o, "relPath");
      std::string atlas = jString(o, "embedAtlas");
      t.uid = jInt(o, "uid", 0);
      t.identifier = jString(o, "identifier");
      const std::string owner = "the tileset \"" + t.identifier + "\"";
      // The icon atlas is looked for just when the tileset gives no picture path of its own; any
      // other tileset takes its "relPath".
      if (atlas == "LdtkIcons" && rel.empty()) {
        // The built-in atlas beside the project: on disk, or in the pack.
        std::string icon = usablePath(std::string(kLDtkIconAtlas), "embedAtlas", owner);
        // Filled merely to learn whether the source has the atlas; the contents are dropped. When
        // the atlas is neither on disk nor in the source, the tileset's path stays empty.
        std::string bytes;
        if (!icon.empty() &&
            (check(std::string(kLDtkIconAtlas)).state == LDtkPathState::Inside || (files && files(icon, bytes))))
          t.path = icon;
      } else {
        t.path = usablePath(rel, "relPath", owner);
      }
      // True for any named atlas, whether or not its picture was found above.
      t.embedded = !atlas.empty();
      t.gridSize = jInt(o, "tileGridSize", 0);
      t.spacing = jInt(o, "spacing", 0);
      t.padding = jInt(o, "padding", 0);
      t.size[0] = jInt(o, "pxWid", 0), t.size[1] = jInt(o, "pxHei", 0);
      t.cells[0] = jInt(o, "__cWid", 0), t.cells[1] = jInt(o, "__cHei", 0);
      t.tags = jStrings(o, "tags");
      o["customData"].eachObject([&](J c) { t.customData.push_back({jInt(c, "tileId", 0), jString(c, "data")}); });
      o["enumTags"].eachObject([&](J e) {
        LDtkEnumTag tag;
        // A value that isn't a number becomes 0 instead of being skipped, so the list keeps its
        // length.
        e["tileIds"].each([&](J id) { tag.tileIds.push_back(id.isNum() ? truncSat(id.num()) : 0); });
        tag.enumValue = jString(e, "enumValueId");
        t.enumTags.push_back(std::move(tag));
      });
      project->tilesets.push_back(std::move(t));
    });
  }

  // readLayer later finds these by identifier and copies the parallax values into each layer.
  void readLayerDefs(J defs) {
    defs["layers"].eachObject([&](J o) {
      LDtkLayerDef d;
      d.uid = jInt(o, "uid", 0);
      d.identifier = jString(o, "identifier");
      d.type = layerTypeOf(jString(o, "__type"));
      d.gridSize = jInt(o, "gridSize", 0);
      d.parallax = {jNumber(o, "parallaxFactorX", 0), jNumber(o, "parallaxFactorY", 0)};
      d.parallaxScaling = jBool(o, "parallaxScaling", true);
      o["intGridValues"].eachObject([&](J v) {
        d.intGridValues.push_back(
            {jInt(v, "value", 0), jString(v, "identifier"), jColor(v, "color", Color{255, 255, 255, 255})});
      });
      project->layers.push_back(std::move(d));
    });
  }

  // LDtkEntity::def will point into project->entities, so the list must be complete before the
  // first level is read: growing it afterwards would leave those pointers dangling.
  void readEntityDefs(J defs) {
    defs["entities"].eachObject([&](J o) {
      LDtkEntityDef d;
      d.uid = jInt(o, "uid", 0);
      d.identifier = jString(o, "identifier");
      // Sizes pass through jInt, so a fraction is cut off before the conversion: 12.7 gives 12.
      d.size = {toF32((double)jInt(o, "width", 0)), toF32((double)jInt(o, "height", 0))};
      d.pivot = {jNumber(o, "pivotX", 0), jNumber(o, "pivotY", 0)};
      d.color = jColor(o, "color", Color{255, 255, 255, 255});
      d.tags = jStrings(o, "tags");
      d.hollow = jBool(o, "hollow", false);
      d.fillOpacity = jNumber(o, "fillOpacity", 0.08f);
      d.lineOpacity = jNumber(o, "lineOpacity", 1);
      d.tileOpacity = jNumber(o, "tileOpacity", 1);
      std::string rm = jString(o, "renderMode");
      d.renderMode = rm == "Ellipse" ? LDtkEntityRenderMode::Ellipse
                     : rm == "Tile"  ? LDtkEntityRenderMode::Tile
                     : rm == "Cross" ? LDtkEntityRenderMode::Cross
                                     : LDtkEntityRenderMode::Rectangle;
      std::string tm = jString(o, "tileRenderMode");
      d.tileRenderMode = tm == "Cover"               ? LDtkTileRenderMode::Cover
                         : tm == "Repeat"            ? LDtkTileRenderMode::Repeat
                         : tm == "Stretch"           ? LDtkTileRenderMode::Stretch
                         : tm == "FullSizeCropped"   ? LDtkTileRenderMode::FullSizeCropped
                         : tm == "FullSizeUncropped" ? LDtkTileRenderMode::FullSizeUncropped
                         : tm == "NineSlice"         ? LDtkTileRenderMode::NineSlice
                                                     : LDtkTileRenderMode::FitInside;
      // Borders count just when there are exactly four values; otherwise the record keeps the ones
      // it started with.
      std::vector<float> nine = jFloats(o, "nineSliceBorders");
      if (nine.size() == 4) std::copy(nine.begin(), nine.end(), d.nineSlice);
      d.tile = tileRectOf(o["tileRect"]);
      project->entities.push_back(std::move(d));
    });
  }

  void readEnums(J defs) {
    // Internal and external enumerations have the same shape and go into one list, internal ones
    // first.
    auto one = [&](J o) {
      LDtkEnumDef e;
      o["values"].eachObject([&](J v) { e.values.push_back(jString(v, "id")); });
      e.uid = jInt(o, "uid", 0);
      e.identifier = jString(o, "identifier");
      project->enums.push_back(std::move(e));
    };
    defs["enums"].eachObject(one);
    defs["externalEnums"].eachObject(one);
  }

  // Builds one layer of a level, using the tilesets, layer definitions and entity definitions
  // already in the project. `levelName` serves the wording of refusals alone.
  LDtkLayer readLayer(J o, const std::string& levelName) {
    LDtkLayer l;
    l.identifier = jString(o, "__identifier");
    l.iid = jString(o, "iid");
    l.type = layerTypeOf(jString(o, "__type"));
    l.gridSize = jInt(o, "__gridSize", 0);
    l.cells[0] = jInt(o, "__cWid", 0), l.cells[1] = jInt(o, "__cHei", 0);
    l.offset = {toF32((double)jInt(o, "__pxTotalOffsetX", 0)), toF32((double)jInt(o, "__pxTotalOffsetY", 0))};
    l.opacity = jNumber(o, "__opacity", 1);
    l.visible = jBool(o, "visible", true);
    // Missing or null gives -1, the value this reader uses for "no tileset".
    l.tileset = jInt(o, "__tilesetDefUid", -1);
    l.tilesetPath = usablePath(jString(o, "__tilesetRelPath"), "__tilesetRelPath",
                               "the layer \"" + l.identifier + "\" in the level \"" + levelName + "\"");
    // An override replaces both the uid and the path, so that they keep naming the same tileset.
    // With no override (-1), or a uid that no tileset has, the layer keeps what it got above.
    int64_t over = jInt(o, "overrideTilesetUid", -1);
    if (over >= 0)
      for (const LDtkTileset& t : project->tilesets)
        if (t.uid == over) {
          l.tileset = t.uid;
          l.tilesetPath = t.path;
          break;
        }
    // Matched by name; the first definition with it wins, and a layer without one keeps the
    // record's own parallax values.
    for (const LDtkLayerDef& d : project->layers)
      if (d.identifier == l.identifier) {
        l.parallax = d.parallax;
        l.parallaxScaling = d.parallaxScaling;
        break;
      }
    // One entry per element, with 0 for anything that isn't a number: dropping an element would
    // shift each later cell.
    J grid = o["intGridCsv"];
    l.intGrid.reserve(grid.count());
    grid.each([&](J e) {
      int32_t v = 0;
      // Keeps the low 32 bits of the whole number: 4294967297 (2^32 + 1) is stored as 1, and
      // 4294967295 as -1. Going through uint64_t makes this a plain cut of bits.
      if (e.isNum()) v = static_cast<int32_t>(static_cast<uint64_t>(truncSat(e.num())));
      l.intGrid.push_back(v);
    });
    // Both lists go into one vector. The sum is an upper bound, as tiles without a position or
    // source are skipped.
    l.tiles.reserve(o["gridTiles"].count() + o["autoLayerTiles"].count());
    auto tile = [&](J t) {
      double px[2], src[2];
      // firstTwo fails on anything but an array of two or more elements and then leaves the
      // doubles unset, so the tile has to be dropped before they are read.
      if (!t["px"].firstTwo(&px[0], &px[1]) || !t["src"].firstTwo(&src[0], &src[1])) return;
      LDtkTile d;
      d.px = {toF32(px[0]), toF32(px[1])};
      d.src = {toF32(src[0]), toF32(src[1])};
      // Bit 0 flips across X and bit 1 across Y: 0 is neither, 1 is X, 2 is Y, 3 is both. Higher
      // bits are ignored.
      int64_t f = jInt(t, "f", 0);
      d.flipX = f & 1;
      d.flipY = (f & 2) != 0;
      d.alpha = jNumber(t, "a", 1);
      d.id = jInt(t, "t", 0);
      l.tiles.push_back(d);
    };
    // Hand-placed tiles come before the rule-made ones in l.tiles, each group in file order.
    o["gridTiles"].eachObject(tile);
    o["autoLayerTiles"].eachObject(tile);
    o["entityInstances"].eachObject([&](J e) {
      LDtkEntity d;
      // The same vector is reused for three pairs; one that doesn't have exactly two elements
      // leaves the record's own value.
      std::vector<float> v = jFloats(e, "px");
      if (v.size() == 2) d.px = {v[0], v[1]};
      v = jFloats(e, "__grid");
      if (v.size() == 2) d.grid[0] = truncSat(v[0]), d.grid[1] = truncSat(v[1]);
      v = jFloats(e, "__pivot");
      if (v.size() == 2) d.pivot = {v[0], v[1]};
      d.identifier = jString(e, "__identifier");
      d.iid = jString(e, "iid");
      d.size = {toF32((double)jInt(e, "width", 0)), toF32((double)jInt(e, "height", 0))};
      d.tags = jStrings(e, "__tags");
      d.color = jColor(e, "__smartColor", Color{255, 255, 255, 255});
      d.fields = parseFields(e["fieldInstances"]);
      d.tile = tileRectOf(e["__tile"]);
      // The pointer leads into project->entities and lives as long as the project. The loop runs
      // to the end, so of several definitions with the same name the last is taken; without a
      // match the pointer stays as the record had it.
      for (const LDtkEntityDef& def : project->entities)
        if (def.identifier == d.identifier) d.def = &def;
      l.entities.push_back(std::move(d));
    });
    return l;
  }

  // Reads a level from its entry in the project, or from its own file when the entry names one and
  // holds no layer array. Returns false with `error` set when that file can't be used, which ends
  // the whole parse.
  bool readLevel(J entry, std::vector<LDtkLevel>& out) {
    J o = entry;
    // Declared out here because `o` may be turned to point into it and is used until the end of
    // the function.
    Json5Doc fileDoc;
    std::string ext = jString(entry, "externalRelPath");
    if (!ext.empty() && !entry["layerInstances"].is(Json5Kind::Array)) {
      const LDtkPathCheck& c = check(ext);
      // A refused level file is an error, unlike a refused picture, which merely leaves an empty
      // path: without the file the level has no contents.
      if (!c.usable()) {
        error = "can't read the level file " + joinDir(project->dir, ext) + ": its externalRelPath \"" + ext + "\" " +
                std::string(LDtk_PathProblem(c.state));
        return false;
      }
      const std::string path = c.path;
      // Noted before the read, so that a file that is missing or broken is still in the list that
      // LDtk_Parse hands back on failure, and a caller can see when it changes.
      project->levelFiles.push_back(path);
      std::string bytes, why;
      if (!readFile(path, bytes, &why)) {
        error = "can't read the level file " + path + ": " + why;
        return false;
      }
      std::string problem;
      if (!parseJson(bytes, fileDoc, &problem)) {
        error = path + " isn't valid JSON (" + problem + ")";
        return false;
      }
      // Node 0 is the root of the file's tree. From here each value comes from the level file and
      // the project's entry is no longer consulted.
      o = J{&fileDoc, 0};
      if (!o.is(Json5Kind::Object)) {
        error = path + " isn't an LDtk level";
        return false;
      }
    }
    LDtkLevel lv;
    lv.identifier = jString(o, "identifier");
    lv.iid = jString(o, "iid");
    lv.uid = jInt(o, "uid", 0);
    lv.world = {toF32((double)jInt(o, "worldX", 0)), toF32((double)jInt(o, "worldY", 0))};
    lv.worldDepth = jInt(o, "worldDepth", 0);
    lv.size = {toF32((double)jInt(o, "pxWid", 0)), toF32((double)jInt(o, "pxHei", 0))};
    lv.bgColor = jColor(o, "__bgColor", project->bgColor);
    lv.fields = parseFields(o["fieldInstances"]);
    std::string bg = jString(o, "bgRelPath");
    // "__bgPos" is looked at just for a level that names a picture; otherwise the background stays
    // as the record starts.
    if (!bg.empty()) {
      lv.background.path = usablePath(bg, "bgRelPath", "the level \"" + lv.identifier + "\"");
      J pos = o["__bgPos"];
      std::vector<float> v = jFloats(pos, "topLeftPx");
      if (v.size() == 2) lv.background.topLeft = {v[0], v[1]};
      v = jFloats(pos, "scale");
      // Without a usable scale the picture is kept at its own size.
      lv.background.scale = v.size() == 2 ? Vec2{v[0], v[1]} : Vec2{1, 1};
      v = jFloats(pos, "cropRect");
      if (v.size() == 4) std::copy(v.begin(), v.end(), lv.background.crop);
    }
    o["__neighbours"].eachObject([&](J n) { lv.neighbours.push_back({jString(n, "levelIid"), jString(n, "dir")}); });
    // The level's identifier has to be set by now, since the layers name it in their refusals.
    o["layerInstances"].eachObject([&](J l) { lv.layers.push_back(readLayer(l, lv.identifier)); });
    out.push_back(std::move(lv));
    return true;
  }

  // eachObject can't be stopped early, so after a failure the remaining levels are passed over;
  // that keeps `error` at the first reason. A failed list is emptied, never left half read.
  bool readLevels(J arr, std::vector<LDtkLevel>& out) {
    bool ok = true;
    out.reserve(arr.count());
    arr.eachObject([&](J e) {
      if (ok) ok = readLevel(e, out);
    });
    if (!ok) out.clear();
    return ok;
  }
};

}  // namespace

// A missing or unknown layout name gives Free.
LDtkWorldLayout LDtk_ParseLayout(std::string_view t) {
  if (t == "GridVania") return LDtkWorldLayout::GridVania;
  if (t == "LinearHorizontal") return LDtkWorldLayout::LinearHorizontal;
  if (t == "LinearVertical") return LDtkWorldLayout::LinearVertical;
  return LDtkWorldLayout::Free;
}

// Takes "#RRGGBB" or "#RRGGBBAA" with digits of either case. `*out` is written on success alone,
// so a caller's earlier colour survives a bad string.
bool LDtk_ParseColor(std::string_view s, Color* out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts opaque, for the form without it.
  uint8_t b[4] = {0, 0, 0, 255};
  // `k` points just before each pair of digits, so "#ff8000" runs with k = 0, 2 and 4 and gives
  // 255, 128, 0; at k = 6 the test 7 < 7 ends it. Nine characters allow one more round, which sets
  // alpha.
  for (size_t k = 0; k + 1 < s.size(); k += 2) {
    int v = 0;
    for (size_t j = 1; j <= 2; ++j) {
      char c = s[k + j];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    b[k / 2] = static_cast<uint8_t>(v);
  }
  *out = Color{b[0], b[1], b[2], b[3]};
  return true;
}

// The folder part up to the last separator of either style, without that separator: "a/b\\c.ldtk"
// gives "a/b", and a bare file name gives an empty string.
std::string LDtk_Dir(std::string_view path) {
  size_t a = path.rfind('/'), b = path.rfind('\\');
  // npos is the largest value of its type, so a plain max would pick "not found" over a real
  // position; it is sorted out first.
  size_t cut = a == std::string_view::npos ? b : b == std::string_view::npos ? a : std::max(a, b);
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

// Judges the text alone, without looking at the disk or at links; LDtk_CheckPath does that.
// `depth` counts folders below the start: "a/../b" goes 1, 0, 1 and passes, while "a/../../b" goes
// 1, 0, -1 and fails at once, even though a later part might lead back in.
bool LDtk_PathStaysInside(std::string_view rel) {
  if (rel.empty() || rel[0] == '/' || rel[0] == '\\') return false;
  if (rel.find(':') != std::string_view::npos) return false;  // drive letters, schemes
  int depth = 0;
  size_t start = 0;
  // `<=` lets a path ending in a separator through one last round with an empty part; after the
  // final part `start` is one past the size, which ends the loop.
  while (start <= rel.size()) {
    size_t end = rel.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = rel.size();
    std::string_view part = rel.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

// Returns a project the caller must release with LDtk_Destroy, or null with `*error` saying why.
// `error` must not be null, as it is written on success too; `levelFiles` may be. `files` is held
// by reference during the call alone.
LDtkProject* LDtk_Parse(std::string_view data, std::string_view path, std::string* error, const LDtkFileSource& files,
                        std::vector<std::string>* levelFiles, std::string_view rootFolder) {
  if (levelFiles) levelFiles->clear();
  std::string p(path);
  Json5Doc doc;
  std::string problem;
  if (!parseJson(data, doc, &problem)) {
    *error = p + " isn't valid JSON (" + problem + ")";
    return nullptr;
  }
  // "defs" is what tells a project from other JSON. It need merely be present: of a wrong kind, it
  // yields empty definition lists.
  J root{&doc, 0};
  if (!root.is(Json5Kind::Object) || !root["defs"].present()) {
    *error = p + " isn't an LDtk project";
    return nullptr;
  }
  auto* project = new LDtkProject;
  project->path = p;
  project->dir = LDtk_Dir(path);
  // Filled in declaration order: project, files, root, then error and the two tables empty.
  Reader r{project, files, std::string(rootFolder), {}, {}, {}};
  project->jsonVersion = jString(root, "jsonVersion");
  // Set before any level is read, because readLevel uses it for levels without a colour of their
  // own.
  project->bgColor = jColor(root, "bgColor", Color{0x40, 0x46, 0x59, 255});
  J defs = root["defs"];
  // These four come before the levels, and tilesets before all, since layers look them up by uid.
  r.readTilesets(defs);
  r.readLayerDefs(defs);
  r.readEntityDefs(defs);
  r.readEnums(defs);
  bool ok = true;
  root["worlds"].eachObject([&](J w) {
    // The walk can't be broken off, so worlds after a failed one are skipped.
    if (!ok) return;
    LDtkWorld world;
    world.identifier = jString(w, "identifier");
    world.iid = jString(w, "iid");
    world.layout = LDtk_ParseLayout(jString(w, "worldLayout"));
    world.gridSize[0] = jInt(w, "worldGridWidth", 0), world.gridSize[1] = jInt(w, "worldGridHeight", 0);
    ok = r.readLevels(w["levels"], world.levels);
    project->worlds.push_back(std::move(world));
  });
  // Without any world object the levels stand at the top of the file, next to the layout and grid
  // size. They are wrapped in a single world so that users of the project see one shape.
  if (ok && project->worlds.empty()) {
    LDtkWorld world;
    world.identifier = "World";
    world.iid = jString(root, "dummyWorldIid");
    world.layout = LDtk_ParseLayout(jString(root, "worldLayout"));
    world.gridSize[0] = jInt(root, "worldGridWidth", 0), world.gridSize[1] = jInt(root, "worldGridHeight", 0);
    ok = r.readLevels(root["levels"], world.levels);
    project->worlds.push_back(std::move(world));
  }
  // Copied before the project may be destroyed below, and on failure as well, so that a caller can
  // watch the level files even then.
  if (levelFiles) *levelFiles = project->levelFiles;
  if (!ok) {
    *error = r.error;
    LDtk_Destroy(project);
    return nullptr;
  }
  error->clear();
  return project;
}

// `files`, when given, serves the project file as well as the files it names. The parse clears and
// refills `levelFiles`; clearing it here covers the case where the project can't be read at all.
LDtkProject* LDtk_LoadFile(const std::string& path, std::string* error, const LDtkFileSource& files,
                           std::vector<std::string>* levelFiles, std::string_view root) {
  if (levelFiles) levelFiles->clear();
  std::string bytes;
  // The reason is worked out afresh by whyUnreadable for both ways of reading, so a file that
  // looks fine by then is reported as a failed read.
  if (files ? !files(path, bytes) : !File_ReadWhole(path, bytes, kLDtkFileBudget.bytes)) {
    *error = "can't read " + path + ": " + whyUnreadable(path);
    return nullptr;
  }
  return LDtk_Parse(bytes, path, error, files, levelFiles, root);
}

// Parses with the same options as the reader, so the sum is what a real read keeps: nodes, texts
// and packed integers. It counts elements in use, not spare capacity. Invalid JSON gives 0.
uint64_t LDtk_TreeBytes(std::string_view data) {
  Json5Doc doc;
  std::string problem;
  if (!parseJson(data, doc, &problem)) return 0;
  return uint64_t(doc.nodes.size()) * sizeof(Json5Node) + doc.texts.size() + doc.packed.size() * sizeof(int32_t);
}

std::string LDtk_JsonProblem(const Json5Error& err) {
  std::string out = kindName(err.kind);
  if (err.line) out += " at line " + std::to_string(err.line) + ", column " + std::to_string(err.column);
  if (err.kind == Json5ErrorKind::Too_Deep)
    out += ": arrays and objects nested deeper than " + std::to_string(kJson5MaxDepth);
  else if (err.kind == Json5ErrorKind::Over_Budget)
    out += ": more values than a file of its size holds";
  else if (!err.message.empty())
    out += ": " + err.message;
  return out;
}

// The phrases complete a sentence begun by usablePath or readLevel, which put the path before
// them. Missing has no phrase, like Inside: a file that isn't there is no reason to refuse its
// path.
std::string_view LDtk_PathProblem(LDtkPathState state) {
  switch (state) {
    case LDtkPathState::Inside:
    case LDtkPathState::Missing: return {};
    case LDtkPathState::Outside: return "is outside the project's folder";
    case LDtkPathState::Link_Outside: return "leads outside the project's folder through a link";
    case LDtkPathState::Folder: return "is a folder, not a file";
    case LDtkPathState::Not_Regular: return "isn't a regular file (a device, FIFO or socket)";
  }
  // Reached by a value that is none of the enumerators, which is treated like a path outside.
  return "is outside the project's folder";
}

namespace {

namespace fs = std::filesystem;

// True when `path` is `base` or below it; both absolute and normal.
bool below(const fs::path& base, const fs::path& path) {
  // Compares whole path parts, so "/proj2" isn't taken to be below "/proj" as a text prefix would
  // have it. From "/p", "/p/a" gives "a", "/p" gives "." and "/q" gives "../q". An empty result
  // means that no relative path exists.
  fs::path rel = path.lexically_relative(base);
  return !rel.empty() && *rel.begin() != "..";
}

// The path made absolute (against the working folder) and normal, without a
// trailing separator; empty when the working folder can't be read.
fs::path normalAbsolute(std::string_view path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path.empty() ? std::string_view(".") : path), ec).lexically_normal();
  if (ec) return {};
  // "/p/" has an empty file name and becomes "/p", so that two spellings of a folder compare equal
  // in LDtk_CheckPath. The root keeps its separator, having nothing else.
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
  return p;
}

// The path with links resolved: the deepest part that exists through
// realpath, the rest as written (it isn't there to lead anywhere). Empty
// when that fails.
fs::path realOf(const fs::path& absolute) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(absolute, ec);
  return ec ? fs::path() : real;
}

}  // namespace

// Decides in two passes, first on the normalised text and then with links resolved, and looks at
// the kind of file last. `path` is filled in even when the answer is a refusal. Early returns
// leave the state that `out` starts with.
LDtkPathCheck LDtk_CheckPath(std::string_view root, std::string_view dir, std::string_view rel) {
  LDtkPathCheck out;
  std::string written(rel);
  // Backslashes must become slashes before the path is normalised: where they are ordinary
  // characters of a name, "..\\a.png" would count as one part and its ".." would go unseen.
  std::replace(written.begin(), written.end(), '\\', '/');
  // With dir "/p/maps" and rel "../art/a.png" this is "/p/art/a.png". It passes when root is "/p",
  // and is refused when root is empty, since the base is then "/p/maps".
  out.path = fs::path(joinDir(dir, written)).lexically_normal().string();
  // Absolute, a drive or a scheme, or control characters: never a file of
  // the project.
  if (written.empty() || written[0] == '/' || rel.find(':') != std::string_view::npos) return out;
  // Read as unsigned char: where char is signed, the bytes of UTF-8 names would be negative and
  // fall under the 0x20 test.
  for (unsigned char c : rel)
    if (c < 0x20 || c == 0x7f) return out;
  const fs::path base = normalAbsolute(root.empty() ? dir : root), full = normalAbsolute(out.path);
  // The base itself needs its own test, as `below` accepts it; a path such as "." names the
  // folder, not a file in it.
  if (base.empty() || full.empty() || full == base || !below(base, full)) return out;
  // Both sides are resolved, since the project's folder may itself be reached through a link;
  // comparing a resolved file with an unresolved base would then refuse every file.
  const fs::path realBase = realOf(base), real = realOf(full);
  if (realBase.empty() || real.empty() || !below(realBase, real)) {
    out.state = LDtkPathState::Link_Outside;
    return out;
  }
  // Any failure of stat counts as Missing here, a denied permission too; the reason comes out when
  // the file is read.
  struct stat st {};
  if (::stat(out.path.c_str(), &st) != 0) {
    out.state = LDtkPathState::Missing;
  } else if (S_ISDIR(st.st_mode)) {
    out.state = LDtkPathState::Folder;
  } else if (!S_ISREG(st.st_mode)) {
    out.state = LDtkPathState::Not_Regular;
  } else {
    out.state = LDtkPathState::Inside;
  }
  return out;
}

// Null is allowed, as for delete. Levels found by LDtk_FindLevel and the entities' `def` pointers
// lead into the project and end with it.
void LDtk_Destroy(LDtkProject* project) { delete project; }

// One number to compare with an earlier one to see whether the project needs reading again. 0
// means that the project file itself can't be looked at, whatever its level files say.
int64_t LDtk_FilesStamp(const std::string& path, const std::vector<std::string>& levelFiles) {
  auto modified = [](const std::string& p) -> int64_t {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 0;
    // Whole nanoseconds, so two saves within one second can still differ where the file system
    // records that finely.
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  };
  const int64_t own = modified(path);
  if (own == 0 || levelFiles.empty()) return own;
  // FNV-style mixing: a level file's time changing, or the file going
  // away (0), changes the stamp.
  uint64_t h = uint64_t(own);
  // Each step depends on the one before, so the order of the files counts too: the same list in
  // another order gives another stamp.
  for (const std::string& f : levelFiles) h = (h ^ uint64_t(modified(f))) * 0x100000001b3ull;
  // 0 is reserved for a project file that can't be looked at, so a mix that happens to end at 0 is
  // moved to 1.
  return h == 0 ? 1 : int64_t(h);
}

// Without a project there are no known level files, and the stamp is the project file's own time.
int64_t LDtk_FilesStamp(const std::string& path, const LDtkProject* project) {
  static const std::vector<std::string> none;
  return LDtk_FilesStamp(path, project ? project->levelFiles : none);
}

// Matches either the identifier or the iid and returns the first hit in world and level order. The
// pointer leads into the project and must not outlive it.
const LDtkLevel* LDtk_FindLevel(const LDtkProject* project, std::string_view name) {
  if (!project) return nullptr;
  for (const LDtkWorld& w : project->worlds)
    for (const LDtkLevel& l : w.levels)
      if (l.identifier == name || l.iid == name) return &l;
  return nullptr;
}

// Lists paths as written, neither joined to a folder nor checked, each once and in order of first
// appearance. Level files aren't opened, so a background named just inside one isn't listed.
// Invalid JSON gives an empty list.
std::vector<std::string> LDtk_NamedFiles(std::string_view data) {
  std::vector<std::string> out;
  Json5Doc doc;
  std::string problem;
  if (!parseJson(data, doc, &problem)) return out;
  J root{&doc, 0};
  auto add = [&](const std::string& path) {
    if (!path.empty() && std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
  };
  if (!root.is(Json5Kind::Object)) return out;
  J defs = root["defs"];
  if (defs.is(Json5Kind::Object)) defs["tilesets"].eachObject([&](J t) { add(jString(t, "relPath")); });
  auto level = [&](J l) {
    add(jString(l, "externalRelPath"));
    add(jString(l, "bgRelPath"));
  };
  // Takes the top-level list and the worlds' lists both, where LDtk_Parse turns to the first just
  // when there are no worlds; a path in both is still added once.
  root["levels"].eachObject(level);
  root["worlds"].eachObject([&](J w) { w["levels"].eachObject(level); });
  return out;
}

// Sorts the named files by LDtk_PathStaysInside, so the measure is the project's own folder and
// the text alone: "../art/a.png" lands in `refused` even where a wider root would let
// LDtk_CheckPath accept it. With `refused` null such paths are dropped.
std::vector<std::string> LDtk_Dependencies(std::string_view data, std::vector<std::string>* refused) {
  std::vector<std::string> out;
  for (std::string& path : LDtk_NamedFiles(data)) {
    if (LDtk_PathStaysInside(path))
      out.push_back(std::move(path));
    else if (refused)
      refused->push_back(std::move(path));
  }
  return out;
}

}  // namespace ambervane
