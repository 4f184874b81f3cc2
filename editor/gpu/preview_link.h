// Connects the scene preview of the editor core to the shared GPU renderer
// and the UI framework's image cache: the preview's render target
// "viewport-render" on the framework's device, and the upload of read-back
// pixels under the same key.
#pragma once

namespace ambervane_editor {

// Installs the preview's hooks; called once at start-up by the program.
void SharedGPU_LinkPreview();

}  // namespace ambervane_editor
