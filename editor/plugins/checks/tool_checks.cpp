// The Plugins tool's UI-script checks: a plugin's status.
#include "editor/plugins/update/plugin_host.h"
#include "editor/script_driver/tool_checks.h"

namespace ambervane_editor::plugins_tool {

namespace {

// Adds the "plugin" check, which splits the expected text into a name and a status and compares
// that status with the record of that name, or with "missing" when none has it.
constexpr CheckRow kChecks[] = {
    {"plugin", "plugin NAME Waiting|Building|Loaded|Failed|missing", "The plugin NAME's status.",
     [](const CheckCtx& c) {
       auto [name, rest] = Check_FieldAndValue(c.expected);
       std::string v = "missing";
       for (const PluginRecord& r : Plugins_Records(c.s)) {
         if (r.name != name) continue;
         // Indexed by the PluginStatus value, so the order must follow the enum: Building is 1 and
         // picks names[1].
         const char* names[] = {"Waiting", "Building", "Loaded", "Failed"};
         v = names[size_t(r.status)];
       }
       return Check_FieldValue(rest, v);
     }},
};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{.title = "The Plugins tab", .checks = kChecks};

}  // namespace ambervane_editor::plugins_tool
