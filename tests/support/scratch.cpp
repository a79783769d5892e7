/*
 * Gives tests scratch keys, links and folders on the real registry and disk, a window that records
 * what is done to it, and readable text for messages and findings. Constructors clear what an
 * earlier run left before they make anything; the destructors of keys and folders clear again and
 * then try the shared base, which goes only when it is empty. Values are written through
 * CreateOrFail, so the subkey they belong to need not exist beforehand. Failures are reported to
 * the running GoogleTest test, with paths turned into UTF-8 by Narrow.
 */
#include "support/scratch.h"

#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "base/unique_handle.h"
#include "scan/key_caption.h"
#include "scan/registry_cursor.h"

namespace test_support {
namespace {

// Shared by all scratch keys, so two that live at the same time need different names: each
// constructor deletes whatever is at its own path.
const wchar_t kKeyBase[] = L"Software\\OrvaneTest";
const wchar_t kFolderBase[] = L"C:\\OrvaneTest";

// Opens the key if it exists and otherwise makes it, with any missing keys above it. A failure is
// recorded and the function still returns, so the test goes on.
base::UniqueHkey CreateOrFail(const std::wstring& path) {
    base::UniqueHkey key;
    const LSTATUS rc = ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                         KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
    EXPECT_EQ(rc, ERROR_SUCCESS) << "creating " << Narrow(path);
    return key;
}

}  // namespace

// Converts in two calls: the first only measures, the second fills a string of that size. The
// length is passed explicitly, so a NUL inside the text is kept and no terminator is added.
std::string Narrow(const std::wstring& text) {
    // WideCharToMultiByte fails for a length of zero, so empty text is answered here.
    if (text.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                          nullptr, nullptr);
    return out;
}

base::TMessage Analyzing(const std::wstring& key) {
    return base::TMessage(base::TMessageId::miScanAnalyzing, {key});
}

base::TMessage Found(size_t count) {
    return base::TMessage(base::TMessageId::miScanFound, {std::to_wstring(count)});
}

// Calls itself for each argument; a plain text ends the recursion. The count appears only when it
// is not zero: number 13 with count 2 and the argument OvB gives 13[2]("OvB"), and without count
// or arguments 13().
std::string Describe(const base::TMessage& message) {
    std::string text;
    if (message.Id == base::TMessageId::miText)
        return text.append(1, '"').append(Narrow(message.Text)).append(1, '"');
    text = std::to_string(static_cast<int>(message.Id));
    if (message.Count != 0)
        text.append(1, '[').append(std::to_string(message.Count)).append(1, ']');
    text.append(1, '(');
    for (size_t i = 0; i < message.Arguments.size(); ++i)
        text.append(i > 0 ? ", " : "").append(Describe(message.Arguments[i]));
    return text.append(1, ')');
}

// The result of the deletion is ignored because the key is normally absent.
TScratchKey::TScratchKey(const std::wstring& name) : FPath(std::wstring(kKeyBase) + L"\\" + name) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, FPath.c_str());
    CreateOrFail(FPath);
}

// The test's own key must go first, since RegDeleteKeyW refuses a key that still has subkeys.
TScratchKey::~TScratchKey() {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, FPath.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kKeyBase);  // only when no other test still uses it
}

// Filters both lists by part and then compares them by position, so the order of the rows counts.
// The reason texts Tested and Missing are compared too.
void ExpectSameFindings(const std::vector<scan::TFinding>& found,
                        const std::vector<scan::TFinding>& reference, const std::wstring& part) {
    auto rows = [&](const std::vector<scan::TFinding>& findings) {
        std::vector<std::wstring> texts;
        for (const scan::TFinding& f : findings) {
            const std::wstring key = scan::KeyCaptionOf(f.Key);
            // An empty part is found in every caption, so it keeps all rows.
            if (key.find(part) == std::wstring::npos) continue;
            // Joins the two halves into one number: high 1 and low 5 give 4294967301.
            const ULONGLONG time = (static_cast<ULONGLONG>(f.Modified.dwHighDateTime) << 32) |
                                   f.Modified.dwLowDateTime;
            texts.push_back(key + L" | " + std::to_wstring(time) + L" | " + f.Name + L" | " +
                            f.Data + L" | " + std::to_wstring(f.Type) + L" | " + f.Reason.Tested +
                            L" | " + f.Reason.Missing);
        }
        return texts;
    };
    const std::vector<std::wstring> a = rows(found);
    const std::vector<std::wstring> b = rows(reference);
    EXPECT_EQ(a.size(), b.size());
    int reported = 0;
    // One row missing near the start shifts all rows after it, so reporting stops after ten
    // differences. The smaller size keeps the index inside both lists.
    for (size_t i = 0; i < std::min(a.size(), b.size()) && reported < 10; ++i) {
        if (a[i] == b[i]) continue;
        ++reported;
        ADD_FAILURE() << "row " << i << ": " << Narrow(a[i]) << "\n  instead of " << Narrow(b[i]);
    }
}

