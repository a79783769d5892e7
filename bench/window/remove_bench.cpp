// Measures Remove of many rows in the real main window: how soon the
// question shows, how long the window goes without answering a message, and
// the memory Remove takes against the scan's.
//
// Builds HKEY_CURRENT_USER\Software\OrvaneRemoveBench with --rows string
// values (--per-key to a key) that each name a file in a missing folder,
// runs Start in the window, selects every row (as Ctrl+A does; with
// --half the second half of the list, as a click on its middle row and
// Shift+End do) and presses Remove, answering Yes. Meanwhile a second thread sends the window
// WM_NULL every 20 ms (SendMessageTimeout) and samples the process's
// memory. Prints the question's delay, Remove's time, the longest
// wait for an answer during the scan and during Remove, and the peak
// private bytes of the scan and of Remove. Removes the tree and the backup
// file it wrote.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "base/unique_handle.h"
#include "removal/backup_folder.h"
#include "synthetic_tree.h"
#include "ui/MainUnit.h"
#include "ui/MessageTexts.h"
#include "win32/application.h"
#include "window_watcher.h"

namespace {

using bench::PrivateBytes;
using bench::TWatcher;

const wchar_t kTreePath[] = L"Software\\OrvaneRemoveBench";

struct TOptions {
    int Rows = 50000;
    int PerKey = 100;
    bool Half = false;
};

double MegaBytes(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void BuildTree(const TOptions& options) {
    base::UniqueHkey root;
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kTreePath);
    for (int row = 0; row < options.Rows; ++row) {
        if (row % options.PerKey == 0) {
            root.reset();
            const std::wstring key =
                std::wstring(kTreePath) + L"\\Key" + std::to_wstring(row / options.PerKey);
            ::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, root.put(), nullptr);
        }
        const std::wstring name = L"Value" + std::to_wstring(row);
        const std::wstring data =
            L"C:\\OrvaneRemoveBenchGone\\folder\\file" + std::to_wstring(row) + L".exe";
        ::RegSetValueExW(root.get(), name.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(data.c_str()),
                         static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    }
}

// The newest backup file, its size; deletes it.
ULONGLONG TakeNewestBackup() {
    const std::wstring folder = removal::DefaultBackupFolder();
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((folder + L"\\*.reg").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    std::wstring newest;
    FILETIME newestTime{};
    ULONGLONG size = 0;
    do {
        if (::CompareFileTime(&found.ftLastWriteTime, &newestTime) > 0) {
            newestTime = found.ftLastWriteTime;
            newest = found.cFileName;
            size = (ULONGLONG{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    ::DeleteFileW((folder + L"\\" + newest).c_str());
    return size;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--half") {
            options.Half = true;
            continue;
        }
        int* target = arg == L"--rows"      ? &options.Rows
                      : arg == L"--per-key" ? &options.PerKey
                                            : nullptr;
        if (target == nullptr || i + 1 >= argc || !bench::ParseCount(argv[i + 1], *target) ||
            *target == 0) {
            std::fprintf(stderr, "usage: orvane-remove-bench [--rows N] [--per-key N] [--half]\n");
            return 2;
        }
        ++i;
    }
    std::printf("building %d stale values, %d to a key, under HKCU\\%ls ...\n", options.Rows,
                options.PerKey, kTreePath);
    std::fflush(stdout);
    BuildTree(options);

    win32::TApplication app([](const base::TMessage& message) { return ui::MessageText(message); });
    std::chrono::steady_clock::time_point removeStart, questionShown;
    app.SetMessageBox([&](HWND, const std::wstring&, const std::wstring& caption, UINT) {
        if (caption == L"Warning") {
            questionShown = std::chrono::steady_clock::now();
            return IDYES;
        }
        return IDOK;
    });
    ui::TMainForm form(app);
    form.Create();
    form.Show(SW_SHOWNORMAL);
    app.ProcessMessages();
    const size_t before = PrivateBytes();

    TWatcher watcher(form.Handle());
    watcher.Phase();
    const auto scanStart = std::chrono::steady_clock::now();
    form.StartBtnClick();
    const double scanSeconds = bench::SecondsSince(scanStart);
    const double scanWait = watcher.LongestWait();
    const size_t scanPeak = watcher.Peak();
    const size_t afterScan = PrivateBytes();

    // Every row selected, as Ctrl+A does (the prefix's own stale values
    // among them), or the second half as a click and Shift+End select it.
    const size_t rows = form.ScanWindow().FindingCount();
    const auto selectStart = std::chrono::steady_clock::now();
    if (options.Half) {
        const HWND list = form.ScanWindow().Findings().View().Handle();
        ::SetFocus(list);
        const win32::TListView& view = form.ScanWindow().Findings().View();
        view.SetItemState(-1, 0, LVIS_SELECTED);
        view.SetItemState(static_cast<int>(rows / 2), LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
        ::SendMessageW(list, LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(rows / 2));
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = 0x80;
        ::SetKeyboardState(keys);
        ::SendMessageW(list, WM_KEYDOWN, VK_END, 0);
        keys[VK_SHIFT] = 0;
        ::SetKeyboardState(keys);
    } else {
        form.ScanWindow().Findings().SelectAll();
    }
    app.ProcessMessages();
    const double selectSeconds = bench::SecondsSince(selectStart);
    const size_t selected = form.ScanWindow().SelectedFindingCount();
    watcher.Phase();
    removeStart = std::chrono::steady_clock::now();
    form.RemoveBtnClick();
    const double removeSeconds = bench::SecondsSince(removeStart);
    const double removeWait = watcher.LongestWait();
    const double removeWaitAt = watcher.LongestWaitAt();
    const size_t removePeak = watcher.Peak();
    const double question = std::chrono::duration<double>(questionShown - removeStart).count();
    const size_t rowsAfter = form.ScanWindow().FindingCount();
    const ULONGLONG backupBytes = TakeNewestBackup();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kTreePath);

    std::printf("scan: %.2f s, %zu rows (%zu selected), longest wait for an answer %.3f s\n",
                scanSeconds, rows, selected, scanWait);
    std::printf("selecting them: %.3f s\n", selectSeconds);
    std::printf(
        "Remove: question after %.3f s, whole command %.2f s (its rescan included), "
        "%zu rows after it; longest wait for an answer %.3f s, from %.2f s into it\n",
        question, removeSeconds, rowsAfter, removeWait, removeWaitAt);
    std::printf("backup file: %.1f MB\n", MegaBytes(static_cast<size_t>(backupBytes)));
    std::printf(
        "private bytes: %.1f MB before the scan, %.1f MB after it (peak %.1f MB); peak "
        "during Remove %.1f MB = %.2f x the scan's peak\n",
        MegaBytes(before), MegaBytes(afterScan), MegaBytes(scanPeak), MegaBytes(removePeak),
        static_cast<double>(removePeak) / static_cast<double>(scanPeak));
    return 0;
}
