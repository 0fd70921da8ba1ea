// JSON text read into content values, each with its line: the level editor's maps are JSON,
// and a reader of its own reads them several times faster than the YAML parser would.
#pragma once

#include <string>

#include "engine/content/value.h"

namespace eng {

// Objects become maps (in file order), arrays lists, strings and numbers scalars (a number as
// written), true and false the scalars "true" and "false", null a null. False with `error`
// ("file:line: message") when the text is not JSON.
bool parseJsonText(const std::string& text, const std::string& fileName, ContentValue& out,
                   std::string& error);

}  // namespace eng
