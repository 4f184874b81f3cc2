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

// What a file holds that the reader leaves out, so that writing its values
// back would lose it, in file order: "a comment" (once), "the key K" for a
// member of the root other than formatVersion, type and values, and
// "K (null)", "K (an array)", "K (an object)" for a value the reader skips
// ("values (an array)", "values (not an object)" when values itself isn't
// an object). Numbers and
// booleans are not listed: the reader keeps their text, which is what the
// format stores. Empty for a text that doesn't parse.
std::vector<std::string> DataResource_Unkept(std::string_view text);

// The file text; pairs are written in the order given.
std::string FormatDataResource(std::string_view type, const std::vector<ScriptPropData>& values);

// The JSON string form of the data resource writer (with the quotes).
std::string Json_QuoteString(std::string_view text);

}  // namespace ambervane
