// The Aseprite file reader: the header, frames and their chunks (layers,
// cels of every kind, tags, palettes old and new, user data with property
// maps, slices, external files, tilesets), each chunk through a cursor that
// ends at the chunk's end, then a finishing pass that converts pixels with
// the final palette and resolves linked cels and tileset references.
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "base/inflate.h"
#include "engine/formats/aseprite.h"

namespace ambervane {

namespace {

// Every read of the file's bytes goes through one cursor. A read past its
// end fails the cursor; from then on every read yields zero.
struct Cursor {
  const uint8_t* data = nullptr;
  // Both offsets count from the start of the file, also in a chunk's cursor, which shares `data`
  // with the file's cursor. `pos` never passes `end`, so `end - pos` in need() can't wrap, and
  // comparing `n` with that difference avoids the overflow that `pos + n` could have.
  size_t pos = 0, end = 0;
  bool ok = true;

  bool need(size_t n) {
    if (ok && end - pos >= n) return true;
    ok = false;
    return false;
  }
  size_t remaining() const { return ok ? end - pos : 0; }
  void skip(size_t n) {
    if (need(n)) pos += n;
  }
  uint8_t u8() { return need(1) ? data[pos++] : 0; }
  uint16_t u16() {
    if (!need(2)) return 0;
    uint16_t v = (uint16_t)(data[pos] | data[pos + 1] << 8);
    pos += 2;
    return v;
  }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = uint32_t{data[pos]} | uint32_t{data[pos + 1]} << 8 | uint32_t{data[pos + 2]} << 16 |
                 uint32_t{data[pos + 3]} << 24;
    pos += 4;
    return v;
  }
  uint64_t u64() {
    // The low half gets its own statement because the operands of `|` have no fixed order; with
    // both calls in one expression the halves could be swapped.
    uint64_t lo = u32();
    return lo | uint64_t{u32()} << 32;
  }
  int16_t i16() { return (int16_t)u16(); }
  int32_t i32() { return (int32_t)u32(); }
  // The span points into the file's bytes and copies nothing, so it is good only while the
  // caller's data lives. An empty result can mean a failure or a request for 0 bytes; callers tell
  // them apart by `ok` or by the size they asked for.
  std::span<const uint8_t> take(int64_t n) {
    if (n < 0 || !need((size_t)n)) {
      ok = false;
      return {};
    }
    std::span<const uint8_t> s(data + pos, (size_t)n);
    pos += (size_t)n;
    return s;
  }
  std::string str() {
    uint16_t n = u16();
    std::span<const uint8_t> s = take(n);
    return std::string(s.begin(), s.end());
  }
};

// What the next user data chunk belongs to. A user data chunk doesn't name its owner, so the chunk
// readers set this together with Reader::targetIndex, and readUserData moves it on for tags and
// tilesets.
enum class Target : uint8_t { None, Sprite, Layer, Cel, Tag, Slice, Tileset, Tile };

// A cel image whose conversion to RGBA waits for the final palette.
struct PendingImage {
  // Positions instead of a pointer: the frame is moved into the file's list after its chunks are
  // read, its cel list can grow, and finish() drops cels, so a pointer taken while reading would
  // not last.
  size_t frame = 0, cel = 0;  // the cel's frame and position as read
  std::span<const uint8_t> bytes;
  AsepriteBuffer inflated;  // owns `bytes` when the cel was compressed
};

// A linked cel gets its place and size while reading, but its pixels only in finish(), since the
// image it borrows may itself still be waiting for the palette.
struct PendingLink {
  size_t frame = 0, cel = 0;
  int64_t layer = 0;
  size_t linked = 0;  // the frame whose cel lends its image
};

struct PendingTileset {
  size_t tileset = 0;
  std::vector<uint8_t> bytes;
};

// State shared by the chunk readers during one parse. The header must be read first, as it sets
// `bpp`, `layerOpacity` and `speed`, which later chunks depend on.
struct Reader {
  Aseprite* ase = nullptr;
  int bpp = 4;
  bool layerOpacity = false;
  int64_t speed = 100;
  int64_t budget = kAsepriteFileBudget.work;
  // Cel images, tile words and tileset images are skipped, not decoded:
  // cels keep their place and size, tilesets their tile size and count.
  bool withoutPixels = false;

  Target target = Target::Sprite;
  size_t targetIndex = 0;
  size_t tagEnd = 0;  // tags of the last tags chunk end here

  std::unordered_map<uint32_t, std::string> externals;
  bool newPalette = false;
  // This list and the next run parallel to the file's layers: readLayer adds one entry to each for
  // every layer it adds, and finish() indexes them by layer.
  std::vector<int64_t> layerDepth;
  std::vector<int64_t> layerTilesetId;
  std::vector<PendingImage> images;
  std::vector<PendingLink> links;
  std::vector<PendingTileset> tilesetImages;
  // Grows together with the file's tilesets in readTileset, so one index serves both.
  std::vector<std::vector<AsepriteUserData>> tileUserData;  // per tileset

  std::vector<AsepriteCel>* cels = nullptr;  // the frame being read
  size_t frameIndex = 0;

