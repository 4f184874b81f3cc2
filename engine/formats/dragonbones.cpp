// The DragonBones converter. Both texts are read strictly: a value of the
// wrong JSON type, or a fraction where a whole number belongs, makes the
// text unreadable. Everything else that can't be converted becomes a
// warning and is left out.
#include "engine/formats/dragonbones.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/formats/json_view.h"
#include "engine/formats/ldtk_reader.h"
#include "engine/formats/scene_reader.h"
#include "engine/formats/text_forms.h"

namespace ambervane {

namespace {

using J = JsonView;

// A strict reader over one text: every access checks the kind and marks the
// text bad when it differs.
struct Strict {
  bool bad = false;
  int64_t huge = 0;  // numbers past the 32-bit float range, held at its edge

  // The engine keeps 32-bit floats: a number past their range would be
  // written as an infinity. It is held at the largest float and counted.
  double ranged(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (!(std::fabs(v) > kMax)) return v;
    ++huge;
    return v > 0 ? kMax : -kMax;
  }

  J obj(J o, std::string_view key) {
    J v = o[key];
    if (v.present() && !v.is(Json5Kind::Object)) bad = true;
    return v;
  }
  J arr(J o, std::string_view key) {
    J v = o[key];
    if (v.present() && !v.is(Json5Kind::Array)) bad = true;
    return v;
  }
  std::string str(J o, std::string_view key) {
    J v = o[key];
    if (!v.present()) return {};
    if (!v.is(Json5Kind::String)) {
      bad = true;
      return {};
    }
    return std::string(v.str());
  }
  std::optional<double> num(J o, std::string_view key) {
    J v = o[key];
    if (!v.present()) return std::nullopt;
    if (!v.isNum()) {
      bad = true;
      return std::nullopt;
    }
    return ranged(v.num());
  }
  double numOr(J o, std::string_view key, double def) { return num(o, key).value_or(def); }
  std::optional<int64_t> integer(J o, std::string_view key) {
    J v = o[key];
    if (!v.present()) return std::nullopt;
    if (!v.isNum() || v.num() != std::trunc(v.num()) || std::fabs(v.num()) > 9.0e15) {
      bad = true;
      return std::nullopt;
    }
    return (int64_t)v.num();
  }
  bool boolean(J o, std::string_view key) {
    J v = o[key];
    if (!v.present()) return false;
    if (!v.is(Json5Kind::Bool)) {
      bad = true;
      return false;
    }
    return v.node()->boolean;
  }
  std::vector<double> nums(J o, std::string_view key) {
    std::vector<double> out;
    J a = arr(o, key);
    out.reserve(a.count());
    a.each([&](J e) {
      if (!e.isNum()) bad = true;
      out.push_back(e.isNum() ? ranged(e.num()) : 0);
    });
    return out;
  }
  // Elements of an array of objects.
  template <class F>
  void objects(J o, std::string_view key, F&& f) {
    arr(o, key).each([&](J e) {
      if (!e.is(Json5Kind::Object)) {
        bad = true;
        return;
      }
      f(e);
    });
  }
};

struct Xf {
  float x = 0, y = 0, skX = 0, skY = 0, scX = 1, scY = 1;
};

Xf transformOf(Strict& s, J o) {
  J t = s.obj(o, "transform");
  Xf x;
  x.x = (float)s.numOr(t, "x", 0), x.y = (float)s.numOr(t, "y", 0);
  x.skX = (float)s.numOr(t, "skX", 0), x.skY = (float)s.numOr(t, "skY", 0);
  x.scX = (float)s.numOr(t, "scX", 1), x.scY = (float)s.numOr(t, "scY", 1);
  return x;
}

// A slot's setup colour: DragonBones multiplies each channel by a percentage
// (aM, rM, gM, bM; 100 when absent) and then adds an offset (aO, rO, gO, bO;
// 0 when absent). A node's colour can only multiply, so `offset` tells that
// the offsets are lost.
struct SlotColour {
  Color tint = kWhite;
  bool offset = false;
};

SlotColour slotColourOf(Strict& s, J slot) {
  J c = s.obj(slot, "color");
  auto times = [&](std::string_view key) {
    const double percent = s.numOr(c, key, 100);
    return (uint8_t)std::lround(std::isnan(percent) ? 255.0 : std::clamp(percent, 0.0, 100.0) * 255.0 / 100.0);
  };
  SlotColour out;
  out.tint = {times("rM"), times("gM"), times("bM"), times("aM")};
  for (std::string_view key : {"aO", "rO", "gO", "bO"}) out.offset = out.offset || s.numOr(c, key, 0) != 0;
  return out;
}

struct Item {
  SceneNodeData data;
  int parent = -1;
  std::vector<int> children;
};

std::string f32(float v) { return Text_FormatF32(v); }

// "an" before a word that starts with a vowel ("an armature display"), else "a".
const char* article(std::string_view word) {
  const char c = word.empty() ? 'x' : char(word.front() | 0x20);
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' ? "an" : "a";
}

EaseType easeOf(J frame) {
  J t = frame["tweenEasing"];
  if (!t.present()) return EaseType::Linear;
  if (!t.isNum()) return t.is(Json5Kind::Null) ? EaseType::Linear : EaseType::OutQuad;
  double v = t.num();
  if (v == 0) return EaseType::Linear;
  if (v >= 2) return EaseType::InOutQuad;
  if (v < 0) return EaseType::InQuad;
  return EaseType::OutQuad;
}

// A frame eased by a "curve" (cubic Bezier segments from (0, 0) to (1, 1))
// is played by sampling the curve at (i + 1) / (n + 1) for n = its length
// in frames plus one, kept to four decimals, and interpolating those samples
// linearly; keys at the same points ease the same way. Longer frames than
// this are eased by a fixed curve instead, to bound the keys a file makes.
constexpr int64_t kMaxCurveFrames = 600;

std::vector<float> curveSamples(const std::vector<double>& curve, int64_t frames) {
  std::vector<float> out;
  if (curve.size() < 4 || frames <= 0 || frames > kMaxCurveFrames) return out;
  const size_t n = size_t(frames) + 1, count = curve.size();
  auto at = [&](size_t i, double def) { return i < count ? curve[i] : def; };
  int64_t step = -2;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i + 1) / double(n + 1);
    while ((size_t(step + 6) < count ? curve[size_t(step + 6)] : 1.0) < t) step += 6;
    const bool inside = step >= 0 && size_t(step + 6) < count;
    const size_t s = size_t(std::max<int64_t>(step, 0));
    const double x1 = inside ? curve[s] : 0, y1 = inside ? curve[s + 1] : 0;
    const double x2 = at(size_t(step + 2), 0), y2 = at(size_t(step + 3), 0);
    const double x3 = at(size_t(step + 4), 1), y3 = at(size_t(step + 5), 1);
    const double x4 = inside ? curve[s + 6] : 1, y4 = inside ? at(s + 7, 1) : 1;
    double lower = 0, higher = 1, x = 0, y = 0;
    while (higher - lower > 0.0001) {
      const double p = (higher + lower) * 0.5, q = 1 - p;
      const double kA = q * q * q, kB = 3 * p * q * q, kC = 3 * q * p * p, kD = p * p * p;
      x = kA * x1 + kB * x2 + kC * x3 + kD * x4;
      y = kA * y1 + kB * y2 + kC * y3 + kD * y4;
      (t - x > 0 ? lower : higher) = p;
    }
    out.push_back(float(std::round(y * 10000.0) / 10000.0));
  }
  return out;
}

