// The source of a new plugin: a complete Odin package, PACKAGE standing for
// the package name.
#include "editor/plugins/update/plugin_template.h"

namespace ambervane_editor {

// Holds the complete text of a starter Odin plugin as one raw string, so its quotes and
// backslashes need no escaping. Everything between the ODIN delimiters is plugin text, so a note
// added there ends up in the template itself. PACKAGE stands in two places, the package clause and
// the plugin's name, and both must get the same replacement. In the text, ambervane_plugin hands
// over the two lists, and the row id "flip" in spriteRows must equal the one spriteChanged tests.
// A flip turns the scale "2,3" into "-2,3" and a second one turns it back; without a comma nothing
// is written.
const char* const kPluginTemplate =
    R"ODIN(// An Ambervane Editor plugin: the editor builds it again whenever it changes.
// The API is on the manual's Plugins page (plugin_api: Host, Command, Importer, Inspector).
package PACKAGE

import "core:fmt"
import "core:strings"
import api "plugin_api:."

// These lists are package-level because they must outlive the call that returns them.
commands := []api.Command{
	{name = "Count Nodes", description = "Logs how many nodes the open scene has", run = countNodes},
}
inspectors := []api.Inspector{
	{targets = []string{"Sprite"}, rows = spriteRows, changed = spriteChanged},
}

@(export)
ambervane_plugin :: proc "c" (host: ^api.Host) -> api.Plugin {
	return api.Plugin{
		name = "PACKAGE",
		description = "What this plugin does",
		version = api.PLUGIN_API_VERSION,
		commands = commands,
		inspectors = inspectors,
	}
}

countNodes :: proc "c" (host: ^api.Host) {
	context = {}
	host.log(fmt.tprintf("%s has %d nodes", host.sceneName(), host.nodeCount()), 0)
}

spriteRows :: proc "c" (host: ^api.Host, node: int) -> []api.InspectorRow {
	context = {}
	texture := host.getProperty(node, "texture").value
	rows := make([]api.InspectorRow, 2, context.temp_allocator)
	rows[0] = {id = "picture", label = "Picture", kind = .Note, value = texture == "" ? "none" : texture}
	rows[1] = {id = "flip", label = "Facing", kind = .Button, value = "Flip"}
	return rows
}

spriteChanged :: proc "c" (host: ^api.Host, node: int, id: string, value: string) {
	context = {}
	if id != "flip" do return
	scale := host.getProperty(node, "scale").value
	comma := strings.index_byte(scale, ',')
	if comma < 0 do return
	x := strings.trim_space(scale[:comma])
	x = strings.has_prefix(x, "-") ? x[1:] : strings.concatenate({"-", x}, context.temp_allocator)
	host.setProperty(node, "scale", strings.concatenate({x, ",", scale[comma + 1:]}, context.temp_allocator))
}
)ODIN";

}  // namespace ambervane_editor
