// The merge keys' hash and the undo labels several families share.
#include "editor/store/undo_class.h"

#include "editor/project/xml_writer.h"
#include "editor/store/selection.h"

namespace ambervane_editor {

namespace {

// Supplies the compiled part of undo labels and merge keys: the text hash, the label formatter and
// the wording that classifications share. labelf first tries its inline path for labels of texts
// alone, then comes to Label_Format, which fills a stack buffer and starts over with
// formatByAppending when that is full. A false result sends labelf on to snprintf. The label
// functions read the state and return new strings, so no label points into the project.
const char* c(const std::string& s) { return s.c_str(); }

}  // namespace

// Has to give the same value as History_KeyOfTextFrom started at kHistoryKeyStart, or a key hashed
// as one text would differ from the same key hashed in parts.
uint64_t History_KeyOfText(std::string_view text) { return Hash_Fnv1a64(text); }

namespace history_detail {

namespace {

// The label appended piece by piece, for one too long for the buffer below.
bool formatByAppending(std::string& out, const char* f, std::initializer_list<LabelArg> args) {
  // Starts again from the first argument and appends, so `out` must come in empty; a failure
  // clears it again.
  const LabelArg* next = args.begin();
  for (const char* p = f; *p; ++p) {
    if (*p != '%') {
      const char* run = p;
      while (p[1] && p[1] != '%') ++p;
      // `p` rests on the run's last character, hence the + 1: for "ab%d" the run is "ab", and the
      // loop's own step then reaches the '%'.
      out.append(run, size_t(p - run + 1));
      continue;
    }
    ++p;
    if (*p == '%') {
      out += '%';
    } else if (*p == 's' && next != args.end() && next->text) {
      out += (next++)->text;
    } else if (*p == 'd' && next != args.end() && !next->text) {
      char buf[24];
      out.append(buf, size_t(std::to_chars(buf, buf + sizeof buf, (next++)->number).ptr - buf));
    } else {
      out.clear();
      return false;
    }
  }
  if (next != args.end()) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

// Each conversion uses up one argument. A null `text` marks a number, since labelArg turns a null
// string into "(null)", so %s with a number or %d with a text returns false.
bool Label_Format(std::string& out, const char* f, std::initializer_list<LabelArg> args) {
  // Put together in a buffer and made a text once: a label is made for
  // every message, and appending piece by piece costs more than the copy.
  char buf[256];
  char* at = buf;
  char* const end = buf + sizeof buf;
  const LabelArg* next = args.begin();
  for (const char* p = f; *p; ++p) {
    const char* from = p;
    char number[24];
    if (*p == '%') {
      ++p;
      if (*p == 's' && next != args.end() && next->text) {
        from = (next++)->text;
      } else if (*p == 'd' && next != args.end() && !next->text) {
        *std::to_chars(number, number + sizeof number - 1, (next++)->number).ptr = '\0';
        from = number;
      } else if (*p != '%') {
        // Also reached by a lone '%' at the end of the format, before the loop could step past the
        // NUL.
        return false;
      }
      if (*p == '%') {
        if (at == end) return formatByAppending(out, f, args);
        *at++ = '%';
        continue;
      }
      // Argument text is copied as it is, so a '%' inside a node's name is never read as a
      // conversion.
      for (; *from; ++from) {
        if (at == end) return formatByAppending(out, f, args);
        *at++ = *from;
      }
      continue;
    }
    if (at == end) return formatByAppending(out, f, args);
    *at++ = *p;
  }
  // Arguments left over mean the format doesn't match; `out` is still untouched here.
  if (next != args.end()) return false;
  out.assign(buf, size_t(at - buf));
  return true;
}

}  // namespace history_detail

std::string many(const State& s, std::string_view name) {
  if (s.selection.size() < 2) return std::string(name);
  // The cast gives %d an int, one of the types labelfSlow passes to Label_Format.
  return labelf("%d nodes", int(s.selection.size()));
}

std::string sceneOpLabel(const State& s, SceneOp op, int64_t scene) {
  const auto& scenes = s.project.scenes;
  // An index outside the project leaves the name empty instead of reading past the scenes.
  std::string name = scene >= 0 && scene < int64_t(scenes.size()) ? scenes[size_t(scene)].name : std::string();
  switch (op) {
    case SceneOp::New: return "Add scene";
    case SceneOp::Duplicate: return labelf("Duplicate scene %s", c(name));
    case SceneOp::Cut: return labelf("Cut scene %s", c(name));
    case SceneOp::Paste: return "Paste scene";
    case SceneOp::Delete: return labelf("Delete scene %s", c(name));
    case SceneOp::Set_Start: return labelf("Make %s the start scene", c(name));
    default: return "Scene change";
  }
}

std::string_view fieldLabel(NodeField f) {
  using F = NodeField;
  switch (f) {
    case F::Position_X:
    case F::Position_Y: return "position";
    case F::Rotation: return "rotation";
    case F::Scale_X:
    case F::Scale_Y: return "scale";
    case F::Layer: return "layer";
    case F::Z_Index: return "z index";
    case F::Font_Size: return "font size";
    case F::Zoom: return "zoom";
    case F::Columns: return "columns";
    case F::Rows: return "rows";
    case F::Margin: return "sheet margin";
    case F::Spacing: return "sheet spacing";
    case F::Friction: return "friction";
    case F::Restitution: return "bounce";
    case F::Density: return "density";
    case F::Gravity_Scale: return "gravity scale";
    case F::Linear_Damping: return "damping";
    case F::Angular_Damping: return "angular damping";
    case F::Floor_Max_Angle: return "floor angle";
    case F::Shape_Width: return "width";
    case F::Shape_Height: return "height";
    case F::Radius: return "radius";
    case F::Target_X:
    case F::Target_Y: return "ray target";
    case F::Offset_X:
    case F::Offset_Y: return "joint offset";
    case F::Lower: return "lower limit";
    case F::Upper: return "upper limit";
    case F::Motor_Speed: return "motor speed";
    case F::Max_Motor: return "motor strength";
    case F::Hertz: return "spring stiffness";
    case F::Damping: return "spring damping";
    case F::Nine_Width:
    case F::Nine_Height: return "9-patch size";
  }
  // Reached by fields without a case above.
  return "property";
}

ChangeClass UndoFrame_SceneSettings(const UndoFrame& f, int64_t scene, const char* word) {
  const auto& scenes = f.s.project.scenes;
  // An invalid index gives the empty class, whose kind None means no undo step.
  if (scene < 0 || scene >= int64_t(scenes.size())) return {};
  // The key holds word and index, so repeated changes of one setting share it: "gravity" on scene
  // 2 hashes "scene-settings gravity 2".
  return f.project(labelf("Change the %s of %s", word, c(scenes[size_t(scene)].name)),
                   History_Key("scene-settings", word, scene));
}

std::string Path_LastElement(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return ".";
  size_t slash = path.rfind('/');
  // Without a slash the whole path is the element; "art/hero/" has lost its last slash by now and
  // gives "hero".
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace ambervane_editor
