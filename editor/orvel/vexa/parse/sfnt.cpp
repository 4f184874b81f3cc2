// Table directory and font-wide table checks.
#include "vexa/parse/sfnt.h"

namespace vexa::parse {

// Reads the sfnt table list, cuts single tables out of the font and decodes the font-wide ones.
// read_table_directory fills the index that find_table and has_table search, and the spans from
// find_table can be passed to the parse functions. parse_hmtx needs the metric count from
// parse_hhea and the glyph count from parse_maxp, so those two come first. The spans, and the
// Hmtx_Table that keeps one, point into the caller's font bytes, which must outlive them.
Parse_Error read_table_directory(Bytes font, Table_Index& out) {
  out = Table_Index{};
  Reader r{font, 0};
  uint32_t version;
  VEXA_TRY(read_u32(r, version));
  if (version != kSfntTrueType && version != kSfntOtto && version != kSfntTrue && version != kSfntTyp1)
    return Parse_Error::Unsupported;
  if (font.size() < 12) return Parse_Error::Out_Of_Bounds;
  uint16_t num_tables;
  VEXA_TRY(read_u16(r, num_tables));
  // The directory must fit before anything is allocated for it.
  if (!fits(font, 12, uint64_t(num_tables) * 16)) return Parse_Error::Out_Of_Bounds;
  std::vector<Table_Record> records(num_tables);
  for (uint16_t i = 0; i < num_tables; i++) {
    // Records of 16 bytes follow a 12-byte header: tag, checksum, offset, length. The checksum at
    // p + 4 is not read.
    const uint8_t* p = font.data() + 12 + size_t(i) * 16;
    Table_Record rec{load_u32(p), load_u32(p + 8), load_u32(p + 12)};
    // Summed in 64 bits so that it cannot wrap. One record past the end fails the whole directory,
    // and out stays empty.
    if (uint64_t(rec.offset) + rec.length > font.size()) return Parse_Error::Out_Of_Bounds;
    records[i] = rec;
  }
  out.sfnt_version = version;
  out.records = std::move(records);
  return Parse_Error::None;
}

Parse_Error find_table(const Table_Index& index, Bytes font, Tag tag, Bytes& out) {
  for (const Table_Record& rec : index.records) {
    if (rec.tag != tag) continue;
    // Only the first record with the tag counts: if its range does not fit these bytes, the table
    // is reported as not found.
    if (!fits(font, rec.offset, rec.length)) break;
    out = font.subspan(rec.offset, rec.length);
    return Parse_Error::None;
  }
  out = {};
  return Parse_Error::Table_Not_Found;
}

bool has_table(const Table_Index& index, Tag tag) {
  for (const Table_Record& rec : index.records)
    if (rec.tag == tag) return true;
  return false;
}

Parse_Error parse_head(Bytes t, Head_Info& out) {
  out = Head_Info{};
  if (t.size() < 12) return Parse_Error::Out_Of_Bounds;
  Reader r{t, 12};
  uint32_t magic;
  uint16_t flags, upem, u;
  int16_t s;
  VEXA_TRY(read_u32(r, magic));
  if (magic != 0x5F0F3CF5) return Parse_Error::Out_Of_Bounds;
  VEXA_TRY(read_u16(r, flags));
  VEXA_TRY(read_u16(r, upem));
  if (upem < 16 || upem > 16384) return Parse_Error::Out_Of_Bounds;
  // Skips the two 8-byte dates, from offset 20 to 36.
  r.pos += 16;
  VEXA_TRY(read_i16(r, out.x_min));
  VEXA_TRY(read_i16(r, out.y_min));
  VEXA_TRY(read_i16(r, out.x_max));
  VEXA_TRY(read_i16(r, out.y_max));
  VEXA_TRY(read_u16(r, u));  // macStyle
  VEXA_TRY(read_u16(r, u));  // lowestRecPPEM
  VEXA_TRY(read_i16(r, s));  // fontDirectionHint
  int16_t loc_format, glyph_format;
  VEXA_TRY(read_i16(r, loc_format));
  if (loc_format != 0 && loc_format != 1) return Parse_Error::Out_Of_Bounds;
  VEXA_TRY(read_i16(r, glyph_format));
  if (glyph_format != 0) return Parse_Error::Out_Of_Bounds;
  // Set after the last check, so units_per_em stays 0 on failure even if the box is already
  // filled.
  out.units_per_em = upem;
  out.index_to_loc_format = Index_To_Loc_Format(loc_format);
  return Parse_Error::None;
}

Parse_Error parse_maxp(Bytes t, uint16_t& num_glyphs) {
  num_glyphs = 0;
  Reader r{t, 0};
  uint32_t version;
  VEXA_TRY(read_u32(r, version));
  if (version != 0x00010000 && version != 0x00005000) return Parse_Error::Unsupported;
  return read_u16(r, num_glyphs);
}

Parse_Error parse_hhea(Bytes t, Hhea_Info& out) {
  out = Hhea_Info{};
  if (t.size() < 12) return Parse_Error::Out_Of_Bounds;
  Reader r{t, 4};
  VEXA_TRY(read_i16(r, out.ascender));
  VEXA_TRY(read_i16(r, out.descender));
  VEXA_TRY(read_i16(r, out.line_gap));
  r.pos = 12;
  for (int i = 0; i < 6; i++) {
    int16_t v;
    VEXA_TRY(read_i16(r, v));
  }
  r.pos = 32;
  int16_t metric_format;
  VEXA_TRY(read_i16(r, metric_format));
  if (metric_format != 0) return Parse_Error::Out_Of_Bounds;
  return read_u16(r, out.number_of_h_metrics);
}

Parse_Error parse_hmtx(Bytes t, uint16_t number_of_h_metrics, uint16_t num_glyphs, Hmtx_Table& out) {
  out = Hmtx_Table{};
  if (number_of_h_metrics < 1 || number_of_h_metrics > num_glyphs) return Parse_Error::Out_Of_Bounds;
  // Full records take 4 bytes (advance, bearing), the remaining glyphs 2 (bearing only): 3 metrics
  // for 5 glyphs need 12 + 4 = 16 bytes.
  uint64_t need = 4ull * number_of_h_metrics + 2ull * (num_glyphs - number_of_h_metrics);
  if (t.size() < need) return Parse_Error::Out_Of_Bounds;
  out.data = t;
  out.number_of_h_metrics = number_of_h_metrics;
  out.num_glyphs = num_glyphs;
  return Parse_Error::None;
}

uint16_t hmtx_advance(const Hmtx_Table& h, uint16_t glyph) {
  if (h.number_of_h_metrics == 0 || glyph >= h.num_glyphs) return 0;
  // Glyphs past the full records share the last advance: with 3 metrics, glyph 4 reads record 2 at
  // byte 8.
  uint32_t i = glyph < h.number_of_h_metrics ? glyph : h.number_of_h_metrics - 1u;
  return get_u16(h.data, 4ull * i);
}

int16_t hmtx_lsb(const Hmtx_Table& h, uint16_t glyph) {
  if (h.number_of_h_metrics == 0 || glyph >= h.num_glyphs) return 0;
  if (glyph < h.number_of_h_metrics) return get_i16(h.data, 4ull * glyph + 2);
  // The bearing-only array follows the full records: with 3 metrics, glyph 4 reads byte 12 + 2 =
  // 14.
  return get_i16(h.data, 4ull * h.number_of_h_metrics + 2ull * (glyph - h.number_of_h_metrics));
}

}  // namespace vexa::parse
