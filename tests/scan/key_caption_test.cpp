#include "scan/key_caption.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/registry_names.h"
#include "support/scratch.h"

namespace {

using scan::SplitKeyCaption;
using test_support::Narrow;

TEST(SplitKeyCaption, GivesRootAndAbsolutePath) {
    struct TCase {
        const wchar_t* Text;
        HKEY Root;
        const wchar_t* Path;
    } cases[] = {
        // The three roots as the scan writes them; HKLM paths lack the backslash.
        {L"HKEY_CURRENT_USER: \\Software\\X", HKEY_CURRENT_USER, L"\\Software\\X"},
        {L"HKEY_USERS: \\.DEFAULT\\Control Panel", HKEY_USERS, L"\\.DEFAULT\\Control Panel"},
        {L"HKEY_LOCAL_MACHINE: Software\\X", HKEY_LOCAL_MACHINE, L"\\Software\\X"},
        // Only the first colon splits; the rest belongs to the path.
        {L"HKEY_CURRENT_USER: \\Software\\C:\\a: b", HKEY_CURRENT_USER, L"\\Software\\C:\\a: b"},
        // The character after the colon is skipped whatever it is.
        {L"HKEY_CURRENT_USER:x\\Software", HKEY_CURRENT_USER, L"\\Software"},
        // Nothing after the colon: the root itself.
        {L"HKEY_LOCAL_MACHINE: ", HKEY_LOCAL_MACHINE, L"\\"},
        {L"HKEY_LOCAL_MACHINE:", HKEY_LOCAL_MACHINE, L"\\"},
        // Root names match exactly and case-sensitively.
        {L"hkey_current_user: \\Software", nullptr, L"\\Software"},
        {L"HKEY_CURRENT_USER : \\Software", nullptr, L"\\Software"},
        {L"HKEY_CLASSES_ROOT: \\.txt", nullptr, L"\\.txt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        const scan::TRegistryKey caption = SplitKeyCaption(c.Text);
        EXPECT_EQ(caption.Root, c.Root);
        EXPECT_EQ(caption.Path, c.Path);
    }
}

TEST(KeyTexts, EachFormAndItsWayBack) {
    struct TCase {
        HKEY Root;
        const wchar_t* Path;     // absolute
        const wchar_t* Caption;  // the finding's key text
        const wchar_t* Full;     // the registry file's key name
    } cases[] = {
        {HKEY_CURRENT_USER, L"\\Software\\X", L"HKEY_CURRENT_USER: \\Software\\X",
         L"HKEY_CURRENT_USER\\Software\\X"},
        {HKEY_USERS, L"\\.DEFAULT\\A [b] = \"c\"", L"HKEY_USERS: \\.DEFAULT\\A [b] = \"c\"",
         L"HKEY_USERS\\.DEFAULT\\A [b] = \"c\""},
        // The machine root's key texts lack the leading backslash.
        {HKEY_LOCAL_MACHINE, L"\\Software\\X", L"HKEY_LOCAL_MACHINE: Software\\X",
         L"HKEY_LOCAL_MACHINE\\Software\\X"},
        // The root itself.
        {HKEY_CURRENT_USER, L"\\", L"HKEY_CURRENT_USER: ", L"HKEY_CURRENT_USER"},
        {HKEY_LOCAL_MACHINE, L"\\", L"HKEY_LOCAL_MACHINE: ", L"HKEY_LOCAL_MACHINE"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Full));
        EXPECT_EQ(scan::KeyCaptionOf(c.Root, c.Path), c.Caption);
        EXPECT_EQ(scan::FullKeyName(c.Root, c.Path), c.Full);
        const scan::TRegistryKey back = SplitKeyCaption(c.Caption);
        EXPECT_EQ(back.Root, c.Root);
        EXPECT_EQ(back.Path, c.Path);
        const scan::TRegistryKey full = scan::SplitFullKeyName(c.Full);
        EXPECT_EQ(full.Root, c.Root);
        EXPECT_EQ(full.Path, c.Path);
    }
    // A full name must begin with a whole root name.
    for (const wchar_t* other : {L"HKEY_CURRENT_USERS\\X", L"hkey_current_user\\X",
                                 L"HKEY_CLASSES_ROOT\\X", L"\\Software", L""})
        EXPECT_EQ(scan::SplitFullKeyName(other).Root, nullptr) << Narrow(other);
    EXPECT_EQ(scan::RootNameOf(HKEY_CLASSES_ROOT), L"");
}

// The list's sort by key compares the captions' parts where they are: the
// same order as the captions made and compared whole, for every pair of
// keys that differ at a root, at the ": " between root and path, by case,
// by a NUL, or one being the other's prefix.
TEST(KeyTexts, KeysCompareAsTheirCaptions) {
    using scan::TRegistryKey;
    const HKEY cu = HKEY_CURRENT_USER, lm = HKEY_LOCAL_MACHINE, users = HKEY_USERS;
    const std::vector<TRegistryKey> keys = {
        {cu, L"\\"},
        {cu, L"\\Software"},
        {cu, L"\\software"},
        {cu, L"\\SOFTWARE\\App"},
        {cu, L"\\Software\\App"},
        {cu, L"\\Software\\Ap"},
        {cu, L"\\Software\\App\\"},
        {cu, L"\\Software\\App b"},
        {cu, std::wstring(L"\\Software\\App\0b", 15)},
        {cu, std::wstring(L"\\Software\\App\0", 14)},
        {cu, L"\\\u00FCber"},
        {cu, L"\\\u00DCBER"},
        {cu, L"\\\uFF5A"},
        {lm, L"\\"},
        {lm, L""},
        {lm, L"\\Software"},
        {lm, L"\\\\Software"},
        {lm, L"\\S"},
        {users, L"\\S-1-5-21"},
        {users, L"\\"},
        {nullptr, L"\\Software"},
        {nullptr, L"\\"},
        {nullptr, L"\\:"},
        {HKEY_CLASSES_ROOT, L"\\Software"},
    };
    const auto sign = [](int order) { return order < 0 ? -1 : (order > 0 ? 1 : 0); };
    for (const TRegistryKey& a : keys)
        for (const TRegistryKey& b : keys) {
            const std::wstring captionA = scan::KeyCaptionOf(a), captionB = scan::KeyCaptionOf(b);
            SCOPED_TRACE(Narrow(captionA) + " / " + Narrow(captionB));
            EXPECT_EQ(sign(scan::CompareKeyCaptions(a, b)),
                      sign(base::CompareNameTexts(captionA, captionB)));
        }
}

}  // namespace
