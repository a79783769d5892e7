// What the scan and the Remove command need of their window. The main window
// implements it over its controls; the report tool and the tests implement it
// without any window.
#pragma once

#include <cstddef>
#include <string>

#include "scan/finding.h"

namespace scan {

enum class TCommandButton { cbStart, cbStop, cbRemove };

enum class TMessageKind {
    mkInformation,  // caption "Information", information icon, "OK"
    mkWarning,      // caption "Warning", warning icon, "&Yes" and "&No"
    mkError,        // caption "Error", error icon, "OK"
};

class IScanWindow {
public:
    virtual ~IScanWindow() = default;

    // The findings list.
    virtual void ClearFindings() = 0;
    virtual void AddFinding(TFinding finding) = 0;
    virtual void ScrollFindings(int dx, int dy) = 0;
    virtual size_t FindingCount() const = 0;
    virtual const TFinding& FindingAt(size_t index) const = 0;
    virtual bool IsFindingSelected(size_t index) const = 0;
    virtual size_t SelectedFindingCount() const = 0;

    virtual void SetStatusText(const std::wstring& text) = 0;
    virtual void EnableButton(TCommandButton button, bool enabled) = 0;
    virtual void ClearDetails() = 0;  // the four detail fields

    // Shows a message box; true when the answer is "Yes" (or "OK").
    virtual bool ShowMessage(TMessageKind kind, const std::wstring& text) = 0;

    // Runs the pending user-interface events, then returns; true when any
    // event ran (a handler may then have changed what the scan had read).
    // Called once for every string value the scan examines.
    virtual bool ProcessMessages() = 0;
};

}  // namespace scan
