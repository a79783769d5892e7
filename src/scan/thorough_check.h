// The thorough check: the question of CheckReference (true acceptable,
// false invalid) asked of the path inside the forms that Windows writes,
// where the standard check passes over the whole text untested.
//
// Where the standard check answers "acceptable" without asking the system,
// this one takes the paths out of the text and tests them with the standard
// rules, a space now being part of a name. In order:
// 1. a leading "@" (an indirect string) is dropped;
// 2. a text that begins with '"' names what stands up to the next '"'
//    (none: acceptable), the rest unread; a text without a space, "," or ";"
//    names itself. Either path is tested as the standard check tests it.
//    Any other text may name several paths, and is invalid only when none of
//    them is there. Tried in this order, as Windows resolves an unquoted
//    command line:
//    - the whole text, its "," and ";" being part of a name;
//    - each program the text may start with: every part that ends before a
//      space and whose last element has a program's or module's extension
//      (.exe .com .bat .cmd .scr .cpl .msc .dll .ocx .sys .vbs .js .ps1
//      .lnk), shortest first, the rest being its arguments;
//    - the text less a single trailing ";" and then less a trailing ",N" or
//      ",-N" (an icon or resource index).
//    A text with no program that is a list of paths (any other ";") or holds
//    any other comma stays acceptable untested. A path that no file can have
//    (NamesNoFile: too long, a name too long, a character no name may hold)
//    is not there, without a question; a text that may start more than
//    kMaxPrograms programs stays acceptable (never called missing because
//    the check stopped). The reason names the program the text starts,
//    unless the text goes on as a path after it ("C:\Tools\Node.js
//    Projects\readme.txt": the whole text); a text with no program the path
//    less its index or ";"; any other the whole text;
// 3. %NAME% variables are expanded from the process's environment: the
//    machine's (SystemRoot, windir, ProgramFiles, ...) everywhere, the
//    user's only in that user's own keys (vsUser); anywhere else a path
//    using one, and a path still holding "%", stays acceptable (the whole
//    text of several paths is then not tried: its arguments may hold "%1").
//    A path that came from %ProgramFiles% or %CommonProgramFiles% (or their
//    "(x86)" and "W6432" forms) is present when it exists below either
//    Program Files folder;
// 4. each path is checked by CheckReference (TSeparators::seSpaceInNames,
//    or seAllInNames for the paths of a text that may name several).
// Each text costs time in proportion to its length, and at most
// kMaxPrograms + 2 paths are asked about.
//
// Error model: as CheckReference's; nothing throws.
#pragma once

#include <windows.h>

#include <string_view>

#include "scan/missing_reason.h"
#include "scan/reference_check.h"

namespace scan {

// Which variables a value's text may use: the machine's only, or the
// user's too (the values of the user who runs the scan).
enum class TVariableScope { vsMachine, vsUser };

// The most programs the check tries one command line with.
constexpr size_t kMaxPrograms = 16;

// vsUser below HKEY_CURRENT_USER and below HKEY_USERS\<userSid> and
// HKEY_USERS\<userSid>_Classes (keyPath as the cursor writes it, with or
// without its leading "\"); vsMachine everywhere else.
TVariableScope VariableScopeOf(HKEY root, std::wstring_view keyPath, std::wstring_view userSid);

bool CheckReferenceThorough(std::wstring_view text, TVariableScope scope,
                            IReferenceServices& services, TMissingReason* reason = nullptr);

}  // namespace scan
