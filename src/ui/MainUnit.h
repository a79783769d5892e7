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
#include "win32/controls.h"
#include "win32/dpi.h"
#include "win32/panel.h"
#include "win32/window.h"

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
    idEdit1 = 21, idEdit2, idEdit3, idEdit4,
    idLabel1 = 31, idLabel2, idLabel3, idLabel4,
    idFile1 = 101,
    idShowGrid1 = 102,
    idAbout1 = 103,
};

// How the event pump and the window spare the scan. When Throttle is set the
// pump runs at most once in kPumpInterval milliseconds (longer when pumping
// itself is slow), the status line is repainted no more often, and the list
// control takes the new rows when the pump runs. Without it every call pumps
// and every row and status text goes to its control at once.
struct TPumpSettings {
    bool Throttle = true;
};
inline constexpr uint64_t kPumpInterval = 15;

// What the pump did, for the benchmark: calls from the scan, real pumps,
// and pumps in which an event other than painting ran.
struct TPumpStats {
    size_t Calls = 0;
    size_t Pumps = 0;
    size_t EventsRan = 0;
    uint64_t PumpMilliseconds = 0;  // spent inside real pumps
};

class TMainForm final : public win32::TWindow, public scan::IScanWindow {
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

    // scan::IScanWindow.
    void ClearFindings() override;
    void AddFinding(scan::TFinding finding) override;
    void ScrollFindings(int dx, int dy) override;
    size_t FindingCount() const override { return findings_.size(); }
    const scan::TFinding& FindingAt(size_t index) const override { return findings_.at(index); }
    bool IsFindingSelected(size_t index) const override;
    size_t SelectedFindingCount() const override;
    void SetStatusText(const std::wstring& text) override;
    void EnableButton(scan::TCommandButton button, bool enabled) override;
    void ClearDetails() override;
    bool ShowMessage(scan::TMessageKind kind, const std::wstring& text) override;
    bool ProcessMessages() override;

    scan::TRegistryScan& Scan() noexcept { return FScan; }
    bool ShowGridChecked() const noexcept { return FShowGrid; }
    bool CloseRequested() const noexcept { return closeRequested_; }
    HMENU MainMenu1() const noexcept { return MainMenu1_.get(); }
    void SetPumpSettings(TPumpSettings settings) noexcept { pump_ = settings; }
    const TPumpStats& PumpStats() const noexcept { return stats_; }
    void ResetPumpStats() noexcept { stats_ = TPumpStats{}; }

    // The parts, for the handlers and for tests that drive the window.
    win32::TListView EnhListView1;
    win32::TStatusBar StatusBar1;
    win32::TButton StartBtn, StopBtn, RemoveBtn;
    win32::TEdit Edit1, Edit2, Edit3, Edit4;
    win32::TLabel Label1, Label2, Label3, Label4;
    win32::TControl ToolTip;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class TCommandScope;

    void CreateControls();
    void CreateMenu();
    void ApplyDpi(UINT dpi);
    void Layout();
    int FieldWidth(int reduction) const;
    void OnCommand(int id);
    LRESULT OnNotify(const NMHDR& header, LPARAM lParam);
    void ShowStatus();
    void ShowFindings();
    void CloseIfRequested();

    scan::TRegistryCursor FRegistry;
    scan::TWin32ReferenceServices services_;
    scan::TRegistryScan FScan;
    std::vector<scan::TFinding> findings_;
    POINT pendingScroll_{};

    win32::TPanel Panel1, Panel2, Panel3, Panel4;
    win32::UniqueHmenu MainMenu1_;
    win32::UniqueHfont font_;
    // Each button's picture for its enabled and its disabled state.
    struct TGlyphPair {
        win32::UniqueHbitmap Enabled, Disabled;
    };
    TGlyphPair startGlyph_, stopGlyph_, removeGlyph_;
    void ShowGlyph(const win32::TButton& button, const TGlyphPair& glyph) const;
    win32::UniqueHicon bigIcon_, smallIcon_;
    UINT dpi_ = win32::kDesignDpi;
    bool FShowGrid = false;
    bool closeRequested_ = false;

    TPumpSettings pump_;
    TPumpStats stats_;
    uint64_t lastPump_ = 0;
    uint64_t pumpGap_ = kPumpInterval;
    std::wstring statusText_;
    bool statusShown_ = true;
};

}  // namespace ui