// One frame of a bone timeline: its time, value components, ease, and the
// curve samples when a curve eases it.
struct FrameKey {
  float time = 0, duration = 0;
  std::vector<float> value;
  EaseType ease = EaseType::Linear;
  std::vector<float> curve;
};

std::string joined(const std::vector<float>& v) {
  std::string out;
  for (float x : v) out += (out.empty() ? "" : ", ") + f32(x);
  return out;
}

// The keys of a track: one per frame, and a curve frame's samples between it
// and the next.
void appendKeys(AnimatorTrackData& t, const std::vector<FrameKey>& frames) {
  for (size_t i = 0; i < frames.size(); ++i) {
    const FrameKey& f = frames[i];
    if (f.curve.empty() || i + 1 == frames.size()) {
      t.keys.push_back({f.time, joined(f.value), f.ease});
      continue;
    }
    t.keys.push_back({f.time, joined(f.value), EaseType::Linear});
    const FrameKey& next = frames[i + 1];
    const float segments = float(f.curve.size() + 1);
    for (size_t k = 0; k < f.curve.size(); ++k) {
      std::vector<float> v = f.value;
      for (size_t c = 0; c < v.size() && c < next.value.size(); ++c) v[c] += (next.value[c] - v[c]) * f.curve[k];
      t.keys.push_back({f.time + f.duration * float(k + 1) / segments, joined(v), EaseType::Linear});
    }
  }
}

