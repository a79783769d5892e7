// What the scan hands its window: the findings it lists (after clearing the
// list at its start), the status line, the boxes and the event pump. The
// main window implements it over its controls; the report tool and the
// tests implement it without any window. The scan knows nothing of the
// window's buttons, menu or scrolling: the window works those out itself.
//
// The status line and the boxes are given outcomes (base/message.h), not
// sentences: the window words them.
//
// Error model: the interface adds none; what an implementation throws
// passes through the scan or the command that called it.
#pragma once

#include "base/message.h"
#include "scan/finding.h"

namespace scan {

enum class TMessageKind {
    mkInformation,  // caption "Information", information icon, "OK"
    mkWarning,      // caption "Warning", warning icon, "&Yes" and "&No"
    mkError,        // caption "Error", error icon, "OK"
};

class IScanWindow {
public:
    virtual ~IScanWindow() = default;

    // The findings list: emptied when a scan starts, then one row a finding.
    virtual void ClearFindings() = 0;
    virtual void AddFinding(TFinding finding) = 0;

    // The status line's text, as the window words `status`. The scan calls
    // it for every string value it examines, mostly with the same status.
    virtual void SetStatusText(const base::TMessage& status) = 0;

    // Shows a message box with the message as the window words it; true
    // when the answer is "Yes" (or "OK").
    virtual bool ShowMessage(TMessageKind kind, const base::TMessage& message) = 0;

    // Runs the pending user-interface events, then returns; true when any
    // event ran (a handler may then have changed what the scan had read).
    // Called once for every string value the scan examines.
    virtual bool ProcessMessages() = 0;
};

}  // namespace scan