// The name is asked for only if the key opened; if it did not, the test fails and the result is
// empty.
std::wstring NativeNameOf(const std::wstring& path) {
    scan::TRegistryCursor cursor;
    cursor.SetRootKey(HKEY_CURRENT_USER);
    std::wstring name;
    EXPECT_TRUE(cursor.OpenKey(L"\\" + path) && cursor.NativeName(name)) << Narrow(path);
    return name;
}

// A link takes two steps: the key is created as a link, then SymbolicLinkValue names its target.
// An older link at the path is removed first.
TScratchLink::TScratchLink(const std::wstring& path, const std::wstring& target) : FPath(path) {
    Delete(FPath);
    base::UniqueHkey link;
    EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, FPath.c_str(), 0, nullptr,
                                REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                                KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, link.put(), nullptr),
              ERROR_SUCCESS)
        << Narrow(FPath);
    // The native path, without a terminator.
    EXPECT_EQ(::RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK,
                               reinterpret_cast<const BYTE*>(target.data()),
                               static_cast<DWORD>(target.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

void TScratchLink::Delete(const std::wstring& path) {
    base::UniqueHkey link;
    // REG_OPTION_OPEN_LINK opens the link itself. Without it the open would follow the link, and
    // the deletion below would hit the target key.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), REG_OPTION_OPEN_LINK, DELETE,
                        link.put()) != ERROR_SUCCESS)
        return;
    using TNtDeleteKey = LONG(NTAPI*)(HANDLE);
    // NtDeleteKey works on the open handle, so no path is resolved again. The ntdll module is
    // already loaded in the process, so a module handle is enough.
    const auto deleteKey = reinterpret_cast<TNtDeleteKey>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
    if (deleteKey) deleteKey(link.get());
}

std::wstring TScratchKey::PathOf(const std::wstring& sub) const {
    return sub.empty() ? FPath : FPath + L"\\" + sub;
}

void TScratchKey::CreateKey(const std::wstring& sub) const { CreateOrFail(PathOf(sub)); }

void TScratchKey::SetString(const std::wstring& sub, const std::wstring& name,
                            const std::wstring& data, DWORD type) const {
    // The size is in bytes and includes the terminator: "ab" is stored as 6 bytes. NULs inside
    // data count as well, so a REG_MULTI_SZ list whose strings each end in NUL gets its closing
    // one here.
    SetRaw(sub, name, type, data.c_str(), static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

void TScratchKey::SetRaw(const std::wstring& sub, const std::wstring& name, DWORD type,
                         const void* data, DWORD bytes) const {
    const base::UniqueHkey key = CreateOrFail(PathOf(sub));
    EXPECT_EQ(
        ::RegSetValueExW(key.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes),
        ERROR_SUCCESS)
        << "setting " << Narrow(name);
}

// UNICODE_STRING carries a length instead of relying on a terminator, which lets a NUL stand
// inside the name.
void TScratchKey::SetCounted(const std::wstring& sub, const std::wstring& name, DWORD type,
                             const void* data, ULONG bytes) const {
    using TNtSetValueKey = LONG(NTAPI*)(HANDLE, UNICODE_STRING*, ULONG, ULONG, void*, ULONG);
    const auto setValue = reinterpret_cast<TNtSetValueKey>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtSetValueKey")));
    // Stops before a null function pointer could be called.
    ASSERT_NE(setValue, nullptr);
    const base::UniqueHkey key = CreateOrFail(PathOf(sub));
    // A copy, because Buffer points to characters that are not const.
    std::wstring counted = name;
    UNICODE_STRING nativeName;
    nativeName.Buffer = counted.data();
    // Lengths are in bytes, not characters: a name of three characters, one of them NUL, has
    // length 6.
    nativeName.Length = nativeName.MaximumLength =
        static_cast<USHORT>(counted.size() * sizeof(wchar_t));
    // The native call returns an NTSTATUS, where 0 is success.
    EXPECT_EQ(setValue(key.get(), &nativeName, 0, type, const_cast<void*>(data), bytes), 0)
        << "NtSetValueKey " << Narrow(name);
}

void TScratchKey::DeleteValue(const std::wstring& sub, const std::wstring& name) const {
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, PathOf(sub).c_str(), name.c_str());
}

// The second call removes the key itself if the tree deletion left it; otherwise it finds nothing,
// and both results are ignored.
void TScratchKey::DeleteKey(const std::wstring& sub) const {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, PathOf(sub).c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, PathOf(sub).c_str());
}

// Asks for no data, type or size, only whether the read succeeds. A missing key gives false just
// as a missing value does.
bool TScratchKey::ValueExists(const std::wstring& sub, const std::wstring& name) const {
    return ::RegGetValueW(HKEY_CURRENT_USER, PathOf(sub).c_str(), name.c_str(), RRF_RT_ANY, nullptr,
                          nullptr, nullptr) == ERROR_SUCCESS;
}

