// Reading one `node` element into a SceneNodeData. Plain attributes go
// through a dispatch table generated from the field tables (each attribute
// name maps to every field it fills, each with its own form, default and
// limits); child elements and the few irregular attributes have code here.
#include "engine/formats/node_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "base/short_text.h"
#include "engine/formats/animation_element.h"
#include "engine/formats/enum_lookup.h"
#include "engine/formats/xml_quick_pass.h"
#include "engine/formats/xml_read.h"
#include "engine/formats/particle_settings.h"
#include "engine/records/tile_layer.h"

namespace ambervane {
namespace {

struct Entry;
// The value comes as the document holds it, with its length.
using Setter = void (*)(SceneNodeData&, std::string_view, const Entry&);

// One attribute filling one field: limits and the kinds it is read for are
// data (not template arguments) so that every compiler we build with takes it.
struct Entry {
  std::string_view attr;
  Setter fn;
  double lo = kNoLo, hi = kNoHi;
  KindMask kinds = KM_ALL;
  bool nameList = false;  // counts against the file's list budget
};

// A float that is not a short plain decimal, by the full rule. Out of line,
// so that a setter's common case keeps its number in a register instead of
// in memory for the call.
[[gnu::noinline]] void readFullF32(float& field, std::string_view v, double lo, double hi) {
  float f;
  if (Text_ParseF32(v, f)) field = Limit_F32(f, lo, hi);
}

// Reads one attribute text into one field by its form. `Second` selects the
// y of a pair read from two attributes. `Bounded`: the field has limits
// (most have none, and a number is then stored as read).
template <AttrForm F, bool Second, bool Bounded, class T>
[[gnu::always_inline]] inline void readForm(T& field, std::string_view v, double lo, double hi) {
  if constexpr (F == AttrForm::F32 || F == AttrForm::Vec2F32) {
    float& target = [&]() -> float& {
      if constexpr (F == AttrForm::F32)
        return field;
      else
        return Second ? field.y : field.x;
    }();
    // A value of the document may be read past its end (see XmlValue): the
    // digits are read without an end test at each, and a number that does
    // not stop exactly at the end takes the full rule.
    float f;
    const char* const end = v.data() + v.size();
    if (!v.empty() && v[0] != '+' && Text_ShortDecimalFollowed(v.data(), f) == end)
      target = Bounded ? Limit_F32(f, lo, hi) : f;
    else
      readFullF32(target, v, lo, hi);
  } else if constexpr (F == AttrForm::Int) {
    int64_t i;
    if (Text_ParseIntInline(v, i)) field = Bounded ? Limit_Int(i, lo, hi) : i;
  } else if constexpr (F == AttrForm::I32) {
    int64_t i;
    if (Text_ParseIntInline(v, i)) field = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(i)));
  } else {
    if constexpr (F == AttrForm::Text) {
      Text_AssignInPlace(field, v);
    } else if constexpr (F == AttrForm::Bool) {
      field = Text_ParseBool(v);
    } else if constexpr (F == AttrForm::Color) {
      Color c;
      if (ParseColor(v, c)) field = c;
    } else if constexpr (F == AttrForm::Enum) {
      T e{};
      field = Enum_FindName(v, e) ? e : T{};
    } else if constexpr (F == AttrForm::LayerSet) {
      field = Text_ParseLayerSet(v);
    } else if constexpr (F == AttrForm::NameList) {
      Text_ParseNameListInto(v, field);
    } else if constexpr (F == AttrForm::PointList) {
      field.clear();
      Text_ParsePointListFollowed(v, field);
    } else if constexpr (F == AttrForm::IntList) {
      field = Text_ParseIntList(v);
    }
  }
}

// `Field` is the field's scene_node_set accessor: a member of the record, or
// a member of its part (made on the first attribute that fills it).
template <auto Field, AttrForm F, bool Second, bool Bounded>
void setTop(SceneNodeData& n, std::string_view v, const Entry& e) {
  readForm<F, Second, Bounded>(Field(n), v, e.lo, e.hi);
}

// Called only for the kinds the entry is read for (its part is made here).
template <auto Outer, auto Inner, AttrForm F, bool Second, bool Bounded>
void setNested(SceneNodeData& n, std::string_view v, const Entry& e) {
  readForm<F, Second, Bounded>(Outer(n).*Inner, v, e.lo, e.hi);
}

constexpr bool generic(AttrForm f) { return f != AttrForm::None && f != AttrForm::Nested; }
constexpr bool bounded(double lo, double hi) { return lo != kNoLo || hi != kNoHi; }

template <auto Field, AttrForm F, bool Bounded>
void addTop(std::vector<Entry>& t, std::string_view attr, std::string_view attr2, double lo, double hi) {
  if constexpr (generic(F)) {
    constexpr bool list = F == AttrForm::NameList;
    t.push_back({attr, &setTop<Field, F, false, Bounded>, lo, hi, KM_ALL, list});
    if (!attr2.empty()) t.push_back({attr2, &setTop<Field, F, true, Bounded>, lo, hi, KM_ALL, list});
  }
}

template <auto Outer, auto Inner, AttrForm F, bool Bounded>
void addNested(std::vector<Entry>& t, std::string_view attr, std::string_view attr2, double lo, double hi,
               KindMask kinds) {
  if constexpr (generic(F)) {
    constexpr bool list = F == AttrForm::NameList;
    t.push_back({attr, &setNested<Outer, Inner, F, false, Bounded>, lo, hi, kinds, list});
    if (!attr2.empty()) t.push_back({attr2, &setNested<Outer, Inner, F, true, Bounded>, lo, hi, kinds, list});
  }
}

