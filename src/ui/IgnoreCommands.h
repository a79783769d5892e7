// TIgnoreCommands: the main window's use of the ignore list. Before each
// scan (Start, and the scan that ends Remove) it reads the list and gives
// the scan a filter over it. Ignore Value and Ignore Key put the values, or
// the keys, of the selected rows on the list, save it at once, and take
// every row the new entries cover out of the findings list (no rescan): the
// detail fields are cleared, the status line counts the rows left, and
// Remove is disabled when none are left.
//
// Errors: a list that cannot be read is no error: Start shows one warning
// box about it and that scan ignores nothing. A list that cannot be written
// throws base::EAppError (the file's own message) before any row changes.
#pragma once

#include <memory>
#include <string>

#include "ignore/ignore_list.h"
#include "ignore/ignore_matcher.h"
#include "scan/registry_scan.h"
#include "ui/ScanWindow.h"
#include "win32/application.h"
#include "win32/window.h"

namespace ui {

class TIgnoreCommands {
public:
    // window: the owner of the boxes; listPath: the ignore list's file.
    TIgnoreCommands(win32::TApplication& app, const win32::TWindow& window, TScanWindow& scanWindow,
                    scan::TRegistryScan& scan, std::wstring listPath);

    const std::wstring& ListPath() const noexcept { return FListPath; }

    // Reads the list for the scan about to run and makes it the scan's
    // filter; does nothing while a scan runs (its filter stays). A list that
    // cannot be read leaves the scan without a filter, with the warning box
    // when warnWhenUnreadable.
    void PrepareScan(bool warnWhenUnreadable);

    // Ignore Value and Ignore Key can run: rows are selected and no scan or
    // busy command runs.
    bool CanIgnore() const;
    void IgnoreValues() { IgnoreSelected(ignore::TIgnoreKind::ikValue); }
    void IgnoreKeys() { IgnoreSelected(ignore::TIgnoreKind::ikKey); }

private:
    void IgnoreSelected(ignore::TIgnoreKind kind);

    win32::TApplication& FApp;
    const win32::TWindow& FWindow;
    TScanWindow& FScanWindow;
    scan::TRegistryScan& FScan;
    std::wstring FListPath;
    std::unique_ptr<ignore::TIgnoreMatcher> FFilter;  // the scan's, while it has one
};

}  // namespace ui
