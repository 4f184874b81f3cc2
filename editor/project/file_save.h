// Saving a file so that nothing the user had is lost: the text goes to a
// temporary file in the same folder, is flushed, and only then renamed over
// the target. A failure leaves the old file untouched.
#pragma once

#include <string>
#include <string_view>

namespace ambervane_editor {

// Returns an empty text on success, else a sentence naming the file and the
// operating system's reason. Missing folders of the path are made first.
std::string File_WriteAtomic(const std::string& path, std::string_view bytes);

// True when the file exists and holds exactly these bytes.
bool File_HasBytes(const std::string& path, std::string_view bytes);

}  // namespace ambervane_editor
