// The one read of a value's bytes and the one open of a path, through both
// of their users (the walk's cursor and the key type), under answers the
// registry gives only rarely: a value whose size changes between the
// question and the read, an answer that does not fit its own length, a key
// deleted under the read, and paths holding a NUL where a call takes
// terminated names. The rare answers come from a table that gives them.
#include "scan/registry_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "registry_cursor_fixture.h"
#include "scan/reg_key.h"
#include "scan/registry_cursor.h"
#include "base/app_error.h"

namespace {

using scan::TRawValue;
using scan::TRegistryCursor;
using scan::TRegKey;
using scan_test_support::CursorTest;
using test_support::Narrow;

// What the table's value reads answer, before the system's own answer.
struct TReadScript {
    int Growths = 0;            // calls that answer "more data", each a larger size
    LSTATUS Win32Answer = 0;    // when set, every read by terminated name answers it
    NTSTATUS NativeAnswer = 0;  // when set, every read by counted name answers it
    bool Overlong = false;      // the native answer claims more data than its buffer holds
    int Calls = 0;
};
TReadScript script;

LSTATUS WINAPI ScriptedQueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type,
                                    LPBYTE data, LPDWORD size) {
    ++script.Calls;
    if (script.Win32Answer != 0) return script.Win32Answer;
    if (script.Growths > 0) {
        --script.Growths;
        *size += 1000;  // it grew since the size was asked for
        return ERROR_MORE_DATA;
    }
    return scan::SystemRegistryApi().QueryValueEx(key, name, reserved, type, data, size);
}

NTSTATUS NTAPI ScriptedQueryValueKey(HANDLE key, PUNICODE_STRING name, ULONG infoClass, PVOID info,
                                     ULONG length, PULONG resultLength) {
    ++script.Calls;
    if (script.NativeAnswer != 0) return script.NativeAnswer;
    if (script.Growths > 0) {
        --script.Growths;
        *resultLength = length + 1000;
        return scan::registry_io::kStatusBufferOverflow;
    }
    const NTSTATUS status =
        scan::SystemRegistryApi().QueryValueKey(key, name, infoClass, info, length, resultLength);
    if (status >= 0 && script.Overlong) {
        const ULONG claimed = length;  // more than fits after the header
        std::memcpy(static_cast<BYTE*>(info) + offsetof(scan::TPartialValueInfo, DataLength),
                    &claimed, sizeof claimed);
    }
    return status;
}

const scan::TRegistryApi& ScriptedReads(bool native) {
    static const scan::TRegistryApi withNative = [] {
        scan::TRegistryApi table = scan::SystemRegistryApi();
        table.QueryValueEx = ScriptedQueryValueEx;
        table.QueryValueKey = ScriptedQueryValueKey;
        return table;
    }();
    static const scan::TRegistryApi withoutNative = [] {
        scan::TRegistryApi table = withNative;
        table.QueryValueKey = nullptr;
        return table;
    }();
    return native ? withNative : withoutNative;
}

std::vector<BYTE> Terminated(const std::wstring& text) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
}

