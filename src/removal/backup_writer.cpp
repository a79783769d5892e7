#include "removal/backup_writer.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "win32/app_error.h"
#include "win32/unique_handle.h"

namespace removal {
namespace {

constexpr size_t kMaxLineChars = 80;  // as the Registry Editor wraps hex data
constexpr int kMaxNameAttempts = 10000;
constexpr DWORD kWriteChunkBytes = 1 << 20;

// A name or string in double quotes, with "\" and the quote escaped. CR and
// LF have no place in a quoted text; a name holding them (string data never
// comes here with them) is written with the "\r" and "\n" escapes that the
// Registry Editor of Wine reads back.
std::wstring Quoted(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + 2);
    out += L'"';
    for (const wchar_t c : text) {
        switch (c) {
            case L'\\': out += L"\\\\"; break;
            case L'"': out += L"\\\""; break;
            case L'\r': out += L"\\r"; break;
            case L'\n': out += L"\\n"; break;
            default: out += c; break;
        }
    }
    out += L'"';
    return out;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A REG_SZ can be written as a quoted string only when importing that string
// gives back the same bytes: whole characters, one terminating NUL at the end
// and none before it, and nothing a quoted line cannot carry (line breaks and
// other control characters, halves of a surrogate pair).
bool FitsQuotedString(const std::vector<BYTE>& data, std::wstring& text) {
    if (data.size() < sizeof(wchar_t) || data.size() % sizeof(wchar_t) != 0) return false;
    const size_t count = data.size() / sizeof(wchar_t) - 1;
    text.resize(count);
    std::memcpy(text.data(), data.data(), count * sizeof(wchar_t));
    wchar_t last = 0;
    std::memcpy(&last, data.data() + count * sizeof(wchar_t), sizeof(wchar_t));
    if (last != L'\0') return false;
    for (size_t i = 0; i < count; ++i) {
        const wchar_t c = text[i];
        if (c < 0x20) return false;  // NUL, CR, LF, tab and their kin
        if (IsHighSurrogate(c)) {
            if (i + 1 >= count || !IsLowSurrogate(text[i + 1])) return false;
            ++i;
        } else if (IsLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

std::wstring HexPrefix(DWORD type) {
    if (type == REG_BINARY) return L"hex:";
    wchar_t buffer[24];
    std::swprintf(buffer, std::size(buffer), L"hex(%x):", static_cast<unsigned>(type));
    return buffer;
}

// "xx,xx,..." after `line`, wrapped so that no broken line passes 80
// characters: each ends in ",\" and the next begins with two spaces.
void AppendHex(std::wstring& out, size_t lineChars, const std::vector<BYTE>& data) {
    static const wchar_t kDigits[] = L"0123456789abcdef";
    for (size_t i = 0; i < data.size(); ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0xF];
        lineChars += 2;
        if (i + 1 == data.size()) break;
        out += L',';
        ++lineChars;
        // The next byte takes "xx," and leaves room for "\", or is the last "xx".
        const size_t next = i + 2 == data.size() ? 2 : 4;
        if (lineChars + next > kMaxLineChars) {
            out += L"\\\r\n  ";
            lineChars = 2;
        }
    }
}

std::wstring SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    return text;
}

[[noreturn]] void ThrowNotWritten(const std::wstring& path, DWORD code) {
    std::wstring message = L"Could not write the backup file " + path;
    const std::wstring reason = SystemMessage(code);
    if (!reason.empty()) message += L" (" + reason + L")";
    throw win32::EAppError(message + L"; nothing was removed");
}

// The folder with its parents; true when it stands as a folder afterwards.
bool CreateFolder(const std::wstring& folder, DWORD& error) {
    const DWORD size = ::GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(folder.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        error = ::GetLastError();
        return false;
    }
    full.resize(length);
    const int rc = ::SHCreateDirectoryExW(nullptr, full.c_str(), nullptr);
    const DWORD attributes = ::GetFileAttributesW(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    error = rc != ERROR_SUCCESS && rc != ERROR_ALREADY_EXISTS ? static_cast<DWORD>(rc)
                                                              : ERROR_PATH_NOT_FOUND;
    return false;
}

bool WriteAll(HANDLE file, const BYTE* data, size_t size, DWORD& error) {
    while (size > 0) {
        const DWORD chunk = size > kWriteChunkBytes ? kWriteChunkBytes : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr)) {
            error = ::GetLastError();
            return false;
        }
        if (written != chunk) {  // a short write: the disk is full
            error = ERROR_DISK_FULL;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

std::wstring FormatRegValue(const std::wstring& name, const scan::TRawValue& value) {
    std::wstring line = name.empty() ? std::wstring(L"@") : Quoted(name);
    line += L'=';
    std::wstring text;
    if (value.Type == REG_SZ && FitsQuotedString(value.Data, text)) {
        line += Quoted(text);
        return line;
    }
    if (value.Type == REG_DWORD && value.Data.size() == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, value.Data.data(), sizeof number);
        wchar_t buffer[16];
        std::swprintf(buffer, std::size(buffer), L"dword:%08lx", static_cast<unsigned long>(number));
        line += buffer;
        return line;
    }
    line += HexPrefix(value.Type);
    AppendHex(line, line.size(), value.Data);
    return line;
}

std::wstring FormatRegFile(const std::vector<TBackupKey>& keys) {
    std::wstring out = L"Windows Registry Editor Version 5.00\r\n\r\n";
    for (const TBackupKey& key : keys) {
        out += L'[';
        out += key.Name;
        out += L"]\r\n";
        for (const TBackupValue& value : key.Values) {
            out += FormatRegValue(value.Name, value.Value);
            out += L"\r\n";
        }
        out += L"\r\n";
    }
    return out;
}

std::wstring BackupFileName(const SYSTEMTIME& time, int attempt) {
    wchar_t buffer[64];
    std::swprintf(buffer, std::size(buffer), L"%04u-%02u-%02u %02u-%02u-%02u", time.wYear,
                  time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
    std::wstring name = buffer;
    if (attempt > 1) name += L" (" + std::to_wstring(attempt) + L")";
    return name + L".reg";
}

std::wstring WriteBackupFile(const std::wstring& folder, const SYSTEMTIME& time,
                             const std::wstring& text) {
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';

    DWORD error = 0;
    if (!CreateFolder(folder, error)) ThrowNotWritten(base + BackupFileName(time, 1), error);

    std::wstring path;
    win32::UniqueFile file;
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        path = base + BackupFileName(time, attempt);
        file.reset(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) break;
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ThrowNotWritten(path, error);
    }
    if (!file) ThrowNotWritten(path, error);

    static const BYTE kByteOrderMark[] = {0xFF, 0xFE};
    const bool written =
        WriteAll(file.get(), kByteOrderMark, sizeof kByteOrderMark, error) &&
        WriteAll(file.get(), reinterpret_cast<const BYTE*>(text.data()), text.size() * sizeof(wchar_t),
                 error) &&
        (::FlushFileBuffers(file.get()) || ((error = ::GetLastError()), false));
    if (!written) {
        file.reset();  // closed first: an open file cannot be deleted
        ::DeleteFileW(path.c_str());
        ThrowNotWritten(path, error);
    }
    return path;
}

}  // namespace removal
