#include "removal/selected_value.h"

#include <algorithm>
#include <cstring>

namespace removal {
namespace {

class TCursorValueReader final : public IValueReader {
public:
    TValueRead Read(const scan::TRegistryCursor& registry, const std::wstring& name,
                    scan::TRawValue& value) override {
        if (registry.ReadRaw(name, value)) return TValueRead::vrRead;
        // The cursor answers only yes or no; a value that is gone is passed
        // over silently, one that could not be read is counted as left.
        if (!registry.HasCurrentKey()) return TValueRead::vrGone;
        const LSTATUS rc = ::RegQueryValueExW(registry.CurrentKey(), name.c_str(), nullptr, nullptr,
                                              nullptr, nullptr);
        return rc == ERROR_FILE_NOT_FOUND || rc == ERROR_KEY_DELETED ? TValueRead::vrGone
                                                                     : TValueRead::vrFailed;
    }
};

}  // namespace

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