  // Takes `bytes` off the file's budget of decoded bytes; false when it runs out.
  bool charge(int64_t bytes) {
    // A refused charge takes nothing and the budget never goes below zero. With 1000 left, a
    // charge of 600 leaves 400; a charge of 500 is then refused and the 400 stay.
    if (bytes < 0 || bytes > budget) return false;
    budget -= bytes;
    return true;
  }
};

int64_t mul(int64_t a, int64_t b) { return a * b; }  // operands are bounded by the callers

// --- property maps ---

AsepriteValue readValue(Cursor& c, uint16_t type, int depth, size_t chunkEnd);

// Reads a counted list of name, type and value. The count isn't trusted with memory: entries are
// added one at a time, and the loop ends at the first failed read, so a huge count can't run past
// the data. It and readValue call each other for nested maps.
std::vector<AsepriteProperty> readProperties(Cursor& c, int depth, size_t chunkEnd) {
  std::vector<AsepriteProperty> map;
  uint32_t count = c.u32();
  for (uint32_t i = 0; i < count && c.ok; ++i) {
    std::string name = c.str();
    uint16_t type = c.u16();
    if (!c.ok) break;
    AsepriteValue v = readValue(c, type, depth, chunkEnd);
    // A repeated name keeps its first position but takes the last value, so names in the result
    // are unique. A value that failed to read is still stored under its name, with kind None,
    // before the loop stops.
    AsepriteProperty* same = nullptr;
    for (AsepriteProperty& p : map)
      if (p.name == name) same = &p;
    if (same)
      same->value = std::move(v);
    else
      map.push_back({std::move(name), std::move(v)});
  }
  return map;
}

AsepriteValue readValue(Cursor& c, uint16_t type, int depth, size_t chunkEnd) {
  AsepriteValue v;
  using K = AsepriteValue::Kind;
  // The depth limit bounds the recursion through lists and maps, so nested data can't exhaust the
  // stack. An unknown type fails the whole cursor because its length is unknown, and nothing after
  // it could be located.
  if (type < 1 || type > 19 || depth > kAsepriteFileBudget.depth) {
    c.ok = false;
    return v;
  }
  switch (type) {
    case 1: v.kind = K::Bool, v.b = c.u8() != 0; break;
    case 2: v.kind = K::Int, v.i = (int8_t)c.u8(); break;
    case 3: v.kind = K::Int, v.i = c.u8(); break;
    case 4: v.kind = K::Int, v.i = c.i16(); break;
    case 5: v.kind = K::Int, v.i = c.u16(); break;
    case 6: v.kind = K::Int, v.i = c.i32(); break;
    case 7: v.kind = K::Int, v.i = c.u32(); break;
    case 8:
    case 9: v.kind = K::Int, v.i = (int64_t)c.u64(); break;
    // Fixed point with 16 fraction bits: a stored 98304 becomes 98304 / 65536 = 1.5.
    case 10: v.kind = K::Float, v.f = c.i32() / 65536.0; break;
    case 11: {
      uint32_t bits = c.u32();
      float f;
      std::memcpy(&f, &bits, 4);
      v.kind = K::Float, v.f = f;
      break;
    }
    case 12: {
      uint64_t bits = c.u64();
      std::memcpy(&v.f, &bits, 8);
      v.kind = K::Float;
      break;
    }
    case 13: v.kind = K::String, v.s = c.str(); break;
    case 14: v.kind = K::Point, v.xywh[0] = c.i32(), v.xywh[1] = c.i32(); break;
    case 15: v.kind = K::Size, v.xywh[0] = c.i32(), v.xywh[1] = c.i32(); break;
    case 16:
      v.kind = K::Rect;
      for (int32_t& x : v.xywh) x = c.i32();
      break;
    case 17: {
      uint32_t count = c.u32();
      uint16_t elementType = c.u16();
      // Every element takes at least a byte: a count past the chunk's end
      // in the file is a lie, refused before anything is made for it.
      if (!c.ok || count > chunkEnd) {
        c.ok = false;
        return v;
      }
      v.kind = K::List;
      for (uint32_t i = 0; i < count && c.ok; ++i) {
        // An element type of 0 means a mixed list, where each element carries its own type in
        // front of it; any other value is the one type shared by all elements.
        uint16_t t = elementType == 0 ? c.u16() : elementType;
        if (!c.ok) break;
        v.list.push_back(readValue(c, t, depth + 1, chunkEnd));
      }
      break;
    }
    case 18: v.kind = K::Map, v.map = readProperties(c, depth + 1, chunkEnd); break;
    case 19: {
      std::span<const uint8_t> s = c.take(16);
      v.kind = K::UUID;
      if (!s.empty()) std::memcpy(v.uuid, s.data(), 16);
      break;
    }
    default: break;
  }
  // A value cut short reports no kind, though fields such as `list` may hold what was read before
  // the failure. Check `kind` before using them.
  if (!c.ok) v.kind = K::None;
  return v;
}

// --- chunks ---

void readLayer(Reader& r, Cursor& c) {
  AsepriteLayer l;
  uint16_t flags = c.u16();
  uint16_t type = c.u16();
  uint16_t level = c.u16();
  c.skip(4);
  uint16_t blend = c.u16();
  uint8_t opacity = c.u8();
  c.skip(3);
  l.name = c.str();
  l.visible = flags & 1;
  l.background = flags & 8;
  l.reference = flags & 64;
  l.type = type == 1 ? AsepriteLayerType::Group : type == 2 ? AsepriteLayerType::Tilemap : AsepriteLayerType::Image;
  l.blendMode = blend < (uint16_t)AsepriteBlendMode::Count ? (AsepriteBlendMode)blend : AsepriteBlendMode::Normal;
  // The opacity byte counts only if the header's flag says so; otherwise the layer is fully opaque
  // whatever the byte holds.
  l.opacity = r.layerOpacity ? opacity : 255;
  int64_t tilesetId = -1;
  if (l.type == AsepriteLayerType::Tilemap) tilesetId = c.u32();
  std::vector<AsepriteLayer>& layers = r.ase->layers;
  if (level > 0) {
    // The search runs backwards, so the parent is the nearest earlier group that sits one level
    // up. With groups A at depth 0 and B at depth 1 inside it, a layer of level 2 gets B and a
    // later one of level 1 gets A.
    for (size_t i = layers.size(); i-- > 0;) {
      if (layers[i].type == AsepriteLayerType::Group && r.layerDepth[i] == level - 1) {
        l.parent = (int64_t)i;
        break;
      }
    }
  }
  // The depth is taken from the parent found, not from the level in the file. A layer of level 3
  // without a group at depth 2 before it finds no parent and is recorded at depth 0.
  r.layerDepth.push_back(l.parent < 0 ? 0 : r.layerDepth[(size_t)l.parent] + 1);
  r.layerTilesetId.push_back(tilesetId);
  layers.push_back(std::move(l));
  r.target = Target::Layer;
  r.targetIndex = layers.size() - 1;
}

// The cel read goes into its frame, where user data read next will find it.
AsepriteError keepCel(Reader& r, const Cursor& c, AsepriteCel cel) {
  if (!c.ok) return AsepriteError::Truncated;
  r.cels->push_back(std::move(cel));
  r.target = Target::Cel;
  r.targetIndex = r.cels->size() - 1;
  return AsepriteError::None;
}

// Reads one cel by its type: 0 is stored pixels, 2 compressed pixels, 1 a link to another frame, 3
// a compressed tilemap. Sizes are checked and the budget charged before pixels or tiles are
// decoded. The errors returned here end the parse, unlike a failed cursor in the readers that
// return nothing.
AsepriteError readCel(Reader& r, Cursor& c) {
  AsepriteCel cel;
  cel.layer = c.u16();
  cel.x = c.i16();
  cel.y = c.i16();
  cel.opacity = c.u8();
  uint16_t type = c.u16();
  cel.zIndex = c.i16();
  c.skip(5);
  std::vector<AsepriteCel>& cels = *r.cels;
  // The index this cel will have once keepCel adds it; pending images and links refer to it by
  // this number.
  size_t position = cels.size();
  Aseprite& ase = *r.ase;
  if (type == 0 || type == 2) {
    cel.width = c.u16();
    cel.height = c.u16();
    if (cel.width > kAsepriteMaxSide || cel.height > kAsepriteMaxSide) return AsepriteError::Too_Large;
    // Returning before the charge is what lets a parse without pixels run on a budget of 0.
    if (r.withoutPixels) return keepCel(r, c, std::move(cel));
    int64_t pixels = mul(cel.width, cel.height);
    int64_t size = pixels * r.bpp;
    // RGBA cels are read straight into their final buffer; the others wait
    // for the final palette in their stored form.
    bool direct = ase.colorMode == AsepriteColorMode::RGBA;
    // The charge covers the RGBA result, also when finish() makes it later, plus the inflated
    // stored form if that is a separate buffer. A compressed 16 by 16 cel costs 16 * 16 * 4 = 1024
    // in RGBA, and 1024 + 256 = 1280 when indexed. Stored indexed pixels add nothing, as they stay
    // in the file's bytes.
    if (!r.charge(pixels * 4 + (direct ? 0 : (type == 2 ? size : 0)))) return AsepriteError::Too_Large;
    if (type == 0) {
      std::span<const uint8_t> bytes = c.take(size);
      // An empty span is an error only if pixels were expected; a cel of width or height 0 goes
      // through with an empty image.
      if (bytes.empty() && size != 0) return AsepriteError::Bad_Image;
      if (direct) {
        ase.images.emplace_back(bytes.begin(), bytes.end());
        cel.pixels = ase.images.back();
      } else {
        r.images.push_back({r.frameIndex, position, bytes, {}});
      }
    } else {
      std::span<const uint8_t> stream = c.take((int64_t)c.remaining());
      // The claimed size is held against the length of the stream before the buffer is made, so a
      // few bytes can't ask for a large allocation.
      if (size > 0 && !Inflate_SizePlausible(stream.size(), size)) return AsepriteError::Bad_Image;
      AsepriteBuffer out((size_t)size);
      if (!Inflate_ExactInto(stream, out.data(), out.size())) return AsepriteError::Bad_Image;
      if (direct) {
        ase.images.push_back(std::move(out));
        cel.pixels = ase.images.back();
      } else {
        PendingImage p{r.frameIndex, position, {}, std::move(out)};
        // The span is set after the buffer has moved into `p`, since `out` no longer holds the
        // pixels then.
        p.bytes = p.inflated;
        r.images.push_back(std::move(p));
      }
    }
  } else if (type == 1) {
    uint16_t linked = c.u16();
    // Only links to earlier frames count: frames before this one are already in the list, so the
    // index is within it. A link to this frame or a later one leaves a cel of size 0 without an
    // image.
    if (linked < r.frameIndex) {
      for (const AsepriteCel& other : ase.frames[linked].cels) {
        if (other.layer != cel.layer) continue;
        // Place, size, opacity and tiles come from the linked cel, replacing what this chunk gave;
        // the z index remains this cel's own. If the frame has several cels on the layer, the last
        // one wins, as it does for the pixels in finish().
        cel.x = other.x, cel.y = other.y, cel.width = other.width, cel.height = other.height;
        cel.opacity = other.opacity, cel.tiles = other.tiles;
      }
      r.links.push_back({r.frameIndex, position, cel.layer, linked});
    }
  } else if (type == 3) {
    cel.width = c.u16();
    cel.height = c.u16();
    uint16_t bits = c.u16();
    uint32_t idMask = c.u32(), xMask = c.u32(), yMask = c.u32(), dMask = c.u32();
    c.skip(10);
    if (cel.width > kAsepriteMaxSide || cel.height > kAsepriteMaxSide) return AsepriteError::Too_Large;
    if (!c.ok) return AsepriteError::Bad_Image;
    int bytesPerTile = bits / 8;
    if (bytesPerTile != 1 && bytesPerTile != 2 && bytesPerTile != 4) return AsepriteError::Bad_Image;
    if (r.withoutPixels) return keepCel(r, c, std::move(cel));
    int64_t count = mul(cel.width, cel.height);
    // Pays for the final 32-bit words and the inflated bytes together: a map of 10 by 10 tiles at
    // 2 bytes each costs 400 + 200 = 600.
    if (!r.charge(count * 4 + count * bytesPerTile)) return AsepriteError::Too_Large;
    std::vector<uint8_t> raw;
    if (!Inflate_Exact(c.take((int64_t)c.remaining()), count * bytesPerTile, raw)) return AsepriteError::Bad_Image;
    std::vector<uint32_t> words((size_t)count);
    for (size_t i = 0; i < (size_t)count; ++i) {
      const uint8_t* p = raw.data() + i * bytesPerTile;
      uint32_t v = p[0];
      if (bytesPerTile >= 2) v |= uint32_t{p[1]} << 8;
      if (bytesPerTile == 4) v |= uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
      // The file chooses which bits mean what through its masks. The id bits stay where they are,
      // while the flips move to the engine's own fixed bits, so code that reads the tiles needs no
      // masks.
      uint32_t w = v & idMask;
      if (v & xMask) w |= kTileFlipXBit;
      if (v & yMask) w |= kTileFlipYBit;
      if (v & dMask) w |= kTileDiagonalBit;
      words[i] = w;
    }
    ase.tileWords.push_back(std::move(words));
    cel.tiles = ase.tileWords.back();
  }
  // Any other cel type is a cel of size 0 without an image.
  return keepCel(r, c, std::move(cel));
}

void readExternalFiles(Reader& r, Cursor& c) {
  uint32_t count = c.u32();
  c.skip(8);
  for (uint32_t i = 0; i < count && c.ok; ++i) {
    uint32_t id = c.u32();
    c.u8();
    c.skip(7);
    std::string name = c.str();
    // Tilesets look these names up while they are read, so this chunk has to come before the
    // tilesets that use it. A repeated id takes the later name.
    if (c.ok) r.externals[id] = std::move(name);
  }
}

void readTags(Reader& r, Cursor& c) {
  uint16_t count = c.u16();
  c.skip(8);
  std::vector<AsepriteTag>& tags = r.ase->tags;
  r.target = Target::Tag;
  // The user data chunks that follow go to this chunk's tags in order. With 2 tags present and 3
  // added, the index starts at 2 and `tagEnd` is 5, so the next three go to tags 2, 3 and 4 and a
  // fourth is dropped.
  r.targetIndex = tags.size();
  for (uint16_t i = 0; i < count && c.ok; ++i) {
    AsepriteTag t;
    t.from = c.u16();
    t.to = c.u16();
    uint8_t dir = c.u8();
    t.direction = dir < 4 ? (AsepriteDirection)dir : AsepriteDirection::Forward;
    t.repeat = c.u16();
    c.skip(6);
    t.color.r = c.u8(), t.color.g = c.u8(), t.color.b = c.u8(), t.color.a = 255;
    c.skip(1);
    t.name = c.str();
    if (c.ok) tags.push_back(std::move(t));
  }
  r.tagEnd = tags.size();
}

void readPalette(Reader& r, Cursor& c) {
  r.target = Target::Sprite;
  // From here on old palette chunks are ignored, even if this chunk turns out to be malformed.
  r.newPalette = true;
  uint32_t size = c.u32(), first = c.u32(), last = c.u32();
  c.skip(8);
  // The limits keep the palette at 65536 entries at most and keep `i` from wrapping past `last`. A
  // chunk outside them leaves the palette as it was and is not an error.
  if (!c.ok || size > 65536 || last > 65535) return;
  std::vector<Color>& pal = r.ase->palette;
  // Room for whichever is larger, the stated size or the last index: size 16 with last 31 gives 32
  // entries, so `pal[i]` below stays in range.
  pal.resize(std::max<size_t>(size, (size_t)last + 1));
  for (uint32_t i = first; i <= last; ++i) {
    uint16_t flags = c.u16();
    // Braces make the four reads run from left to right; the same reads as function arguments
    // would have no fixed order.
    Color col{c.u8(), c.u8(), c.u8(), c.u8()};
    // The entry's name isn't kept, but must be read to reach the next entry.
    if (flags & 1) c.str();
    if (!c.ok) break;
    pal[i] = col;
  }
}

// Patches the palette in runs over what is there, at first the header's grey ramp. Each packet
// skips some entries from where the last one ended, then sets some: skip 2 and count 3 sets
// entries 2 to 4, and a following skip of 1 starts at 6.
void readOldPalette(Reader& r, Cursor& c, bool sixBit) {
  r.target = Target::Sprite;
  if (r.newPalette) return;
  std::vector<Color>& pal = r.ase->palette;
  uint16_t packets = c.u16();
  size_t index = 0;
  for (uint16_t p = 0; p < packets && c.ok; ++p) {
    index += c.u8();
    int count = c.u8();
    // The count is one byte, so 0 stands for a full run of 256.
    if (count == 0) count = 256;
    for (int k = 0; k < count && c.ok; ++k) {
      uint8_t rgb[3] = {c.u8(), c.u8(), c.u8()};
      if (!c.ok) break;
      // Stretches 0..63 to 0..255: 63 gives 255 and 32 gives 8160 / 63 = 129. Larger input is
      // capped at 255.
      if (sixBit)
        for (uint8_t& v : rgb) v = (uint8_t)std::min(255, v * 255 / 63);
      if (index >= pal.size()) pal.resize(index + 1, Color{0, 0, 0, 255});
      pal[index++] = Color{rgb[0], rgb[1], rgb[2], 255};
    }
  }
}

void readUserData(Reader& r, Cursor& c) {
  AsepriteUserData u;
  uint32_t flags = c.u32();
  if (flags & 1) u.text = c.str();
  if (flags & 2) {
    u.color = Color{c.u8(), c.u8(), c.u8(), c.u8()};
    u.hasColor = true;
  }
  if (flags & 4) {
    // The stated size counts from here, its own four bytes included.
    size_t start = c.pos;
    uint32_t size = c.u32();
    uint32_t maps = c.u32();
    for (uint32_t i = 0; i < maps && c.ok; ++i) {
      uint32_t key = c.u32();
      if (!c.ok) break;
      std::vector<AsepriteProperty> map = readProperties(c, 0, c.end);
      // Only the map with key 0 is kept; maps with other keys are read just to get past them.
      if (key == 0) {
        u.properties = std::move(map);
        u.hasProperties = true;
      }
    }
    // Going to the block's stated end also clears a failure inside the properties, so a value that
    // can't be read costs only the rest of the block. At least 8 is required because the size and
    // the map count take 8 bytes themselves; a failed size read gives 0 and so never revives the
    // cursor.
    if (size >= 8 && start + size <= c.end) {
      c.pos = start + size;
      c.ok = true;
    }
  }
  Aseprite& ase = *r.ase;
  switch (r.target) {
    case Target::Sprite: ase.userData = std::move(u); break;
    case Target::Layer:
      if (r.targetIndex < ase.layers.size()) ase.layers[r.targetIndex].userData = std::move(u);
      break;
    case Target::Cel:
      if (r.cels && r.targetIndex < r.cels->size()) (*r.cels)[r.targetIndex].userData = std::move(u);
      break;
    case Target::Slice:
      if (r.targetIndex < ase.slices.size()) ase.slices[r.targetIndex].userData = std::move(u);
      break;
    case Target::Tag:
      if (r.targetIndex < r.tagEnd && r.targetIndex < ase.tags.size()) {
        AsepriteTag& t = ase.tags[r.targetIndex];
        // A color in the tag's user data replaces the one from the tags chunk. It has to be copied
        // before `u` is moved away.
        if (u.hasColor) t.color = u.color;
        t.userData = std::move(u);
      }
      r.targetIndex++;
      break;
    case Target::Tileset:
      if (r.targetIndex < ase.tilesets.size()) ase.tilesets[r.targetIndex].userData = std::move(u);
      // The first user data after a tileset is the tileset's own; those after it belong to its
      // tiles in order. `targetIndex` stays the tileset's index for both.
      r.target = Target::Tile;
      break;
    case Target::Tile:
      if (r.targetIndex < r.tileUserData.size()) r.tileUserData[r.targetIndex].push_back(std::move(u));
      break;
    case Target::None: break;
  }
}

void readSlice(Reader& r, Cursor& c) {
  AsepriteSlice s;
  uint32_t count = c.u32();
  uint32_t flags = c.u32();
  c.skip(4);
  s.name = c.str();
  s.nineSlice = flags & 1;
  s.hasPivot = flags & 2;
  for (uint32_t i = 0; i < count && c.ok; ++i) {
    AsepriteSliceKey k;
    k.frame = c.u32();
    k.bounds[0] = c.i32(), k.bounds[1] = c.i32(), k.bounds[2] = c.u32(), k.bounds[3] = c.u32();
    if (s.nineSlice) k.center[0] = c.i32(), k.center[1] = c.i32(), k.center[2] = c.u32(), k.center[3] = c.u32();
    if (s.hasPivot) k.pivot[0] = c.i32(), k.pivot[1] = c.i32();
    s.keys.push_back(k);
  }
  r.ase->slices.push_back(std::move(s));
  // User data finds the slice by its index in reading order, which is why the list is reversed
  // only in finish().
  r.target = Target::Slice;
  r.targetIndex = r.ase->slices.size() - 1;
}

AsepriteError readTileset(Reader& r, Cursor& c) {
  AsepriteTileset t;
  t.id = c.u32();
  uint32_t flags = c.u32();
  t.count = c.u32();
  t.tileWidth = c.u16();
  t.tileHeight = c.u16();
  t.baseIndex = c.i16();
  c.skip(14);
  t.name = c.str();
  if (flags & 1) {
    uint32_t file = c.u32();
    c.u32();
    // An id not read so far leaves `externalFile` unset and isn't an error.
    auto it = r.externals.find(file);
    if (it != r.externals.end()) t.externalFile = it->second;
  }
  std::vector<uint8_t> bytes;
  bool hasImage = false;
  if (flags & 2) {
    uint32_t length = c.u32();
    if (!c.ok || length > c.remaining()) return AsepriteError::Truncated;
    std::span<const uint8_t> stream = c.take(length);
    // The limit is on the rows of all tiles stacked into one column: 256 tiles of height 16 make
    // 4096 rows. It holds also when pixels aren't wanted.
    if (t.tileWidth > kAsepriteMaxSide || mul(t.tileHeight, t.count) > kAsepriteMaxTileRows)
      return AsepriteError::Too_Large;
    int64_t pixels = mul(t.tileWidth, mul(t.tileHeight, t.count));
    if (!r.withoutPixels) {
      // Pixels are held against the budget before being multiplied by the bytes per pixel. The
      // charge then covers both the inflated form and the RGBA image that finish() makes from it.
      if (pixels > r.budget || !r.charge(pixels * 4 + pixels * r.bpp)) return AsepriteError::Too_Large;
      if (!Inflate_Exact(stream, pixels * r.bpp, bytes)) return AsepriteError::Bad_Image;
      hasImage = true;
    }
  }
  if (!c.ok) return AsepriteError::Truncated;
  r.ase->tilesets.push_back(std::move(t));
  r.tileUserData.emplace_back();
  size_t index = r.ase->tilesets.size() - 1;
  if (hasImage) r.tilesetImages.push_back({index, std::move(bytes)});
  r.target = Target::Tileset;
  r.targetIndex = index;
  return AsepriteError::None;
}

// Sends a chunk to its reader; unknown types are passed over. For the readers that return nothing,
// a cursor that runs out loses only the rest of that chunk, and the file goes on.
AsepriteError readChunk(Reader& r, Cursor& c, uint16_t type) {
  switch (type) {
    case 0x2004: readLayer(r, c); break;
    case 0x2005: return readCel(r, c);
    case 0x2008: readExternalFiles(r, c); break;
    case 0x2018: readTags(r, c); break;
    case 0x2019: readPalette(r, c); break;
    case 0x0004: readOldPalette(r, c, false); break;
    case 0x0011: readOldPalette(r, c, true); break;
    case 0x2020: readUserData(r, c); break;
    case 0x2022: readSlice(r, c); break;
    case 0x2023: return readTileset(r, c);
    default: break;
  }
  return AsepriteError::None;
}

// --- header, frames, finishing ---

AsepriteError readHeader(Reader& r, Cursor& c, uint16_t* frameCount) {
  Aseprite& ase = *r.ase;
  c.u32();
  uint16_t magic = c.u16();
  // A failed read gives a magic of 0, so `ok` decides between a file too short to tell and one of
  // another kind.
  if (magic != 0xA5E0) return c.ok ? AsepriteError::Not_Aseprite : AsepriteError::Truncated;
  *frameCount = c.u16();
  ase.width = c.u16();
  ase.height = c.u16();
  uint16_t depth = c.u16();
  uint32_t flags = c.u32();
  r.speed = c.u16();
  c.skip(8);
  ase.transparentIndex = c.u8();
  c.skip(3);
  int colors = c.u16();
  c.skip(2);
  ase.grid[0] = c.i16();
  ase.grid[1] = c.i16();
  ase.grid[2] = c.u16();
  ase.grid[3] = c.u16();
  // The fields above take 44 bytes; with these 84 the header is 128 bytes, and the first frame
  // starts right after it.
  if (!c.ok || c.remaining() < 84) return AsepriteError::Truncated;
  c.skip(84);
  switch (depth) {
    case 8: ase.colorMode = AsepriteColorMode::Indexed; break;
    case 16: ase.colorMode = AsepriteColorMode::Grayscale; break;
    case 32: ase.colorMode = AsepriteColorMode::RGBA; break;
    default: return AsepriteError::Unsupported_Depth;
  }
  r.bpp = depth / 8;
  if (ase.width > kAsepriteMaxSide || ase.height > kAsepriteMaxSide) return AsepriteError::Too_Large;
  r.layerOpacity = flags & 1;
  ase.groupBlending = flags & 2;
  if (colors == 0) colors = 256;
  ase.palette.resize((size_t)colors);
  // A grey ramp stands in until a palette chunk replaces it, so indexed files without one still
  // show something. It repeats after 256 entries: entry 300 is grey 44.
  for (int i = 0; i < colors; ++i) {
    uint8_t v = (uint8_t)(i % 256);
    ase.palette[(size_t)i] = Color{v, v, v, 255};
  }
  r.target = Target::Sprite;
  return AsepriteError::None;
}

AsepriteError readFrames(Reader& r, Cursor& file, uint16_t frameCount) {
  for (uint16_t f = 0; f < frameCount; ++f) {
    size_t start = file.pos;
    uint32_t bytes = file.u32();
    uint16_t magic = file.u16();
    if (magic != 0xF1FA) return file.ok ? AsepriteError::Not_Aseprite : AsepriteError::Truncated;
    uint16_t oldCount = file.u16();
    uint16_t duration = file.u16();
    file.skip(2);
    uint32_t newCount = file.u32();
    if (!file.ok) return AsepriteError::Truncated;
    // The wide count is used if it isn't 0; otherwise the 16-bit one is.
    uint32_t chunks = newCount != 0 ? newCount : oldCount;
    AsepriteFrame frame;
    frame.duration = duration != 0 ? duration : r.speed;
    // Points at a local frame, so it must be cleared before that frame is moved into the list.
    r.cels = &frame.cels;
    r.frameIndex = f;
    for (uint32_t k = 0; k < chunks; ++k) {
      size_t chunkStart = file.pos;
      uint32_t size = file.u32();
      uint16_t type = file.u16();
      // A chunk's size includes its own 6 bytes of size and type. Smaller sizes are refused;
      // without that a size of 0 would never move the file on.
      if (!file.ok || size < 6 || size > file.end - chunkStart) return AsepriteError::Truncated;
      Cursor c{file.data, chunkStart + 6, chunkStart + size};
      if (AsepriteError e = readChunk(r, c, type); e != AsepriteError::None) return e;
      // The next chunk starts at the stated end, however much of this one its reader used.
      file.pos = chunkStart + size;
    }
    r.cels = nullptr;
    r.ase->frames.push_back(std::move(frame));
    // The frame's stated size decides where the next frame starts, if it holds at least the
    // 16-byte frame header and stays inside the file. A frame at 128 with size 300 is followed by
    // one at 428. Otherwise reading goes on after the last chunk.
    if (bytes >= 16 && bytes <= file.end - start) file.pos = start + bytes;
  }
  return AsepriteError::None;
}

// Writes 4 bytes per pixel to `out`, which the caller must have sized for that. Input is 4 bytes
// per pixel in RGBA, 2 in grayscale (value, alpha) and 1 in indexed mode.
void toRGBA(const Aseprite& ase, std::span<const uint8_t> in, bool background, uint8_t* out) {
  switch (ase.colorMode) {
    case AsepriteColorMode::RGBA:
      // memcpy must not be given null pointers even for 0 bytes, and an empty span may hold one.
      if (!in.empty()) std::memcpy(out, in.data(), in.size());
      break;
    case AsepriteColorMode::Grayscale:
      for (size_t i = 0; i + 1 < in.size(); i += 2, out += 4) out[0] = out[1] = out[2] = in[i], out[3] = in[i + 1];
      break;
    case AsepriteColorMode::Indexed:
      for (uint8_t index : in) {
        Color c{0, 0, 0, 255};
        // On a background layer the transparent index is a color like any other. An index past the
        // palette's end becomes opaque black.
        if (index == ase.transparentIndex && !background)
          c = Color{0, 0, 0, 0};
        else if (index < ase.palette.size())
          c = ase.palette[index];
        out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        out += 4;
      }
      break;
  }
}

// Runs once all frames are read, and the order of its steps matters: cels are dropped first, as
// that fixes their positions; images are converted before links, which copy the results. Its
// buffers were charged to the budget while reading.
void finish(Reader& r) {
  Aseprite& ase = *r.ase;
  std::reverse(ase.slices.begin(), ase.slices.end());
  // Cels on layers the file never made are dropped; the positions of the
  // others as read map to their positions now.
  std::vector<std::vector<int64_t>> kept(ase.frames.size());
  for (size_t f = 0; f < ase.frames.size(); ++f) {
    std::vector<AsepriteCel>& cels = ase.frames[f].cels;
    std::vector<AsepriteCel> out;
    for (AsepriteCel& c : cels) {
      bool keep = c.layer >= 0 && (size_t)c.layer < ase.layers.size();
      // With two layers, cels on layers 0, 9 and 1 give 0, -1 and 1: the cel read at position 2 is
      // now at 1.
      kept[f].push_back(keep ? (int64_t)out.size() : -1);
      if (keep) out.push_back(std::move(c));
    }
    cels = std::move(out);
  }
  auto celAt = [&](size_t frame, size_t position) -> AsepriteCel* {
    if (frame >= kept.size() || position >= kept[frame].size() || kept[frame][position] < 0) return nullptr;
    return &ase.frames[frame].cels[(size_t)kept[frame][position]];
  };
  for (PendingImage& p : r.images) {
    AsepriteCel* cel = celAt(p.frame, p.cel);
    if (!cel) continue;
    AsepriteBuffer rgba((size_t)(cel->width * cel->height * 4));
    toRGBA(ase, p.bytes, ase.layers[(size_t)cel->layer].background, rgba.data());
    ase.images.push_back(std::move(rgba));
    cel->pixels = ase.images.back();
    // The stored form goes as soon as its cel is converted, so both forms of all images aren't
    // held at once.
    p.inflated = {};
  }
  // Links are in reading order and point to earlier frames, so chains resolve in one pass: if
  // frame 2 links to 1 and 1 to 0, frame 1 has its pixels before frame 2 copies them.
  for (const PendingLink& l : r.links) {
    AsepriteCel* cel = celAt(l.frame, l.cel);
    if (!cel || l.linked >= ase.frames.size()) continue;
    for (const AsepriteCel& other : ase.frames[l.linked].cels)
      if (other.layer == l.layer) cel->pixels = other.pixels;
  }
  for (PendingTileset& t : r.tilesetImages) {
    AsepriteTileset& ts = ase.tilesets[t.tileset];
    AsepriteBuffer rgba((size_t)(ts.tileWidth * ts.tileHeight * ts.count * 4));
    toRGBA(ase, t.bytes, false, rgba.data());
    ase.images.push_back(std::move(rgba));
    ts.pixels = ase.images.back();
  }
  for (size_t i = 0; i < ase.tilesets.size(); ++i) ase.tilesets[i].tileUserData = std::move(r.tileUserData[i]);
  for (size_t i = 0; i < ase.layers.size(); ++i) {
    if (ase.layers[i].type != AsepriteLayerType::Tilemap) continue;
    // Layers name tilesets by id, and the tileset may come after the layer in the file, so the id
    // becomes an index only here. The last tileset with the id wins; -1 means there is none.
    int64_t found = -1;
    for (size_t t = 0; t < ase.tilesets.size(); ++t)
      if (ase.tilesets[t].id == r.layerTilesetId[i]) found = (int64_t)t;
    ase.layers[i].tileset = found;
  }
}

}  // namespace

