// Reader budgets: what one reader may take from a file it did not write (the
// file's bytes, the nodes and list entries it makes, how deep it nests, the
// work it does beyond the file), one record per kind of file, spent through
// one counter and said in one wording when a file runs out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ambervane {

// The bounds of one kind of file. Each sits far above what real files hold
// and acts only on hostile or absurd sizes; 0 is no bound of that kind (the
// reader has nothing to bound there). A reader holds totals against them
// before it allocates, so a file over one is refused, never read in part
// (or, where a reader keeps what fitted, said so).
struct ReaderBudget {
  uint64_t bytes = 0;       // the file's own size, refused before it is read
  int64_t nodes = 0;        // records the reader builds (nodes, elements, script nodes)
  int64_t items = 0;        // entries of all its lists together
  int depth = 0;            // how deep its structure nests
  int64_t work = 0;         // what reading holds beyond the file (a tree, decoded pixels, text made) ...
  int64_t workPerByte = 0;  // ... plus this much per byte of the file, for work that grows with it

  // The work a file of `fileBytes` may take: work + workPerByte x fileBytes,
  // saturating at INT64_MAX instead of wrapping.
  int64_t WorkFor(uint64_t fileBytes) const;
};

// The bounds by name, for the wording and for tables of them.
enum class BudgetBound : uint8_t { Bytes, Nodes, Items, Depth, Work };
const char* BudgetBound_Name(BudgetBound b);
// The bound of `b` in `budget`, as a count.
int64_t ReaderBudget_Most(const ReaderBudget& budget, BudgetBound b);

// One bound being spent while a file is read. Spend takes `n` when it fits
// and returns true; otherwise it takes nothing and the budget stays spent
// for good, so every later Spend fails too and the reader need not carry a
// flag of its own. Counts below zero never fit (a count that overflowed on
// the way here is refused, not credited).
class BudgetLeft {
 public:
  explicit BudgetLeft(int64_t most) : most_(most < 0 ? 0 : most) {}
  bool Spend(int64_t n);
  bool Fits(int64_t n) const { return !over_ && n >= 0 && n <= most_ - used_; }
  bool over() const { return over_; }
  // Marks the budget spent for good: a reader that ran out of the same bound
  // another way (a part it measured before spending) stops here too.
  void RunOut() { over_ = true; }
  int64_t used() const { return used_; }
  int64_t left() const { return most_ - used_; }
  int64_t most() const { return most_; }

 private:
  int64_t most_;
  int64_t used_ = 0;
  bool over_ = false;
};

// The one wording for a file that ran out of a bound: "WHAT holds more than
// MOST UNIT" ("the file holds more than 100000 nodes"). `what` names the file
// or the part of it that went over, `unit` what was counted.
std::string Budget_RanOut(std::string_view what, int64_t most, std::string_view unit);

// Every kind of file's budget, in one table: a new format takes a row here
// (or a record of its own built the same way) instead of inventing caps.
// The sizes are far above what real projects hold; they keep a hostile or
// mistaken file (a disk image named like a scene) out of memory.
inline constexpr uint64_t kMiB = uint64_t{1} << 20;

// A scene or component file. A node record is large, so the node bound keeps
// a file of empty node elements from costing hundreds of times its size;
// items are the entries of all name, bone, event, weight and menu-item lists
// together; depth is how deep nodes nest (a top-level node at 1); work is the
// cells of all its painted tile layers. A scene may carry large tile layers,
// hence its size.
inline constexpr ReaderBudget kSceneFileBudget{
    .bytes = 256 * kMiB, .nodes = 100000, .items = int64_t{1} << 20, .depth = 4096, .work = int64_t{1} << 25};
inline constexpr ReaderBudget kProjectFileBudget{.bytes = 64 * kMiB};
// An animation set: its events count against the scene's list bound.
inline constexpr ReaderBudget kAnimationFileBudget{.bytes = 64 * kMiB, .items = kSceneFileBudget.items};
// The editor's and the engine's other data files (dialogues, guides, the
// asset list, glyph fonts, a Yarn script).
inline constexpr ReaderBudget kDataFileBudget{.bytes = 64 * kMiB};
// Picture and font files are read whole before they are decoded.
inline constexpr ReaderBudget kPictureFileBudget{.bytes = 256 * kMiB};
inline constexpr ReaderBudget kFontFileBudget{.bytes = 256 * kMiB};
// An LDtk project or level file: fifty times the largest projects made with
// it (about a megabyte; large worlds keep their levels in files of their
// own). Its JSON5 tree (nodes, texts, packed numbers) may take eight bytes a
// byte of the file plus a MiB: only the members the reader keeps are in it
// and arrays of whole numbers are packed; the densest part of a real project
// is its tiles, about six bytes of tree a byte when minified (the samples:
// under four), so eight leaves room and the worst file stays near a
// gigabyte.
inline constexpr ReaderBudget kLDtkFileBudget{.bytes = 64 * kMiB, .work = int64_t{1} << 20, .workPerByte = 8};
// An Aseprite file: the file itself (the cache reads it whole), property
// values nested at most 128 deep, and the decoded bytes one file may make the
// reader hold in all (cel images and tile words as RGBA and 32-bit words,
// tileset images): one canvas of the largest side is exactly this much.
inline constexpr ReaderBudget kAsepriteFileBudget{.bytes = 512 * kMiB, .depth = 128, .work = int64_t{1} << 30};
// A Yarn script: read as a data file; the nodes one script may make, blocks
// nested at most 64 deep, the warnings one conversion keeps (items; one more
// line says the rest were left out), and the text it may write into its
// steps and hold of a node's body before parsing it (work).
inline constexpr ReaderBudget kYarnScriptBudget{
    .bytes = kDataFileBudget.bytes, .nodes = 100000, .items = 1000, .depth = 64, .work = int64_t{16} << 20};
// A DragonBones skeleton and its atlas description: read as data files; the
// keys its animations make go into a scene file, so they count against the
// scene's list bound.
inline constexpr ReaderBudget kDragonBonesFileBudget{.bytes = kDataFileBudget.bytes, .items = kSceneFileBudget.items};
// A shader source.
inline constexpr ReaderBudget kShaderFileBudget{.bytes = 64 * kMiB};
// A SPIR-V module: the id bound it may declare is four ids a word (one a
// byte) but at least 65536; compilers number ids densely, about one per two
// words, so this lies far above any module made from a source, and a driver
// that sizes its tables by the bound stays small.
inline constexpr ReaderBudget kSpirvModuleBudget{.work = 65536, .workPerByte = 1};
// An Ogg Vorbis stream: the decoder's arena may grow to this while a
// stream's setup asks for more; no real stream's tables come near it.
inline constexpr ReaderBudget kOggStreamBudget{.work = 64 * kMiB};
// What the editor reads to learn a font's characters: the texts' tables (as
// data files) and an MSDF atlas's description.
inline constexpr ReaderBudget kAtlasDescriptionBudget{.bytes = 256 * kMiB};

}  // namespace ambervane
