// Measures the main list and the Backups window with many rows: how long
// the window goes without answering a message, and how long each command
// takes, for Ctrl+A on the main list, a sort by each of its columns (both
// directions), the Backups window's opening, the select of a backup of
// many values and its Restore.
//
// Fills the main list with --rows findings (none of them scanned), clicks
// its first row, clicks each column's header twice, presses Ctrl+A, clicks
// the Registry Key header once more with every row selected. Then writes
// two backups with the program's own writer into a scratch folder: a small
// newer one and one of --values values under the key OrvaneListBench of
// HKEY_CURRENT_USER's Software (which does not exist: Restore writes them all),
// opens the Backups window, clicks the large backup's row and Restore.
// Meanwhile a second thread sends the window WM_NULL every 20 ms. Prints,
// for each step, its time and the longest wait for an answer (medians of
// --rounds rounds). Removes the key and the folder.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "removal/backup_file.h"
#include "removal/reg_text.h"
#include "synthetic_tree.h"
#include "ui/BackupsUnit.h"
#include "ui/MainUnit.h"
#include "ui/MessageTexts.h"
#include "win32/application.h"
#include "window_watcher.h"

namespace {

const wchar_t kRestorePath[] = L"Software\\OrvaneListBench";

struct TOptions {
    int Rows = 200000;
    int Values = 300000;
    int Rounds = 1;
};

// One entry per round in each list, for one named step.
struct TFigure {
    std::vector<double> Seconds, Waits;
};

// Takes a copy, so sorting leaves the caller's rounds in order. An even count averages the middle
// two: 1, 4, 2, 9 sorts to 1, 2, 4, 9 and gives 3. No values give 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A click at a point of a window's client area (the release posted first:
// a list view's press waits for it).
void ClickAt(HWND window, POINT at) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
}

// Aims a little inside the row's left edge and at half its height; the row must be in view for the
// click to land on it.
void ClickRow(const win32::TListView& list, size_t row) {
    const RECT bounds = list.ItemBounds(row);
    ClickAt(list.Handle(), POINT{bounds.left + 10, (bounds.top + bounds.bottom) / 2});
}

