// Refused values of project.xml in the project record: places, the load's
// keeping and warnings, and the save's forgetting.
#include "editor/project/project_refused.h"

#include <fmt/format.h>

#include <variant>

#include "editor/project/refused_file.h"

namespace ambervane_editor {

namespace {

// The bindings as a text of their values, which tells two lists apart.
std::string bindingsKey(const std::vector<ambervane::InputBinding>& bindings) {
  std::string out;
  for (const ambervane::InputBinding& b : bindings) {
    if (const auto* k = std::get_if<ambervane::KeyBinding>(&b)) {
      out += fmt::format("k{} ", static_cast<int64_t>(k->key));
    } else if (const auto* m = std::get_if<ambervane::MouseBinding>(&b)) {
      out += fmt::format("m{} ", static_cast<int64_t>(m->button));
    } else if (const auto* g = std::get_if<ambervane::GamepadButtonBinding>(&b)) {
      out += fmt::format("g{},{} ", static_cast<int64_t>(g->button), g->device);
    } else {
      const auto& a = std::get<ambervane::GamepadAxisBinding>(b);
      out += fmt::format("a{},{},{} ", static_cast<int64_t>(a.axis), a.direction < 0 ? -1 : 1, a.device);
    }
  }
  return out;
}

// The place the writer gives the element holding `at`, in `p` as converted
// from `d`; false when the record has no such element. Names and paths come
// last in a place, so two places are equal only when their parts are.
bool placeOf(const Project& p, const ambervane::ProjectData& d, const ambervane::RefusedPlace& at, std::string& out) {
  const std::string& e = at.element;
  auto item = [&](const auto& list) -> decltype(&list[0]) {
    return at.item >= 0 && static_cast<size_t>(at.item) < list.size() ? &list[static_cast<size_t>(at.item)] : nullptr;
  };
  if (e.empty() || e == "grid" || e == "players") {
    out = e;
    return true;
  }
  if (e == "asset") {
    const ambervane::ProjectAssetData* a = item(d.assets);
    if (!a) return false;
    // A repeated entry was dropped by the load, and its values with it.
    for (int64_t i = 0; i < at.item; ++i)
      if (d.assets[static_cast<size_t>(i)].path == a->path) return false;
    out = RefusedPlace_Asset(a->path);
    return true;
  }
  if (e == "bus" || e == "effect") {
    const ambervane::AudioBusData* b = item(d.buses);
    if (!b) return false;
    if (e == "bus") {
      out = RefusedPlace_Bus(b->name);
      return true;
    }
    // The bus keeps at most eight effects.
    for (const BusDef& bus : p.buses) {
      if (bus.name != b->name) continue;
      if (at.part < 0 || at.part >= bus.effectCount) return false;
      out = RefusedPlace_Effect(bus, at.part);
      return true;
    }
    return false;
  }
  if (e == "achievement") {
    const ambervane::SteamAchievementData* a = item(d.achievements);
    if (!a) return false;
    out = RefusedPlace_Achievement(a->name);
    return true;
  }
  // An action or one of its bindings: the load keeps the file's actions one
  // for one.
  const ActionDef* a = item(p.actions);
  if (!a) return false;
  const auto count = static_cast<int64_t>(a->bindings.size());
  if (e == "action") {
    out = RefusedPlace_Action(a->name);
  } else if (at.skipped && at.part >= 0 && at.part <= count) {
    out = RefusedPlace_BeforeBinding(*a, at.part);
  } else if (!at.skipped && at.part >= 0 && at.part < count) {
    out = RefusedPlace_Binding(*a, at.part);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string RefusedPlace_Asset(std::string_view path) { return fmt::format("asset:{}", path); }
std::string RefusedPlace_Bus(std::string_view name) { return fmt::format("bus:{}", name); }
std::string RefusedPlace_Effect(const BusDef& bus, int64_t index) {
  std::string kinds;
  for (int64_t i = 0; i < bus.effectCount && i < 8; ++i)
    kinds += fmt::format("{} ", static_cast<int64_t>(bus.effects[static_cast<size_t>(i)].kind));
  return fmt::format("effect:{}:{}:{}", index, kinds, bus.name);
}
std::string RefusedPlace_Action(std::string_view name) { return fmt::format("action:{}", name); }
std::string RefusedPlace_Binding(const ActionDef& action, int64_t index) {
  return fmt::format("binding:{}:{}:{}", index, bindingsKey(action.bindings), action.name);
}
std::string RefusedPlace_BeforeBinding(const ActionDef& action, int64_t index) {
  return fmt::format("before:{}:{}:{}", index, bindingsKey(action.bindings), action.name);
}
std::string RefusedPlace_Achievement(std::string_view name) { return fmt::format("achievement:{}", name); }

RefusedKept Project_KeepRefused(Project& p, const ambervane::ProjectData& data,
                                const ambervane::RefusedValues& refused) {
  RefusedKept out;
  p.refusedTexts.clear();
  std::vector<int64_t> textOf;  // each value's entry in p.refusedTexts, -1 without a place
  for (const ambervane::RefusedValue& r : refused) {
    std::string place;
    if (!placeOf(p, data, r.place, place)) {
      textOf.push_back(-1);
      continue;
    }
    textOf.push_back(static_cast<int64_t>(p.refusedTexts.size()));
    p.refusedTexts.push_back(
        {std::move(place), r.place.skipped ? r.place.element : std::string(), r.attribute, r.value});
  }
  // What the writer puts back of them is what the next save keeps.
  std::vector<bool> written;
  if (!p.refusedTexts.empty()) ProjectToXML(p, written);
  for (size_t i = 0; i < refused.size(); ++i) {
    const bool kept = textOf[i] >= 0 && written[static_cast<size_t>(textOf[i])];
    (kept ? out.kept : out.dropped).push_back(ambervane::RefusedValue_Describe(refused[i]));
  }
  Project_ForgetReplacedTexts(p, written);
  return out;
}

std::vector<std::string> Project_RefusedWarnings(const RefusedKept& values) {
  std::vector<std::string> out;
  const bool several = values.kept.size() > 1;
  if (!values.kept.empty())
    out.push_back(Refused_Warning(
        "project.xml", values.kept,
        several ? "the file keeps their texts until you change them" : "the file keeps the text until you change it"));
  if (!values.dropped.empty())
    out.push_back(Refused_Warning(
        "project.xml", values.dropped,
        values.dropped.size() > 1 ? "the next save drops them from the file" : "the next save drops it from the file"));
  return out;
}

void Project_ForgetReplacedTexts(Project& p, const std::vector<bool>& written) {
  std::vector<RefusedText> kept;
  for (size_t i = 0; i < p.refusedTexts.size(); ++i)
    if (i < written.size() && written[i]) kept.push_back(std::move(p.refusedTexts[i]));
  p.refusedTexts = std::move(kept);
}

}  // namespace ambervane_editor