// Attributes with their own rules.
void setPatchMargins(SceneNodeData& n, std::string_view v, const Entry&) {
  if (!Kinds_Has(KM_UI, n.kind)) return;
  int k = 0;
  Text_ForEachField(v, [&](std::string_view f) {
    if (k >= 4) return;
    float x = 0;
    if (!Text_ParseF32(f, x)) {
      // The number at the start of the field, 0 when there is none.
      const char* b = f.data();
      const char* e = b + f.size();
      if (b != e && *b == '+') b++;
      x = 0;
      auto r = std::from_chars(b, e, x, std::chars_format::general);
      if (r.ec != std::errc()) x = 0;
    }
    n.uiMut().patchMargins[static_cast<size_t>(k++)] = x;
  });
}
void setIkBend(SceneNodeData& n, std::string_view v, const Entry&) { n.ikMut().bendPositive = v != "negative"; }

// Attribute name -> the entries it fills. A small open hash on the name's
// length and first bytes: cheaper than hashing every byte, and attribute
// names are short. Each name also has a small number of its own (for the
// repeated-attribute check), the three attributes read before all others
// are marked, and so are those that fill one field without a list (most).
struct Table {
  enum class First : uint8_t { No, Plain, Kind, Name, BaseKind };
  // Sixteen bytes, so that the slots a lookup reads stay few cache lines.
  // The slot holds the name's first bytes (see head), so that a name of up
  // to eight bytes is compared without reading anything else.
  struct Slot {
    uint64_t head = 0;
    uint16_t first = 0, last = 0;
    uint16_t id = 0;
    uint8_t size = 0;  // 0: an empty slot
    First special = First::No;
  };
  static constexpr size_t kSlots = 1024;
  static constexpr size_t kIdWords = 8;  // ids below 512
  std::vector<Entry> entries;
  std::vector<Slot> slots = std::vector<Slot>(kSlots);
  std::vector<const char*> names = std::vector<const char*>(kSlots);  // past eight bytes, the rest is compared here
  uint16_t ids = 0;

  // From the head and the length, which a lookup needs anyway: one
  // multiplication, its top bits picking the slot.
  static size_t hash(uint64_t head, size_t n) {
    return static_cast<size_t>(((head ^ n) * 0x9E3779B97F4A7C15u) >> 54) & (kSlots - 1);
  }
  // Of a name of n bytes (n >= 1), read without a byte past it: its first
  // eight bytes; from four to seven, its first and last four; below four,
  // its first, middle and last byte. Two names of one length have the same
  // head if and only if their first eight bytes are the same.
  static uint64_t head(const char* p, size_t n) {
    if (n >= 8) return Text_Load8(p);
    if (n >= 4) return Text_Load4(p) | Text_Load4(p + n - 4) << 32;
    return uint64_t{static_cast<unsigned char>(p[0])} | uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
           uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
  }
  void insert(std::string_view name, size_t first, size_t last, First special = First::No) {
    // Names and entry indices fit the narrow columns (checked once, when the
    // table is built).
    if (name.empty() || name.size() > 255 || last > UINT16_MAX) std::abort();
    const uint64_t h8 = head(name.data(), name.size());
    size_t h = hash(h8, name.size());
    while (slots[h].size) h = (h + 1) & (kSlots - 1);
    slots[h] = {h8,    static_cast<uint16_t>(first),      static_cast<uint16_t>(last),
                ids++, static_cast<uint8_t>(name.size()), special};
    names[h] = name.data();
  }
  // `name`, whose head is h8, is the name of the slot at `index` (an empty
  // slot holds none).
  bool named(size_t index, uint64_t h8, std::string_view name) const {
    const Slot& s = slots[index];
    const size_t n = name.size();
    return s.size == n && s.head == h8 && (n <= 8 || Text_SameBytes(names[index] + 8, name.data() + 8, n - 8));
  }
  // `name` (not empty) is the name of the slot at `index`.
  bool holds(size_t index, std::string_view name) const { return named(index, head(name.data(), name.size()), name); }
  const Slot* find(std::string_view name) const {
    const size_t n = name.size();
    if (n == 0) return nullptr;  // no name is empty
    const uint64_t h8 = head(name.data(), n);
    for (size_t h = hash(h8, n);; h = (h + 1) & (kSlots - 1)) {
      if (!slots[h].size) return nullptr;
      if (named(h, h8, name)) return &slots[h];
    }
  }
};

#define AMBERVANE_REG_TOP_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr)                            \
  addTop<&scene_node_set::field, AttrForm::form, bounded(double(lo), double(hi))>(t, attr, attr2, double(lo), \
                                                                                  double(hi));
#define AMBERVANE_REG_IN_(OUTER, TYPE, field, Type, def, attr, attr2, form, lo, hi, kinds, wr)      \
  addNested<&scene_node_set::OUTER, &TYPE::field, AttrForm::form, bounded(double(lo), double(hi))>( \
      t, attr, attr2, double(lo), double(hi), KindMask(kinds));
#define AMBERVANE_REG_AUDIO_(...) AMBERVANE_REG_IN_(audio, AudioSettings, __VA_ARGS__)
#define AMBERVANE_REG_LIGHT_(...) AMBERVANE_REG_IN_(light, LightSettings, __VA_ARGS__)
#define AMBERVANE_REG_NAV_(...) AMBERVANE_REG_IN_(nav, NavSettings, __VA_ARGS__)
#define AMBERVANE_REG_CAMERA_(...) AMBERVANE_REG_IN_(cameraTools, CameraToolSettings, __VA_ARGS__)
#define AMBERVANE_REG_LINE_(...) AMBERVANE_REG_IN_(line, LineSettings, __VA_ARGS__)
#define AMBERVANE_REG_TOUCH_(...) AMBERVANE_REG_IN_(touch, TouchControlSettings, __VA_ARGS__)
#define AMBERVANE_REG_UI_(...) AMBERVANE_REG_IN_(ui, UISettings, __VA_ARGS__)
#define AMBERVANE_REG_DIALOGUE_(...) AMBERVANE_REG_IN_(dialogueBox, DialogueBoxSettings, __VA_ARGS__)
#define AMBERVANE_REG_IK_(...) AMBERVANE_REG_IN_(ik, IKSettings, __VA_ARGS__)
#define AMBERVANE_REG_TILEMAP_(...) AMBERVANE_REG_IN_(tilemap, TileMapSettings, __VA_ARGS__)
#define AMBERVANE_REG_LDTK_(...) AMBERVANE_REG_IN_(ldtk, LDtkLevelSettings, __VA_ARGS__)
#define AMBERVANE_REG_ANIMATOR_(...) AMBERVANE_REG_IN_(animator, AnimatorSettings, __VA_ARGS__)
#define AMBERVANE_REG_STATE_MACHINE_(...) AMBERVANE_REG_IN_(stateMachine, StateMachineSettings, __VA_ARGS__)

