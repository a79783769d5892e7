// orvane-report: the scan of the Start command, run without a window. It
// writes each finding to standard output and changes nothing in the registry.
//
// It passes over what the ignore list of the user who runs it names (or the
// list given with --ignore-list); --all passes over nothing. --thorough runs
// the thorough scan of the window's Settings > Thorough Scan.
//
// Exit status: 0 when the report went out whole; 1 when the scan ended with
// an error, or a write to standard output or standard error failed or fell
// short (standard error then says so, if it can); 2 for a bad argument or an
// ignore list that cannot be read (then nothing is scanned).
//
// What the scan and the ignore list report (base/message.h) it words in
// English, from the neutral block of the window's string table, whatever
// language the user reads.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ignore/ignore_file.h"
#include "ignore/ignore_matcher.h"
#include "report/report_format.h"
#include "report/report_version.h"
#include "scan/headless_window.h"
#include "scan/registry_scan.h"
#include "base/app_error.h"
#include "startup/dll_search.h"
#include "base/system_message.h"
#include "ui/MessageTexts.h"
#include "ui/Texts.h"

namespace {

constexpr char kUsage[] =
    "usage: orvane-report [--json] [--thorough] [--all | --ignore-list FILE]\n"
    "       orvane-report --help | --version\n"
    "Scans the registry for string values that name missing files or folders on\n"
    "fixed disks and writes one finding per line: key, last modification, value\n"
    "name, data, separated by tabs (or one JSON object per line with --json).\n"
    "Deletes nothing. Keys and values on the ignore list\n"
    "(%LOCALAPPDATA%\\Orvane\\ignore.json) are left out.\n"
    "\n"
    "  --json              one JSON object per line, keys key, modified, name, data\n"
    "                      and missing (the folder or the file that is not there)\n"
    "  --thorough          also test the paths in command lines, quotes, icon and\n"
    "                      resource references and %variables%\n"
    "  --all               leave nothing out: the ignore list is not read\n"
    "  --ignore-list FILE  read the ignore list from FILE instead\n"
    "  --help, -h, /?      show this text\n"
    "  --version           show the program's name and version\n";

// A failed or short write to standard output or standard error: the report
// is not whole, so the tool ends with exit status 1.
struct EWriteFailed {
    DWORD Error;
};

// A buffered standard handle. Write and Flush throw EWriteFailed when the
// handle takes less than all of it; the buffer is then emptied. A handle
// that is absent (nullptr: no console, nothing redirected) takes everything.
class TOutput {
public:
    explicit TOutput(DWORD which) : FHandle(::GetStdHandle(which)) {}
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;

