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
  DragonBonesResult res;
  auto fail = [&](std::string why) {
    res = {};
    res.warnings = {std::move(why)};
    return res;
  };
  Json5Doc skDoc, atDoc;
  Strict sk, at;
  if (!Json5_Parse(skeletonText, skDoc)) return fail("not a DragonBones skeleton (_ske.json) with an armature");
  J skRoot{&skDoc, 0};
  if (!skRoot.is(Json5Kind::Object)) return fail("not a DragonBones skeleton (_ske.json) with an armature");
  // Read everything the converter uses once, strictly, before converting.
  sk.str(skRoot, "name"), sk.str(skRoot, "version");
  std::optional<int64_t> topRate = sk.integer(skRoot, "frameRate");
  std::vector<J> armatures;
  sk.objects(skRoot, "armature", [&](J a) { armatures.push_back(a); });
  if (sk.bad || armatures.empty()) return fail("not a DragonBones skeleton (_ske.json) with an armature");
  if (!Json5_Parse(atlasText, atDoc)) return fail("not a DragonBones texture atlas (_tex.json)");
  J atRoot{&atDoc, 0};
  if (!atRoot.is(Json5Kind::Object)) return fail("not a DragonBones texture atlas (_tex.json)");
  at.str(atRoot, "name"), at.str(atRoot, "imagePath"), at.integer(atRoot, "width"), at.integer(atRoot, "height");
  struct Sub {
    std::string name;
    int64_t x, y, w, h;
    std::optional<int64_t> fx, fy, fw, fh;
    bool rotated;
  };
  std::vector<Sub> subs;
  at.objects(atRoot, "SubTexture", [&](J s) {
    Sub t;
    t.name = at.str(s, "name");
    t.x = at.integer(s, "x").value_or(0), t.y = at.integer(s, "y").value_or(0);
    t.w = at.integer(s, "width").value_or(0), t.h = at.integer(s, "height").value_or(0);
    t.fx = at.integer(s, "frameX"), t.fy = at.integer(s, "frameY");
    t.fw = at.integer(s, "frameWidth"), t.fh = at.integer(s, "frameHeight");
    t.rotated = at.boolean(s, "rotated");
    subs.push_back(std::move(t));
  });
  if (at.bad) return fail("not a DragonBones texture atlas (_tex.json)");

  J arm = armatures[0];
  std::string armName = sk.str(arm, "name");
  if (armatures.size() >= 2)
    res.warnings.push_back(fmt::format("{} armatures: only {} is converted", armatures.size(), armName));
  std::optional<int64_t> armRate = sk.integer(arm, "frameRate");
  float rate = armRate && *armRate > 0 ? (float)*armRate : topRate && *topRate > 0 ? (float)*topRate : 24.0f;

  // Atlas.
  res.atlas.image = std::string(imagePath);
  std::unordered_map<std::string, Vec2> centre;
  for (const Sub& s : subs) {
    if (s.rotated)
      res.warnings.push_back(fmt::format("{} is rotated in the atlas: drawn wrong (export without rotation)", s.name));
    AtlasRegion r;
    r.name = r.source = s.name;
    r.rect[0] = s.x, r.rect[1] = s.y, r.rect[2] = s.w, r.rect[3] = s.h;
    res.atlas.regions.push_back(std::move(r));
    if (s.fw) {
      float fx = (float)s.fx.value_or(0), fy = (float)s.fy.value_or(0);
      float fw = (float)*s.fw, fh = (float)s.fh.value_or(s.h);
      centre[s.name] = {-fx + (float)s.w * 0.5f - fw * 0.5f, -fy + (float)s.h * 0.5f - fh * 0.5f};
    }
  }

  std::vector<Item> items;
  auto newItem = [&](SceneNodeKind kind, const std::string& name, int parent) {
    Item it;
    it.data.kind = kind;
    it.data.name = name;
    it.parent = parent;
    items.push_back(std::move(it));
    int idx = (int)items.size() - 1;
    if (parent >= 0) items[size_t(parent)].children.push_back(idx);
    return idx;
  };
  int root = newItem(SceneNodeKind::Skeleton2D, armName.empty() ? "Skeleton" : armName, -1);

  // Bones.
  struct BoneInfo {
    int item;
    std::string path;
    Xf setup;
  };
  std::unordered_map<std::string, BoneInfo> bones;
  std::vector<std::string> boneOrder;  // armature bone list, for mesh weights
  sk.objects(arm, "bone", [&](J b) {
    std::string name = sk.str(b, "name"), parent = sk.str(b, "parent");
    Xf x = transformOf(sk, b);
    float length = (float)sk.numOr(b, "length", 0);
    int parentItem = root;
    std::string path = name;
    auto p = parent.empty() ? bones.end() : bones.find(parent);
    if (p != bones.end()) {
      parentItem = p->second.item;
      path = p->second.path + "/" + name;
    }
    int it = newItem(SceneNodeKind::Bone2D, name, parentItem);
    SceneNodeData& d = items[size_t(it)].data;
    d.position = {x.x, x.y};
    d.rotation = x.skY;
    d.scale = {x.scX, x.scY};
    d.boneLengthMut() = length;
    if (std::fabs(x.skX - x.skY) > 0.01f)
      res.warnings.push_back(fmt::format("bone {} is skewed: only its rotation is used", name));
    bones[name] = {it, path, x};
    boneOrder.push_back(name);
  });

  // Skins.
  std::vector<J> skins;
  sk.objects(arm, "skin", [&](J s) { skins.push_back(s); });
  if (skins.size() >= 2) res.warnings.push_back(fmt::format("{} skins: only the first is converted", skins.size()));
  std::unordered_map<std::string, J> skinSlots;
  if (!skins.empty()) sk.objects(skins[0], "slot", [&](J s) { skinSlots[sk.str(s, "name")] = s; });

  // Slots.
  int order = 0;
  sk.objects(arm, "slot", [&](J slot) {
    int drawOrder = order++;
    std::string name = sk.str(slot, "name"), parent = sk.str(slot, "parent");
    std::optional<int64_t> di = sk.integer(slot, "displayIndex");
    const SlotColour colour = slotColourOf(sk, slot);
    auto ss = skinSlots.find(name);
    if (ss == skinSlots.end()) return;
    std::vector<J> displays;
    sk.objects(ss->second, "display", [&](J d) { displays.push_back(d); });
    if (displays.empty() || (di && *di < 0)) return;
    int64_t index = di.value_or(0);
    if (index >= (int64_t)displays.size()) return;
    if (displays.size() > 1)
      res.warnings.push_back(
          fmt::format("slot {} has {} displays: only the one it shows at first is converted", name, displays.size()));
    J disp = displays[size_t(index)];
    std::string path = sk.str(disp, "path"), dname = sk.str(disp, "name");
    std::string region = path.empty() ? dname : path;
    auto bone = bones.find(parent);
    int boneItem = bone == bones.end() ? root : bone->second.item;
    std::string type = sk.str(disp, "type");
    if (type.empty() || type == "image") {
      Xf x = transformOf(sk, disp);
      Vec2 o{0, 0};
      if (auto c = centre.find(region); c != centre.end()) o = c->second;
      float a = x.skY * 0.017453292f;
      int it = newItem(SceneNodeKind::Sprite, name, boneItem);
      SceneNodeData& d = items[size_t(it)].data;
      d.position = {x.x + x.scX * o.x * std::cos(a) - x.scY * o.y * std::sin(a),
                    x.y + x.scX * o.x * std::sin(a) + x.scY * o.y * std::cos(a)};
      d.rotation = x.skY;
      d.scale = {x.scX, x.scY};
      d.texture = std::string(atlasPath);
      d.regionMut() = region;
      d.zIndex = drawOrder;
      d.color = colour.tint;
    } else if (type == "mesh") {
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
      int it = newItem(SceneNodeKind::SkinnedMesh, name, weighted ? root : boneItem);
      SceneNodeData& d = items[size_t(it)].data;
      d.texture = std::string(atlasPath);
      d.regionMut() = region;
      d.zIndex = drawOrder;
      float rw = 0, rh = 0;
      if (const AtlasRegion* r = Atlas_Find(&res.atlas, region)) rw = (float)r->rect[2], rh = (float)r->rect[3];
      double a = 1, b = 0, c = 0, dd = 1, tx = 0, ty = 0;
      if (pose.size() == 6) a = pose[0], b = pose[1], c = pose[2], dd = pose[3], tx = pose[4], ty = pose[5];
      MeshData& m = d.meshMut();
      for (size_t k = 0; k + 1 < vertices.size(); k += 2) {
        double x = vertices[k], y = vertices[k + 1];
        if (weighted)
          m.vertices.push_back({(float)(a * x + c * y + tx), (float)(b * x + dd * y + ty)});
        else
          m.vertices.push_back({(float)x, (float)y});
      }
      for (size_t k = 0; k + 1 < uvs.size(); k += 2) m.uvs.push_back({(float)uvs[k] * rw, (float)uvs[k + 1] * rh});
      for (int64_t t : tris) m.triangles.push_back((int32_t)t);
      if (weighted) {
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
            if (bi < 0 || bi >= (int64_t)boneOrder.size()) continue;
            auto mb = meshBone.find(bi);
            if (mb == meshBone.end()) {
              mb = meshBone.emplace(bi, (int32_t)m.bones.size()).first;
              m.bones.push_back("../" + bones[boneOrder[size_t(bi)]].path);
            }
            row.bones[j] = mb->second;
            row.weights[j] = total > 0 ? (float)(pairs[j].second / total) : 0.0f;
          }
          m.weights.push_back(row);
        }
      }
    } else {
      res.warnings.push_back(fmt::format("slot {} shows {} {} display: not converted", name, article(type), type));
      return;
    }
    if (type == "mesh" && colour.tint != kWhite)
      res.warnings.push_back(fmt::format("slot {} colors a mesh: not converted", name));
    if (colour.offset) res.warnings.push_back(fmt::format("slot {} has a color offset: not converted", name));
  });

  // Animations: bone translation, rotation and scale as Animator clips.
  std::vector<J> anims;
  sk.objects(arm, "animation", [&](J a) { anims.push_back(a); });
  // The keys the clips may make: no scene file holds more list entries, and
  // a curve turns a frame of a few bytes into hundreds of keys, so a small
  // export could fill memory long before its component was refused.
  size_t keysLeft = kMaxListItems;
  bool tooManyKeys = false;
  auto takeKeys = [&](size_t n) {
    tooManyKeys = tooManyKeys || n > keysLeft;
    if (!tooManyKeys) keysLeft -= n;
    return !tooManyKeys;
  };
  if (!anims.empty()) {
    int it = newItem(SceneNodeKind::Animator, "Animations", root);
    AnimatorSettings& as = items[size_t(it)].data.animatorMut();
    as.speed = 1;
    for (J a : anims) {
      if (tooManyKeys) break;
      AnimatorClipData clip;
      clip.name = sk.str(a, "name");
      // A negative count of frames (a damaged file) would give a clip of
      // negative length and keys before its start: it counts as 0.
      bool negative = false;
      auto framesOf = [&](J o) {
        const int64_t n = sk.integer(o, "duration").value_or(0);
        negative = negative || n < 0;
        return std::max<int64_t>(n, 0);
      };
      clip.length = (float)framesOf(a) / rate;
      clip.loop = sk.integer(a, "playTimes").value_or(1) == 0;
      sk.objects(a, "bone", [&](J tl) {
        if (tooManyKeys) return;
        std::string bname = sk.str(tl, "name");
        auto b = bones.find(bname);
        if (b == bones.end()) return;
        const Xf& s0 = b->second.setup;
        // A frame's place and easing; `anyEase` notes a frame that tweens.
        bool anyEase = false;
        float sum = 0;
        auto frameKey = [&](J f, std::vector<float> value) {
          FrameKey k;
          const int64_t count = framesOf(f);
          k.time = sum / rate, k.duration = float(count) / rate;
          k.value = std::move(value);
          k.ease = easeOf(f);
          // A curve's samples are keys of their own (its frame count and one).
          if (f["curve"].present() && takeKeys(count > 0 && count <= kMaxCurveFrames ? size_t(count) + 1 : 0)) {
            k.curve = curveSamples(sk.nums(f, "curve"), count);
            if (k.curve.empty()) k.ease = EaseType::InOutSine;
          }
          anyEase = anyEase || f["tweenEasing"].present() || f["curve"].present();
          sum += float(count);
          return k;
        };
        auto track = [&](const char* key, const char* property, auto value) {
          std::vector<J> frames;
          sk.objects(tl, key, [&](J f) { frames.push_back(f); });
          if (frames.empty()) return;
          AnimatorTrackData t;
          t.node = b->second.path;
          t.property = property;
          anyEase = false, sum = 0;
          std::vector<FrameKey> keys;
          for (J f : frames)
            if (takeKeys(1)) keys.push_back(frameKey(f, value(f)));
          if (tooManyKeys) return;
          appendKeys(t, keys);
          t.step = frames.size() >= 2 && !anyEase;
          clip.tracks.push_back(std::move(t));
        };
        track("translateFrame", "position", [&](J f) {
          return std::vector<float>{(float)sk.numOr(f, "x", 0) + s0.x, (float)sk.numOr(f, "y", 0) + s0.y};
        });
        track("rotateFrame", "rotation",
              [&](J f) { return std::vector<float>{(float)sk.numOr(f, "rotate", 0) + s0.skY}; });
        track("scaleFrame", "scale", [&](J f) {
          return std::vector<float>{(float)sk.numOr(f, "x", 1) * s0.scX, (float)sk.numOr(f, "y", 1) * s0.scY};
        });
        std::vector<J> frames;
        sk.objects(tl, "frame", [&](J f) { frames.push_back(f); });
        if (!frames.empty()) {
          AnimatorTrackData pos, rot, scl;
          pos.node = rot.node = scl.node = b->second.path;
          pos.property = "position", rot.property = "rotation", scl.property = "scale";
          float sum = 0;
          for (J f : frames) {
            if (!takeKeys(3)) return;
            Xf x = transformOf(sk, f);
            float t = sum / rate;
            EaseType e = easeOf(f);
            pos.keys.push_back({t, f32(x.x + s0.x) + ", " + f32(x.y + s0.y), e});
            rot.keys.push_back({t, f32(x.skY + s0.skY), e});
            scl.keys.push_back({t, f32(x.scX * s0.scX) + ", " + f32(x.scY * s0.scY), e});
            sum += (float)framesOf(f);
          }
          clip.tracks.push_back(std::move(pos));
          clip.tracks.push_back(std::move(rot));
          clip.tracks.push_back(std::move(scl));
        }
      });
      if (negative) res.warnings.push_back(fmt::format("animation {} has negative durations: counted as 0", clip.name));
      if (sk.arr(a, "slot").count() > 0)
        res.warnings.push_back(fmt::format("animation {} changes slots (displays, colors): not converted", clip.name));
      if (sk.arr(a, "ffd").count() > 0 || sk.arr(a, "deform").count() > 0)
        res.warnings.push_back(fmt::format("animation {} moves mesh vertices: not converted", clip.name));
      as.clips.push_back(std::move(clip));
    }
    if (tooManyKeys)
      return fail(fmt::format("its animations make more than {} keys, more than a scene file holds", kMaxListItems));
    std::string autoplay;
    std::vector<J> actions;
    sk.objects(arm, "defaultActions", [&](J d) { actions.push_back(d); });
    if (!actions.empty()) autoplay = sk.str(actions[0], "gotoAndPlay");
    as.autoplay = autoplay.empty() ? as.clips[0].name : autoplay;
  }
  int64_t ik = sk.arr(arm, "ik").count();
  if (ik > 0) res.warnings.push_back(fmt::format("{} IK constraints: not converted (add IKChain nodes)", ik));
  if (sk.huge > 0)
    res.warnings.push_back(fmt::format("{} numbers past the range the engine keeps: held at its largest ({})", sk.huge,
                                       Text_FormatF32(std::numeric_limits<float>::max())));
  if (sk.bad) return fail("not a DragonBones skeleton (_ske.json) with an armature");

  // Depth first from the root, each item before its children.
  res.scene.name = items[0].data.name;
  std::vector<std::pair<int, int64_t>> stack{{root, -1}};
  while (!stack.empty()) {
    auto [idx, parentOut] = stack.back();
    stack.pop_back();
    SceneNodeData d = std::move(items[size_t(idx)].data);
    d.parent = parentOut;
    int64_t out = (int64_t)res.scene.nodes.size();
    res.scene.nodes.push_back(std::move(d));
    const std::vector<int>& ch = items[size_t(idx)].children;
    for (auto c = ch.rbegin(); c != ch.rend(); ++c) stack.push_back({*c, out});
  }
  res.ok = true;
  return res;
}

}  // namespace ambervane