// A texture of the atlas as its file lists it.
struct SubTexture {
  std::string name;
  int64_t x, y, w, h;
  std::optional<int64_t> fx, fy, fw, fh;
  bool rotated;
};

// A bone already made: its item, its path from the skeleton and its setup.
struct BoneInfo {
  int item;
  std::string path;
  Xf setup;
};

// One conversion: the two files read strictly, the armature converted, the
// items made so far (flattened into the scene at the end) and the result
// whose warnings each step adds to.
struct Conversion {
  DragonBonesResult res;
  Json5Doc skDoc, atDoc;
  Strict sk, at;
  std::optional<int64_t> topRate;
  std::vector<J> armatures;
  std::vector<SubTexture> subs;
  J arm;
  std::string armName;
  float rate = 24.0f;
  std::string_view atlasPath;
  // The offset of each texture's centre in its untrimmed frame.
  std::unordered_map<std::string, Vec2> centre;
  std::vector<Item> items;
  int root = -1;
  std::unordered_map<std::string, BoneInfo> bones;
  std::vector<std::string> boneOrder;  // armature bone list, for mesh weights
  std::unordered_map<std::string, J> skinSlots;
  // The keys the clips may make: no scene file holds more list entries, and
  // a curve turns a frame of a few bytes into hundreds of keys, so a small
  // export could fill memory long before its component was refused.
  BudgetLeft keys{kDragonBonesFileBudget.items};

  int newItem(SceneNodeKind kind, const std::string& name, int parent) {
    Item it;
    it.data.kind = kind;
    it.data.name = name;
    it.parent = parent;
    items.push_back(std::move(it));
    int idx = (int)items.size() - 1;
    if (parent >= 0) items[size_t(parent)].children.push_back(idx);
    return idx;
  }
  bool takeKeys(size_t n) { return keys.Spend(int64_t(n)); }
};

constexpr std::string_view kNotASkeleton = "not a DragonBones skeleton (_ske.json) with an armature";
constexpr std::string_view kNotAnAtlas = "not a DragonBones texture atlas (_tex.json)";

// Reads everything the converter uses once, strictly, before converting;
// the reason when a text is no skeleton or atlas.
std::string readFiles(Conversion& c, std::string_view skeletonText, std::string_view atlasText) {
  Strict& sk = c.sk;
  Strict& at = c.at;
  if (!Json5_Parse(skeletonText, c.skDoc)) return std::string(kNotASkeleton);
  J skRoot{&c.skDoc, 0};
  if (!skRoot.is(Json5Kind::Object)) return std::string(kNotASkeleton);
  sk.str(skRoot, "name"), sk.str(skRoot, "version");
  c.topRate = sk.integer(skRoot, "frameRate");
  sk.objects(skRoot, "armature", [&](J a) { c.armatures.push_back(a); });
  if (sk.bad || c.armatures.empty()) return std::string(kNotASkeleton);
  if (!Json5_Parse(atlasText, c.atDoc)) return std::string(kNotAnAtlas);
  J atRoot{&c.atDoc, 0};
  if (!atRoot.is(Json5Kind::Object)) return std::string(kNotAnAtlas);
  at.str(atRoot, "name"), at.str(atRoot, "imagePath"), at.integer(atRoot, "width"), at.integer(atRoot, "height");
  at.objects(atRoot, "SubTexture", [&](J s) {
    SubTexture t;
    t.name = at.str(s, "name");
    t.x = at.integer(s, "x").value_or(0), t.y = at.integer(s, "y").value_or(0);
    t.w = at.integer(s, "width").value_or(0), t.h = at.integer(s, "height").value_or(0);
    t.fx = at.integer(s, "frameX"), t.fy = at.integer(s, "frameY");
    t.fw = at.integer(s, "frameWidth"), t.fh = at.integer(s, "frameHeight");
    t.rotated = at.boolean(s, "rotated");
    c.subs.push_back(std::move(t));
  });
  if (at.bad) return std::string(kNotAnAtlas);
  return {};
}

