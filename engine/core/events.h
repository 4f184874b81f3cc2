// Events: subjects embedded in nodes, scenes and scripts, with listeners that
// are called in order and may unsubscribe while a notification runs.
#pragma once
#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/core/uuid.h"

namespace ambervane {

// What an event carries: nothing, an integer of one of three widths, a float,
// a double, a flag, a pointer or a text.
using EventData =
    std::variant<std::monostate, int64_t, uint32_t, uint64_t, float, double, bool, void*, std::string_view>;

struct EventSubject;
using EventCallback = void (*)(EventSubject* subject, void* source, const EventData& data, void* userData);

struct EventListener {
  Uuid id;
  EventCallback callback = nullptr;
  void* userData = nullptr;
};

Uuid Event_Subscribe(EventSubject* subject, EventCallback callback, void* userData);
void Event_Unsubscribe(EventSubject* subject, const Uuid& handle);
void Event_Notify(EventSubject* subject, void* source, const EventData& data);

// Subscribed and notified through Event_Subscribe, Event_Unsubscribe and
// Event_Notify. Every node holds two and many kinds more, so a subject is
// only its listener list and the state of a running notification.
struct EventSubject {
  std::pmr::vector<EventListener> listeners;
  int notifying = 0;
  bool compact = false;
};

// Makes `subject` (fresh or zeroed memory, or a subject with no listeners) an
// empty subject whose listeners live in `arena`.
void EventSubject_Init(EventSubject* subject, std::pmr::memory_resource* arena);

extern const TypeInfo EventSubject_Type;

struct NodeEventInfo {
  std::string_view name;         // field path ("settings.onHit")
  std::string_view description;  // the field's describing sentence
  std::string_view dataHint;     // how to read its data; may be empty
  size_t offset = 0;             // of the subject inside the record
};

// The events of a node kind: its own first, those of the embedded Node last.
std::vector<NodeEventInfo> NodeType_Events(const TypeInfo* type);
// The same walk for any record type (script records use it too).
void TypeEvents_Walk(const TypeInfo* type, std::string_view prefix, size_t base, int depth,
                     std::vector<NodeEventInfo>& out);

}  // namespace ambervane
