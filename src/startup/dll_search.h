// Where the program loads DLLs from.
//
// The reference check moves the current directory into folders that registry
// data names, and anyone who may write a scanned key chooses those. A DLL the
// system loads on demand by its bare name must never come from there, nor
// from any folder but System32.
#pragma once

namespace startup {

// Restricts the loading of DLLs to System32 for the rest of the process
// (SetDefaultDllDirectories with LOAD_LIBRARY_SEARCH_SYSTEM32, where the
// system has it) and takes the current directory out of the standard search
// order (SetDllDirectoryW with an empty folder). Call it first, before any
// window or scan. Returns true when both took; on false the program goes on
// with whatever part took (a system without SetDefaultDllDirectories still
// has the current directory taken out).
bool RestrictDllSearchToSystem32() noexcept;

}  // namespace startup
