// Scratch material for tests on the real registry and file system: keys under
// HKEY_CURRENT_USER\Software\OrvaneTest and folders under C:\OrvaneTest, each
// removed before it is made and again when the test is done.
//
// Error model: a key, value, folder or file that cannot be made or written
// is a failure of the running test (GoogleTest); removing what is already
// gone is fine.
#pragma once

#include <windows.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/message.h"
#include "scan/listed_findings.h"
#include "scan/scan_window.h"

namespace test_support {

// HKEY_CURRENT_USER\Software\OrvaneTest\<name>.
class TScratchKey {
public:
    explicit TScratchKey(const std::wstring& name);
    ~TScratchKey();
    TScratchKey(const TScratchKey&) = delete;
    TScratchKey& operator=(const TScratchKey&) = delete;

    // The key's path below HKEY_CURRENT_USER, without a leading backslash.
    const std::wstring& Path() const { return FPath; }
    // Path() + "\" + sub (or Path() when sub is empty).
    std::wstring PathOf(const std::wstring& sub) const;

    void CreateKey(const std::wstring& sub) const;
    void SetString(const std::wstring& sub, const std::wstring& name, const std::wstring& data,
                   DWORD type = REG_SZ) const;
    void SetRaw(const std::wstring& sub, const std::wstring& name, DWORD type, const void* data,
                DWORD bytes) const;
    // Writes the value by its counted name, through the native API as any
    // program may: the name may hold a NUL, which RegSetValueExW cannot
    // write; the bytes are stored exactly as given.
    void SetCounted(const std::wstring& sub, const std::wstring& name, DWORD type, const void* data,
                    ULONG bytes) const;
    void DeleteValue(const std::wstring& sub, const std::wstring& name) const;
    void DeleteKey(const std::wstring& sub) const;  // with everything below it
    bool ValueExists(const std::wstring& sub, const std::wstring& name) const;

private:
    std::wstring FPath;
};

// The native name (\REGISTRY\User\<SID>\...) of the key at `path` below
// HKEY_CURRENT_USER.
std::wstring NativeNameOf(const std::wstring& path);

// A registry link at `path` below HKEY_CURRENT_USER to the key with the
// native name `target`, made as any program may (REG_OPTION_CREATE_LINK and
// SymbolicLinkValue), volatile. It removes the link itself, never the key it
// leads to, before it is made and when it goes: it must go before a scratch
// key above it, whose removal would follow it.
class TScratchLink {
public:
    TScratchLink(const std::wstring& path, const std::wstring& target);
    ~TScratchLink() { Delete(FPath); }
    TScratchLink(const TScratchLink&) = delete;
    TScratchLink& operator=(const TScratchLink&) = delete;

    // Removes the link at `path` itself, if there is one.
    static void Delete(const std::wstring& path);

private:
    std::wstring FPath;
};

// C:\OrvaneTest\<name>.
class TScratchFolder {
public:
    explicit TScratchFolder(const std::wstring& name);
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    // The folder's full path, without a trailing backslash.
    const std::wstring& Path() const { return FPath; }
    std::wstring PathOf(const std::wstring& sub) const { return FPath + L"\\" + sub; }
    void CreateFolder(const std::wstring& sub) const;
    void CreateFile(const std::wstring& sub) const;

private:
    std::wstring FPath;
};

// A variable of the process's environment, set for as long as it lives and
// then removed.
class TScopedVariable {
public:
    TScopedVariable(const wchar_t* name, const std::wstring& value) : FName(name) {
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    ~TScopedVariable() { ::SetEnvironmentVariableW(FName, nullptr); }
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    const wchar_t* FName;
};

// Removes a folder and everything in it; missing folders are fine.
void RemoveTree(const std::wstring& path);

// Makes the file hold exactly `bytes` (a test failure when it cannot).
void WriteBytes(const std::wstring& path, const std::string& bytes);
// The file's bytes; "<none>" when it cannot be opened.
std::string ReadBytes(const std::wstring& path);

// A finding made from its key caption ("HKEY_CURRENT_USER: \\Software\\X"),
// as tests write rows, and the caption of a finding's key.
scan::TFinding FindingOf(std::wstring_view keyCaption, std::wstring name, std::wstring data,
                         DWORD type = REG_NONE, FILETIME modified = {});
// A time in UTC, to the minute.
FILETIME TimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute);
inline std::wstring CaptionOf(const scan::TFinding& finding) {
    return scan::KeyCaptionOf(finding.Key);
}

// A window for the scan and Remove that records what they do to it: the
// outcomes it is told, as the layers below the window tell them; and the
// list Remove reads, with the rows the test selects.
class TRecordingWindow : public scan::IScanWindow, public scan::IListedFindings {
public:
    struct TBox {
        scan::TMessageKind Kind;
        base::TMessage Message;
    };

    std::vector<scan::TFinding> Findings;
    std::vector<bool> Selected;
    base::TMessage Status;
    std::vector<base::TMessage> StatusHistory;  // only when RecordStatus is set
    bool RecordStatus = false;
    int ListClears = 0;  // ClearFindings calls
    int Pumps = 0;
    std::vector<TBox> Messages;
    bool Answer = true;            // what a warning box is answered
    std::function<void()> OnPump;  // runs inside ProcessMessages

    void ClearFindings() override;
    void AddFinding(scan::TFinding finding) override;
    size_t FindingCount() const override { return Findings.size(); }
    const scan::TFinding& FindingAt(size_t index) const override { return Findings.at(index); }
    bool IsFindingSelected(size_t index) const override;
    size_t SelectedFindingCount() const override;
    void SetStatusText(const base::TMessage& status) override;
    bool ShowMessage(scan::TMessageKind kind, const base::TMessage& message) override;
    bool ProcessMessages() override;  // true when OnPump is set

    // The findings whose key text contains `part`.
    std::vector<scan::TFinding> FindingsUnder(const std::wstring& part) const;
};

// A recording window whose pump can also report that no event ran, as when
// another program, not one of our handlers, changes the registry meanwhile.
class TPumpWindow final : public TRecordingWindow {
public:
    bool EventsRun = true;
    bool ProcessMessages() override { return TRecordingWindow::ProcessMessages() && EventsRun; }
};

// A test failure for each row in which two lists of findings differ (key,
// last modification, name, data, type), and when their lengths differ;
// only the rows whose key text holds `part` count (all for "").
void ExpectSameFindings(const std::vector<scan::TFinding>& found,
                        const std::vector<scan::TFinding>& reference,
                        const std::wstring& part = L"");

// UTF-8 for test messages.
std::string Narrow(const std::wstring& text);

// The scan's status line outcomes: the key being read, and the rows found.
base::TMessage Analyzing(const std::wstring& key);
base::TMessage Found(size_t count);

// A message as a failing test shows it: the outcome's number with its
// arguments, each the same way, and a text in quotes: 13("OvB").
std::string Describe(const base::TMessage& message);

}  // namespace test_support

namespace base {
// How GoogleTest prints a message (test_support::Describe).
void PrintTo(const TMessage& message, std::ostream* out);
}  // namespace base