Table buildTable() {
  Table table;
  std::vector<Entry>& t = table.entries;
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_REG_TOP_)
  AMBERVANE_AUDIO_SETTINGS_FIELDS(AMBERVANE_REG_AUDIO_)
  AMBERVANE_LIGHT_SETTINGS_FIELDS(AMBERVANE_REG_LIGHT_)
  AMBERVANE_NAV_SETTINGS_FIELDS(AMBERVANE_REG_NAV_)
  AMBERVANE_CAMERA_TOOL_SETTINGS_FIELDS(AMBERVANE_REG_CAMERA_)
  AMBERVANE_LINE_SETTINGS_FIELDS(AMBERVANE_REG_LINE_)
  AMBERVANE_TOUCH_SETTINGS_FIELDS(AMBERVANE_REG_TOUCH_)
  AMBERVANE_UI_SETTINGS_FIELDS(AMBERVANE_REG_UI_)
  AMBERVANE_DIALOGUE_BOX_SETTINGS_FIELDS(AMBERVANE_REG_DIALOGUE_)
  AMBERVANE_IK_SETTINGS_FIELDS(AMBERVANE_REG_IK_)
  AMBERVANE_TILE_MAP_SETTINGS_FIELDS(AMBERVANE_REG_TILEMAP_)
  AMBERVANE_LDTK_LEVEL_SETTINGS_FIELDS(AMBERVANE_REG_LDTK_)
  AMBERVANE_ANIMATOR_SETTINGS_FIELDS(AMBERVANE_REG_ANIMATOR_)
  AMBERVANE_STATE_MACHINE_SETTINGS_FIELDS(AMBERVANE_REG_STATE_MACHINE_)
  t.push_back({"patchMargins", &setPatchMargins});
  t.push_back({"ikBend", &setIkBend});
  std::stable_sort(t.begin(), t.end(), [](const Entry& a, const Entry& b) { return a.attr < b.attr; });
  for (size_t i = 0; i < t.size();) {
    size_t j = i;
    while (j < t.size() && t[j].attr == t[i].attr) j++;
    table.insert(t[i].attr, i, j, j - i == 1 && !t[i].nameList ? Table::First::Plain : Table::First::No);
    i = j;
  }
  table.insert("kind", 0, 0, Table::First::Kind);
  table.insert("name", 0, 0, Table::First::Name);
  table.insert("baseKind", 0, 0, Table::First::BaseKind);
  if (table.ids > Table::kIdWords * 64) std::abort();  // a field table grew past the id bitset
  return table;
}

const Table& attributeTable() {
  static const Table table = buildTable();
  return table;
}

// Into `props` (empty or reused): existing entries keep their texts' storage.
void readProps(XmlNode e, std::vector<ScriptPropData>& props) {
  size_t used = 0;
  for (XmlNode p = e.firstChild(); p; p = p.nextSibling()) {
    if (!p.is("prop")) continue;
    if (used == props.size()) props.emplace_back();
    ScriptPropData& d = props[used++];
    const auto [name, value] = Xml_FindAll(p, {"name", "value"});
    Text_AssignInPlace(d.name, name.data, name.size);
    Text_AssignInPlace(d.value, value.data, value.size);
  }
  props.resize(used);
}

// Back to the defaults of the field tables, keeping the storage of texts and
// lists: a record reused from an earlier read then costs no allocation.
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

// Records holding texts or lists; plain ones are copied from a prototype.
void resetRecord(UISettings& r);
void resetRecord(DialogueBoxSettings& r);
void resetRecord(IKSettings& r);
void resetRecord(TileMapSettings& r);
void resetRecord(LDtkLevelSettings& r);
void resetRecord(AnimatorSettings& r);
void resetRecord(StateMachineSettings& r);
void resetRecord(MeshData& r);

template <class T>
constexpr bool kClearable = std::is_same_v<T, std::string> || IsList<T>::value;

// The default is only evaluated for plain values: no temporary text or list
// is made for fields that are just cleared. Plain settings records are
// copied whole from a prototype (a few wide stores instead of one per field).
// What already holds its default is left unwritten: most of a large record
// does, and memory that is only read need not be written back.
#define AMBERVANE_RESET_FIELD_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr)              \
  [&]<class T>(T& f) {                                                                              \
    if constexpr (kClearable<T>) {                                                                  \
      if (!f.empty()) f.clear();                                                                    \
    } else if constexpr (std::is_class_v<T> && std::is_trivially_copyable_v<T> && sizeof(T) > 16) { \
      static const T prototype = def;                                                               \
      if (std::memcmp(&f, &prototype, sizeof(T)) != 0) f = prototype;                               \
    } else if constexpr (std::is_class_v<T> && requires(T & x) { resetRecord(x); })                 \
      resetRecord(f);                                                                               \
    else {                                                                                          \
      const T value = def;                                                                          \
      f = value;                                                                                    \
    }                                                                                               \
  }(r.field);
#define AMBERVANE_RESET_RECORD_(Record, TABLE) \
  void resetRecord(Record& r) { TABLE(AMBERVANE_RESET_FIELD_) }
