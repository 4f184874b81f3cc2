// The one way the inspector's subject is chosen.
#include "editor/store/inspector_subject.h"

#include <utility>

#include "editor/store/state.h"

namespace ambervane_editor {

void Inspector_Show(State& s, InspectorSubject subject) {
  // At most one of these matches; a node or tool subject changes no selection here. The indexes
  // are read before the subject is moved from below.
  if (const auto* t = std::get_if<ThemeSubject>(&subject)) s.theme.selection = t->index;
  if (const auto* m = std::get_if<MaterialSubject>(&subject)) s.material.selection = m->index;
  if (const auto* d = std::get_if<DataSubject>(&subject)) s.dataEdit.selection = d->index;
  s.inspectorSubject = std::move(subject);
}

}  // namespace ambervane_editor
