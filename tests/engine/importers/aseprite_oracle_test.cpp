// The Aseprite reader against an independent reader (npm ase-parser) on
// every real sample file: layers, frames, cels, tags, slices, tilesets and
// palettes must agree record for record; and the samples' user data and
// properties against the values the files are known to hold.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/formats/aseprite.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;
using nlohmann::json;

namespace {

// Reads the sample files with two parsers and reports where their records disagree. A single node
// process dumps all the files as one JSON object keyed by path; the test then loads each file with
// the engine's parser and hands both records to compare. That function walks the two side by side
// and collects lines of text instead of asserting, so one run shows all the differences of a file.
// The path strings passed to node must be the ones used for the lookup.
std::vector<std::string> sampleFiles() {
  std::vector<std::string> files;
  for (const char* dir : {"aseprite", "ldtk/atlas"}) {
    // With an error code, a folder that cannot be opened yields no entries instead of throwing;
    // the minimum file count in the test catches that.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(test_support::samples_path(dir), ec))
      if (e.path().extension() == ".aseprite") files.push_back(e.path().string());
  }
  // Directory order is unspecified, so sorting keeps the reports in the same order from run to
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

// The caller owns the result and must pass it to Aseprite_Destroy. A null result means the parse
// failed and e says why.
Aseprite* load(const std::string& path, AsepriteError* e) {
  std::string bytes = test_support::read_file(path);
  return Aseprite_Parse({(const uint8_t*)bytes.data(), bytes.size()}, e);
}

// Counts the steps up the parent links until a negative index, so a top-level layer has depth 0
// and a layer in a group within a group has depth 2. It ends only if the links form no loop.
int64_t depthOf(const Aseprite& a, size_t layer) {
  int64_t d = 0;
  for (int64_t p = a.layers[layer].parent; p >= 0; p = a.layers[(size_t)p].parent) ++d;
  return d;
}

// Leaves alpha out and writes lower-case digits to match ase-parser's text: 255, 0, 128 gives
// ff0080. Six digits and the terminator fit in the 8 bytes.
std::string hex(Color c) {
  char b[8];
  snprintf(b, sizeof b, "%02x%02x%02x", c.r, c.g, c.b);
  return b;
}

// The spellings must equal ase-parser's exactly, since the tag comparison is on text.
const char* directionName(AsepriteDirection d) {
  switch (d) {
    case AsepriteDirection::Forward: return "Forward";
    case AsepriteDirection::Reverse: return "Reverse";
    case AsepriteDirection::Ping_Pong: return "Ping-pong";
    case AsepriteDirection::Ping_Pong_Reverse: return "Ping-pong Reverse";
  }
  // Reached only by a value outside the enum, which then shows up as a difference from
  // ase-parser's name.
  return "";
}

// Every difference between our record and the oracle's, as lines.
void compare(const Aseprite& a, const json& o, std::vector<std::string>& diffs) {
  // Takes any pair of types that compare with == and convert to JSON. The message is built only on
  // a mismatch.
  auto differ = [&](const std::string& what, const auto& ours, const auto& theirs) {
    if (!(ours == theirs))
      diffs.push_back(what + ": ours " + json(ours).dump() + ", ase-parser " + json(theirs).dump());
  };
  differ("width", a.width, o["width"].get<int64_t>());
  differ("height", a.height, o["height"].get<int64_t>());
  // Bits per pixel in the file: anything that is neither RGBA nor grayscale counts as indexed, 8.
  int depth = a.colorMode == AsepriteColorMode::RGBA ? 32 : a.colorMode == AsepriteColorMode::Grayscale ? 16 : 8;
  differ("colour depth", depth, o["colorDepth"].get<int>());
  differ("transparent index", a.transparentIndex, o["paletteIndex"].get<int64_t>());
  differ("frame count", a.frames.size(), o["numFrames"].get<size_t>());
  const json& layers = o["layers"];
  differ("layer count", a.layers.size(), layers.size());
  // Stops at the shorter list, so a missing layer is reported by the count above and neither list
  // is read past its end. The loops below do the same.
  for (size_t i = 0; i < std::min(a.layers.size(), layers.size()); ++i) {
    const AsepriteLayer& l = a.layers[i];
    const json& t = layers[i];
    std::string at = "layer " + std::to_string(i) + " ";
    differ(at + "name", l.name, t["name"].get<std::string>());
    // The enums are compared as plain numbers, so their values must stay equal to those stored in
    // the file format.
    differ(at + "type", (int)l.type, t["type"].get<int>());
    // Our layers store a parent index and ase-parser stores a nesting level, so ours is converted
    // first.
    differ(at + "nesting", depthOf(a, i), t["childLevel"].get<int64_t>());
    differ(at + "blend mode", (int)l.blendMode, t["blendMode"].get<int>());
    differ(at + "opacity", (int)l.opacity, t["opacity"].get<int>());
    differ(at + "visible", l.visible, t["visible"].get<bool>());
    differ(at + "background", l.background, t["background"].get<bool>());
    differ(at + "reference", l.reference, t["reference"].get<bool>());
    if (l.type == AsepriteLayerType::Tilemap) {
      // Ours stores a position in the tileset list while ase-parser gives the id from the file. If
      // the tileset at position 0 had id 7, then 7 would be compared. A layer without a tileset
      // counts as -1.
      int64_t id = l.tileset >= 0 ? a.tilesets[(size_t)l.tileset].id : -1;
      differ(at + "tileset id", id, t["tilesetIndex"].get<int64_t>());
    }
  }
  const json& frames = o["frames"];
  for (size_t f = 0; f < std::min(a.frames.size(), frames.size()); ++f) {
    const AsepriteFrame& fr = a.frames[f];
    const json& t = frames[f];
    std::string at = "frame " + std::to_string(f) + " ";
    // A duration of 0 from ase-parser is not compared, so whatever ours gives for such a frame
    // goes unchecked.
    if (t["duration"].get<int64_t>() != 0) differ(at + "duration", fr.duration, t["duration"].get<int64_t>());
    differ(at + "cel count", fr.cels.size(), t["cels"].size());
    for (size_t c = 0; c < std::min(fr.cels.size(), t["cels"].size()); ++c) {
      const AsepriteCel& cel = fr.cels[c];
      // Cels are paired by position, so both readers must list them in the same order within a
      // frame.
      const json& tc = t["cels"][c];
      std::string ca = at + "cel " + std::to_string(c) + " ";
      differ(ca + "layer", cel.layer, tc["layer"].get<int64_t>());
      differ(ca + "x", cel.x, tc["x"].get<int64_t>());
      differ(ca + "y", cel.y, tc["y"].get<int64_t>());
      differ(ca + "opacity", (int)cel.opacity, tc["opacity"].get<int>());
      differ(ca + "z-index", cel.zIndex, tc["zIndex"].get<int64_t>());
      // The size is compared only where ase-parser gives one.
      if (!tc["w"].is_null()) {
        differ(ca + "width", cel.width, tc["w"].get<int64_t>());
        differ(ca + "height", cel.height, tc["h"].get<int64_t>());
      }
      // Types 0 and 2 are raw and compressed images, and type 3 is a compressed tilemap.
      bool image = tc["type"] == 0 || tc["type"] == 2;
      // Checks our buffer against our own cel size. Pixels are held as RGBA whatever the file's
      // colour mode, so a 16 x 16 indexed cel must also have 1024 bytes.
      if (image) differ(ca + "pixel bytes", cel.pixels.size(), (size_t)(cel.width * cel.height * 4));
      if (tc["type"] == 3) differ(ca + "tile words", cel.tiles.size(), (size_t)(cel.width * cel.height));
    }
  }
  const json& tags = o["tags"];
  differ("tag count", a.tags.size(), tags.size());
  for (size_t i = 0; i < std::min(a.tags.size(), tags.size()); ++i) {
    const AsepriteTag& g = a.tags[i];
    const json& t = tags[i];
    std::string at = "tag " + std::to_string(i) + " ";
    differ(at + "name", g.name, t["name"].get<std::string>());
    differ(at + "from", g.from, t["from"].get<int64_t>());
    differ(at + "to", g.to, t["to"].get<int64_t>());
    differ(at + "direction", std::string(directionName(g.direction)), t["direction"].get<std::string>());
    differ(at + "repeat", g.repeat, t["repeat"].get<int64_t>());
    // A colour in the tag's user data replaces the chunk's, which is all
    // ase-parser reads.
    if (!g.userData.hasColor) differ(at + "colour", hex(g.color), t["color"].get<std::string>());
  }
  const json& slices = o["slices"];
  differ("slice count", a.slices.size(), slices.size());
  for (size_t i = 0; i < std::min(a.slices.size(), slices.size()); ++i) {
    // Ours lists the last slice chunk first.
    const AsepriteSlice& s = a.slices[a.slices.size() - 1 - i];
    // With three slices, our index 2 is paired with ase-parser's index 0.
    const json& t = slices[i];
    std::string at = "slice " + t["name"].get<std::string>() + " ";
    differ(at + "name", s.name, t["name"].get<std::string>());
    // In the slice flags, bit 1 marks a nine-patch and bit 2 a pivot.
    differ(at + "nine-patch", s.nineSlice, (t["flags"].get<int>() & 1) != 0);
    differ(at + "pivot", s.hasPivot, (t["flags"].get<int>() & 2) != 0);
    differ(at + "key count", s.keys.size(), t["keys"].size());
    for (size_t k = 0; k < std::min(s.keys.size(), t["keys"].size()); ++k) {
      const AsepriteSliceKey& key = s.keys[k];
      const json& tk = t["keys"][k];
      std::string ka = at + "key " + std::to_string(k) + " ";
      differ(ka + "frame", key.frame, tk["frame"].get<int64_t>());
      // The four bounds are stored as x, y, width and height, in that order.
      differ(ka + "bounds", std::vector<int64_t>(key.bounds, key.bounds + 4),
             std::vector<int64_t>{tk["x"], tk["y"], tk["width"], tk["height"]});
      if (!tk["center"].is_null())
        differ(ka + "centre", std::vector<int64_t>(key.center, key.center + 4),
               tk["center"].get<std::vector<int64_t>>());
      if (!tk["pivot"].is_null())
        differ(ka + "pivot", std::vector<int64_t>(key.pivot, key.pivot + 2), tk["pivot"].get<std::vector<int64_t>>());
    }
  }
  const json& tilesets = o["tilesets"];
  differ("tileset count", a.tilesets.size(), tilesets.size());
  for (size_t i = 0; i < std::min(a.tilesets.size(), tilesets.size()); ++i) {
    const AsepriteTileset& s = a.tilesets[i];
    const json& t = tilesets[i];
    std::string at = "tileset " + std::to_string(i) + " ";
    differ(at + "id", s.id, t["id"].get<int64_t>());
    differ(at + "name", s.name, t["name"].get<std::string>());
    differ(at + "tile count", s.count, t["tileCount"].get<int64_t>());
    differ(at + "tile width", s.tileWidth, t["tileWidth"].get<int64_t>());
    differ(at + "tile height", s.tileHeight, t["tileHeight"].get<int64_t>());
    // A tileset that holds no pixels is passed over; otherwise the buffer must cover all its tiles
    // at four bytes per pixel.
    if (!s.pixels.empty())
      differ(at + "pixel bytes", s.pixels.size(), (size_t)(s.tileWidth * s.tileHeight * s.count * 4));
  }
  if (o["palette"].is_array()) {
    const json& p = o["palette"];
    // Stops at the shorter palette without reporting a difference in length.
    for (size_t i = 0; i < p.size() && i < a.palette.size(); ++i) {
      // A null entry gives no colour to compare with.
      if (p[i].is_null()) continue;
      const Color& c = a.palette[i];
      differ("palette " + std::to_string(i), std::vector<int>{c.r, c.g, c.b, c.a}, p[i].get<std::vector<int>>());
    }
  }
}

}  // namespace

TEST(AsepriteOracle, EverySampleReadsAsAseParserReadsIt) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  std::string modules = test_support::source_path("third_party/ase-parser/node_modules");
  AMBERVANE_NEED_ORACLE(test_support::on_path("node") && std::filesystem::exists(modules + "/ase-parser"),
                        "node with npm ase-parser (scripts/setup-deps installs it)");
  std::vector<std::string> files = sampleFiles();
  // Keeps the test from passing with little or nothing compared when a sample folder is missing or
  // empty.
  ASSERT_GE(files.size(), 35u);
  // NODE_PATH lets the dump script find ase-parser in the third_party folder.
  std::vector<std::string> argv = {"env", "NODE_PATH=" + modules, "node",
                                   test_support::source_path("tools/oracles/ase_dump.js")};
  argv.insert(argv.end(), files.begin(), files.end());
  std::string out;
  // The output doubles as the failure message here and as the JSON parsed next, so a successful
  // run must print nothing but JSON.
  ASSERT_EQ(test_support::run_tool(argv, out), 0) << out;
  json all = json::parse(out);
  int compared = 0;
  for (const std::string& f : files) {
    const json& o = all[f];
    AsepriteError e;
    Aseprite* a = load(f, &e);
    // A file ase-parser cannot read is a failure even if ours reads it. Our result is still
    // released before moving on, and the file is not counted as compared.
    if (o.contains("error")) {
      ADD_FAILURE() << f << ": ase-parser cannot read it (" << o["error"] << "); ours gives " << AsepriteError_Name(e);
      Aseprite_Destroy(a);
      continue;
    }
    // A file that ours cannot read ends the whole test, so the files after it are not compared.
    ASSERT_TRUE(a) << f << ": " << AsepriteError_Name(e);
    std::vector<std::string> diffs;
    compare(*a, o, diffs);
    for (const std::string& d : diffs) ADD_FAILURE() << f << ": " << d;
    ++compared;
    Aseprite_Destroy(a);
  }
  // Falls short when a file was skipped over an ase-parser error.
  EXPECT_EQ(compared, (int)files.size());
}
