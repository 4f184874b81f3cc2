// Subscribing, unsubscribing and re-entrant notification; event listing of
// record types.
#include "engine/core/events.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"

namespace ambervane {

// Keeps the listener lists of event subjects, delivers notifications that may nest, and looks up
// events and values in record types. Subscribing returns an id that unsubscribing searches for;
// during a notification, removal just empties the slot and the outermost Event_Notify compacts the
// list. The lookup functions walk the field tables and add up offsets, so each result is relative
// to the outermost record. They recognise a type by the address of its TypeInfo, so a copy of one
// would not match.
const TypeInfo EventSubject_Type{"EventSubject", sizeof(EventSubject), alignof(EventSubject), TypeShape::Struct, {},
                                 nullptr};

void EventSubject_Init(EventSubject* subject, std::pmr::memory_resource* arena) {
  // Builds over whatever is there without destroying it, so the subject must not hold listeners
  // yet.
  std::construct_at(subject);
  // A pmr container keeps the memory resource it was built with, so the list is destroyed and
  // built again on the arena, or on the default resource when arena is null.
  std::destroy_at(&subject->listeners);
  std::construct_at(&subject->listeners, arena ? arena : std::pmr::get_default_resource());
}

Uuid Event_Subscribe(EventSubject* subject, EventCallback callback, void* userData) {
  Uuid id = Uuid_New();
  // A null subject still yields a fresh id, though no listener carries it.
  if (!subject) return id;
  subject->listeners.push_back(EventListener{id, callback, userData});
  return id;
}

void Event_Unsubscribe(EventSubject* subject, const Uuid& handle) {
  if (!subject) return;
  auto& ls = subject->listeners;
  // Emptied slots are passed over, so unsubscribing the same handle twice during a notification
  // logs the warning the second time.
  auto it = std::find_if(ls.begin(), ls.end(), [&](const EventListener& l) { return l.id == handle && l.callback; });
  if (it == ls.end()) {
    Log_Warn("Listener handle not found for unsubscribe");
    return;
  }
  if (subject->notifying <= 0) {
    ls.erase(it);
  } else {
    // Indices must not move under a running notification: clear the slot and
    // compact once the outermost notification ends.
    it->callback = nullptr;
    subject->compact = true;
  }
}

void Event_Notify(EventSubject* subject, void* source, const EventData& data) {
  if (!subject) return;
  // Listeners added during the calls wait for the next notification, because the count is fixed
  // here.
  size_t n = subject->listeners.size();
  subject->notifying += 1;
  for (size_t i = 0; i < n && i < subject->listeners.size(); ++i) {
    EventListener l = subject->listeners[i];  // the list may grow under the call
    if (l.callback) l.callback(subject, source, data, l.userData);
  }
  subject->notifying -= 1;
  // A nested notification leaves the count above zero, so compaction waits until no loop is still
  // using indices into the list.
  if (subject->notifying == 0 && subject->compact) {
    subject->compact = false;
    auto& ls = subject->listeners;
    ls.erase(std::remove_if(ls.begin(), ls.end(), [](const EventListener& l) { return !l.callback; }), ls.end());
  }
}

// A type embeds itself. The walk follows first fields alone, so a base embedded later in the
// record is not found.
bool typeEmbeds(const TypeInfo* type, const TypeInfo* base) {
  // The chain of embedded first members is short; the bound guards a table
  // that points back at itself.
  for (int depth = 0; type && depth < 64; ++depth) {
    if (type == base) return true;
    if (type->shape != TypeShape::Struct || type->fields.empty() || !type->fields[0].embedded) return false;
    type = type->fields[0].type;
  }
  return false;
}

// These descriptors act as tags: TypeInfo_FindValue accepts a field when its type points at one of
// them.
const TypeInfo Value_F32_Type{"f32", sizeof(float), alignof(float), TypeShape::Other, {}, nullptr};
const TypeInfo Value_Vec2_Type{"Vec2", 2 * sizeof(float), alignof(float), TypeShape::Other, {}, nullptr};
const TypeInfo Value_Color_Type{"Color", 4, 1, TypeShape::Other, {}, nullptr};
const TypeInfo Value_Text_Type{"string", 0, 0, TypeShape::Other, {}, nullptr};

const FieldInfo* TypeInfo_FindValue(const TypeInfo* type, std::string_view name, size_t* offset) {
  size_t base = 0;
  for (int depth = 0; type && depth < 8; ++depth) {
    const FieldInfo* embedded = nullptr;
    for (const FieldInfo& f : type->fields) {
      if (f.embedded) embedded = &f;
      bool value = f.type == &Value_F32_Type || f.type == &Value_Vec2_Type || f.type == &Value_Color_Type ||
                   f.type == &Value_Text_Type;
      // An outer field hides one of the same name in an embedded record, as each level is searched
      // before going deeper.
      if (value && f.name == name) {
        *offset = base + f.offset;
        return &f;
      }
    }
    if (!embedded) return nullptr;
    // Offsets add up on the way down: a field at 8 in a record embedded at 16 is reported at 24.
    // On failure *offset is not written.
    base += embedded->offset;
    type = embedded->type;
  }
  return nullptr;
}

namespace {
// Field paths live as long as the process: kinds are static, so the joined
// names are interned once.
std::string_view internName(std::string_view prefix, std::string_view name) {
  if (prefix.empty()) return name;
  // Each string has its own allocation, so views already handed out stay valid when the vector
  // grows.
  static std::vector<std::unique_ptr<std::string>> interned;
  std::string joined = std::string(prefix) + std::string(name);
  for (const auto& s : interned)
    if (*s == joined) return *s;
  interned.push_back(std::make_unique<std::string>(std::move(joined)));
  return *interned.back();
}
}  // namespace

void TypeEvents_Walk(const TypeInfo* t, std::string_view prefix, size_t base, int depth,
                     std::vector<NodeEventInfo>& out) {
  // The depth limit ends the walk for types that contain themselves through their field tables.
  if (depth >= 5 || !t || t->shape != TypeShape::Struct) return;
  for (const FieldInfo& f : t->fields) {
    if (f.type == &EventSubject_Type) {
      // A subject with no event name is left out of the list.
      if (!f.event.empty()) out.push_back({internName(prefix, f.name), f.event, f.data, base + f.offset});
    } else if (f.type == &Node::Type) {
      continue;  // the embedded node's events are listed once, at the end
    } else if (f.type && f.type->shape == TypeShape::Struct) {
      if (f.embedded) {
        TypeEvents_Walk(f.type, prefix, base + f.offset, depth + 1, out);
      } else {
        // A named struct field adds to the path, so b inside a is listed as a.b; an embedded one
        // adds its offset but no name.
        std::string p = std::string(prefix) + std::string(f.name) + ".";
        TypeEvents_Walk(f.type, internName(p, ""), base + f.offset, depth + 1, out);
      }
    }
  }
}

std::vector<NodeEventInfo> NodeType_Events(const TypeInfo* type) {
  std::vector<NodeEventInfo> out;
  TypeEvents_Walk(type, "", 0, 0, out);
  // Node itself was covered by the first walk, so it is excluded here to avoid listing its events
  // twice. Base 0 fits because typeEmbeds follows first members, which start where their record
  // does.
  if (type != &Node::Type && typeEmbeds(type, &Node::Type)) TypeEvents_Walk(&Node::Type, "", 0, 0, out);
  return out;
}

}  // namespace ambervane
