// Data resources (".data.json"): the name of a script data type and the text
// of each field's value.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/enums.h"
#include "engine/records/scene_records.h"

namespace ambervane {

// The values come back sorted by name (byte order). Errors: Invalid_XML for
// text that is not JSON5 (repeated keys included), Wrong_Root, and
// Unsupported_Version for a formatVersion of 2 or more.
ProjectError ParseDataResource(std::string_view text, std::string& type, std::vector<ScriptPropData>& values);

// The file text; pairs are written in the order given.
std::string FormatDataResource(std::string_view type, const std::vector<ScriptPropData>& values);

// The JSON string form of the data resource writer (with the quotes).
std::string Json_QuoteString(std::string_view text);

}  // namespace ambervane
