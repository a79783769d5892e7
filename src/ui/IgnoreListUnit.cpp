/*
 * Shows the ignore list in a table and takes entries off it. The constructor loads the file into
 * FList and sets the handlers, then creates the window, whose CreateControls hands FList's entries
 * to the table. The button and the Delete key both end in StopIgnoringBtnClick, which saves a
 * shortened copy before FList and the table change.
 */
#include "ui/IgnoreListUnit.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/registry_names.h"
#include "ui/Texts.h"
#include "win32/dpi.h"

namespace ui {
namespace {

// At 96 dpi.
constexpr SIZE kClientSize{480, 280};
constexpr SIZE kMinimumClientSize{300, 150};
constexpr int kMargin = win32::kDialogMargin;
constexpr int kButtonHeight = win32::kDialogButtonSize.cy;
constexpr int kCloseWidth = win32::kDialogButtonSize.cx;
constexpr int kStopIgnoringWidth = 90;

using ignore::TIgnoreEntry;

// The columns: caption, width at 96 dpi, the cell's text, the comparison.
std::vector<win32::TColumn<TIgnoreEntry>> Columns() {
    return {
        {Text(IDS_IGNORE_COLUMN_KEY), 320, [](const TIgnoreEntry& row) { return row.Key; },
         [](const TIgnoreEntry& a, const TIgnoreEntry& b) {
             return base::CompareNameTexts(a.Key, b.Key);
         }},
        {Text(IDS_IGNORE_COLUMN_VALUE), 130,
         [](const TIgnoreEntry& row) { return IgnoreEntryValueText(row); },
         [](const TIgnoreEntry& a, const TIgnoreEntry& b) {
             // Compares the texts as shown, so an ignored key sorts by the phrase its cell
             // displays and not by its Name.
             return base::CompareNameTexts(IgnoreEntryValueText(a), IgnoreEntryValueText(b));
         }},
    };
}

// GetKeyState sets the high bit while a key is down, which makes its signed result negative.
bool KeyDown(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

std::wstring IgnoreEntryValueText(const ignore::TIgnoreEntry& entry) {
    if (entry.Kind == ignore::TIgnoreKind::ikKey) return Text(IDS_IGNORE_WHOLE_KEY);
    return entry.Name.empty() ? Text(IDS_IGNORE_DEFAULT_VALUE) : entry.Name;
}

TIgnoreListForm::TIgnoreListForm(win32::TApplication& app, HWND owner, std::wstring listPath)
    : TForm(app), FFile(std::move(listPath)), FList(FFile.Load().List) {
    // The handlers are set before CreateForm makes the controls, so no event of theirs comes too
    // early to be handled.
    StopIgnoringBtn.OnClick = [this] { StopIgnoringBtnClick(); };
    CloseBtn.OnClick = [this] { CloseBtnClick(); };
    ListView1.OnKeyDown = [this](WORD key) { ListView1KeyDown(key); };
    ListView1.OnSelectionChange = [this](const win32::TListSelectionChange&) {
        StopIgnoringBtn.Enable(ListView1.SelectedCount() > 0);
    };
    BindClose([this] { CloseBtnClick(); });
    CreateForm(win32::SizableDialogParams(kIgnoreListClassName, Text(IDS_IGNORE_CAPTION).c_str(),
                                          kClientSize, kMinimumClientSize, owner));
}

// Destroys the window while the controls and lists still exist: members are destroyed only after
// this body, and messages sent meanwhile may use them.
TIgnoreListForm::~TIgnoreListForm() { DestroyHandle(); }

void TIgnoreListForm::CreateControls() {
    const HWND self = Handle();
    // LVS_SHOWSELALWAYS keeps the selection visible when the focus moves to a button, so the user
    // still sees what Stop Ignoring will act on.
    ListView1.Create(self, idIgnoreListView1, LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    ListView1.SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    ListView1.Room = RoomFor;
    ListView1.SetTable(Columns(), FList.Entries());
    StopIgnoringBtn.Create(self, idStopIgnoringBtn, Text(IDS_IGNORE_STOP), WS_DISABLED);
    CloseBtn.Create(self, idIgnoreCloseBtn, Text(IDS_IGNORE_CLOSE));
}

void TIgnoreListForm::ApplyDpi(UINT oldDpi) {
    SetFontOfChildren();
    ListView1.ScaleColumns(oldDpi, Dpi());
}

void TIgnoreListForm::Layout() {
    const UINT dpi = Dpi();
    const auto s = [dpi](int n) { return win32::Scale(n, dpi); };
    const int closeWidth = RoomFor(kCloseWidth, CloseBtn.NeededWidth(dpi), dpi);
    const int stopWidth = RoomFor(kStopIgnoringWidth, StopIgnoringBtn.NeededWidth(dpi), dpi);
    // The least width is both buttons side by side with a margin left of, between and right of
    // them. When the call answers true, this pass places nothing.
    if (RequireClientSize(SIZE{3 * s(kMargin) + stopWidth + closeWidth, 0})) return;
    RECT client{};
    ::GetClientRect(Handle(), &client);
    const int width = client.right, height = client.bottom;
    // The lower bounds matter in a very small window: the buttons stop at the top and left
    // margins, and the list shrinks to zero instead of getting a negative size.
    const int buttonTop = std::max(s(kMargin), height - s(kMargin) - s(kButtonHeight));
    const int closeLeft = std::max(s(kMargin), width - s(kMargin) - closeWidth);
    ListView1.SetBounds(s(kMargin), s(kMargin), std::max(0, width - 2 * s(kMargin)),
                        std::max(0, buttonTop - 2 * s(kMargin)));
    CloseBtn.SetBounds(closeLeft, buttonTop, closeWidth, s(kButtonHeight));
    StopIgnoringBtn.SetBounds(std::max(s(kMargin), closeLeft - s(kMargin) - stopWidth), buttonTop,
                              stopWidth, s(kButtonHeight));
}

void TIgnoreListForm::FormCreated() { ListView1.FitColumns({0}); }  // Key

void TIgnoreListForm::ShowModal() { TForm::ShowModal(ListView1.Handle()); }

void TIgnoreListForm::StopIgnoringBtnClick() {
    std::vector<size_t> selected;
    // The search starts at -1, before the first row, and ends at a negative answer. Remove needs
    // positions in FList, while a sorted table shows the entries in another order, hence
    // StoreIndex.
    for (int i = ListView1.NextSelected(-1); i >= 0; i = ListView1.NextSelected(i))
        selected.push_back(ListView1.StoreIndex(static_cast<size_t>(i)));
    if (selected.empty()) return;
    ignore::TIgnoreList left = FList;
    left.Remove(std::move(selected));
    FFile.Save(left);  // throws with the list as it was
    // Refills the same FList object, since SetTable was given its entries and ReloadRows names no
    // others.
    FList = std::move(left);
    ListView1.ReloadRows();
    // The entries it acted on are gone; the next selection enables it again through
    // OnSelectionChange.
    StopIgnoringBtn.Enable(false);
}

void TIgnoreListForm::CloseBtnClick() { EndModal(); }

void TIgnoreListForm::ListView1KeyDown(WORD key) {
    const bool control = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT), alt = KeyDown(VK_MENU);
    // Modifiers must match exactly: Shift+Delete, Ctrl+Delete and Ctrl+Shift+A do nothing here.
    if (alt || shift) return;
    if (control && key == 'A')
        ListView1.SelectAll();
    else if (!control && key == VK_DELETE)
        StopIgnoringBtnClick();
}

}  // namespace ui
