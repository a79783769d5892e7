// The observed registry table: each call reaches the observer with its entry
// and its key, then the system's function, which answers it.
#include "scan/registry_api_observer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/unique_handle.h"
#include "support/scratch.h"

namespace {

using TCall = std::pair<scan::TRegistryCall, HANDLE>;
// Record is a template argument and has no object to write to, so the calls land in this
// file-level list. It outlives a single test, which is why SetUp empties it.
std::vector<TCall> calls;

// Notes the entry and key in call order and returns nothing, so it has no say in what the call
// answers.
void Record(scan::TRegistryCall which, HANDLE key) { calls.emplace_back(which, key); }

class ObservedRegistryApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        FScratch.SetString(L"Sub", L"Value", L"text");
        // The tests compare the whole list, so an entry left by an earlier test would fail them.
        calls.clear();
    }

    test_support::TScratchKey FScratch{L"Observer"};
    const scan::TRegistryApi& FApi = scan::ObservedRegistryApi<Record>();
};

TEST_F(ObservedRegistryApiTest, TellsTheObserverThenAnswersAsTheSystem) {
    base::UniqueHkey key;
    ASSERT_EQ(
        FApi.OpenKeyEx(HKEY_CURRENT_USER, FScratch.PathOf(L"Sub").c_str(), 0, KEY_READ, key.put()),
        ERROR_SUCCESS);
    wchar_t data[16] = {};
    // The size goes in as the buffer's room in bytes, not characters: 16 wide characters make 32.
    DWORD type = 0, size = sizeof data;
    EXPECT_EQ(FApi.QueryValueEx(key.get(), L"Value", nullptr, &type, reinterpret_cast<BYTE*>(data),
                                &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(data), L"text");
    // A call that fails is recorded too, hence the second rcQueryValueEx expected below.
    EXPECT_EQ(FApi.QueryValueEx(key.get(), L"None", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);

    using enum scan::TRegistryCall;
    // The open is listed under the key it starts from, since the new handle does not exist before
    // the call. The two queries carry the handle it gave.
    EXPECT_EQ(calls, (std::vector<TCall>{{rcOpenKeyEx, HKEY_CURRENT_USER},
                                         {rcQueryValueEx, key.get()},
                                         {rcQueryValueEx, key.get()}}));
}

TEST_F(ObservedRegistryApiTest, TheNativeOpenNamesTheKeyItOpensBelow) {
    const scan::TRegistryApi& system = scan::SystemRegistryApi();
    // An entry the system lacks stays missing.
    EXPECT_EQ(FApi.QueryValueKey == nullptr, system.QueryValueKey == nullptr);
    EXPECT_EQ(FApi.NativeOpenKeyEx == nullptr, system.NativeOpenKeyEx == nullptr);
    EXPECT_EQ(FApi.EnumerateKey == nullptr, system.EnumerateKey == nullptr);
    if (FApi.NativeOpenKeyEx == nullptr) GTEST_SKIP() << "ntdll has no NtOpenKeyEx";

    base::UniqueHkey parent;
    ASSERT_EQ(
        ::RegOpenKeyExW(HKEY_CURRENT_USER, FScratch.Path().c_str(), 0, KEY_READ, parent.put()),
        ERROR_SUCCESS);
    std::wstring name = L"Sub";
    UNICODE_STRING counted;
    // A counted string measures bytes and leaves out the NUL: "Sub" is 3 characters, so 6. Its
    // Buffer points into name, which has to outlive the call.
    counted.Length = counted.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    counted.Buffer = name.data();
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof attributes;
    // The name is resolved below this handle, and it is the handle the observer is expected to
    // report.
    attributes.RootDirectory = parent.get();
    attributes.ObjectName = &counted;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    HANDLE opened = nullptr;
    // The native call answers with an NTSTATUS, where 0 is success, not with a Win32 error code.
    ASSERT_EQ(FApi.NativeOpenKeyEx(&opened, KEY_READ, &attributes, 0), 0);
    const base::UniqueHkey sub(static_cast<HKEY>(opened));
    EXPECT_NE(sub.get(), nullptr);
    EXPECT_EQ(calls, (std::vector<TCall>{{scan::TRegistryCall::rcNativeOpenKeyEx, parent.get()}}));
}

}  // namespace
