// The thorough check: the question of CheckReference (true acceptable,
// false invalid) asked of the path inside the forms that Windows writes,
// where the standard check passes over the whole text untested.
//
// Where the standard check answers "acceptable" without asking the system,
// this one takes one path out of the text and tests that with the standard
// rules, a space now being part of a name. In order:
// 1. a leading "@" (an indirect string) is dropped;
// 2. the path: in a text that begins with '"', what stands up to the next
//    '"' (none: acceptable); otherwise the first part that ends before a
//    space and whose last element has a program's or module's extension
//    (.exe .com .bat .cmd .scr .cpl .msc .dll .ocx .sys .vbs .js .ps1 .lnk),
//    the rest being its arguments; otherwise the whole text, less a trailing
//    ",N" or ",-N" (an icon or resource index) or a single trailing ";".
//    Any other comma, and a list of paths (";"), leave the text acceptable;
// 3. %NAME% variables are expanded from the process's environment: the
//    machine's (SystemRoot, windir, ProgramFiles, ...) everywhere, the
//    user's only in that user's own keys (vsUser); anywhere else a text using
//    one, and a text still holding "%", stays acceptable. A path that came
//    from %ProgramFiles% or %CommonProgramFiles% (or their "(x86)" and
//    "W6432" forms) is present when it exists below either Program Files
//    folder;
// 4. the path is checked by CheckReference with TSpaces::spTested.
// A text that cannot be taken apart so stays acceptable.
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

// vsUser below HKEY_CURRENT_USER and below HKEY_USERS\<userSid> and
// HKEY_USERS\<userSid>_Classes (keyPath as the cursor writes it, with or
// without its leading "\"); vsMachine everywhere else.
TVariableScope VariableScopeOf(HKEY root, std::wstring_view keyPath, std::wstring_view userSid);

bool CheckReferenceThorough(std::wstring_view text, TVariableScope scope,
                            IReferenceServices& services, TMissingReason* reason = nullptr);

}  // namespace scan
