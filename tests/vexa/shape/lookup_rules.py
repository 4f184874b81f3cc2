"""Which left-out layout features could explain a difference from HarfBuzz.

Usage: lookup_rules.py FONT MEMBER SCRIPT TEXT
Prints one line per rule: NAME 0|1. A rule holds when the font has the
construct and it reaches the glyphs of TEXT (the text's glyphs and what the
font's substitutions can make of them).
"""
import sys

from fontTools.ttLib import TTFont

path, member, script, text = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
font = TTFont(path, fontNumber=member, lazy=False) if path.lower().endswith((".ttc", ".otc")) else TTFont(path)
cmap = font.getBestCmap() or {}
glyphs = {cmap[ord(c)] for c in text if ord(c) in cmap}
try:
    from fontTools import subset
    opts = subset.Options()
    opts.layout_features = ["*"]
    opts.notdef_outline = True
    s = subset.Subsetter(opts)
    s.populate(text=text)
    s._closure_glyphs(font)
    glyphs |= set(s.glyphs_all if hasattr(s, "glyphs_all") else s.glyphs)
except Exception:
    pass

APPLIED_GSUB = {"ccmp", "locl", "rlig", "liga", "clig", "calt", "isol", "init", "medi", "fina", "nukt", "akhn",
                "rphf", "rkrf", "pref", "blwf", "abvf", "half", "pstf", "vatu", "cjct", "pres", "abvs", "blws",
                "psts", "haln"}
APPLIED_GPOS = {"kern", "mark", "mkmk"}
SUPPORTED = {"GSUB": {1, 4, 5, 6}, "GPOS": {2, 4, 5, 6}}
EXTENSION = {"GSUB": 7, "GPOS": 9}


def coverage_glyphs(st):
    out = set()
    for attr in ("Coverage", "MarkCoverage", "BaseCoverage", "LigatureCoverage", "Mark1Coverage", "Mark2Coverage"):
        c = getattr(st, attr, None)
        if c is not None and hasattr(c, "glyphs"):
            out |= set(c.glyphs)
    for attr in ("InputCoverage",):
        for c in getattr(st, attr, None) or []:
            out |= set(c.glyphs)
    for attr in ("mapping", "ligatures", "alternates"):
        m = getattr(st, attr, None)
        if isinstance(m, dict):
            out |= set(m.keys())
    return out


# Printed in this order; the test charges a difference to the first that
# holds, so the most specific come first.
rules = {"legacy-kern": 0, "extension-lookup": 0, "lookup-type-left-out": 0, "lookup-flags": 0, "gdef-classes": 0,
         "feature-left-out": 0}
tag = script
for table in ("GSUB", "GPOS"):
    if table not in font:
        continue
    t = font[table].table
    if not t.ScriptList or not t.FeatureList or not t.LookupList:
        continue
    recs = {r.ScriptTag: r.Script for r in t.ScriptList.ScriptRecord}
    candidates = [tag]
    if tag in ("deva", "beng", "gujr", "guru", "knda", "mlym", "orya", "taml", "telu"):
        candidates = [{"deva": "dev2", "beng": "bng2", "gujr": "gjr2", "guru": "gur2", "knda": "knd2",
                       "mlym": "mlm2", "orya": "ory2", "taml": "tml2", "telu": "tel2"}[tag], tag]
    sc = next((recs[c] for c in candidates if c in recs), None) or recs.get("DFLT")
    if sc is None:
        continue
    ls = sc.DefaultLangSys
    if ls is None:
        ls = next((r.LangSys for r in sc.LangSysRecord if r.LangSysTag == "dflt"), None)
    if ls is None:
        continue
    applied = APPLIED_GSUB if table == "GSUB" else APPLIED_GPOS
    for fi in ls.FeatureIndex:
        fr = t.FeatureList.FeatureRecord[fi]
        for li in fr.Feature.LookupListIndex:
            lk = t.LookupList.Lookup[li]
            typ = lk.LookupType
            subs = lk.SubTable
            ext = typ == EXTENSION[table]
            if ext:
                typ = subs[0].ExtensionLookupType if subs else 0
                subs = [s.ExtSubTable for s in subs]
            touched = any(coverage_glyphs(s) & glyphs for s in subs)
            if not touched:
                continue
            if fr.FeatureTag not in applied:
                rules["feature-left-out"] = 1
                continue
            if ext:
                rules["extension-lookup"] = 1
            if typ not in SUPPORTED[table]:
                rules["lookup-type-left-out"] = 1
            if lk.LookupFlag & 0xFF1E:
                rules["lookup-flags"] = 1
if "GDEF" in font and font["GDEF"].table.GlyphClassDef:
    classes = font["GDEF"].table.GlyphClassDef.classDefs
    if any(classes.get(g) in (2, 3) for g in glyphs):
        rules["gdef-classes"] = 1
gpos_kern = "GPOS" in font and font["GPOS"].table.FeatureList and any(
    r.FeatureTag == "kern" for r in font["GPOS"].table.FeatureList.FeatureRecord)
if "kern" in font and not gpos_kern:
    rules["legacy-kern"] = 1
for k, v in rules.items():
    print(k, v)
