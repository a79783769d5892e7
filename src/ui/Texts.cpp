/*
 * Looks up the window's texts in the program's string table and fills in their numbered arguments.
 * Text and CountedText take the language from TextLanguage and their pattern from Pattern or
 * CountedPattern, which fall back to English. Strings once read stay cached, so returned
 * references remain valid.
 */
#include "ui/Texts.h"

#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/PluralRule.h"
#include "win32/dpi.h"
#include "win32/string_table.h"
#include "win32/text_fit.h"

namespace ui {
namespace {

std::optional<LANGID>& ChosenLanguage() {
    static std::optional<LANGID> language;
    return language;
}

HMODULE Module() { return ::GetModuleHandleW(nullptr); }

// The table's string `id` in exactly `language`, read once; nothing where
// the table does not hold it there.
const std::optional<std::wstring>& TableString(LANGID language, UINT id) {
    // Held through the load as well, so two threads can't load the same string twice. The
    // reference returned outlives the lock because unordered_map never moves its elements and none
    // is erased.
    static std::mutex lock;
    static std::unordered_map<uint32_t, std::optional<std::wstring>> kept;
    const std::lock_guard<std::mutex> held(lock);
    // Language in the high 16 bits, id in the low: 0x0409 and 1000 give 0x040903E8.
    const auto [at, added] =
        kept.try_emplace(static_cast<uint32_t>(language) << 16 | (id & 0xFFFF));
    // A missing string is kept as an empty optional, so it isn't searched for again.
    if (added) at->second = win32::LoadTableString(Module(), id, language);
    return at->second;
}

std::wstring Formatted(const std::wstring& pattern,
                       std::initializer_list<std::wstring_view> arguments) {
    return win32::FormatNumbered(pattern, std::vector<std::wstring_view>(arguments));
}

}  // namespace

LANGID TextLanguage() {
    std::optional<LANGID>& language = ChosenLanguage();
    // Chosen on first use unless SetTextLanguage came before; a language counts as present when it
    // holds IDS_START.
    if (!language)
        language = win32::ChooseLanguage(win32::UserUILanguages(),
                                         win32::StringTableLanguages(Module(), IDS_START));
    return *language;
}

void SetTextLanguage(LANGID language) noexcept { ChosenLanguage() = language; }

const std::wstring& Pattern(LANGID language, UINT id) {
    static const std::wstring kNone;
    if (language != kEnglish)
        if (const std::optional<std::wstring>& text = TableString(language, id)) return *text;
    const std::optional<std::wstring>& english = TableString(kEnglish, id);
    // An id missing in English too gives an empty text, not an error.
    return english ? *english : kNone;
}

int RoomFor(int designWidth, int needed, UINT dpi) {
    return TextLanguage() == kEnglish ? win32::Scale(designWidth, dpi)
                                      : win32::FitWidth(designWidth, needed, dpi);
}

const std::wstring& CountedPattern(LANGID language, UINT id, uint64_t count) {
    if (language != kEnglish)
        if (const std::optional<std::wstring>& text =
                TableString(language, id + static_cast<UINT>(PluralForm(language, count))))
            return *text;
    // The form is worked out again by the English rule: for 0, French takes "one" but English
    // "other".
    return Pattern(kEnglish, id + static_cast<UINT>(PluralForm(kEnglish, count)));
}

std::wstring Text(UINT id) { return Pattern(TextLanguage(), id); }

std::wstring Text(UINT id, std::initializer_list<std::wstring_view> arguments) {
    return Formatted(Pattern(TextLanguage(), id), arguments);
}

std::wstring CountedText(UINT id, uint64_t count,
                         std::initializer_list<std::wstring_view> arguments) {
    const std::wstring number = std::to_wstring(count);
    // The count is the first argument, so the caller's own start at the second.
    std::vector<std::wstring_view> all{number};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return win32::FormatNumbered(CountedPattern(TextLanguage(), id, count), all);
}

}  // namespace ui