// The pointer leads into `map` and is good only until the map changes. Null means the name isn't
// there.
const AsepriteValue* AsepriteMap_Find(const std::vector<AsepriteProperty>& map, std::string_view name) {
  for (const AsepriteProperty& p : map)
    if (p.name == name) return &p.value;
  return nullptr;
}

const char* AsepriteError_Name(AsepriteError e) {
  switch (e) {
    case AsepriteError::None: return "None";
    case AsepriteError::Unreadable: return "Unreadable";
    case AsepriteError::Not_Aseprite: return "Not_Aseprite";
    case AsepriteError::Truncated: return "Truncated";
    case AsepriteError::Bad_Image: return "Bad_Image";
    case AsepriteError::Unsupported_Depth: return "Unsupported_Depth";
    case AsepriteError::Too_Large: return "Too_Large";
  }
  return "Unreadable";
}

const char* AsepriteBlendMode_Name(AsepriteBlendMode m) {
  // The order must follow the enum, since its value is the index here. Values past the end get
  // "Normal", as unknown modes do in readLayer.
  static const char* const names[] = {"Normal",     "Multiply",    "Screen",     "Overlay",    "Darken",
                                      "Lighten",    "Color_Dodge", "Color_Burn", "Hard_Light", "Soft_Light",
                                      "Difference", "Exclusion",   "Hue",        "Saturation", "Color",
                                      "Luminosity", "Addition",    "Subtract",   "Divide"};
  size_t i = (size_t)m;
  return i < sizeof names / sizeof names[0] ? names[i] : "Normal";
}

