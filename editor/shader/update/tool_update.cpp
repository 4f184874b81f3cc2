// The Shader tool's part in the project's life: its shaders' bundles are
// compiled after a save and before Play and an export, and a source edited
// in a code tab or any program compiles within about a second.
#include "editor/shader/update/shader_compile_pass.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::shader_tool {

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .makeDerived = Shaders_Compile,
    .watch = [](State& s) { (void)Shaders_Watch(s); },
};

}  // namespace ambervane_editor::shader_tool
