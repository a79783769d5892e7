// Helpers for the Remove and Restore tests: their scratch key and folder,
// registry snapshots compared value by value, rows written as the scan
// writes them, backup files and their import.
//
// Error model: a registry or file call that fails is a failure of the running
// test (GoogleTest), and the helper hands back what it could read.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "removal/remove_command.h"
#include "scan/finding.h"
#include "scan/registry_cursor.h"
#include "scan/registry_scan.h"
#include "support/scratch.h"

namespace removal_test_support {

// A scratch key and a scratch folder of one name, the backup folder at
// `backupsBelow` in the folder, and a cursor over the real registry.
class BackupScratchTest : public ::testing::Test {
protected:
    BackupScratchTest(const std::wstring& name, const std::wstring& backupsBelow)
        : key(name), folder(name), backups(folder.PathOf(backupsBelow)) {}

    // The scratch key's `sub` as a backup names it: "HKEY_CURRENT_USER\...".
    std::wstring Full(const std::wstring& sub) const {
        return L"HKEY_CURRENT_USER\\" + key.PathOf(sub);
    }

    test_support::TScratchKey key;
    test_support::TScratchFolder folder;
    std::wstring backups;
    scan::TRegistryCursor registry;
};

struct TStoredValue {
    DWORD Type = REG_NONE;
    std::vector<BYTE> Data;
    bool operator==(const TStoredValue&) const = default;
};

// Every value below HKEY_CURRENT_USER\<path>, keyed "sub\key|name".
using TSnapshot = std::map<std::wstring, TStoredValue>;
TSnapshot Snapshot(const std::wstring& path);

// What `before` holds and `after` lacks or holds differently, and the reverse,
// one line per value, for a readable failure.
std::string Difference(const TSnapshot& before, const TSnapshot& after);

// The snapshot key of value `name` in scratch subkey `sub`.
std::wstring EntryOf(const std::wstring& sub, const std::wstring& name);

// A findings row for a value of the scratch key, its key text as the scan
// writes it under HKEY_CURRENT_USER, with the type and text it lists.
scan::TFinding RowFor(const test_support::TScratchKey& key, const std::wstring& sub,
                      const std::wstring& name, DWORD type = REG_SZ,
                      const std::wstring& text = L"C:\\OrvaneGone\\x.exe");

// The text the scan lists for string data: whole characters up to the first NUL.
std::wstring ListedText(const std::vector<BYTE>& data);

// Remove's steps as the main window takes them, without a window: the busy
// steps recorded, and the scan after them run on `scan` (counted, as the
// window empties its details for each).
class TRecordingSteps final : public removal::IRemoveSteps {
public:
    explicit TRecordingSteps(scan::TRegistryScan& scan) : FScan(scan) {}

    int BusyBegun = 0, BusyEnded = 0;
    int Rescans = 0;
    bool StopWasAsked = false;  // what StopAsked answers; a test sets it during the steps

    void BeginBusy() override {
        ++BusyBegun;
        StopWasAsked = false;  // as the window's command state clears it
    }
    void EndBusy() noexcept override { ++BusyEnded; }
    bool StopAsked() const override { return StopWasAsked; }
    void Rescan() override {
        ++Rescans;
        FScan.Start();
    }

private:
    scan::TRegistryScan& FScan;
};

// UTF-16 bytes of `text`, with its terminating NUL unless told otherwise.
std::vector<BYTE> BytesOf(const std::wstring& text, bool terminated = true);

// Writes exactly `data` as the value. RegSetValueExW counts one more
// character when the one just past the given size is NUL and the type is a
// string; the bytes are passed from a buffer that has a non-NUL character
// there, so what is stored never depends on memory beyond `data`.
void SetExact(const test_support::TScratchKey& key, const std::wstring& sub,
              const std::wstring& name, DWORD type, const std::vector<BYTE>& data);

// The .reg files in a folder, by name.
std::vector<std::wstring> RegFilesIn(const std::wstring& folder);

std::vector<BYTE> ReadBytes(const std::wstring& path);

// Runs `reg.exe import "<path>"` and waits for it; its exit code.
DWORD ImportRegFile(const std::wstring& path);

}  // namespace removal_test_support