AMBERVANE_RESET_RECORD_(UISettings, AMBERVANE_UI_SETTINGS_FIELDS)
AMBERVANE_RESET_RECORD_(DialogueBoxSettings, AMBERVANE_DIALOGUE_BOX_SETTINGS_FIELDS)
AMBERVANE_RESET_RECORD_(IKSettings, AMBERVANE_IK_SETTINGS_FIELDS)
AMBERVANE_RESET_RECORD_(TileMapSettings, AMBERVANE_TILE_MAP_SETTINGS_FIELDS)
AMBERVANE_RESET_RECORD_(LDtkLevelSettings, AMBERVANE_LDTK_LEVEL_SETTINGS_FIELDS)
AMBERVANE_RESET_RECORD_(AnimatorSettings, AMBERVANE_ANIMATOR_SETTINGS_FIELDS)
AMBERVANE_RESET_RECORD_(StateMachineSettings, AMBERVANE_STATE_MACHINE_SETTINGS_FIELDS)
AMBERVANE_RESET_RECORD_(MeshData, AMBERVANE_MESH_DATA_FIELDS)

// A part of a reused record is reset in place, keeping its storage too: a
// record read again for a node of the same kind then allocates nothing.
#define AMBERVANE_NODE_PART_ROW AMBERVANE_RESET_FIELD_
#define AMBERVANE_RESET_PART_(P) \
  void resetRecord(Node##P##Part& r) { AMBERVANE_NODE_PART_FIELDS(P) }
AMBERVANE_NODE_PARTS(AMBERVANE_RESET_PART_)
#undef AMBERVANE_NODE_PART_ROW

#define AMBERVANE_RESET_INLINE_FIELD_(field, ...) \
  AMBERVANE_NODE_IF_INLINE_(field)(AMBERVANE_RESET_FIELD_(field, __VA_ARGS__))
#define AMBERVANE_RESET_HELD_PART_(P) \
  if (auto* part = r.part##P.held()) resetRecord(*part);
void resetRecord(SceneNodeData& r) {
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_RESET_INLINE_FIELD_)
  AMBERVANE_NODE_PARTS(AMBERVANE_RESET_HELD_PART_)
}

// How many attributes the table lacks the warning names.
constexpr size_t kUnknownShown = 5;

}  // namespace

SceneNodeData& NodeReader::newNode() {
  if (count_ < scene_.nodes.size()) {
    SceneNodeData& n = scene_.nodes[count_++];
    resetRecord(n);
    return n;
  }
  count_++;
  return scene_.nodes.emplace_back();
}

void NodeReader::finish() {
  scene_.nodes.resize(count_);
  // An attribute no node kind has (a mistyped name, or one of another
  // program) is passed over, so a save of the scene leaves it out: said
  // once for the file, with the first few.
  if (unknownNodes_ != 0 && warnings_) {
    std::string w = "attributes that no node kind has are passed over, and saving the scene leaves them out: ";
    for (size_t i = 0; i < unknownSeen_.size(); i++) w += (i ? ", " : "") + unknownSeen_[i];
    if (unknownNodes_ > unknownSeen_.size())
      w += ", and on " + std::to_string(unknownNodes_ - unknownSeen_.size()) + " more nodes";
    warnings_->push_back(std::move(w));
  }
}

void NodeReader::warn(const SceneNodeData& n, const std::string& what) {
  if (warnings_) warnings_->push_back("Node " + n.name + ": " + what);
}

void NodeReader::refuse(std::string what) {
  if (refused_.empty()) refused_ = std::move(what);
}

static std::string listLimitText() {
  return "the lists of the file (names, bones, events, weights, clips, tracks, keys, transitions) hold more than " +
         std::to_string(kSceneFileBudget.items) + " entries";
}

void NodeReader::readTree(XmlNode element, int64_t parent) {
  // Explicit stack: a node's own child elements only touch its own record,
  // so reading them before descending keeps the depth-first pre-order.
  std::vector<std::pair<XmlNode, int64_t>>& stack = stack_;
  std::vector<XmlNode>& childNodes = childNodes_;
  stack.clear();
  stack.emplace_back(element, parent);
  while (!stack.empty() && refused_.empty() && !repeated_) {
    auto [e, p] = stack.back();
    stack.pop_back();
    // After readQuick the records are there, in this same order, with
    // their attributes read.
    size_t index;
    if (attributesRead_) {
      index = walked_++;
    } else {
      index = count_;
      newNode().parent = p;
      readNode(e, scene_.nodes[index]);
    }
    childNodes.clear();
    for (XmlNode c = e.firstChild(); c; c = c.nextSibling()) {
      if (c.is("node"))
        childNodes.push_back(c);
      else
        readChildElement(c, scene_.nodes[index]);
    }
    for (size_t k = childNodes.size(); k-- > 0;) stack.emplace_back(childNodes[k], static_cast<int64_t>(index));
    if (lists_.over()) refuse(listLimitText());
  }
}

// One node element's attributes into its record, given one at a time in
// their order. One pass over them finds each one's entries and the three
// read first; when the document came the quick way it also finds a
// repeated attribute (by the name's number, or among unknown names).
//
// The other attributes are read after the kind, which kind-gated ones
// test. The writers put the kind first: once a kind that needs no base
// kind is read before any other attribute, the rest are read as they come;
// otherwise they wait in document order until the element's attributes are
// over.
//
// Most node elements name their attributes as the one before did, in the
// same order: each name is held against the slot the one before had at its
// place, and the table is searched from the first that differs. Names that
// all match repeat none (the element before repeated none, or reading would
// have stopped), so the repeat bits are kept from there.
class NodeReader::Attributes {
 public:
  explicit Attributes(NodeReader& reader) : r_(reader), table_(attributeTable()), entries_(table_.entries.data()) {}

