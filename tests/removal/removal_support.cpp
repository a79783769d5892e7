/*
 * Turns registry keys and backup files into plain values the tests can compare, and feeds known
 * bytes the other way. A snapshot walks a key recursively into one map keyed by subkey and value
 * name, so two states compare with a single == and Difference explains a mismatch. SetExact and
 * BytesOf prepare stored data, while RowFor and ListedText build the matching findings row. After
 * a removal, RegFilesIn and ReadBytes get at the backup, and ImportRegFile plays it back so that a
 * second snapshot can be held against the first.
 */
#include "removal_support.h"

#include <gtest/gtest.h>

#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "base/unique_handle.h"
#include "support/child_process.h"

namespace removal_test_support {
namespace {

using test_support::Narrow;

// Adds the key's own values first, then recurses into its subkeys with the path grown by one name.
// A failed ASSERT leaves only the current call, so the caller goes on with its next subkey and the
// map may be partial. A key without values leaves no entry.
void SnapshotKey(HKEY key, const std::wstring& sub, TSnapshot& out) {
    DWORD values = 0, maxName = 0, maxData = 0, subKeys = 0, maxSubKey = 0;
    ASSERT_EQ(::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr,
                                 &values, &maxName, &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    for (DWORD i = 0; i < values; ++i) {
        // The reported maximum leaves out the terminating NUL, which the enumeration needs room
        // for. The length is set again for each value because the call overwrites it with the
        // actual one.
        std::wstring name(maxName + 1, L'\0');
        DWORD nameLength = maxName + 1;
        TStoredValue value;
        value.Data.resize(maxData);
        DWORD size = maxData;
        ASSERT_EQ(::RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &value.Type,
                                  value.Data.data(), &size),
                  ERROR_SUCCESS);
        // Cutting to the returned length, not at the first NUL, keeps names that contain a NUL
        // whole.
        name.resize(nameLength);
        value.Data.resize(size);
        out[EntryOf(sub, name)] = std::move(value);
    }
    for (DWORD i = 0; i < subKeys; ++i) {
        std::wstring name(maxSubKey + 1, L'\0');
        DWORD length = maxSubKey + 1;
        ASSERT_EQ(::RegEnumKeyExW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        name.resize(length);
        base::UniqueHkey child;
        ASSERT_EQ(::RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, child.put()), ERROR_SUCCESS);
        SnapshotKey(child.get(), sub.empty() ? name : sub + L"\\" + name, out);
    }
}

// The type is written before std::hex takes effect, so it stays decimal while the bytes are
// hexadecimal. The cast keeps a byte from printing as a character.
std::string Describe(const std::wstring& entry, const TStoredValue& value) {
    std::ostringstream out;
    out << Narrow(entry) << " type " << value.Type << " bytes";
    for (const BYTE b : value.Data) out << ' ' << std::hex << static_cast<int>(b);
    return out.str();
}

}  // namespace

TSnapshot Snapshot(const std::wstring& path) {
    TSnapshot out;
    base::UniqueHkey key;
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.put()),
              ERROR_SUCCESS);
    // A key that cannot be opened fails the test but still gives an empty map.
    if (key) SnapshotKey(key.get(), L"", out);
    return out;
}

std::string Difference(const TSnapshot& before, const TSnapshot& after) {
    std::string text;
    for (const auto& [entry, value] : before) {
        const auto found = after.find(entry);
        if (found == after.end())
            text += "  lost: " + Describe(entry, value) + "\n";
        else if (!(found->second == value))
            text += "  changed: " + Describe(entry, value) + "\n    to " +
                    Describe(entry, found->second) + "\n";
    }
    // The first pass cannot see entries that exist in `after` alone, so they need this second one.
    for (const auto& [entry, value] : after)
        if (!before.count(entry)) text += "  added: " + Describe(entry, value) + "\n";
    return text;
}

// A value directly in the root has an empty `sub`, giving "|name"; a default value ends in the
// bar, as in "Plain|".
std::wstring EntryOf(const std::wstring& sub, const std::wstring& name) {
    return sub + L"|" + name;
}

scan::TFinding RowFor(const test_support::TScratchKey& key, const std::wstring& sub,
                      const std::wstring& name, DWORD type, const std::wstring& text) {
    return scan::TFinding{{HKEY_CURRENT_USER, L"\\" + key.PathOf(sub)}, {}, name, text, type};
}

std::wstring ListedText(const std::vector<BYTE>& data) {
    // Integer division drops a trailing odd byte: 33 bytes give 16 characters. Without a NUL, find
    // returns npos and the whole text is kept.
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

std::vector<BYTE> BytesOf(const std::wstring& text, bool terminated) {
    std::vector<BYTE> bytes((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    // c_str() has a NUL just past the text, so copying one more character supplies the terminator:
    // "ab" gives 6 bytes, or 4 without it.
    std::memcpy(bytes.data(), text.c_str(), bytes.size());
    return bytes;
}

void SetExact(const test_support::TScratchKey& key, const std::wstring& sub,
              const std::wstring& name, DWORD type, const std::vector<BYTE>& data) {
    std::vector<BYTE> buffer = data;
    // Two characters are appended so that the next whole character is not NUL even after an odd
    // byte count.
    buffer.insert(buffer.end(), {'X', 0, 'X', 0});  // never a NUL character just past the data
    key.SetRaw(sub, name, type, buffer.data(), static_cast<DWORD>(data.size()));
}

std::vector<std::wstring> RegFilesIn(const std::wstring& folder) {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW data;
    const base::UniqueFind find(::FindFirstFileW((folder + L"\\*.reg").c_str(), &data));
    // A missing folder or one without a match gives an empty list, not a test failure.
    if (!find) return files;
    do files.push_back(folder + L"\\" + data.cFileName);
    while (::FindNextFileW(find.get(), &data));
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<BYTE> ReadBytes(const std::wstring& path) {
    base::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(file) << Narrow(path);
    std::vector<BYTE> bytes;
    if (!file) return bytes;
    bytes.resize(::GetFileSize(file.get(), nullptr));
    DWORD read = 0;
    EXPECT_TRUE(
        ::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr));
    bytes.resize(read);
    return bytes;
}

DWORD ImportRegFile(const std::wstring& path) {
    // The quotes keep a path with spaces, such as a backup's date and time, one argument.
    std::wstring command = L"reg.exe import \"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!test_support::StartProcess(command, false, 0, startup, process)) {
        ADD_FAILURE() << "cannot start " << Narrow(command) << ": error " << ::GetLastError();
        return static_cast<DWORD>(-1);
    }
    base::UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
    // The exit code is final only once the process has ended, so the wait must come first.
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(::GetExitCodeProcess(process.hProcess, &code));
    return code;
}

}  // namespace removal_test_support