// Empties the folder depth first, because RemoveDirectoryW takes only empty folders.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    base::UniqueFind find(::FindFirstFileW((path + L"\\*").c_str(), &data));
    if (find) {
        do {
            const std::wstring name = data.cFileName;
            // Each listing holds the folder itself and its parent; following them would recurse
            // without end or leave the tree.
            if (name == L"." || name == L"..") continue;
            const std::wstring full = path + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                ::DeleteFileW(full.c_str());
        } while (::FindNextFileW(find.get(), &data));
        find.reset();  // the folder cannot go while it is being listed
    }
    ::RemoveDirectoryW(path.c_str());
}

TScratchFolder::TScratchFolder(const std::wstring& name)
    : FPath(std::wstring(kFolderBase) + L"\\" + name) {
    // The reference check moves the current directory; never stand inside.
    ::SetCurrentDirectoryW(L"C:\\");
    RemoveTree(FPath);
    ::CreateDirectoryW(kFolderBase, nullptr);
    // CreateDirectoryW fails on a folder that already exists, so this also reports leftovers that
    // RemoveTree could not remove.
    EXPECT_TRUE(::CreateDirectoryW(FPath.c_str(), nullptr)) << Narrow(FPath);
}

// A process's current directory cannot be removed, so the process leaves the folder first.
TScratchFolder::~TScratchFolder() {
    ::SetCurrentDirectoryW(L"C:\\");
    RemoveTree(FPath);
    ::RemoveDirectoryW(kFolderBase);
}

// Makes one level only: the parent must exist and the folder itself must not.
void TScratchFolder::CreateFolder(const std::wstring& sub) const {
    EXPECT_TRUE(::CreateDirectoryW(PathOf(sub).c_str(), nullptr)) << Narrow(PathOf(sub));
}

void TScratchFolder::CreateFile(const std::wstring& sub) const {
    const base::UniqueFile file(::CreateFileW(PathOf(sub).c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(file) << Narrow(PathOf(sub));
}

// Findings and Selected are matched by index, so they are emptied together.
void TRecordingWindow::ClearFindings() {
    ++ListClears;
    Findings.clear();
    Selected.clear();
}

scan::TFinding FindingOf(std::wstring_view keyCaption, std::wstring name, std::wstring data,
                         DWORD type, FILETIME modified) {
    return scan::TFinding{scan::SplitKeyCaption(keyCaption), modified, std::move(name),
                          std::move(data), type};
}

// The 0 after month is the day of the week, which SystemTimeToFileTime ignores. An impossible
// date, such as month 13, fails the test and gives a zero time.
FILETIME TimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
    const SYSTEMTIME time{year, month, 0, day, hour, minute, 0, 0};
    FILETIME result{};
    EXPECT_TRUE(::SystemTimeToFileTime(&time, &result));
    return result;
}

void TRecordingWindow::AddFinding(scan::TFinding finding) {
    Findings.push_back(std::move(finding));
    Selected.push_back(false);
}

// Selected is public and may be shorter than Findings; a row beyond its end counts as not
// selected.
bool TRecordingWindow::IsFindingSelected(size_t index) const {
    return index < Selected.size() && Selected[index];
}

size_t TRecordingWindow::SelectedFindingCount() const {
    size_t count = 0;
    for (bool selected : Selected) count += selected ? 1 : 0;
    return count;
}

void TRecordingWindow::SetStatusText(const base::TMessage& status) {
    Status = status;
    if (RecordStatus) StatusHistory.push_back(status);
}

// Only a warning gets the test's Answer; other kinds return true.
bool TRecordingWindow::ShowMessage(scan::TMessageKind kind, const base::TMessage& message) {
    Messages.push_back({kind, message});
    return kind == scan::TMessageKind::mkWarning ? Answer : true;
}

// The call is counted even when no OnPump is set.
bool TRecordingWindow::ProcessMessages() {
    ++Pumps;
    if (!OnPump) return false;
    OnPump();
    return true;
}

// Returns copies, so the result outlasts a later ClearFindings. The match is case-sensitive.
std::vector<scan::TFinding> TRecordingWindow::FindingsUnder(const std::wstring& part) const {
    std::vector<scan::TFinding> result;
    for (const auto& finding : Findings)
        if (CaptionOf(finding).find(part) != std::wstring::npos) result.push_back(finding);
    return result;
}

// A failed ASSERT leaves only this function; the calling test goes on.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
    const base::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file) << Narrow(path);
    DWORD written = 0;
    ASSERT_TRUE(
        ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

std::string ReadBytes(const std::wstring& path) {
    const base::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return "<none>";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop: 10000 bytes come
    // as 4096, 4096 and 1808.
    while (::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

}  // namespace test_support

namespace base {
// Stands in namespace base because GoogleTest finds PrintTo through the namespace of the printed
// type.
void PrintTo(const TMessage& message, std::ostream* out) {
    *out << test_support::Describe(message);
}
}  // namespace base