TEST_F(CursorTest, AValueReadAsksAgainWhileItsSizeChangesAndFailsWhenItKeepsChanging) {
    const std::wstring plain = L"Plain", counted(L"Plain\0x", 7);
    FScratch.SetString(L"A", plain, L"C:\\x");
    const std::wstring hidden = L"C:\\hidden";
    const std::vector<BYTE> hiddenBytes = Terminated(hidden);
    FScratch.SetCounted(L"A", counted, REG_SZ, hiddenBytes.data(),
                        static_cast<ULONG>(hiddenBytes.size()));
    const int kept = scan::registry_io::kReadAttempts;
    struct TCase {
        const char* What;
        std::wstring Name;
        TReadScript Script;
        bool Native;     // the table has the native value query
        LSTATUS Answer;  // TRegKey::ReadValue's
        bool Throws;     // ReadString: miScanReadFailed; else it reads the text or ""
        int Calls;       // of each reader
    };
    const std::vector<TCase> cases = {
        {"as it is", plain, {}, true, ERROR_SUCCESS, false, 1},
        {"grew once", plain, {1}, true, ERROR_SUCCESS, false, 2},
        {"grew at all but the last attempt", plain, {kept - 1}, true, ERROR_SUCCESS, false, kept},
        {"kept growing", plain, {kept + 5}, true, ERROR_MORE_DATA, true, kept},
        {"its key deleted", plain, {0, ERROR_KEY_DELETED}, true, ERROR_FILE_NOT_FOUND, false, 1},
        {"refused", plain, {0, ERROR_ACCESS_DENIED}, true, ERROR_ACCESS_DENIED, false, 1},
        {"counted name, as it is", counted, {}, true, ERROR_SUCCESS, false, 1},
        {"counted name, grew once", counted, {1}, true, ERROR_SUCCESS, false, 2},
        {"counted name, kept growing", counted, {kept + 5}, true, ERROR_MORE_DATA, true, kept},
        {"counted name, an answer longer than its buffer",
         counted,
         {0, 0, 0, true},
         true,
         ERROR_CANTREAD,
         true,
         1},
        {"counted name, its key deleted",
         counted,
         {0, 0, scan::registry_io::kStatusKeyDeleted},
         true,
         ERROR_FILE_NOT_FOUND,
         false,
         1},
        {"counted name, refused",
         counted,
         {0, 0, scan::registry_io::kStatusAccessDenied},
         true,
         ERROR_ACCESS_DENIED,
         false,
         1},
        {"counted name, no native query", counted, {}, false, ERROR_INVALID_NAME, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::wstring text = c.Name == plain ? L"C:\\x" : hidden;

        TRegKey key(ScriptedReads(c.Native));
        ASSERT_EQ(key.Open({HKEY_CURRENT_USER, L"\\" + FBase + L"\\A"}), ERROR_SUCCESS);
        script = c.Script;
        TRawValue value{REG_DWORD, {7}};
        EXPECT_EQ(key.ReadValue(c.Name, value), c.Answer);
        EXPECT_EQ(script.Calls, c.Calls);
        if (c.Answer == ERROR_SUCCESS) {
            EXPECT_EQ(value.Type, static_cast<DWORD>(REG_SZ));
            EXPECT_EQ(value.Data, Terminated(text));
        } else {
            EXPECT_EQ(value.Type, static_cast<DWORD>(REG_DWORD));  // untouched
        }

        TRegistryCursor cursor(ScriptedReads(c.Native));
        ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase + L"\\A"));
        script = c.Script;
        try {
            const std::wstring read(cursor.ReadString(c.Name));
            EXPECT_FALSE(c.Throws) << "no error";
            EXPECT_EQ(Narrow(read), c.Answer == ERROR_SUCCESS ? Narrow(text) : "");
        } catch (const base::EAppError& error) {
            EXPECT_TRUE(c.Throws);
            EXPECT_EQ(error.Message(),
                      base::TMessage(base::TMessageId::miScanReadFailed, {c.Name}));
        }
        EXPECT_EQ(script.Calls, c.Calls);
    }
    script = {};
}

TEST_F(CursorTest, APathHoldingANulNeverReachesItsPrefixNamesake) {
    // "A" is there; "A\0x" and "Nowhere\0x" are not. A terminated name would
    // stand for its prefix: "A", or a "Nowhere" made for it.
    const std::wstring below = L"\\" + FBase + L"\\";
    const std::wstring nulInA(L"A\0x", 3), nulInNowhere(L"Nowhere\0x", 9);
    struct TCase {
        const char* What;
        std::wstring Path;  // below the scratch key
        bool Create;
        LSTATUS Answer;
    };
    const std::vector<TCase> cases = {
        {"opened by its counted name", nulInA, false, ERROR_FILE_NOT_FOUND},
        {"and the path below it", nulInA + L"\\B", false, ERROR_FILE_NOT_FOUND},
        {"not made: no terminated name can say it", nulInA, true, ERROR_INVALID_NAME},
        {"nothing made for it", nulInNowhere + L"\\Deeper", true, ERROR_INVALID_NAME},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TRegKey key;
        ASSERT_EQ(key.Open({HKEY_CURRENT_USER, below + L"A\\C"}), ERROR_SUCCESS);
        const scan::TRegistryKey where{HKEY_CURRENT_USER, below + c.Path};
        EXPECT_EQ(c.Create ? key.Create(where) : key.Open(where), c.Answer);
        EXPECT_EQ(Narrow(key.Where().Path), Narrow(below + L"A\\C"));  // still there
        TRegistryCursor cursor;
        EXPECT_FALSE(cursor.OpenKey(below + L"Nowhere"));
        EXPECT_FALSE(cursor.OpenKey(below + c.Path));  // the walk's open: the same answer
        ASSERT_TRUE(cursor.OpenKey(below + L"A"));
        std::vector<std::wstring> names;
        cursor.GetKeyNames(names);
        EXPECT_EQ(names.size(), 2u);  // B and C, nothing made
    }
}

}  // namespace
