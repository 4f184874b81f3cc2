// Saving a file so that nothing the user had is lost: the atomic replacement
// of base/atomic_file.h (temporary file in the same folder, fsync, rename,
// fsync of the folder), with the editor's error sentence.
#pragma once

#include <string>
#include <string_view>

namespace ambervane_editor {

// Returns an empty text on success, else a sentence naming the file and the
// operating system's reason. Missing folders of the path are made first.
std::string File_Save(const std::string& path, std::string_view bytes);

// True when the file exists and holds exactly these bytes.
bool File_HasBytes(const std::string& path, std::string_view bytes);

}  // namespace ambervane_editor
