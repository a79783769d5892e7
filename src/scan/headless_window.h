// A scan window without a window: it keeps no findings, shows nothing, runs
// no events and answers every question "Yes". The report tool and the
// benchmarks derive from it and override what they need.
//
// Error model: nothing here fails.
#pragma once

#include "scan/scan_window.h"

namespace scan {

class THeadlessWindow : public IScanWindow {
public:
    void ClearFindings() override {}
    void AddFinding(TFinding) override {}
    void ScrollFindings(int, int) override {}
    size_t FindingCount() const override { return 0; }
    const TFinding& FindingAt(size_t) const override { return FNone; }
    bool IsFindingSelected(size_t) const override { return false; }
    size_t SelectedFindingCount() const override { return 0; }
    void SetStatusText(const base::TMessage&) override {}
    void EnableButton(TCommandButton, bool) override {}
    void ClearDetails() override {}
    bool ShowMessage(TMessageKind, const base::TMessage&) override { return true; }
    bool ProcessMessages() override { return false; }

private:
    TFinding FNone;
};

}  // namespace scan