// The first armature, its name and frame rate (its own, else the file's,
// else 24).
void chooseArmature(Conversion& c) {
  c.arm = c.armatures[0];
  c.armName = c.sk.str(c.arm, "name");
  if (c.armatures.size() >= 2)
    c.res.warnings.push_back(fmt::format("{} armatures: only {} is converted", c.armatures.size(), c.armName));
  std::optional<int64_t> armRate = c.sk.integer(c.arm, "frameRate");
  c.rate = armRate && *armRate > 0 ? (float)*armRate : c.topRate && *c.topRate > 0 ? (float)*c.topRate : 24.0f;
}

// The atlas record: a region per texture, and where a trimmed texture's
// centre sits in its frame.
void convertAtlas(Conversion& c, std::string_view imagePath) {
  c.res.atlas.image = std::string(imagePath);
  for (const SubTexture& s : c.subs) {
    if (s.rotated)
      c.res.warnings.push_back(
          fmt::format("{} is rotated in the atlas: drawn wrong (export without rotation)", s.name));
    AtlasRegion r;
    r.name = r.source = s.name;
    r.rect[0] = s.x, r.rect[1] = s.y, r.rect[2] = s.w, r.rect[3] = s.h;
    c.res.atlas.regions.push_back(std::move(r));
    if (s.fw) {
      float fx = (float)s.fx.value_or(0), fy = (float)s.fy.value_or(0);
      float fw = (float)*s.fw, fh = (float)s.fh.value_or(s.h);
      c.centre[s.name] = {-fx + (float)s.w * 0.5f - fw * 0.5f, -fy + (float)s.h * 0.5f - fh * 0.5f};
    }
  }
}

// A Bone2D per bone, under its parent (the skeleton when it names none).
void convertBones(Conversion& c) {
  Strict& sk = c.sk;
  sk.objects(c.arm, "bone", [&](J b) {
    std::string name = sk.str(b, "name"), parent = sk.str(b, "parent");
    Xf x = transformOf(sk, b);
    float length = (float)sk.numOr(b, "length", 0);
    int parentItem = c.root;
    std::string path = name;
    auto p = parent.empty() ? c.bones.end() : c.bones.find(parent);
    if (p != c.bones.end()) {
      parentItem = p->second.item;
      path = p->second.path + "/" + name;
    }
    int it = c.newItem(SceneNodeKind::Bone2D, name, parentItem);
    SceneNodeData& d = c.items[size_t(it)].data;
    d.position = {x.x, x.y};
    d.rotation = x.skY;
    d.scale = {x.scX, x.scY};
    d.boneLengthMut() = length;
    if (std::fabs(x.skX - x.skY) > 0.01f)
      c.res.warnings.push_back(fmt::format("bone {} is skewed: only its rotation is used", name));
    c.bones[name] = {it, path, x};
    c.boneOrder.push_back(name);
  });
}

// The first skin's slots by name.
void readSkins(Conversion& c) {
  std::vector<J> skins;
  c.sk.objects(c.arm, "skin", [&](J s) { skins.push_back(s); });
  if (skins.size() >= 2) c.res.warnings.push_back(fmt::format("{} skins: only the first is converted", skins.size()));
  if (!skins.empty()) c.sk.objects(skins[0], "slot", [&](J s) { c.skinSlots[c.sk.str(s, "name")] = s; });
}

// What a slot's display becomes: its name, the atlas region it shows, the
// bone item it hangs from and its place in the drawing order.
struct SlotDisplay {
  std::string name, region;
  int boneItem;
  int drawOrder;
};

