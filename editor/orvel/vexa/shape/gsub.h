// Glyph substitution: the GSUB lookups of one feature applied to a run's
// glyph buffer in place. Single, ligature, contextual and chained contextual
// lookups are applied; other types change nothing. Lookup flags are not
// consulted, so matches are over consecutive glyphs.
#pragma once
#include <vector>

#include "vexa/parse/layout_tables.h"

namespace vexa::shape {

using parse::Bytes;
using parse::Lookup_Info;
using parse::Tag;

// Work allowance of one shaping call. The nesting limit alone does not bound
// a crafted font: rules whose nested lookups fan out again on every level
// grow exponentially, so every dispatch and every rule tried spends from
// this and the lookups stop doing anything once it is used up.
struct Layout_Budget {
  int64_t left = 1 << 20;
  bool spend(int64_t n = 1) {
    left -= n;
    return left >= 0;
  }
};

// A sensible allowance for a run of `glyphs` glyphs.
inline Layout_Budget layout_budget_for(size_t glyphs) {
  int64_t n = int64_t(glyphs) * 4096;
  if (n < (1 << 20)) n = 1 << 20;
  if (n > (int64_t(1) << 28)) n = int64_t(1) << 28;
  return Layout_Budget{n};
}

// Every glyph deleted from the buffer appends the index it had at the
// moment of deletion, in order of deletion.
using Removed_List = std::vector<int>;

constexpr int GSUB_MAX_NESTING = 16;

void gsub_apply_feature(const parse::Gsub& gsub, std::vector<uint16_t>& glyphs, Tag script, Tag feature,
                        Removed_List* removed, Layout_Budget& budget);
struct Glyph_Digest;
// Applies `lookup` once at `pos`; the number of positions consumed, 0 when
// nothing applied. With `subtable_digests` (one per subtable), a subtable
// whose first coverage can't hold the glyph at `pos` is skipped.
int gsub_dispatch_lookup(const parse::Gsub& gsub, uint16_t lookup_index, std::vector<uint16_t>& glyphs, int pos,
                         int nesting, Removed_List* removed, Layout_Budget& budget,
                         const Glyph_Digest* subtable_digests = nullptr);
parse::Parse_Error gsub_get_lookup(const parse::Gsub& gsub, uint16_t index, Lookup_Info& out);

// Single substitution (formats 1 and 2) of the glyph at `pos`.
bool apply_single(Bytes table, uint32_t subtable, std::vector<uint16_t>& glyphs, size_t pos);
// Runs a matched rule's SequenceLookupRecords; the match length afterwards.
int apply_seq_lookups(const parse::Gsub& gsub, std::vector<uint16_t>& glyphs, int start, int len, uint32_t records_off,
                      uint16_t record_count, int nesting, Removed_List* removed, Layout_Budget& budget);
// Class of a glyph in a ClassDef; 0 for unlisted glyphs and every failure.
uint16_t class_of(Bytes table, uint32_t classdef_off, uint16_t glyph);

}  // namespace vexa::shape
