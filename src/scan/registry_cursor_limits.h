// What the registry cursor's files share: the answers of the native calls
// that the cursor tells apart, and the limits of its calls.
#pragma once

#include <windows.h>

#include <cstddef>

namespace scan::cursor_limits {

constexpr NTSTATUS kStatusBufferOverflow = static_cast<NTSTATUS>(0x80000005);
constexpr NTSTATUS kStatusBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);
constexpr NTSTATUS kStatusNoMoreEntries = static_cast<NTSTATUS>(0x8000001A);
constexpr NTSTATUS kStatusAccessDenied = static_cast<NTSTATUS>(0xC0000022);
constexpr NTSTATUS kStatusNameNotFound = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS kStatusKeyDeleted = static_cast<NTSTATUS>(0xC000017C);

constexpr size_t kMaxNameBytes = 0xFFFE;  // what one counted name can hold
constexpr int kReadAttempts = 8;          // an entry that keeps growing while we read it

}  // namespace scan::cursor_limits
