// The Shader tool's part in the project's life: its shaders' bundles are
// compiled after a save and before Play and an export, and sources edited in
// a code tab, or in any program, within about a second on the editor's tick.
#include "editor/shader/update/shader_compile_pass.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::shader_tool {

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .ticked = [](State& s) { Shaders_Watch(s); },
    .makeDerived = Shaders_Compile,
};

}  // namespace ambervane_editor::shader_tool
