/*
 * Turns a FILETIME into a date and 12-hour time without converting the time zone; the separators
 * are passed in, so one reading of the locale can serve many calls.
 */
#include "scan/last_modified.h"

#include <cwchar>

namespace scan {
namespace {

std::wstring LocaleText(LCTYPE type, const wchar_t* fallback) {
    wchar_t buffer[16] = {};
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 16);
    // The length counts the closing NUL: 0 is a failure and 1 an empty text, and both take the
    // fallback.
    return length > 1 ? std::wstring(buffer, length - 1) : std::wstring(fallback);
}

void AppendTwoDigits(std::wstring& text, unsigned value) {
    text += static_cast<wchar_t>(L'0' + value / 10 % 10);
    text += static_cast<wchar_t>(L'0' + value % 10);
}

}  // namespace

TDateSeparators UserDateSeparators() {
    return {LocaleText(LOCALE_SDATE, L"/"), LocaleText(LOCALE_STIME, L":")};
}

std::wstring FormatLastModified(const FILETIME& time, const TDateSeparators& separators) {
    SYSTEMTIME st{};
    if (!::FileTimeToSystemTime(&time, &st)) {
        // Beyond the years Windows can express: show the zero time.
        st = SYSTEMTIME{1601, 1, 0, 1, 0, 0, 0, 0};
    }
    // Hours 0 and 12 both show as 12, so 00:05 reads 12:05AM and 13:05 reads 01:05PM.
    const unsigned hour12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
    std::wstring text;
    text.reserve(24);
    AppendTwoDigits(text, st.wMonth);
    text += separators.Date;
    AppendTwoDigits(text, st.wDay);
    text += separators.Date;
    wchar_t year[8];
    std::swprintf(year, 8, L"%04u", static_cast<unsigned>(st.wYear));
    text += year;
    text += L' ';
    AppendTwoDigits(text, hour12);
    text += separators.Time;
    AppendTwoDigits(text, st.wMinute);
    text += st.wHour < 12 ? L"AM" : L"PM";
    return text;
}

}  // namespace scan
