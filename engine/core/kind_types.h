// Rows of a node kind's type record, as each kind's part writes them: the
// embedded base (first member) and the event subjects with their describing
// sentences; and the record itself, from the kind's size and rows.
#pragma once
#include <cstddef>

#include "engine/core/events.h"
#include "engine/core/type_info.h"

#define AMBERVANE_EMBED(T, f, B)               \
  FieldInfo {                                  \
#f, &B::Type, offsetof(T, f), true, {}, {} \
  }
#define AMBERVANE_EVENT(T, f, sentence, hint) \
  FieldInfo { #f, &EventSubject_Type, offsetof(T, f), false, sentence, hint }
// A plain value other parts may write by name; `path` may reach into a
// member record ("settings.energy").
#define AMBERVANE_VALUE(T, path, name, VT)      \
  FieldInfo {                                   \
    name, &VT, offsetof(T, path), false, {}, {} \
  }
#define AMBERVANE_DEFINE_KIND(T, FIELDS) \
  const TypeInfo T::Type{#T, sizeof(T), alignof(T), TypeShape::Struct, FIELDS, TypeInfo_Destruct<T>};
// The same for a record that scripts know by another name.
#define AMBERVANE_DEFINE_KIND_NAMED(T, NAME, FIELDS) \
  const TypeInfo T::Type{NAME, sizeof(T), alignof(T), TypeShape::Struct, FIELDS, TypeInfo_Destruct<T>};
