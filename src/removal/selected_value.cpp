#include "removal/selected_value.h"

#include <algorithm>
#include <cstring>

#include "scan/finding_kind.h"

namespace removal {
namespace {

class TCursorValueReader final : public IValueReader {
public:
    TValueRead Read(const scan::TRegKey& key, const std::wstring& name,
                    scan::TRawValue& value) override {
        // A value that is gone is passed over silently, one that could not
        // be read is counted as left.
        if (!key.IsOpen()) return TValueRead::vrGone;
        const LSTATUS rc = key.ReadValue(name, value);
        if (rc == ERROR_SUCCESS) return TValueRead::vrRead;
        return rc == ERROR_FILE_NOT_FOUND ? TValueRead::vrGone : TValueRead::vrFailed;
    }
};

}  // namespace

TSelectedValue SelectedValueOf(const scan::TFinding& finding) {
    return TSelectedValue{finding.Key, finding.Name, finding.Type, finding.Data};
}

TSelectedValues::TSelectedValues(const scan::IListedFindings& list) : FList(list) {
    const size_t selected = list.SelectedFindingCount(), rows = list.FindingCount();
    FRows.reserve(selected);
    // Every row selected (Ctrl+A): each row's state is a question to the
    // list, which costs far more than the row, so none is asked.
    if (selected == rows) {
        for (size_t index = 0; index < rows; ++index) Take(index);
        return;
    }
    for (size_t index = 0; index < rows; ++index)
        if (list.IsFindingSelected(index)) Take(index);
}

void TSelectedValues::Take(size_t index) {
    if (scan::IsProtectedKind(scan::KindOf(FList.FindingAt(index).Key)))
        ++FProtected;
    else
        FRows.push_back(index);
}

IValueReader& CursorValueReader() {
    static TCursorValueReader reader;
    return reader;
}

bool IsAsListed(const scan::TRawValue& value, DWORD listedType, std::wstring_view listedText) {
    if (value.Type != listedType) return false;
    const size_t count = value.Data.size() / sizeof(wchar_t);
    std::wstring text(count, L'\0');
    if (count > 0) std::memcpy(text.data(), value.Data.data(), count * sizeof(wchar_t));
    text.resize(std::find(text.begin(), text.end(), L'\0') - text.begin());
    return text == listedText;
}

}  // namespace removal
