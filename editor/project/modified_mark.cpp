// Modified mark of scenes: their text compared with the saved text, piece by
// piece, without writing the whole document.
#include "editor/project/modified_mark.h"

#include <algorithm>

#include "editor/project/node_list.h"
#include "editor/project/scene_writer.h"
#include "editor/project/xml_writer.h"
#include "engine/records/scene_node_write.h"

namespace ambervane_editor {

uint64_t Scene_Hash(const SceneDef& scene) { return SceneToXML_HashOnly(scene); }

namespace {
// The saved text's hash, from the saved state when it was not taken then.
uint64_t savedHashOf(const SceneDef& scene) {
  if (scene.savedHashKnown || !scene.saved) return scene.savedHash;
  const SavedScene& saved = *scene.saved;
  SceneDef t;
  t.name = saved.name;
  t.settings = saved.settings;
  if (saved.component) t.component = "component";  // only its presence shows in the text
  t.nodes = saved.nodes.list();
  return Scene_Hash(t);
}
}  // namespace

bool Scene_IsDirtyByHash(const SceneDef& scene) { return Scene_Hash(scene) != savedHashOf(scene); }

void Scene_MarkSavedAs(SceneDef& scene, uint64_t hash) {
  auto saved = std::make_shared<SavedScene>();
  saved->name = scene.name;
  saved->settings = scene.settings;
  saved->component = !scene.component.empty();
  saved->nodes = NodeListSnapshot(scene.nodes);
  scene.saved = std::move(saved);
  scene.savedHash = hash;
  scene.savedHashKnown = true;
  scene.nodes.takeTouched();
  scene.nodesDiffering.clear();
  scene.nodesDifferingKnown = true;
  scene.dirtyKnown = false;
}

namespace {
// In line in the tests below: a message's test asks it every time.
[[gnu::always_inline]] inline bool dirtyCacheHolds(const SceneDef& scene, int64_t editVersion) {
  return scene.dirtyKnown && scene.dirtyVersion == editVersion && scene.dirtyNodes == scene.nodes.version();
}
}  // namespace

bool Scene_DirtyCacheHolds(const SceneDef& scene, int64_t editVersion) { return dirtyCacheHolds(scene, editVersion); }

void Scene_NoteDirty(SceneDef& scene, int64_t editVersion, bool dirty) {
  scene.dirty = dirty;
  scene.dirtyVersion = editVersion;
  scene.dirtyNodes = scene.nodes.version();
  scene.dirtyKnown = true;
}

SceneSavedMark Scene_SavedMark(const SceneDef& scene) {
  return {scene.savedFile, scene.savedHash, scene.savedHashKnown, scene.saved};
}

void Scene_RestoreSavedMark(SceneDef& scene, SceneSavedMark mark) {
  scene.savedFile = std::move(mark.savedFile);
  scene.savedHash = mark.savedHash;
  scene.savedHashKnown = mark.savedHashKnown;
  scene.saved = std::move(mark.saved);
  scene.nodesDiffering.clear();
  scene.nodesDifferingKnown = false;
  scene.dirtyKnown = false;
}

void Scene_MarkSaved(SceneDef& scene) { Scene_MarkSavedAs(scene, Scene_Hash(scene)); }

void Scene_MarkLoaded(SceneDef& scene) {
  Scene_MarkSavedAs(scene, 0);
  scene.savedHashKnown = false;
}

namespace {

// The document is the declaration, the root element's start tag on its own
// line, one element per node in list order (closing tags between them
// follow from the parents) and the closing root tag. Each node element
// starts with the one `<node` line of the document for that node (attribute
// values hold no line feed), so with the same count and parents two
// scenes' texts are equal exactly when their root start tags and their
// node elements at every position are.

bool rootDiffers(const SceneDef& s, const SavedScene& saved) {
  const bool component = !s.component.empty();
  if (s.name == saved.name && component == saved.component && (component || s.settings == saved.settings)) return false;
  thread_local std::string a, b;
  a.clear();
  b.clear();
  SceneToXML_RootStart(s.name, s.settings, component, a);
  SceneToXML_RootStart(saved.name, saved.settings, saved.component, b);
  return a != b;
}

bool hasChildren(const NodeList& nodes, size_t i) { return i + 1 < nodes.size() && nodes[i + 1].parent == int64_t(i); }

// Every element carries the name, and an element's text gives back each
// attribute's value: two names written as they are (Xml_IsPlain: ASCII
// without control characters or the five the writer escapes) and unequal
// make unequal texts, whatever else the records hold. Renaming (a keystroke
// at a time in the inspector) is then known to differ without writing
// either element.
static_assert(ambervane::NodeAttr_Policy(ambervane::NodeAttr::name) == ambervane::WritePolicy::Always);

// A name of 4 to 16 bytes (most are) as two words that cover it, the first
// bytes and the last ones (overlapping when it is shorter than 16): two
// such names of one length are equal exactly when their words are, and
// one is plain exactly when its words are.
struct NameWords {
  uint64_t first, last;
};
[[gnu::always_inline]] inline bool wordsFit(std::string_view name) { return name.size() - 4 <= 12; }
[[gnu::always_inline]] inline NameWords wordsOf(std::string_view name) {
  using namespace xml_plain;
  const char* p = name.data();
  const size_t n = name.size();
  if (n >= 8) return {Text_Load8(p), Text_Load8(p + n - 8)};
  const uint64_t word = Text_Load4(p) | (Text_Load4(p + n - 4) << 32);
  return {word, word};
}
[[gnu::always_inline]] inline bool wordsPlain(uint64_t a, uint64_t b) {
#if defined(__SSE2__)
  return xml_plain::plainVector(_mm_set_epi64x(int64_t(b), int64_t(a)));
#else
  return (xml_plain::specialBytes(a) | xml_plain::specialBytes(b)) == 0;
#endif
}

[[gnu::always_inline]] inline bool namesWriteDifferently(const NodeDef& a, const NodeDef& b) {
  const std::string_view x = a.name, y = b.name;
  if (wordsFit(x) && wordsFit(y)) {
    // In words, without a call to compare or test bytes: a rename asks for
    // every keystroke.
    const NameWords wx = wordsOf(x), wy = wordsOf(y);
    if (x.size() == y.size() && wx.first == wy.first && wx.last == wy.last) return false;
    // Names of up to 8 bytes are one word each: both tested at once.
    if (x.size() <= 8 && y.size() <= 8) return wordsPlain(wx.first, wy.first);
    return wordsPlain(wx.first, wx.last) && wordsPlain(wy.first, wy.last);
  }
  return x != y && Xml_IsPlain(x) && Xml_IsPlain(y);
}

// Records are compared by their text: equal records may write different
// texts (0 and -0) and unequal ones the same (a NaN never equals itself).
[[gnu::noinline]] bool elementsDiffer(const NodeDef& now, const NodeDef& then, bool children) {
  thread_local std::string a, b;
  a.clear();
  b.clear();
  SceneToXML_NodeElement(now, children, a);
  SceneToXML_NodeElement(then, children, b);
  return a != b;
}

// Position i's element differs from the saved one's (same count and parents).
[[gnu::always_inline]] inline bool nodeDiffers(const SceneDef& s, const SavedScene& saved, size_t i) {
  const NodeBox* nowBox = s.nodes.boxAt(i);
  const NodeBox* thenBox = saved.nodes.boxAt(i);
  if (nowBox == thenBox) return false;
  if (namesWriteDifferently(nowBox->node, thenBox->node)) return true;
  return elementsDiffer(nowBox->node, thenBox->node, hasChildren(s.nodes, i));
}

bool sameShape(const SceneDef& s, const SavedScene& saved) {
  if (s.nodes.size() != saved.nodes.size()) return false;
  for (size_t i = 0; i < s.nodes.size(); ++i)
    if (s.nodes[i].parent != saved.nodes.parentAt(i)) return false;
  return true;
}

// The saved list is a valid depth-first order (see Scene_ListIsWellFormed).
bool savedWellFormed(const SavedScene& saved) {
  std::vector<int64_t> open;
  for (size_t i = 0; i < saved.nodes.size(); ++i) {
    const int64_t p = saved.nodes.parentAt(i);
    if (p >= int64_t(i) || p < -1) return false;
    while (!open.empty() && open.back() != p) open.pop_back();
    if (p >= 0 && open.empty()) return false;
    open.push_back(int64_t(i));
  }
  return true;
}

// Whether the nodes' part of the text differs; nullopt when only the hash can
// tell (a malformed list).
enum class Answer { Same, Differs, Unknown };

Answer nodesDiffer(SceneDef& s, const SavedScene& saved) {
  const NodeTouches touched = s.nodes.takeTouched();
  // A record handed out may have had its parent set directly: the shape is
  // then checked again in full.
  const NodeList& nodes = s.nodes;
  bool reshaped = nodes.size() != saved.nodes.size();
  for (int k = 0; k < touched.count && !reshaped; ++k) {
    const size_t i = touched.at[k];
    reshaped = i >= nodes.size() || nodes[i].parent != saved.nodes.parentAt(i);
  }
  if (s.nodesDifferingKnown && !touched.all && !reshaped) {
    // Only the touched records can have changed since the last test.
    for (int k = 0; k < touched.count; ++k) {
      const size_t i = touched.at[k];
      std::erase(s.nodesDiffering, i);
      if (nodeDiffers(s, saved, i)) s.nodesDiffering.push_back(i);
    }
    return s.nodesDiffering.empty() ? Answer::Same : Answer::Differs;
  }
  s.nodesDiffering.clear();
  s.nodesDifferingKnown = false;
  // Another count of nodes is another count of `<node` lines.
  if (s.nodes.size() != saved.nodes.size()) return Answer::Differs;
  if (!sameShape(s, saved)) {
    // Two well-formed lists with other parents nest differently.
    return Scene_ListIsWellFormed(s) && savedWellFormed(saved) ? Answer::Differs : Answer::Unknown;
  }
  for (size_t i = 0; i < s.nodes.size(); ++i)
    if (nodeDiffers(s, saved, i)) s.nodesDiffering.push_back(i);
  s.nodesDifferingKnown = true;
  return s.nodesDiffering.empty() ? Answer::Same : Answer::Differs;
}

// isDirty for a scene without a saved state.
[[gnu::always_inline]] inline bool isDirtyWithoutSaved(SceneDef& s) {
  s.nodesDifferingKnown = false;
  // A scene never loaded or saved has no saved text (its saved hash is 0,
  // which no document's hash is in practice): it is modified.
  return s.savedHash != 0 ? Scene_IsDirtyByHash(s) : true;
}

[[gnu::always_inline]] inline bool isDirty(SceneDef& s) {
  if (!s.saved) return isDirtyWithoutSaved(s);
  const SavedScene& saved = *s.saved;
  // The node comparison runs first even when the root differs, so that
  // what it learnt stays current for the next test.
  const Answer nodes = nodesDiffer(s, saved);
  if (nodes == Answer::Unknown) {
    s.savedHash = savedHashOf(s);
    s.savedHashKnown = true;
    return Scene_IsDirtyByHash(s);
  }
  return nodes == Answer::Differs || rootDiffers(s, saved);
}

// The same, called: the test after a rename keeps only its own short way in
// line (a scene never saved, a list reshaped, take this one).
[[gnu::noinline]] bool isDirtyOutOfLine(SceneDef& s) { return isDirty(s); }

// Record i now differs from the saved one (at is the end) or no longer does
// (at is its place in the list).
[[gnu::noinline]] void noteDiffering(std::vector<size_t>& differing, std::vector<size_t>::iterator at, size_t i,
                                     bool differs) {
  if (differs)
    differing.push_back(i);
  else
    differing.erase(at);
}

// isDirty when record i alone was handed out for change since the last
// test, which left the list of differing records known, and the list has
// the saved one's shape there: what nodesDiffer would find, without taking
// the touches apart; -1 otherwise.
int isDirtyAfterOne(SceneDef& s, size_t i) {
  if (!s.saved || !s.nodesDifferingKnown) return -1;
  const SavedScene& saved = *s.saved;
  const NodeList& nodes = s.nodes;  // read, not taken
  const NodeTouches& touched = nodes.touched();
  if (touched.all || touched.count != 1 || touched.at[0] != i || nodes.size() != saved.nodes.size() ||
      i >= nodes.size() || nodes[i].parent != saved.nodes.parentAt(i))
    return -1;
  s.nodes.takeTouched();
  // A plain walk: the list holds the few records that differ.
  auto at = s.nodesDiffering.begin();
  while (at != s.nodesDiffering.end() && *at != i) ++at;
  const bool was = at != s.nodesDiffering.end();
  if (nodeDiffers(s, saved, i) != was) noteDiffering(s.nodesDiffering, at, i, !was);
  return !s.nodesDiffering.empty() || rootDiffers(s, saved);
}

// The answer cached for the edit version and the nodes as they are, or the
// one `judge` gives.
template <class F>
bool cachedDirty(SceneDef& s, int64_t editVersion, F&& judge) {
  if (dirtyCacheHolds(s, editVersion)) return s.dirty;
  Scene_NoteDirty(s, editVersion, judge(s));
  return s.dirty;
}

}  // namespace

bool Scene_IsDirty(Project& project, int64_t sceneIndex, int64_t editVersion) {
  if (sceneIndex < 0 || sceneIndex >= static_cast<int64_t>(project.scenes.size())) return false;
  // Through a lambda, not the function's address: a call through a pointer
  // cannot be inlined until the optimiser resolves it, and builds that do
  // not optimise as far refuse the always-inline function.
  return cachedDirty(project.scenes[static_cast<size_t>(sceneIndex)], editVersion,
                     [](SceneDef& s) { return isDirty(s); });
}

bool Scene_IsDirtyAfterRename(SceneDef& scene, int64_t editVersion, size_t node) {
  return cachedDirty(scene, editVersion, [node](SceneDef& s) {
    if (!s.saved) return isDirtyWithoutSaved(s);
    const int one = isDirtyAfterOne(s, node);
    return one >= 0 ? one == 1 : isDirtyOutOfLine(s);
  });
}

}  // namespace ambervane_editor