    void Write(std::string_view bytes) {
        FBuffer.append(bytes);
        if (FBuffer.size() >= 1 << 16) Flush();
    }
    void Flush() {
        const std::string bytes = std::exchange(FBuffer, std::string());
        if (bytes.empty() || FHandle == nullptr) return;
        DWORD written = 0;
        if (FHandle == INVALID_HANDLE_VALUE ||
            !::WriteFile(FHandle, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                         nullptr))
            throw EWriteFailed{::GetLastError()};
        if (written != bytes.size()) throw EWriteFailed{ERROR_DISK_FULL};
    }

private:
    HANDLE FHandle;
    std::string FBuffer;
};

// Sets the console's output code page for as long as it lives, then puts
// back the one it found. Without a console it does nothing.
class TConsoleOutputCodePage {
public:
    explicit TConsoleOutputCodePage(UINT codePage) : FPrevious(::GetConsoleOutputCP()) {
        if (FPrevious != 0) ::SetConsoleOutputCP(codePage);
    }
    ~TConsoleOutputCodePage() {
        if (FPrevious != 0) ::SetConsoleOutputCP(FPrevious);
    }
    TConsoleOutputCodePage(const TConsoleOutputCodePage&) = delete;
    TConsoleOutputCodePage& operator=(const TConsoleOutputCodePage&) = delete;

private:
    UINT FPrevious;
};

// An outcome in English.
std::wstring English(const base::TMessage& message) {
    return ui::MessageTextIn(ui::kEnglish, message);
}

std::string SystemMessage(DWORD code) {
    const std::wstring text = base::SystemMessage(code);
    return report::ToUtf8(text.empty() ? L"error " + std::to_wstring(code) : text);
}

// The scan's window, for a console: findings go out as lines; nothing else
// a window shows is needed.
class TConsoleWindow final : public scan::THeadlessWindow {
public:
    TConsoleWindow(TOutput& out, report::TReportFormat format)
        : FOut(out), FFormat(format), FSeparators(scan::UserDateSeparators()) {}
    void AddFinding(scan::TFinding finding) override {
        FOut.Write(report::FormatFinding(finding, FFormat, FSeparators));
    }

private:
    TOutput& FOut;
    report::TReportFormat FFormat;
    scan::TDateSeparators FSeparators;  // the user's, read once
};

int BadArgument(TOutput& err, const std::string& what) {
    err.Write("orvane-report: " + what + "\n");
    err.Write(kUsage);
    err.Flush();
    return 2;
}

// The tool's work once its output handles stand: returns the exit status.
// Write failures leave it as EWriteFailed.
int Report(int argc, wchar_t** argv, TOutput& out, TOutput& err) {
    report::TReportFormat format = report::TReportFormat::rfTabs;
    bool all = false;
    bool thorough = false;
    std::optional<std::wstring> listFile;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg = argv[i];
        if (arg == L"--json") {
            format = report::TReportFormat::rfJson;
        } else if (arg == L"--all") {
            all = true;
        } else if (arg == L"--thorough") {
            thorough = true;
        } else if (arg == L"--ignore-list") {
            if (i + 1 == argc) return BadArgument(err, "--ignore-list needs a file name");
            listFile = argv[++i];
        } else if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
            out.Write(kUsage);
            out.Flush();
            return 0;
        } else if (arg == L"--version") {
            out.Write(ORVANE_REPORT_NAME " " ORVANE_REPORT_VERSION "\n");
            out.Flush();
            return 0;
        } else {
            return BadArgument(err, "unknown argument '" + report::ToUtf8(arg) + "'");
        }
    }
    if (all && listFile) return BadArgument(err, "--all and --ignore-list exclude each other");

    // The ignore list, read whole before anything is scanned. The user's own
    // list may be missing (nothing is ignored); a list named on the command
    // line must be there.
    std::optional<ignore::TIgnoreMatcher> matcher;
    if (!all) {
        ignore::TIgnoreFile file(listFile ? *listFile : ignore::DefaultIgnoreListPath());
        const ignore::TLoadResult loaded = file.Load();
        if (loaded.State == ignore::TLoadState::lsDamaged ||
            (loaded.State == ignore::TLoadState::lsMissing && listFile)) {
            const std::string problem = loaded.State == ignore::TLoadState::lsDamaged
                                            ? report::ToUtf8(English(loaded.Problem))
                                            : "there is no such file";
            err.Write("orvane-report: the ignore list " + report::ToUtf8(file.Path()) +
                      " cannot be read: " + problem + "; nothing was scanned\n");
            err.Flush();
            return 2;
        }
        matcher.emplace(loaded.List);
    }

    scan::TRegistryCursor registry;
    scan::TWin32ReferenceServices services;
    TConsoleWindow window(out, format);
    scan::TRegistryScan scan(registry, window, services);
    if (matcher && !matcher->Empty()) scan.SetFilter(&*matcher);
    scan.SetThorough(thorough);
    try {
        scan.Start();
    } catch (const base::EAppError& error) {
        out.Flush();
        err.Write(report::ToUtf8(base::WithFullStop(English(error.Message()))) + "\n");
        err.Flush();
        return 1;
    }
    out.Flush();
    err.Write("Number of invalid references: " + std::to_string(scan.FoundCount()) + "\n");
    err.Flush();
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    startup::RestrictDllSearchToSystem32();
    TOutput out(STD_OUTPUT_HANDLE);
    TOutput err(STD_ERROR_HANDLE);
    // Everything the tool writes is UTF-8; the console gets its own code page
    // back when wmain returns, whichever way it does.
    const TConsoleOutputCodePage utf8(CP_UTF8);
    std::string failure;
    try {
        return Report(argc, argv, out, err);
    } catch (const EWriteFailed& error) {
        failure = "could not write the report (" + SystemMessage(error.Error) + ")";
    } catch (const std::exception& error) {  // out of memory, and its kin
        failure = error.what();
    }
    try {
        err.Write("orvane-report: " + failure + "\n");
        err.Flush();
    } catch (const EWriteFailed&) {
        // Standard error failed too: the exit status is all that is left.
    }
    return 1;
}