// An image display: a Sprite on the slot's bone, moved so that the trimmed
// texture's centre lands where the untrimmed one would.
void convertImage(Conversion& c, J disp, const SlotDisplay& s, const SlotColour& colour) {
  Xf x = transformOf(c.sk, disp);
  Vec2 o{0, 0};
  if (auto ce = c.centre.find(s.region); ce != c.centre.end()) o = ce->second;
  float a = x.skY * 0.017453292f;
  int it = c.newItem(SceneNodeKind::Sprite, s.name, s.boneItem);
  SceneNodeData& d = c.items[size_t(it)].data;
  d.position = {x.x + x.scX * o.x * std::cos(a) - x.scY * o.y * std::sin(a),
                x.y + x.scX * o.x * std::sin(a) + x.scY * o.y * std::cos(a)};
  d.rotation = x.skY;
  d.scale = {x.scX, x.scY};
  d.texture = std::string(c.atlasPath);
  d.regionMut() = s.region;
  d.zIndex = s.drawOrder;
  d.color = colour.tint;
}

// A weighted mesh's vertex weights: at most four bones a vertex (the
// heaviest), normalised, each bone named by its path from the mesh.
void convertMeshWeights(Conversion& c, const std::vector<double>& weights, MeshData& m) {
  std::unordered_map<int64_t, int32_t> meshBone;
  size_t p = 0;
  for (size_t v = 0; v < m.vertices.size() && p < weights.size(); ++v) {
    int64_t n = (int64_t)std::clamp(weights[p++], 0.0, 1e6);
    std::vector<std::pair<int64_t, double>> pairs;
    for (int64_t k = 0; k < n && p + 1 < weights.size(); ++k) {
      pairs.push_back({(int64_t)std::clamp(weights[p], -1e15, 1e15), weights[p + 1]});
      p += 2;
    }
    if (pairs.size() >= 5) {
      std::stable_sort(pairs.begin(), pairs.end(), [](auto& l, auto& r) { return l.second > r.second; });
      pairs.resize(4);
    }
    double total = 0;
    for (auto& pr : pairs) total += pr.second;
    VertexWeights row;
    for (size_t j = 0; j < pairs.size() && j < 4; ++j) {
      int64_t bi = pairs[j].first;
      if (bi < 0 || bi >= (int64_t)c.boneOrder.size()) continue;
      auto mb = meshBone.find(bi);
      if (mb == meshBone.end()) {
        mb = meshBone.emplace(bi, (int32_t)m.bones.size()).first;
        m.bones.push_back("../" + c.bones[c.boneOrder[size_t(bi)]].path);
      }
      row.bones[j] = mb->second;
      row.weights[j] = total > 0 ? (float)(pairs[j].second / total) : 0.0f;
    }
    m.weights.push_back(row);
  }
}

// A mesh display: a SkinnedMesh, on the skeleton with its vertices in the
// slot's pose when it is weighted, else on the slot's bone as written.
void convertMesh(Conversion& c, J disp, const SlotDisplay& s) {
  Strict& sk = c.sk;
  std::vector<double> weights = sk.nums(disp, "weights");
  std::vector<double> vertices = sk.nums(disp, "vertices"), uvs = sk.nums(disp, "uvs");
  std::vector<double> pose = sk.nums(disp, "slotPose");
  sk.nums(disp, "bonePose");
  std::vector<int64_t> tris;
  sk.arr(disp, "triangles").each([&](J t) {
    if (!t.isNum() || t.num() != std::trunc(t.num())) sk.bad = true;
    tris.push_back(t.isNum() ? (int64_t)std::clamp(t.num(), -2147483648.0, 2147483647.0) : 0);
  });
  bool weighted = !weights.empty();
  int it = c.newItem(SceneNodeKind::SkinnedMesh, s.name, weighted ? c.root : s.boneItem);
  SceneNodeData& d = c.items[size_t(it)].data;
  d.texture = std::string(c.atlasPath);
  d.regionMut() = s.region;
  d.zIndex = s.drawOrder;
  float rw = 0, rh = 0;
  if (const AtlasRegion* r = Atlas_Find(&c.res.atlas, s.region)) rw = (float)r->rect[2], rh = (float)r->rect[3];
  double a = 1, b = 0, cc = 0, dd = 1, tx = 0, ty = 0;
  if (pose.size() == 6) a = pose[0], b = pose[1], cc = pose[2], dd = pose[3], tx = pose[4], ty = pose[5];
  MeshData& m = d.meshMut();
  for (size_t k = 0; k + 1 < vertices.size(); k += 2) {
    double x = vertices[k], y = vertices[k + 1];
    if (weighted)
      m.vertices.push_back({(float)(a * x + cc * y + tx), (float)(b * x + dd * y + ty)});
    else
      m.vertices.push_back({(float)x, (float)y});
  }
  for (size_t k = 0; k + 1 < uvs.size(); k += 2) m.uvs.push_back({(float)uvs[k] * rw, (float)uvs[k + 1] * rh});
  for (int64_t t : tris) m.triangles.push_back((int32_t)t);
  if (weighted) convertMeshWeights(c, weights, m);
}

