// A scan window without a window: it keeps no findings, shows nothing, runs
// no events and answers every question "Yes". The report tool and the
// benchmarks derive from it and override what they print or count (most
// often AddFinding).
//
// Error model: nothing here fails.
#pragma once

#include "scan/scan_window.h"

namespace scan {

class THeadlessWindow : public IScanWindow {
public:
    void ClearFindings() override {}
    void AddFinding(TFinding) override {}
    void SetStatusText(const base::TMessage&) override {}
    bool ShowMessage(TMessageKind, const base::TMessage&) override { return true; }
    bool ProcessMessages() override { return false; }
};

}  // namespace scan
