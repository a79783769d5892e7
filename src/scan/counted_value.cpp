/*
 * Reads one registry value through the native call, retrying with a larger buffer while the answer
 * does not fit, and translates native failures into Win32 codes. The caller's buffer keeps its
 * size between calls, so a later read can start with the room an earlier one needed.
 */
#include "scan/counted_value.h"

#include <algorithm>

namespace scan::native {
namespace {

constexpr size_t kFirstBufferBytes = 4096;
constexpr int kReadAttempts = 8;  // a value that keeps growing while we read it
constexpr NTSTATUS kStatusBufferOverflow = static_cast<NTSTATUS>(0x80000005);
constexpr NTSTATUS kStatusBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);
constexpr NTSTATUS kStatusAccessDenied = static_cast<NTSTATUS>(0xC0000022);
constexpr NTSTATUS kStatusNameNotFound = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS kStatusKeyDeleted = static_cast<NTSTATUS>(0xC000017C);

}  // namespace

TCountedRead QueryCounted(const TRegistryApi& api, HKEY key, const std::wstring& name,
                          std::vector<BYTE>& buffer) {
    UNICODE_STRING counted;
    // The length is in bytes and must fit a USHORT: 32767 characters make 65534, one more would
    // wrap to 0.
    counted.Length = counted.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    counted.Buffer = const_cast<wchar_t*>(name.data());
    NTSTATUS status = kStatusBufferOverflow;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (buffer.size() < kCountedHeader + sizeof(wchar_t)) buffer.resize(kFirstBufferBytes);
        ULONG needed = 0;
        status = api.QueryValueKey(key, &counted, kPartialValueInfoClass, buffer.data(),
                                   static_cast<ULONG>(buffer.size()), &needed);
        if (status == kStatusBufferOverflow || status == kStatusBufferTooSmall) {
            // Grows by at least one character even when `needed` is no larger, so no retry repeats
            // the same size.
            buffer.resize(std::max<size_t>(needed, buffer.size()) + sizeof(wchar_t));
            continue;
        }
        // Negative statuses are failures; the two that ask for more room were handled above.
        if (status < 0) return {status};
        TPartialValueInfo header;
        std::copy_n(buffer.data(), kCountedHeader, reinterpret_cast<BYTE*>(&header));
        // Checked before the length is passed on, so a caller can read that many bytes after the
        // header.
        if (header.DataLength > buffer.size() - kCountedHeader) return {kStatusInconsistent};
        return {status, header.Type, header.DataLength};
    }
    return {status};  // it kept growing while it was read
}

// A status without its own case, kStatusInconsistent among them, becomes ERROR_CANTREAD.
LSTATUS ErrorOfStatus(NTSTATUS status) {
    if (status == kStatusNameNotFound || status == kStatusKeyDeleted) return ERROR_FILE_NOT_FOUND;
    if (status == kStatusAccessDenied) return ERROR_ACCESS_DENIED;
    if (status == kStatusBufferOverflow || status == kStatusBufferTooSmall) return ERROR_MORE_DATA;
    return ERROR_CANTREAD;
}

}  // namespace scan::native