// A slot: the display it shows at first, from the first skin, as a Sprite or
// a SkinnedMesh; what a node can't keep of it is warned about.
void convertSlot(Conversion& c, J slot, int drawOrder) {
  Strict& sk = c.sk;
  std::string name = sk.str(slot, "name"), parent = sk.str(slot, "parent");
  std::optional<int64_t> di = sk.integer(slot, "displayIndex");
  const SlotColour colour = slotColourOf(sk, slot);
  auto ss = c.skinSlots.find(name);
  if (ss == c.skinSlots.end()) return;
  std::vector<J> displays;
  sk.objects(ss->second, "display", [&](J d) { displays.push_back(d); });
  if (displays.empty() || (di && *di < 0)) return;
  int64_t index = di.value_or(0);
  if (index >= (int64_t)displays.size()) return;
  if (displays.size() > 1)
    c.res.warnings.push_back(
        fmt::format("slot {} has {} displays: only the one it shows at first is converted", name, displays.size()));
  J disp = displays[size_t(index)];
  std::string path = sk.str(disp, "path"), dname = sk.str(disp, "name");
  auto bone = c.bones.find(parent);
  const SlotDisplay s{name, path.empty() ? dname : path, bone == c.bones.end() ? c.root : bone->second.item, drawOrder};
  std::string type = sk.str(disp, "type");
  if (type.empty() || type == "image") {
    convertImage(c, disp, s, colour);
  } else if (type == "mesh") {
    convertMesh(c, disp, s);
  } else {
    c.res.warnings.push_back(fmt::format("slot {} shows {} {} display: not converted", name, article(type), type));
    return;
  }
  if (type == "mesh" && colour.tint != kWhite)
    c.res.warnings.push_back(fmt::format("slot {} colors a mesh: not converted", name));
  if (colour.offset) c.res.warnings.push_back(fmt::format("slot {} has a color offset: not converted", name));
}

// One clip being converted: its record, and whether a frame had a negative
// count (a damaged file), which counts as 0.
struct ClipReading {
  Conversion& c;
  AnimatorClipData clip;
  bool negative = false;

  int64_t framesOf(J o) {
    const int64_t n = c.sk.integer(o, "duration").value_or(0);
    negative = negative || n < 0;
    return std::max<int64_t>(n, 0);
  }
};

// One track of a bone timeline ("translateFrame" and the like): a key per
// frame, eased as the frame is, and a curve frame's samples; a track whose
// frames don't tween steps.
template <class Value>
void convertTrack(ClipReading& r, J tl, const BoneInfo& bone, const char* key, const char* property, Value value) {
  Conversion& c = r.c;
  std::vector<J> frames;
  c.sk.objects(tl, key, [&](J f) { frames.push_back(f); });
  if (frames.empty()) return;
  AnimatorTrackData t;
  t.node = bone.path;
  t.property = property;
  // A frame's place and easing; `anyEase` notes a frame that tweens.
  bool anyEase = false;
  float sum = 0;
  std::vector<FrameKey> keys;
  for (J f : frames) {
    if (!c.takeKeys(1)) continue;
    FrameKey k;
    k.value = value(f);
    const int64_t count = r.framesOf(f);
    k.time = sum / c.rate, k.duration = float(count) / c.rate;
    k.ease = easeOf(f);
    // A curve's samples are keys of their own (its frame count and one).
    if (f["curve"].present() && c.takeKeys(count > 0 && count <= kMaxCurveFrames ? size_t(count) + 1 : 0)) {
      k.curve = curveSamples(c.sk.nums(f, "curve"), count);
      if (k.curve.empty()) k.ease = EaseType::InOutSine;
    }
    anyEase = anyEase || f["tweenEasing"].present() || f["curve"].present();
    sum += float(count);
    keys.push_back(std::move(k));
  }
  if (c.keys.over()) return;
  appendKeys(t, keys);
  t.step = frames.size() >= 2 && !anyEase;
  r.clip.tracks.push_back(std::move(t));
}

