// orvane-report: the scan of the Start command, run without a window. It
// writes each finding to standard output and changes nothing in the registry.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "report/report_format.h"
#include "scan/headless_window.h"
#include "scan/registry_scan.h"
#include "win32/app_error.h"
#include "win32/dll_search.h"

namespace {

constexpr char kUsage[] =
    "usage: orvane-report [--json]\n"
    "Scans the registry for string values that name missing files or folders on fixed\n"
    "disks and writes one finding per line: key, last modification, value name, data,\n"
    "separated by tabs (or one JSON object per line with --json). Deletes nothing.\n";

class TOutput {
public:
    explicit TOutput(DWORD which) : handle_(::GetStdHandle(which)) {}
    ~TOutput() { Flush(); }
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;

    void Write(std::string_view bytes) {
        buffer_.append(bytes);
        if (buffer_.size() >= 1 << 16) Flush();
    }
    void Flush() {
        DWORD written = 0;
        if (!buffer_.empty() && handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE)
            ::WriteFile(handle_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &written, nullptr);
        buffer_.clear();
    }

private:
    HANDLE handle_;
    std::string buffer_;
};

// The scan's window, for a console: findings go out as lines; nothing else
// a window shows is needed.
class TConsoleWindow final : public scan::THeadlessWindow {
public:
    TConsoleWindow(TOutput& out, report::TReportFormat format) : out_(out), format_(format) {}
    void AddFinding(scan::TFinding finding) override {
        out_.Write(report::FormatFinding(finding, format_));
    }

private:
    TOutput& out_;
    report::TReportFormat format_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    win32::RestrictDllSearchToSystem32();
    TOutput out(STD_OUTPUT_HANDLE);
    TOutput err(STD_ERROR_HANDLE);
    report::TReportFormat format = report::TReportFormat::rfTabs;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg = argv[i];
        if (arg == L"--json") {
            format = report::TReportFormat::rfJson;
        } else if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
            out.Write(kUsage);
            return 0;
        } else {
            err.Write("orvane-report: unknown argument '" + report::ToUtf8(arg) + "'\n");
            err.Write(kUsage);
            return 2;
        }
    }
    ::SetConsoleOutputCP(CP_UTF8);

    scan::TRegistryCursor registry;
    scan::TWin32ReferenceServices services;
    TConsoleWindow window(out, format);
    scan::TRegistryScan scanner(registry, window, services);
    try {
        scanner.Start();
    } catch (const win32::EAppError& error) {
        out.Flush();
        err.Write(report::ToUtf8(win32::WithFullStop(error.Message())) + "\n");
        return 1;
    }
    out.Flush();
    err.Write("Number of invalid references: " + std::to_string(scanner.FoundCount()) + "\n");
    return 0;
}
