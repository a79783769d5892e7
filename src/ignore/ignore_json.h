// The ignore list's JSON text, without any file: the shape is described in
// ignore_file.h.
//
// Error model: ParseIgnoreList answers false with the problem as an outcome
// (base/message.h, miIgnore...: miIgnoreNotJsonAt with line 2 and column 5,
// miIgnoreDuplicateMember with "keys" and line 4), leaving `list` empty.
// IgnoreListJson answers nullopt for a list holding a text UTF-8 cannot
// carry (a lone surrogate), which TIgnoreList never accepts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/message.h"
#include "ignore/ignore_list.h"

namespace ignore {

bool ParseIgnoreList(std::string_view bytes, TIgnoreList& list, base::TMessage& problem);

// The list as UTF-8 JSON, two-space indented, "version" first, then "keys"
// and "values", ending with a line break.
std::optional<std::string> IgnoreListJson(const TIgnoreList& list);

}  // namespace ignore