// Clicks the middle of the header item, away from the dividers at its edges, where a press would
// start a resize instead of a sort.
void ClickHeader(const win32::TListView& list, int column) {
    RECT r{};
    ::SendMessageW(list.Header(), HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&r));
    ClickAt(list.Header(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Makes the same rows on each call, so rounds are comparable. The remainders mix roots and paths
// and make values share keys: row 8 lies in HKEY_LOCAL_MACHINE under Vendor8\App8\Sub1, as do
// other rows of similar number only when their remainders agree.
std::vector<scan::TFinding> Findings(int count) {
    const HKEY roots[] = {HKEY_CURRENT_USER, HKEY_USERS, HKEY_LOCAL_MACHINE};
    std::vector<scan::TFinding> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        scan::TFinding row;
        const std::wstring path = L"\\Software\\Vendor" + std::to_wstring(i % 503) + L"\\App" +
                                  std::to_wstring(i % 37) + L"\\Sub" + std::to_wstring(i / 7);
        row.Key = scan::TRegistryKey(roots[i % 3], path);
        // Unsigned arithmetic throughout, so the product may wrap without harm; the dates only
        // need to be scattered, not meaningful.
        row.Modified.dwLowDateTime = static_cast<DWORD>((i * 7919u) % 100003u) * 10000000u;
        row.Modified.dwHighDateTime = 30000000u + static_cast<DWORD>(i % 11);
        // Steps through the numbers out of order. With 200000 rows, which share no factor with 31,
        // each number from 0 to 199999 comes up once; a count divisible by 31 repeats names.
        row.Name = L"Value" + std::to_wstring((i * 31) % count);
        row.Data = L"C:\\Gone" + std::to_wstring(i % 97) + L"\\file" + std::to_wstring(i) + L".exe";
        row.Type = REG_SZ;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Puts 1000 values in each key, so 300000 values make 300 keys and 3 values make one.
std::wstring BackupText(int values) {
    std::vector<removal::TBackupKey> keys;
    const int perKey = 1000;
    for (int i = 0; i < values; ++i) {
        // True for the first value too, so keys.back() below has a key to refer to.
        if (i % perKey == 0)
            keys.push_back({L"HKEY_CURRENT_USER\\" + std::wstring(kRestorePath) + L"\\Key" +
                                std::to_wstring(i / perKey),
                            {}});
        const std::wstring data =
            L"C:\\OrvaneListBenchGone\\folder\\file" + std::to_wstring(i) + L".exe";
        scan::TRawValue value{REG_SZ, {}};
        const auto* bytes = reinterpret_cast<const BYTE*>(data.c_str());
        // A raw REG_SZ value is bytes, and the terminating null is counted in.
        value.Data.assign(bytes, bytes + (data.size() + 1) * sizeof(wchar_t));
        keys.back().Values.push_back({L"Value" + std::to_wstring(i), std::move(value)});
    }
    return removal::FormatRegFile(keys);
}

// The day sets both the time handed to the writer and the file's own write time, so which backup
// is newer does not depend on the order or speed of writing.
void WriteBackup(const std::wstring& folder, WORD day, const std::wstring& text) {
    std::wstring path;
    DWORD error = 0;
    const SYSTEMTIME time{2026, 12, 0, day, 10, 0, 0, 0};
    if (!removal::TryWriteBackupFile(folder, time, text, path, error))
        std::fprintf(stderr, "cannot write %ls (%lu)\n", path.c_str(), error);
    FILETIME written{};
    ::SystemTimeToFileTime(&time, &written);
    // Setting a file time needs only FILE_WRITE_ATTRIBUTES; the contents stay as written.
    const HANDLE file =
        ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ::SetFileTime(file, nullptr, nullptr, &written);
    ::CloseHandle(file);
}

// Deletes the .reg files first because RemoveDirectoryW takes only an empty folder. Anything else
// in there keeps the folder in place, and a missing folder is passed over.
void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder + L"\\*.reg").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}

// Counts the direct subkeys Restore made, 300 for the default backup, and gives 0 if the key is
// not there.
DWORD RestoredKeys() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRestorePath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD subKeys = 0;
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr);
    ::RegCloseKey(key);
    return subKeys;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        int* target = arg == L"--rows"     ? &options.Rows
                      : arg == L"--values" ? &options.Values
                      : arg == L"--rounds" ? &options.Rounds
                                           : nullptr;
        // The order of the tests matters: target is checked before it is used, and the argument
        // count before argv[i + 1] is read. Zero parses as a count but is refused here, since the
        // steps need at least one row, value and round.
        if (target == nullptr || i + 1 >= argc || !bench::ParseCount(argv[i + 1], *target) ||
            *target == 0) {
            std::fprintf(stderr, "usage: orvane-list-bench [--rows N] [--values N] [--rounds N]\n");
            return 2;
        }
        ++i;
    }
    win32::TApplication app([](const base::TMessage& message) { return ui::MessageText(message); });
    std::wstring summary;
    // Answers each message box at once with IDYES, so Restore's question does not hold up the run,
    // and keeps the text of the last Information box for the final report.
    app.SetMessageBox([&](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
        if (caption == L"Information") summary = text;
        return IDYES;
    });
    ui::TMainForm form(app);
    scan::TRegistryCursor registry;
    form.Create();
    form.Show(SW_SHOWNORMAL);
    app.ProcessMessages();
    ui::TFindingsList& findings = form.ScanWindow().Findings();
    const ui::TFindingsView& view = findings.View();
    const HWND list = view.Handle();

    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"OrvaneListBench";
    // Clears what an interrupted run may have left: a stray backup would shift the rows clicked
    // below, and restored keys would already exist.
    RemoveFolder(folder);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kRestorePath);
    std::printf("writing a backup of %d values ...\n", options.Values);
    // The text below takes a while to build; without the flush a redirected output would not show
    // the line until later.
    std::fflush(stdout);
    const std::wstring big = BackupText(options.Values);
    // A wchar_t is two bytes on Windows, so this is the size as UTF-16 text.
    const double backupMegaBytes = static_cast<double>(big.size() * 2) / (1024.0 * 1024.0);
    WriteBackup(folder, 1, big);
    // Dated a day after the large backup, which puts the large one in the second row of the
    // Backups window.
    WriteBackup(folder, 2, BackupText(3));

    std::map<std::string, TFigure> figures;
    // The map sorts by name, so this list keeps the steps in the order they first ran, for
    // printing.
    std::vector<std::string> order;
    bench::TWatcher watcher(form.Handle());
    // Times one step and files the result under its name, which later rounds add to. The queue is
    // drained before the clock is read, so work the step left as posted messages counts towards
    // it; the longest wait is read after that, for the same stretch.
    const auto measure = [&](const std::string& name, const auto& step) {
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
        watcher.Phase();
        const auto start = std::chrono::steady_clock::now();
        step();
        app.ProcessMessages();
        figures[name].Seconds.push_back(bench::SecondsSince(start));
        figures[name].Waits.push_back(watcher.LongestWait());
    };
    size_t selectedAll = 0, shownValues = 0;
    DWORD restoredKeys = 0;
    for (int round = 0; round < options.Rounds; ++round) {
        findings.Clear();
        // Filling the list is outside measure and so in none of the figures. The rows are a
        // temporary that lives as long as the loop, so each can be moved from.
        for (scan::TFinding& row : Findings(options.Rows)) findings.Add(std::move(row), false);
        findings.Show();
        app.ProcessMessages();
        ::SetFocus(list);
        ClickRow(view, 0);
        app.ProcessMessages();
        const char* columns[] = {"Registry Key", "Modified", "Name", "Data"};
        // The direction is only a label: it holds because the first click on a new column sorts
        // ascending and the second turns it round.
        for (int column = 0; column < 4; ++column)
            for (const char* direction : {"ascending", "descending"})
                measure(std::string("sort by ") + columns[column] + ", " + direction, [&] {
                    // The click may leave messages behind, and painting is put off until the queue
                    // is empty; handling both here makes the time run until the sorted rows are
                    // drawn.
                    ClickHeader(view, column);
                    app.ProcessMessages();
                    ::UpdateWindow(list);
                });
        measure("Ctrl+A", [&] {
            ::SetFocus(list);
            // A sent WM_KEYDOWN does not change the thread's key state, so Ctrl is marked as held
            // by hand; 0x80 is the bit that means down.
            BYTE keys[256];
            ::GetKeyboardState(keys);
            keys[VK_CONTROL] = 0x80;
            ::SetKeyboardState(keys);
            ::SendMessageW(list, WM_KEYDOWN, 'A', 0);
            // Ctrl must be let go again, or the header and row clicks that follow would count as
            // Ctrl+clicks.
            keys[VK_CONTROL] = 0;
            ::SetKeyboardState(keys);
            app.ProcessMessages();
            ::UpdateWindow(list);
        });
        selectedAll = view.SelectedCount();
        // The same sort as before but with the whole list selected, to show what carrying the
        // selection along costs. The list was last sorted by Data, so this click changes the
        // column.
        measure("sort by Registry Key, every row selected", [&] {
            ClickHeader(view, 0);
            app.ProcessMessages();
            ::UpdateWindow(list);
        });

        ::RegDeleteTreeW(HKEY_CURRENT_USER, kRestorePath);
        // Declared outside the steps because the window opened in the first is used by the next
        // two; it is closed before the next round.
        std::unique_ptr<ui::TBackupsForm> backups;
        measure("Backups window: open", [&] {
            backups = std::make_unique<ui::TBackupsForm>(app, form.Handle(), registry, folder,
                                                         form.ScanWindow());
            ::ShowWindow(backups->Handle(), SW_SHOW);
            app.ProcessMessages();
            ::UpdateWindow(backups->Handle());
        });
        measure("Backups window: select the large backup", [&] {
            // Row 1 is the second row, the large backup; the newer small one is above it.
            ClickRow(backups->ListView1, 1);
            app.ProcessMessages();
            ::UpdateWindow(backups->Handle());
        });
        // Read while the large backup is still selected, for comparison with the number of values
        // written.
        shownValues = backups->ListView2.ItemCount();
        measure("Backups window: Restore", [&] {
            ::SendMessageW(backups->RestoreBtn.Handle(), BM_CLICK, 0, 0);
            app.ProcessMessages();
            ::UpdateWindow(backups->Handle());
        });
        // Must come before the key is deleted below. That deletion lets Restore write each value
        // anew in the next round instead of finding it there.
        restoredKeys = RestoredKeys();
        backups.reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kRestorePath);
    }
    RemoveFolder(folder);

    // The counts and the message text are those of the last round, while the table below gives
    // medians over the rounds.
    std::printf(
        "%d rows; Ctrl+A selected %zu; backup of %d values (%.1f MB), %zu shown, "
        "Restore wrote %lu keys: %ls\n",
        options.Rows, selectedAll, options.Values, backupMegaBytes, shownValues, restoredKeys,
        summary.c_str());
    std::printf("%-48s %10s %12s   (medians of %d rounds)\n", "step", "total s", "longest wait s",
                options.Rounds);
    for (const std::string& name : order)
        std::printf("%-48s %10.3f %12.3f\n", name.c_str(), Median(figures[name].Seconds),
                    Median(figures[name].Waits));
    return 0;
}
