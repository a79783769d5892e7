// TMainForm: the program's one main window. It holds the findings list, the
// details panel, the Start, Stop and Remove buttons, the status line and the
// menu, and owns the registry cursor and the scan for the whole run. It is
// the window the scan and the Remove command talk to (scan::IScanWindow).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/reference_check.h"
#include "scan/registry_cursor.h"
#include "scan/registry_scan.h"
#include "scan/scan_window.h"
#include "ui/FindingsList.h"
#include "ui/ThrottledPump.h"
#include "win32/controls.h"
#include "win32/dpi.h"
#include "win32/panel.h"
#include "win32/form.h"

namespace ui {

inline constexpr wchar_t kMainClassName[] = L"OrvaneMainForm";

// Control and menu identifiers. Start and Stop carry IDOK and IDCANCEL so
// that Enter and Escape reach them.
enum : int {
    idStartBtn = IDOK,
    idStopBtn = IDCANCEL,
    idRemoveBtn = 10,
    idEnhListView1 = 11,
    idStatusBar1 = 12,
    idEdit1 = 21,
    idEdit2,
    idEdit3,
    idEdit4,
    idLabel1 = 31,
    idLabel2,
    idLabel3,
    idLabel4,
    idFile1 = 101,
    idShowGrid1 = 102,
    idAbout1 = 103,
    // The findings list's context menu; its Remove is the Remove command.
    idRemove1 = idRemoveBtn,
    idCopy1 = 111,
    idOpenInRegistryEditor1 = 112,
};

class TMainForm final : public win32::TForm, public scan::IScanWindow {
public:
    explicit TMainForm(win32::TApplication& app);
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
    void File1Click();
    void About1Click();
    // The findings list's keys and context menu. `at` is in screen
    // coordinates, or (-1, -1) from the keyboard: the menu then shows at the
    // focused row.
    void EnhListView1KeyDown(WORD key);
    void EnhListView1ContextPopup(POINT at);
    void Copy1Click();
    void OpenInRegistryEditor1Click();

    // scan::IScanWindow.
    void ClearFindings() override;
    void AddFinding(scan::TFinding finding) override;
    void ScrollFindings(int dx, int dy) override;
    size_t FindingCount() const override { return findings_.Count(); }
    const scan::TFinding& FindingAt(size_t index) const override { return findings_.At(index); }
    bool IsFindingSelected(size_t index) const override;
    size_t SelectedFindingCount() const override;
    void SetStatusText(const std::wstring& text) override;
    void EnableButton(scan::TCommandButton button, bool enabled) override;
    void ClearDetails() override;
    bool ShowMessage(scan::TMessageKind kind, const std::wstring& text) override;
    bool ProcessMessages() override;

    scan::TRegistryScan& Scan() noexcept { return scan_; }
    bool ShowGridChecked() const noexcept { return showGrid_; }
    bool CloseRequested() const noexcept { return closeRequested_; }
    HMENU MainMenu1() const noexcept { return MainMenu1_.get(); }
    void SetPumpSettings(TPumpSettings settings) noexcept { pump_.SetSettings(settings); }
    const TPumpStats& PumpStats() const noexcept { return pump_.Stats(); }
    void ResetPumpStats() noexcept { pump_.ResetStats(); }
    const TThrottledPump& Pump() const noexcept { return pump_; }

    // The parts, for the handlers and for tests that drive the window.
    win32::TListView EnhListView1;
    win32::TStatusBar StatusBar1;
    win32::TButton StartBtn, StopBtn, RemoveBtn;
    win32::TEdit Edit1, Edit2, Edit3, Edit4;
    win32::TLabel Label1, Label2, Label3, Label4;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class TCommandScope;

    // win32::TForm.
    void CreateControls() override;
    void ApplyDpi(UINT oldDpi) override;
    void Layout() override;

    void CreateMenu();
    int FieldWidth(int reduction) const;
    void OnCommand(int id);
    LRESULT OnNotify(const NMHDR& header, LPARAM lParam);
    void CloseIfRequested();
    void OnSelectionChange(const TSelectionChange& change);
    void ShowFocusedRow();
    static constexpr UINT kShowFocusedRow = WM_APP + 1;

    scan::TRegistryCursor FRegistry;
    scan::TWin32ReferenceServices services_;
    scan::TRegistryScan scan_;
    TFindingsList findings_;
    bool focusedRowPending_ = false;  // kShowFocusedRow is on its way

    win32::TPanel Panel1, Panel2, Panel3, Panel4;
    base::UniqueHmenu MainMenu1_;
    win32::TToolTip toolTip_;  // "tooltips shown": the list's tip
    // Each button's picture for its enabled and its disabled state.
    struct TGlyphPair {
        base::UniqueHbitmap Enabled, Disabled;
    };
    TGlyphPair startGlyph_, stopGlyph_, removeGlyph_;
    void ShowGlyph(const win32::TButton& button, const TGlyphPair& glyph) const;
    bool showGrid_ = false;
    bool closeRequested_ = false;
    TThrottledPump pump_;
};

}  // namespace ui
