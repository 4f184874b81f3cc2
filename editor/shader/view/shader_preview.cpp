// The preview pane's summary of a shader: its parameters (from its source),
// whether its bundle is there, how many nodes use it, and Edit.
#include "editor/shader/view/shader_preview.h"

#include <fmt/format.h>

#include <filesystem>

#include "editor/main_view/preview_pane.h"
#include "editor/project/asset_usage.h"
#include "editor/shader/update/shader_edit.h"

namespace ambervane_editor {

// Reads the shader's parameters, usage and bundle afresh on each call and stacks them as lines
// above the Edit button. A parse error takes the place of the parameter line instead of joining
// it. `a.path` is the key for parameters and usage, while `joined` is the path on disk.
orvel::View ShaderPreview(orvel::Ctx<Msg>* ctx, const State& s, const AssetDef& a, const std::string& joined) {
  using orvel::View;
  const ShaderParamsResult& params = ShaderEdit_Params(s, a.path);
  std::vector<View> lines;
  if (!params.error.empty()) {
    lines.push_back(
        Preview_Text(ctx, params.error, ctx->theme->warning, ctx->theme->font_xs, Preview_Frame().textWidth));
  } else {
    std::string labels;
    for (const ambervane::ShaderParam& p : params.params) {
      if (p.builtin) continue;
      if (!labels.empty()) labels += ", ";
      labels += ShaderEdit_Label(p);
    }
    lines.push_back(Preview_Detail(ctx, labels.empty() ? std::string("No parameters") : "Parameters: " + labels));
  }
  int64_t users = AssetUsage(s.project, a.path);
  std::error_code ec;
  // The overload with an error code gives false instead of throwing, so a path that can't be
  // checked reads as not compiled.
  const bool compiled = std::filesystem::exists(joined + ".shader", ec);
  lines.push_back(Preview_Detail(
      ctx, fmt::format("{}. Used by {} node{}.", compiled ? "Compiled" : "Not compiled yet (save to compile)", users,
                       users == 1 ? "" : "s")));
  // A success clears `ec`, so an error left by the check above can't force the fallback to
  // `joined`.
  std::filesystem::path abs = std::filesystem::absolute(joined, ec);
  lines.push_back(Preview_SmallButton(ctx, "\uF121  Edit", Msg_Make(Script_Open_File{ec ? joined : abs.string(), 1}),
                                      "shader-preview-edit"));
  return Preview_Short(ctx, a, [&] { return lines; });
}

}  // namespace ambervane_editor
