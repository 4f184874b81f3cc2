// The editor's record of one scene node, one record for every kind: the
// fields every node uses inline, each group of kind-specific fields in a
// shared part (the same grouping as the engine's SceneNodeData). Its members,
// their defaults and its equality come from the same field table as the
// engine's record, so a new node holds exactly what the scene
// reader assumes for an absent attribute, and the scene writer leaves out
// exactly those values.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "editor/project/pooled_text.h"
#include "editor/project/records.h"
#include "engine/records/scene_records.h"

// The table names engine types and defaults unqualified, so the record is
// declared in a namespace of its own that sees the engine's names (and no
// editor names that could shadow them).
namespace ambervane_editor_node_record {
using namespace ambervane;

// A field of the engine record the editor does not keep (the node-level
// sprite-sheet fps, loop and play mode survive only as the "default"
// animation). It takes no space, accepts any initialiser and always compares equal.
struct Omitted {
  constexpr Omitted() = default;
  template <class U>
  constexpr Omitted(const U&) {}
  constexpr bool operator==(const Omitted&) const { return true; }
};

// 0: same type as the engine record; 1: not kept; 2: groups as one text
// (names joined by ","); 3: a pooled text (the picture path, which most
// nodes share with many others).
constexpr int fieldRule(std::string_view field) {
  if (field == "fps" || field == "loop" || field == "playMode") return 1;
  if (field == "groups") return 2;
  if (field == "texture") return 3;
  return 0;
}

template <class T, int Rule>
struct FieldType {
  using type = T;
};
template <class T>
struct FieldType<T, 1> {
  using type = Omitted;
};
template <class T>
struct FieldType<T, 2> {
  using type = std::string;
};
template <class T>
struct FieldType<T, 3> {
  using type = ambervane_editor::PooledText;
};

#define AMBERVANE_EDITOR_NODE_FIELD_(field, Type, def) \
  [[no_unique_address]] typename FieldType<Type, fieldRule(#field)>::type field = def;

// A part of the node record held out of line: a pointer to an immutable,
// shared copy, or to nothing while the part holds the table's defaults. Most
// nodes use one or two parts of the record, so the others cost a pointer
// each and no allocation. Copying shares; the first change through mut()
// makes the part this record's own. The record holds its parts the same way,
// as one shared block (NodeParts), so a node that uses none of them pays a
// single null pointer.
template <class T>
class SharedPart {
 public:
  SharedPart() = default;
  SharedPart(const SharedPart& o) : b_(o.b_) {
    if (b_) b_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  SharedPart(SharedPart&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
  SharedPart& operator=(const SharedPart& o) {
    SharedPart t(o);
    std::swap(b_, t.b_);
    return *this;
  }
  SharedPart& operator=(SharedPart&& o) noexcept {
    if (this != &o) {
      release();
      b_ = std::exchange(o.b_, nullptr);
    }
    return *this;
  }
  ~SharedPart() { release(); }

  static const T& defaults() {
    static const T d{};
    return d;
  }
  const T& get() const { return b_ ? b_->value : defaults(); }
  T& mut() {
    if (!b_) {
      b_ = new Box{};
    } else if (b_->refs.load(std::memory_order_acquire) != 1) {
      Box* own = new Box{{1}, b_->value};
      release();
      b_ = own;
    }
    return b_->value;
  }
  // Holds nothing of its own (every field at its default, no allocation).
  bool empty() const { return b_ == nullptr; }
  // Drops a copy that came back to the defaults.
  void compact() {
    if (b_ && b_->value == defaults()) release();
  }
  bool operator==(const SharedPart& o) const { return b_ == o.b_ || get() == o.get(); }

 private:
  struct Box {
    std::atomic<int32_t> refs{1};
    T value;
  };
  void release() {
    if (b_ && b_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b_;
    b_ = nullptr;
  }
  Box* b_ = nullptr;
};

// Where each field lives is the mapping of engine/records/scene_node_parts.h,
// shared with the engine's record: both hold the same fields inline and the
// same groups in parts (AMBERVANE_NODE_PART_MEMBER_(field) names the member
// of the parts block that holds a part field).

// The record's accessor that tells whether a field's part holds nothing of
// its own.
#define AMBERVANE_EDITOR_PART_EMPTY_(field) AMBERVANE_NODE_CAT3_(part, AMBERVANE_NODE_PART_(field), Empty)

// The record of a part: its fields in the table's order, with the table's
// defaults.
#define AMBERVANE_NODE_PART_ROW(field, Type, def, ...) AMBERVANE_EDITOR_NODE_FIELD_(field, Type, def)
#define AMBERVANE_EDITOR_PART_RECORD_(P)             \
  struct P##Part {                                   \
    AMBERVANE_NODE_PART_FIELDS(P)                    \
    bool operator==(const P##Part&) const = default; \
  };
AMBERVANE_NODE_PARTS(AMBERVANE_EDITOR_PART_RECORD_)
#undef AMBERVANE_NODE_PART_ROW

// The parts of one record, each shared on its own: copying the block copies
// six pointers, and a change of one part copies that part alone. Equal when
// every part is one shared copy or equal.
#define AMBERVANE_EDITOR_PART_POINTER_(P) SharedPart<P##Part> part##P;
struct NodeParts {
  AMBERVANE_NODE_PARTS(AMBERVANE_EDITOR_PART_POINTER_)
  bool operator==(const NodeParts&) const = default;
};

// Inline fields are members; a field in a part is read with `n.field()`
// (never copies) and changed with `n.fieldMut()` (makes the part the
// record's own first).
#define AMBERVANE_EDITOR_INLINE_FIELD_(field, Type, def, ...) \
  AMBERVANE_NODE_IF_INLINE_(field)(AMBERVANE_EDITOR_NODE_FIELD_(field, Type, def))
#define AMBERVANE_EDITOR_PART_ACCESS_(field, Type, def, ...)                   \
  AMBERVANE_NODE_IF_PART_(field)                                               \
  (                                                                            \
      const typename FieldType<Type, fieldRule(#field)>::type& field() const { \
        return parts_.get().AMBERVANE_NODE_PART_MEMBER_(field).get().field;    \
      } typename FieldType<Type, fieldRule(#field)>::type& field##Mut() {      \
        return parts_.mut().AMBERVANE_NODE_PART_MEMBER_(field).mut().field;    \
      })
#define AMBERVANE_EDITOR_PART_EMPTY_ACCESS_(P) \
  bool part##P##Empty() const { return parts_.get().part##P.empty(); }

struct NodeDef {
  // The fields every node uses, in the table's order.
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_INLINE_FIELD_)
  // The node's row is open in the scene tree. Editor-only: never written to
  // files and not part of equality.
  bool expanded = true;
  // The node's identity while the editor runs: a node list gives every
  // record it takes in a new one (a pasted or duplicated node is another
  // node) and keeps it through changes of the record and undo, so that a tool
  // finds its node again after nodes before it were added or removed. 0 for a
  // record outside a list. Editor-only like `expanded`; 32 bits fit the
  // padding behind it.
  uint32_t id = 0;

  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_PART_ACCESS_)
  // partUiEmpty(), partSheetEmpty(), ...: the part holds nothing of its own,
  // so every field in it has its default without a look at one.
  AMBERVANE_NODE_PARTS(AMBERVANE_EDITOR_PART_EMPTY_ACCESS_)
  // No part holds anything of its own (the parts take no allocation).
  bool partsEmpty() const { return parts_.empty(); }

  // The parts (see above); public so that the record's own generated code
  // can compare them.
  SharedPart<NodeParts> parts_;
};

// Uniform access for code generated from the table: node_get::field(n)
// reads any field, node_set::field(n) gives it for change.
#define AMBERVANE_NODE_RECORD NodeDef
AMBERVANE_NODE_ACCESSORS(node_get, node_set)
#undef AMBERVANE_NODE_RECORD

// Found by argument lookup, so containers of nodes compare with it.
bool operator==(const NodeDef& a, const NodeDef& b);

}  // namespace ambervane_editor_node_record

namespace ambervane_editor {

using ambervane_editor_node_record::NodeDef;
namespace node_get = ambervane_editor_node_record::node_get;
namespace node_set = ambervane_editor_node_record::node_set;

// Field-by-field equality in declared order; `expanded` takes no part.
bool NodeDef_Equal(const NodeDef& a, const NodeDef& b);
// The same without `parent`.
bool NodeDef_EqualExceptParent(const NodeDef& a, const NodeDef& b);

// A new node of a kind with that kind's defaults.
NodeDef NodeDef_Make(std::string_view name, ambervane::SceneNodeKind kind, int64_t parent);
// The editor node for a node read from a scene file.
NodeDef NodeDef_FromData(const ambervane::SceneNodeData& data);
// Sets a main-script property value; the default removes it.
void NodeDef_SetScriptValue(NodeDef& node, std::string_view name, std::string_view value,
                            std::string_view defaultValue);
// Deep copy (the record owns all its texts and lists).
inline NodeDef NodeDef_Clone(const NodeDef& n) { return n; }
// Releases everything the node owns; the record reads as empty afterwards.
void NodeDef_Destroy(NodeDef& n);

// The state machine of a new StateMachine node: start "idle", one state.
ambervane::StateMachineSettings StateMachine_Default();

}  // namespace ambervane_editor