namespace {

// Common to both public parsers. The caller owns the result and frees it with Aseprite_Destroy; on
// any error the partly filled object is deleted and null returned, with the reason in `error`.
Aseprite* parse(std::span<const uint8_t> data, AsepriteError* error, int64_t budget, bool withoutPixels) {
  Aseprite* ase = new (std::nothrow) Aseprite;
  if (!ase) {
    *error = AsepriteError::Unreadable;
    return nullptr;
  }
  AsepriteError e = AsepriteError::None;
  try {
    Reader r;
    r.ase = ase;
    r.budget = budget;
    r.withoutPixels = withoutPixels;
    Cursor file{data.data(), 0, data.size()};
    uint16_t frames = 0;
    e = readHeader(r, file, &frames);
    if (e == AsepriteError::None) e = readFrames(r, file, frames);
    if (e == AsepriteError::None) finish(r);
    // What was charged in total; a parse without pixels gives 0.
    ase->decodedBytes = budget - r.budget;
  } catch (const std::bad_alloc&) { e = AsepriteError::Too_Large; }
  *error = e;
  if (e == AsepriteError::None) return ase;
  delete ase;
  return nullptr;
}

}  // namespace

Aseprite* Aseprite_Parse(std::span<const uint8_t> data, AsepriteError* error, int64_t budget) {
  return parse(data, error, budget, false);
}

Aseprite* Aseprite_ParseWithoutPixels(std::span<const uint8_t> data, AsepriteError* error) {
  // A budget of 0 is enough because nothing is charged when pixels are skipped.
  return parse(data, error, 0, true);
}

// Reads only the header and no frames, so the frame count is what the file claims. On an error
// `out` keeps its default values.
AsepriteError Aseprite_ReadHeader(std::span<const uint8_t> data, AsepriteHeader* out) {
  *out = AsepriteHeader{};
  Aseprite ase;
  Reader r;
  r.ase = &ase;
  Cursor file{data.data(), 0, data.size()};
  uint16_t frames = 0;
  AsepriteError e = readHeader(r, file, &frames);
  if (e != AsepriteError::None) return e;
  out->width = ase.width, out->height = ase.height, out->frames = frames;
  return AsepriteError::None;
}

void Aseprite_Destroy(Aseprite* ase) { delete ase; }

}  // namespace ambervane