  void start(SceneNodeData& n) {
    n_ = &n;
    r_.pending_.clear();
    r_.unknown_.clear();
    std::memset(seen_, 0, sizeof seen_);
    kindAttr_ = nameAttr_ = baseKindAttr_ = XmlValue{};
    direct_ = overBudget_ = false;
    same_ = r_.shapeKnown_;
    allKnown_ = true;
    firstUnknown_ = {};
    k_ = 0;
  }

  // The names of the element before, in their order, while this one has
  // named none of its attributes otherwise.
  const XmlExpectedName* expects(size_t& count) const {
    count = same_ && k_ == 0 ? r_.shape_.size() : 0;
    return r_.shape_.data();
  }

  // The element's next attribute. `asBefore`: its name is known to be the
  // one the element before had at its place, this entry of expects() (all
  // names before it being as before too). False when the element repeats an
  // attribute (the reader's repeated() is then set).
  [[gnu::always_inline]] bool add(std::string_view name, XmlValue a, const XmlExpectedName* asBefore) {
    const size_t k = k_++;
    std::vector<XmlExpectedName>& shape = r_.shape_;
    const Table::Slot* slot = nullptr;
    if (asBefore) {
      slot = &table_.slots[asBefore->tag];
    } else if (same_) {
      if (k < shape.size() && table_.holds(shape[k].tag, name)) {
        slot = &table_.slots[shape[k].tag];
      } else {
        same_ = false;
        if (r_.checkRepeats_)
          for (size_t j = 0; j < k; j++) mark(table_.slots[shape[j].tag]);
      }
    }
    if (!slot) {
      slot = table_.find(name);
      if (!slot) {
        if (allKnown_ && r_.unknownSeen_.size() < kUnknownShown) firstUnknown_ = name;
        allKnown_ = false;
        if (r_.checkRepeats_ && r_.unknown_.add(name)) {
          r_.repeated_ = true;
          return false;
        }
        return true;
      }
      if (k >= shape.size()) shape.resize(k + 1);
      const size_t index = static_cast<size_t>(slot - table_.slots.data());
      shape[k] = {table_.names[index], slot->size, static_cast<uint32_t>(index)};
      if (r_.checkRepeats_ && mark(*slot)) {
        r_.repeated_ = true;
        return false;
      }
    }
    SceneNodeData& n = *n_;
    if (slot->special == Table::First::Plain) {
      // One field, read by one setter: the common case, without the
      // general one's tests.
      if (overBudget_) return true;
      if (direct_) {
        // A field of other kinds only (a line's width on a sprite) is
        // passed over without the call.
        const Entry& entry = entries_[slot->first];
        if (Kinds_Has(entry.kinds, n.kind)) entry.fn(n, a.view(), entry);
      } else {
        r_.pending_.emplace_back(static_cast<uint32_t>(slot - table_.slots.data()), a);
      }
      return true;
    }
    switch (slot->special) {
      case Table::First::Kind:
        kindAttr_ = a;
        if (!direct_ && r_.pending_.empty()) {
          // A kind of ours, or none: it is final.
          std::string_view kindText = a.view();
          if (kindText.empty() || Enum_FindName(kindText, n.kind)) {
            touchDefaults();
            direct_ = true;
          }
        }
        break;
      case Table::First::Name: nameAttr_ = a; break;
      case Table::First::BaseKind: baseKindAttr_ = a; break;
      case Table::First::No:
      case Table::First::Plain:
        if (slot->first == slot->last || overBudget_) break;
        if (direct_)
          read(*slot, a);
        else
          r_.pending_.emplace_back(static_cast<uint32_t>(slot - table_.slots.data()), a);
        break;
    }
    return true;
  }

  // The element's attributes are over: the kind, the name, and those that
  // waited for them.
  void finish() {
    SceneNodeData& n = *n_;
    r_.shapeKnown_ = allKnown_;
    if (allKnown_ && r_.shape_.size() != k_) r_.shape_.resize(k_);
    if (r_.checkRepeats_ && !allKnown_ && r_.unknown_.finish()) {
      r_.repeated_ = true;
      return;
    }
    if (!direct_) {
      // The kind (with its base kind when the kind is not one of ours).
      std::string_view kindText = kindAttr_.view();
      if (!kindText.empty() && !Enum_FindName(kindText, n.kind)) {
        n.customKindMut().assign(kindText);
        SceneNodeKind base;
        n.kind = baseKindAttr_ && Enum_FindName(baseKindAttr_.view(), base) ? base : SceneNodeKind::Node2D;
      }
      touchDefaults();
    }
    if (nameAttr_)
      Text_AssignInPlace(n.name, nameAttr_.data, nameAttr_.size);
    else
      Text_AssignInPlace(n.name, Enum_Name(n.kind));
    if (!allKnown_) {
      r_.unknownNodes_++;
      if (!firstUnknown_.empty()) r_.unknownSeen_.push_back(std::string(firstUnknown_) + " on " + n.name);
    }
    for (const auto& [index, a] : r_.pending_) {
      read(table_.slots[index], a);
      if (overBudget_) return;
    }
  }

 private:
  [[gnu::always_inline]] void read(const Table::Slot& slot, XmlValue a) {
    const std::string_view v = a.view();
    if (entries_[slot.first].nameList && !r_.lists_.take(v, ',')) {
      overBudget_ = true;
      return;
    }
    // A name that fills several fields mostly fills some for other kinds
    // only (width and height: a shape's size, a control's size): those are
    // passed over here rather than called to find out.
    SceneNodeData& n = *n_;
    for (uint32_t k = slot.first; k < slot.last; k++)
      if (Kinds_Has(entries_[k].kinds, n.kind)) entries_[k].fn(n, v, entries_[k]);
  }
  // The default the kind gives before the attributes are read.
  void touchDefaults() {
    if (n_->kind == SceneNodeKind::TouchButton) n_->touchMut().radius = kTouchButtonRadius;
  }
  bool mark(const Table::Slot& slot) {
    uint64_t& word = seen_[slot.id >> 6];
    const uint64_t bit = uint64_t{1} << (slot.id & 63);
    const bool again = (word & bit) != 0;
    word |= bit;
    return again;
  }

