/*
 * Tells how many plural forms a primary language has and which one a count takes, whatever the
 * sublanguage.
 */
#include "ui/PluralRule.h"

namespace ui {

int PluralForms(LANGID language) noexcept {
    switch (PRIMARYLANGID(language)) {
    case LANG_JAPANESE:
    case LANG_CHINESE: return 1;
    case LANG_RUSSIAN:
    case LANG_POLISH: return 3;
    default: return 2;
    }
}

int PluralForm(LANGID language, uint64_t count) noexcept {
    const uint64_t tens = count % 100, ones = count % 10;
    // 22 and 104 are few; 12 and 112 end in 2 but have tens 12, so they are not.
    const bool few = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14);
    switch (PRIMARYLANGID(language)) {
    case LANG_JAPANESE:
    case LANG_CHINESE: return 0;
    case LANG_FRENCH: return count <= 1 ? 0 : 1;
    case LANG_RUSSIAN: return ones == 1 && tens != 11 ? 0 : few ? 1 : 2;
    case LANG_POLISH: return count == 1 ? 0 : few ? 1 : 2;
    default: return count == 1 ? 0 : 1;
    }
}

}  // namespace ui
