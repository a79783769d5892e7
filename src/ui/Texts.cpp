#include "ui/Texts.h"

#include <optional>
#include <vector>

#include "ui/PluralRule.h"
#include "win32/dpi.h"
#include "win32/string_table.h"
#include "win32/text_fit.h"

namespace ui {
namespace {

constexpr LANGID kEnglish = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);

std::optional<LANGID>& ChosenLanguage() {
    static std::optional<LANGID> language;
    return language;
}

HMODULE Module() { return ::GetModuleHandleW(nullptr); }

}  // namespace

LANGID TextLanguage() {
    std::optional<LANGID>& language = ChosenLanguage();
    if (!language)
        language = win32::ChooseLanguage(win32::UserUILanguages(),
                                         win32::StringTableLanguages(Module(), IDS_START));
    return *language;
}

void SetTextLanguage(LANGID language) noexcept { ChosenLanguage() = language; }

std::wstring Text(UINT id) {
    const LANGID language = TextLanguage();
    if (language != kEnglish)
        if (std::optional<std::wstring> text = win32::LoadTableString(Module(), id, language))
            return std::move(*text);
    return win32::LoadTableString(Module(), id, kEnglish).value_or(std::wstring());
}

int RoomFor(int designWidth, int needed, UINT dpi) {
    return TextLanguage() == kEnglish ? win32::Scale(designWidth, dpi)
                                      : win32::FitWidth(designWidth, needed, dpi);
}

std::wstring Text(UINT id, std::initializer_list<std::wstring_view> arguments) {
    return win32::FormatNumbered(Text(id), std::vector<std::wstring_view>(arguments));
}

std::wstring CountedText(UINT id, uint64_t count,
                         std::initializer_list<std::wstring_view> arguments) {
    const LANGID language = TextLanguage();
    const std::wstring number = std::to_wstring(count);
    std::vector<std::wstring_view> all{number};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const UINT form = static_cast<UINT>(PluralForm(language, count));
    std::optional<std::wstring> pattern;
    if (language != kEnglish) pattern = win32::LoadTableString(Module(), id + form, language);
    if (!pattern)
        pattern = win32::LoadTableString(
            Module(), id + static_cast<UINT>(PluralForm(kEnglish, count)), kEnglish);
    return win32::FormatNumbered(pattern.value_or(std::wstring()), all);
}

}  // namespace ui