  NodeReader& r_;
  const Table& table_;
  const Entry* const entries_;
  SceneNodeData* n_ = nullptr;
  uint64_t seen_[Table::kIdWords] = {};
  XmlValue kindAttr_, nameAttr_, baseKindAttr_;
  bool direct_ = false;      // the kind is known: attributes are read as they come
  bool overBudget_ = false;  // a list went over the file's budget: nothing more is read
  bool same_ = false;        // the names so far are those of the element before
  bool allKnown_ = true;
  std::string_view firstUnknown_;
  size_t k_ = 0;  // attributes given so far
};

void NodeReader::readNode(XmlNode e, SceneNodeData& n) {
  Attributes attributes(*this);
  attributes.start(n);
  // The quick pass found the names to be those of the element before,
  // which the table has: their slots are known without a look at them.
  const size_t count = static_cast<size_t>(e.attributesEnd() - e.attributesBegin());
  const bool asBefore = shapeKnown_ && shape_.size() == count && e.element().namesAsBefore;
  const char* const base = e.base();
  size_t k = 0;
  for (const XmlAttribute *at = e.attributesBegin(), *end = e.attributesEnd(); at != end; at++, k++)
    if (!attributes.add({base + at->name, at->nameSize}, {base + at->value, at->valueSize},
                        asBefore ? &shape_[k] : nullptr))
      return;
  attributes.finish();
}

// The quick pass's sink: a record for each node element as its start tag
// begins, its attributes read into it as the pass meets them.
struct NodeReader::TextSink {
  static constexpr bool kTakes = true;
  TextSink(NodeReader& reader, Attributes& a, bool isComponent) : r(reader), attributes(a), component(isComponent) {}
  NodeReader& r;
  Attributes& attributes;
  bool component;
  // The record of the node element open at each depth (set as it begins).
  int64_t records[xml_quick::kQuickMaxDepth + 1];

  bool begin(int depth) {
    // More node elements than a scene file holds: left to the full way,
    // which refuses the file.
    if (int64_t(r.count_) >= kSceneFileBudget.nodes) return false;
    // The records go in one list, grown here to at most the bound.
    std::vector<SceneNodeData>& nodes = r.scene_.nodes;
    if (r.count_ == nodes.size() && nodes.size() == nodes.capacity())
      nodes.reserve(std::min(size_t(kSceneFileBudget.nodes), std::max<size_t>(64, 2 * nodes.size())));
    const int64_t parent = depth == 2 ? (component && r.count_ != 0 ? 0 : -1) : records[depth - 1];
    records[depth] = static_cast<int64_t>(r.count_);
    SceneNodeData& n = r.newNode();
    n.parent = parent;
    attributes.start(n);
    return true;
  }
  const XmlExpectedName* expects(size_t& count) const { return attributes.expects(count); }
  [[gnu::always_inline]] bool attribute(std::string_view name, XmlValue value, const XmlExpectedName* asExpected) {
    return attributes.add(name, value, asExpected);
  }
  // A list over the file's budget stops the pass too: the full way says so.
  bool end() {
    attributes.finish();
    return !r.repeated_ && !r.lists_.over();
  }
};

bool NodeReader::readQuick(std::string_view text, XmlDoc& doc, bool component, size_t* nodeCount) {
  Attributes attributes(*this);
  TextSink sink(*this, attributes, component);
  if (!XmlDoc_ParseQuickWith(text, doc, "node", nodeCount, sink)) return false;
  attributesRead_ = true;
  return true;
}

