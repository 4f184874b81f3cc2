// The Shader tool's UI-script checks: the selected node's shader and its
// parameters, and the messages that set them.
#include "editor/script_driver/tool_checks.h"

namespace ambervane_editor::shader_tool {

namespace {

// "path VALUE": the node's shader ("(none)" without one); "PARAM VALUE":
// the value a parameter is set to ("default" when it isn't).
Outcome shader(const CheckCtx& c) {
  if (!c.node) return Check_Fail("no node selected");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  if (field == "path") return Check_FieldValue(rest, Check_OrNone(c.node->shader()));
  std::string v = "default";
  for (const auto& p : c.node->shaderParams())
    if (p.name == field) v = p.value;
  return Check_FieldValue(rest, v);
}

constexpr CheckRow kChecks[] = {
    {"shader", "shader path|PARAM VALUE",
     "path: the selected node's shader, (none) without one; PARAM: that parameter's value, default when unset.",
     shader}};

// The primary node's shader: a path, a "builtin:" name or "(none)".
bool shaderChanged(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
  return Script_LineQueued(ctx, l, Msg_Make(Node_Shader_Changed{std::string(value)}));
}

// A shader parameter of the primary node: its name, then its value text.
bool paramChanged(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
  const size_t sp = value.find(' ');
  const std::string_view param = sp == std::string_view::npos ? value : value.substr(0, sp);
  const std::string_view text = sp == std::string_view::npos ? std::string_view() : value.substr(sp + 1);
  return Script_LineQueued(ctx, l, Msg_Make(Node_Shader_Param_Changed{std::string(param), std::string(text)}));
}

constexpr ScriptSendRow kSends[] = {{"Node_Shader_Changed", shaderChanged},
                                    {"Node_Shader_Param_Changed", paramChanged}};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{.title = "The selected node's shader", .checks = kChecks, .sends = kSends};

}  // namespace ambervane_editor::shader_tool