// The older form of a bone timeline: one "frame" list with a whole
// transform each, as three tracks.
void convertTransformFrames(ClipReading& r, J tl, const BoneInfo& bone) {
  Conversion& c = r.c;
  const Xf& s0 = bone.setup;
  std::vector<J> frames;
  c.sk.objects(tl, "frame", [&](J f) { frames.push_back(f); });
  if (frames.empty()) return;
  AnimatorTrackData pos, rot, scl;
  pos.node = rot.node = scl.node = bone.path;
  pos.property = "position", rot.property = "rotation", scl.property = "scale";
  float sum = 0;
  for (J f : frames) {
    if (!c.takeKeys(3)) return;
    Xf x = transformOf(c.sk, f);
    float t = sum / c.rate;
    EaseType e = easeOf(f);
    pos.keys.push_back({t, f32(x.x + s0.x) + ", " + f32(x.y + s0.y), e});
    rot.keys.push_back({t, f32(x.skY + s0.skY), e});
    scl.keys.push_back({t, f32(x.scX * s0.scX) + ", " + f32(x.scY * s0.scY), e});
    sum += (float)r.framesOf(f);
  }
  r.clip.tracks.push_back(std::move(pos));
  r.clip.tracks.push_back(std::move(rot));
  r.clip.tracks.push_back(std::move(scl));
}

// A bone timeline of a clip: translation, rotation and scale, each from the
// bone's setup.
void convertBoneTimeline(ClipReading& r, J tl) {
  Conversion& c = r.c;
  Strict& sk = c.sk;
  if (c.keys.over()) return;
  auto b = c.bones.find(sk.str(tl, "name"));
  if (b == c.bones.end()) return;
  const Xf& s0 = b->second.setup;
  convertTrack(r, tl, b->second, "translateFrame", "position", [&](J f) {
    return std::vector<float>{(float)sk.numOr(f, "x", 0) + s0.x, (float)sk.numOr(f, "y", 0) + s0.y};
  });
  convertTrack(r, tl, b->second, "rotateFrame", "rotation",
               [&](J f) { return std::vector<float>{(float)sk.numOr(f, "rotate", 0) + s0.skY}; });
  convertTrack(r, tl, b->second, "scaleFrame", "scale", [&](J f) {
    return std::vector<float>{(float)sk.numOr(f, "x", 1) * s0.scX, (float)sk.numOr(f, "y", 1) * s0.scY};
  });
  convertTransformFrames(r, tl, b->second);
}