void NodeReader::readChildElement(XmlNode c, SceneNodeData& n) {
  switch (c.name()[0]) {
    case 'a':
      if (c.is("animation")) n.animationsMut().push_back(Xml_ParseAnimation(c, lists_));
      return;
    case 's':
      if (c.is("shaderParam")) {
        const auto [name, value] = Xml_FindAll(c, {"name", "value"});
        n.shaderParamsMut().push_back({Xml_CloneValue(name), Xml_CloneValue(value)});
      } else if (c.is("script")) {
        const XmlValue scriptName = c.find("name");
        if (n.script().empty()) {
          Text_AssignInPlace(n.scriptMut(), scriptName.data, scriptName.size);
          readProps(c, n.propsMut());
        } else {
          NodeScriptData more;
          more.name.assign(scriptName.data, scriptName.size);
          readProps(c, more.props);
          n.moreScriptsMut().push_back(std::move(more));
        }
      } else if (c.is("state")) {
        const auto [name, animation, x, y] = Xml_FindAll(c, {"name", "animation", "x", "y"});
        StateMachineState s;
        s.name = Xml_CloneValue(name);
        s.animation = Xml_CloneValue(animation);
        s.position = {Xml_ValueF32(x, 0), Xml_ValueF32(y, 0)};
        n.stateMachineMut().states.push_back(std::move(s));
      }
      return;
    case 'p':
      if (c.is("prop")) {
        const auto [name, value] = Xml_FindAll(c, {"name", "value"});
        n.customPropsMut().push_back({Xml_CloneValue(name), Xml_CloneValue(value)});
      } else if (c.is("particles")) {
        for (const XmlAttribute *a = c.attributesBegin(), *end = c.attributesEnd(); a != end; a++)
          ParticleSettings_Set(n.particlesMut(), c.attrName(*a), c.attrValue(*a).view());
      } else if (c.is("param")) {
        const auto [name, type, value] = Xml_FindAll(c, {"name", "type", "value"});
        StateMachineParam p;
        p.name = Xml_CloneValue(name);
        p.kind = Xml_ValueEnum(type, StateMachineParamKind::Float);
        p.value = Xml_CloneValue(value);
        n.stateMachineMut().params.push_back(std::move(p));
      }
      return;
    case 'l':
      if (c.is("listener")) {
        const auto [event, target, handler, global] = Xml_FindAll(c, {"event", "target", "handler", "global"});
        n.listenersMut().push_back(
            {Xml_CloneValue(event), Xml_CloneValue(target), Xml_CloneValue(handler), Xml_CloneValue(global)});
      } else if (c.is("layer")) {
        const auto [name, sound, volume] = Xml_FindAll(c, {"name", "sound", "volume"});
        n.musicLayersMut().push_back(
            {Xml_CloneValue(name), Xml_CloneValue(sound), Limit_F32(Xml_ValueF32(volume, 1), 0, kNoHi)});
      }
      return;
    case 'i':
      if (c.is("item")) {
        // Every item is kept, so the editor loads and saves them all; the
        // scene builder decides how many a live menu shows. They count
        // against the list budget like other repeated entries.
        if (!lists_.take({}, ',')) return;
        const auto [label, action, kind, checked, group, value, min, max, step, options, selected] = Xml_FindAll(
            c, {"label", "action", "kind", "checked", "group", "value", "min", "max", "step", "options", "selected"});
        MenuItemData item{Xml_CloneValue(label), Xml_CloneValue(action)};
        item.kind = Xml_CloneValue(kind);
        item.checked = Xml_ValueBool(checked, false);
        item.group = Xml_ValueInt(group, 0);
        item.value = Xml_ValueF32(value, 0);
        item.min = Xml_ValueF32(min, 0);
        item.max = Xml_ValueF32(max, 1);
        item.step = Xml_ValueF32(step, 0);
        item.options = Xml_CloneValue(options);
        item.selected = Xml_ValueInt(selected, 0);
        n.itemsMut().push_back(std::move(item));
      }
      return;
    case 't':
      if (c.is("tiles")) {
        readTiles(c, n);
      } else if (c.is("transition")) {
        if (!lists_.take({}, ',')) return;
        const auto [from, to, when, after, onFinished] = Xml_FindAll(c, {"from", "to", "when", "after", "onFinished"});
        StateMachineTransition t;
        t.from = Xml_CloneValue(from);
        t.to = Xml_CloneValue(to);
        t.condition = Xml_CloneValue(when);
        t.after = Limit_F32(Xml_ValueF32(after, 0), 0, kMaxAnimatorSeconds);
        t.onFinished = Xml_ValueBool(onFinished, false);
        n.stateMachineMut().transitions.push_back(std::move(t));
      }
      return;
    case 'e':
      if (c.is("entity")) {
        const auto [name, component, make, script, noScript] =
            Xml_FindAll(c, {"name", "component", "make", "script", "noScript"});
        LDtkEntityComponent ec;
        ec.entity = Xml_CloneValue(name);
        ec.component = Xml_CloneValue(component);
        ec.make = Xml_ValueEnum(make, LDtkEntityMake::Auto);
        ec.script = Xml_CloneValue(script);
        ec.noScript = Xml_ValueBool(noScript, false);
        n.ldtkMut().entityComponents.push_back(std::move(ec));
      }
      return;
    case 'c':
      if (c.is("clip")) {
        // Clips, tracks and keys count against the file's list budget before
        // each is stored, so a file of a million empty keys is refused
        // instead of filling memory.
        if (!lists_.take({}, ',')) return;
        const auto [name, length, loop] = Xml_FindAll(c, {"name", "length", "loop"});
        AnimatorClipData clip;
        clip.name = Xml_CloneValue(name);
        clip.length = Limit_F32(Xml_ValueF32(length, 1), 0, kMaxAnimatorSeconds);
        clip.loop = Xml_ValueBool(loop, false);
        for (XmlNode tr = c.firstChild(); tr; tr = tr.nextSibling()) {
          if (!tr.is("track")) continue;
          if (!lists_.take({}, ',')) return;
          const auto [node, property, step] = Xml_FindAll(tr, {"node", "property", "step"});
          AnimatorTrackData track;
          track.node = Xml_CloneValue(node);
          track.property = Xml_CloneValue(property);
          track.step = Xml_ValueBool(step, false);
          for (XmlNode k = tr.firstChild(); k; k = k.nextSibling()) {
            if (!k.is("key")) continue;
            if (!lists_.take({}, ',')) return;
            const auto [time, value, ease] = Xml_FindAll(k, {"time", "value", "ease"});
            AnimatorKeyData key;
            key.time = Limit_F32(Xml_ValueF32(time, 0), 0, kMaxAnimatorSeconds);
            key.value = Xml_CloneValue(value);
            key.ease = Xml_ValueEnum(ease, EaseType::Linear);
            track.keys.push_back(std::move(key));
          }
          clip.tracks.push_back(std::move(track));
        }
        // Stable: keys of equal time keep their document order.
        for (AnimatorTrackData& track : clip.tracks)
          std::stable_sort(track.keys.begin(), track.keys.end(),
                           [](const AnimatorKeyData& a, const AnimatorKeyData& b) { return a.time < b.time; });
        n.animatorMut().clips.push_back(std::move(clip));
      }
      return;
    case 'm':
      if (c.is("mesh")) readMesh(c, n);
      return;
    default: return;
  }
}

