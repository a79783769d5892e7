// TMainForm: the program's one main window. It holds the findings list, the
// details panel, the Start, Stop and Remove buttons, the status line and the
// menu, and owns the registry cursor and the scan for the whole run. The
// scan and the Remove command talk to it through its TScanWindow; the
// ignore list's commands and the scan's filter over it are its
// TIgnoreCommands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ignore/ignore_file.h"
#include "scan/reference_check.h"
#include "scan/registry_cursor.h"
#include "scan/registry_scan.h"
#include "ui/CommandIds.h"
#include "ui/GlyphButton.h"
#include "ui/IgnoreCommands.h"
#include "ui/ScanWindow.h"
#include "win32/controls.h"
#include "win32/form.h"
#include "win32/panel.h"

namespace ui {

inline constexpr wchar_t kMainClassName[] = L"OrvaneMainForm";

class TMainForm final : public win32::TForm {
public:
    // ignoreListPath: the ignore list's file; registryApi: the registry
    // table of its cursor (a test's scripted one; it outlives the window).
    explicit TMainForm(win32::TApplication& app,
                       std::wstring ignoreListPath = ignore::DefaultIgnoreListPath(),
                       const scan::TRegistryApi& registryApi = scan::SystemRegistryApi());
    ~TMainForm() override;

    // Makes the window (hidden) with all its parts; FormCreate runs then.
    void Create();
    void Show(int showCommand);

    // Handlers.
    void FormCreate();
    void FormDestroy();
    void FormResize();
    void StartBtnClick();
    void StopBtnClick();
    void RemoveBtnClick();
    void EnhListView1SelectItem(size_t index);
    void ShowGrid1Click();
    void ThoroughScan1Click();  // the check of the next Start and Remove's rescan
    void File1Click();
    void About1Click();
    void Backups1Click();  // the Backups window, not while a scan runs
    void IgnoreList1Click();
    // The findings list's keys and context menu (`at` in screen
    // coordinates).
    void EnhListView1KeyDown(WORD key);
    void EnhListView1ContextPopup(POINT at);
    void Copy1Click();
    void IgnoreValue1Click();
    void IgnoreKey1Click();
    void OpenInRegistryEditor1Click();
    // Selects the rows whose missing folder is the focused row's or lies
    // below it, and counts them in the status line's first part.
    void SelectFolder1Click();

    // What the scan and the Remove command see of the window.
    TScanWindow& ScanWindow() noexcept { return FScanWindow; }
    const TScanWindow& ScanWindow() const noexcept { return FScanWindow; }
    scan::TRegistryScan& Scan() noexcept { return FScan; }
    bool ShowGridChecked() const noexcept { return FShowGrid; }
    bool ThoroughScanChecked() const noexcept { return FScan.Thorough(); }
    bool CloseRequested() const noexcept { return FScanWindow.CloseRequested(); }

    // The parts, for the handlers and for tests that drive the window.
    TFindingsView EnhListView1;
    win32::TStatusBar StatusBar1;
    TGlyphButton StartBtn, StopBtn, RemoveBtn;
    win32::TEdit Edit1, Edit2, Edit3, Edit4;
    win32::TLabel Label1, Label2, Label3, Label4;
    base::UniqueHmenu MainMenu1;

private:
    // win32::TForm.
    void CreateControls() override;
    void ApplyDpi(UINT oldDpi) override;
    void Layout() override;
    void FormCreated() override { FormCreate(); }
    void FormResized(bool minimized) override;
    void FormClosing() override;
    void FormDestroying() override;
    void MessageArrived(UINT message) override;
    void MenuOpening(HMENU menu) override;

    void BindEvents();
    int FieldWidth(int reduction) const;
    void OnSelectionChange(const win32::TListSelectionChange& change);
    void ShowFocusedRow();

    scan::TRegistryCursor FRegistry;
    scan::TWin32ReferenceServices FServices;
    TScanWindow FScanWindow;
    scan::TRegistryScan FScan;
    TIgnoreCommands FIgnoreCommands;
    bool FFocusedRowPending = false;  // ShowFocusedRow is on its way

    win32::TPanel Panel1{FApp}, Panel2{FApp}, Panel3{FApp}, Panel4{FApp};
    win32::TToolTip FToolTip;  // "tooltips shown": the list's tip
    bool FShowGrid = false;
};

}  // namespace ui