// Animations: bone translation, rotation and scale as Animator clips; the
// reason when they make more keys than a scene file holds.
std::string convertAnimations(Conversion& c) {
  Strict& sk = c.sk;
  std::vector<J> anims;
  sk.objects(c.arm, "animation", [&](J a) { anims.push_back(a); });
  if (anims.empty()) return {};
  int it = c.newItem(SceneNodeKind::Animator, "Animations", c.root);
  AnimatorSettings& as = c.items[size_t(it)].data.animatorMut();
  as.speed = 1;
  for (J a : anims) {
    if (c.keys.over()) break;
    ClipReading r{c, {}};
    r.clip.name = sk.str(a, "name");
    r.clip.length = (float)r.framesOf(a) / c.rate;
    r.clip.loop = sk.integer(a, "playTimes").value_or(1) == 0;
    sk.objects(a, "bone", [&](J tl) { convertBoneTimeline(r, tl); });
    const std::string& name = r.clip.name;
    if (r.negative) c.res.warnings.push_back(fmt::format("animation {} has negative durations: counted as 0", name));
    if (sk.arr(a, "slot").count() > 0)
      c.res.warnings.push_back(fmt::format("animation {} changes slots (displays, colors): not converted", name));
    if (sk.arr(a, "ffd").count() > 0 || sk.arr(a, "deform").count() > 0)
      c.res.warnings.push_back(fmt::format("animation {} moves mesh vertices: not converted", name));
    as.clips.push_back(std::move(r.clip));
  }
  if (c.keys.over())
    return fmt::format("its animations make more than {} keys, more than a scene file holds",
                       kDragonBonesFileBudget.items);
  std::string autoplay;
  std::vector<J> actions;
  sk.objects(c.arm, "defaultActions", [&](J d) { actions.push_back(d); });
  if (!actions.empty()) autoplay = sk.str(actions[0], "gotoAndPlay");
  as.autoplay = autoplay.empty() ? as.clips[0].name : autoplay;
  return {};
}

// What the file holds that is left out as a whole.
void warnLeftOut(Conversion& c) {
  int64_t ik = c.sk.arr(c.arm, "ik").count();
  if (ik > 0) c.res.warnings.push_back(fmt::format("{} IK constraints: not converted (add IKChain nodes)", ik));
  if (c.sk.huge > 0)
    c.res.warnings.push_back(fmt::format("{} numbers past the range the engine keeps: held at its largest ({})",
                                         c.sk.huge, Text_FormatF32(std::numeric_limits<float>::max())));
}

// The items into the scene, depth first from the root, each item before its
// children.
void writeScene(Conversion& c) {
  c.res.scene.name = c.items[0].data.name;
  std::vector<std::pair<int, int64_t>> stack{{c.root, -1}};
  while (!stack.empty()) {
    auto [idx, parentOut] = stack.back();
    stack.pop_back();
    SceneNodeData d = std::move(c.items[size_t(idx)].data);
    d.parent = parentOut;
    int64_t out = (int64_t)c.res.scene.nodes.size();
    c.res.scene.nodes.push_back(std::move(d));
    const std::vector<int>& ch = c.items[size_t(idx)].children;
    for (auto ci = ch.rbegin(); ci != ch.rend(); ++ci) stack.push_back({*ci, out});
  }
}

// A failed conversion: no scene, and the reason as its one warning.
DragonBonesResult failed(std::string why) {
  DragonBonesResult res;
  res.warnings = {std::move(why)};
  return res;
}

}  // namespace

std::string DragonBones_ImagePath(std::string_view atlasText, bool* refused) {
  if (refused) *refused = false;
  Json5Doc doc;
  if (!Json5_Parse(atlasText, doc)) return {};
  J root{&doc, 0};
  J v = root["imagePath"];
  if (!v.is(Json5Kind::String) || v.str().empty()) return {};
  if (!LDtk_PathStaysInside(v.str())) {
    if (refused) *refused = true;
    return {};
  }
  return std::string(v.str());
}

DragonBonesResult DragonBones_Convert(std::string_view skeletonText, std::string_view atlasText,
                                      std::string_view atlasPath, std::string_view imagePath) {
  Conversion c;
  c.atlasPath = atlasPath;
  if (std::string why = readFiles(c, skeletonText, atlasText); !why.empty()) return failed(std::move(why));
  chooseArmature(c);
  convertAtlas(c, imagePath);
  c.root = c.newItem(SceneNodeKind::Skeleton2D, c.armName.empty() ? "Skeleton" : c.armName, -1);
  convertBones(c);
  readSkins(c);
  int order = 0;
  c.sk.objects(c.arm, "slot", [&](J slot) { convertSlot(c, slot, order++); });
  if (std::string why = convertAnimations(c); !why.empty()) return failed(std::move(why));
  warnLeftOut(c);
  if (c.sk.bad) return failed(std::string(kNotASkeleton));
  writeScene(c);
  c.res.ok = true;
  return std::move(c.res);
}

}  // namespace ambervane