void NodeReader::readTiles(XmlNode c, SceneNodeData& n) {
  TileLayerData layer;
  layer.layer = Xml_CloneAttr(c, "layer");
  layer.tileset = std::max<int64_t>(Xml_AttrInt(c, "tileset", 0), 0);
  layer.x = Xml_AttrInt(c, "x", 0);
  layer.y = Xml_AttrInt(c, "y", 0);
  layer.columns = std::max<int64_t>(Xml_AttrInt(c, "columns", 0), 0);
  layer.rows = std::max<int64_t>(Xml_AttrInt(c, "rows", 0), 0);
  // The cell count comes from the file: bound the total of the file before
  // allocating. A long strip is as legitimate as a square; only the sum of
  // all layers is limited, and a layer over it refuses the file rather than
  // reading as empty (a re-save would write the empty layer back).
  int64_t cells = 0;
  if (__builtin_mul_overflow(layer.columns, layer.rows, &cells) || cells > kSceneFileBudget.work - tileCellsUsed_) {
    refuse("the tile layer " + layer.layer + " of node " + n.name + " (" + std::to_string(layer.columns) + " x " +
           std::to_string(layer.rows) + ") takes the file's painted cells over " +
           std::to_string(kSceneFileBudget.work));
    return;
  }
  tileCellsUsed_ += cells;
  size_t stored = 0;
  std::string_view data = c.find("data").view();
  layer.tiles = TileLayer_Decode(data, static_cast<size_t>(cells), &stored);
  // The grid's size wins: missing cells are empty, extra ones dropped, so
  // the painted layer and its grid can never disagree past this point. A
  // layer without data is an empty grid, which needs no word.
  if (!data.empty() && stored != static_cast<size_t>(cells))
    warn(n, "the tile layer " + layer.layer + " holds " + std::to_string(stored) + " cells for its " +
                std::to_string(layer.columns) + " x " + std::to_string(layer.rows) + " grid; it is read as " +
                std::to_string(cells) + " cells");
  n.tilemapMut().painted.push_back(std::move(layer));
}

void NodeReader::readMesh(XmlNode c, SceneNodeData& n) {
  MeshData m;
  if (XmlValue a = c.find("vertices"))
    if (!Text_ParsePointList(a.view(), m.vertices)) m.vertices.clear();
  if (XmlValue a = c.find("uvs"))
    if (!Text_ParsePointList(a.view(), m.uvs)) m.uvs.clear();
  if (XmlValue a = c.find("triangles")) {
    // Every piece (an empty one between two commas included) must be an
    // integer; white space around a comma belongs to the separator.
    bool ok = true;
    Text_ForEachListPiece(a.view(), [&](std::string_view piece) {
      int64_t v;
      if (!ok) return;
      if (!Text_ParseInt(piece, v) || v < INT32_MIN || v > INT32_MAX) {
        ok = false;
        return;
      }
      m.triangles.push_back(static_cast<int32_t>(v));
    });
    if (!ok || m.triangles.size() % 3 != 0) {
      // The whole list goes (which numbers belong together is lost), and
      // the mesh draws nothing: that is said, not left to be noticed.
      m.triangles.clear();
      warn(n, ok ? "the mesh's triangles don't come in threes; it is read without triangles"
                 : "the mesh's triangles can't be read (vertex numbers between commas); it is read without "
                   "triangles");
    }
  }
  if (XmlValue a = c.find("bones")) {
    std::string_view s = a.view();
    if (!Text_Trim(s).empty() && lists_.take(s, ',')) {
      size_t i = 0;
      while (true) {
        size_t comma = s.find(',', i);
        m.bones.emplace_back(
            Text_Trim(s.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i)));
        if (comma == std::string_view::npos) break;
        i = comma + 1;
      }
    }
  }
  // A bone index is checked against the bone list as written, before it is
  // narrowed to 32 bits: 2^32 must not wrap round to bone 0. An index out of
  // range leaves its slot unused.
  const int64_t boneCount = static_cast<int64_t>(m.bones.size());
  size_t badSlots = 0;
  if (XmlValue a = c.find("weights")) {
    std::string_view s = a.view();
    if (!Text_Trim(s).empty() && lists_.take(s, ';')) {
      bool ok = true;
      size_t i = 0;
      while (ok) {
        size_t semi = s.find(';', i);
        std::string_view group = s.substr(i, semi == std::string_view::npos ? std::string_view::npos : semi - i);
        VertexWeights w;
        int slot = 0;
        Text_ForEachField(group, [&](std::string_view pair) {
          if (!ok || slot >= 4) return;
          size_t colon = pair.find(':');
          int64_t bone;
          float weight;
          if (colon == std::string_view::npos || !Text_ParseInt(pair.substr(0, colon), bone) ||
              !Text_ParseF32(pair.substr(colon + 1), weight)) {
            ok = false;
            return;
          }
          if (bone < -1 || bone >= boneCount) {
            badSlots++;
          } else {
            w.bones[static_cast<size_t>(slot)] = static_cast<int32_t>(bone);
            w.weights[static_cast<size_t>(slot)] = weight;
          }
          slot++;
        });
        if (!ok) break;
        m.weights.push_back(w);
        if (semi == std::string_view::npos) break;
        i = semi + 1;
      }
      if (!ok) {
        m.weights.clear();
        badSlots = 0;
      }
    }
  }
  // Indices that point outside their lists would be followed blindly when
  // the mesh is drawn: drop them here, where it can be reported (bone
  // indices were checked as they were read).
  const int64_t vertexCount = static_cast<int64_t>(m.vertices.size());
  size_t kept = 0, dropped = 0;
  for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    int32_t a = m.triangles[t], b = m.triangles[t + 1], c3 = m.triangles[t + 2];
    if (a < 0 || b < 0 || c3 < 0 || a >= vertexCount || b >= vertexCount || c3 >= vertexCount) {
      dropped++;
      continue;
    }
    m.triangles[kept++] = a;
    m.triangles[kept++] = b;
    m.triangles[kept++] = c3;
  }
  m.triangles.resize(kept);
  if (dropped)
    warn(n,
         "the mesh has " + std::to_string(dropped) + " triangles with a vertex index out of range; they are dropped");
  if (badSlots)
    warn(n, "the mesh has " + std::to_string(badSlots) + " weights naming a bone out of range; they are dropped");
  n.meshMut() = std::move(m);
}

}  // namespace ambervane
