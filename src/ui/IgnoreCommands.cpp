/*
 * Connects the ignore list's file with the scan and the findings list. PrepareScan turns the file
 * into a matcher that FFilter owns and the scan uses; IgnoreSelected adds entries for the selected
 * rows to the file and then drops the rows they cover. Both read the file anew, so no copy of the
 * list is kept between calls.
 */
#include "ui/IgnoreCommands.h"

#include <utility>

#include "ignore/ignore_file.h"
#include "ui/MessageTexts.h"
#include "ui/Texts.h"

namespace ui {

TIgnoreCommands::TIgnoreCommands(win32::TApplication& app, const win32::TWindow& window,
                                 TScanWindow& scanWindow, scan::TRegistryScan& scan,
                                 std::wstring listPath)
    : FApp(app),
      FWindow(window),
      FScanWindow(scanWindow),
      FScan(scan),
      FListPath(std::move(listPath)) {}

void TIgnoreCommands::PrepareScan(bool warnWhenUnreadable) {
    if (!FScanWindow.Commands().MayStart()) return;  // the running scan still uses its filter
    // The scan is given a plain pointer to the matcher, so it has to let go of it before reset
    // deletes the matcher.
    FScan.SetFilter(nullptr);
    FFilter.reset();
    ignore::TIgnoreFile file(FListPath);
    const ignore::TLoadResult loaded = file.Load();
    if (loaded.State == ignore::TLoadState::lsDamaged) {
        if (warnWhenUnreadable)
            FApp.MessageBox(FWindow.Handle(),
                            MessageText(ignore::DamagedListMessage(file.Path(), loaded.Problem)),
                            Text(IDS_BOX_WARNING), MB_ICONWARNING | MB_OK);
        return;
    }
    auto filter = std::make_unique<ignore::TIgnoreMatcher>(loaded.List);
    if (filter->Empty()) return;
    FFilter = std::move(filter);
    FScan.SetFilter(FFilter.get());
}

bool TIgnoreCommands::CanIgnore() const {
    return FScanWindow.Commands().MayStart() && FScanWindow.Findings().SelectedCount() > 0;
}

void TIgnoreCommands::IgnoreSelected(ignore::TIgnoreKind kind) {
    if (!CanIgnore()) return;
    const TCommandScope scope(FScanWindow);
    TFindingsList& findings = FScanWindow.Findings();
    ignore::TIgnoreFile file(FListPath);
    ignore::TLoadResult loaded = file.Load();  // a damaged file is kept aside by Save
    // `chosen` holds what this command ignores: the rows it covers leave.
    ignore::TIgnoreList chosen(loaded.List.CurrentUserSid());
    const auto add = [kind](ignore::TIgnoreList& list, const scan::TFinding& row) {
        return kind == ignore::TIgnoreKind::ikKey ? list.AddFindingKey(row)
                                                  : list.AddFindingValue(row);
    };
    bool changed = false;
    for (const scan::TFinding* row : findings.SelectedRows()) {
        // A refused row adds no entry to either list. A row whose entry the file already has still
        // goes into `chosen`, so it can leave the findings without a save being needed.
        if (add(chosen, *row) == ignore::TAddOutcome::aoRefused) continue;
        // add stands left of the || so that it runs for every row, even once changed is true.
        changed = add(loaded.List, *row) == ignore::TAddOutcome::aoAdded || changed;
    }
    if (changed) file.Save(loaded.List);
    const ignore::TIgnoreMatcher covered(chosen);
    if (covered.Empty()) return;
    if (findings.RemoveRows(
            [&](const scan::TFinding& row) { return covered.IgnoresFinding(row); }) == 0)
        return;
    // RemoveRows has taken the focus away, so the details would describe a row that is no longer
    // focused.
    FScanWindow.ClearDetails();
    FScanWindow.SetStatusText(
        base::TMessage(base::TMessageId::miScanFound, {std::to_wstring(findings.Count())}));
    FScanWindow.RowsChanged();  // Remove is disabled once no row is left
}

}  // namespace ui
