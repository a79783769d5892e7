// Trees deeper and paths longer than one registry call can open at once.
#include <gtest/gtest.h>

#include "scan/reg_key.h"
#include "scan/registry_scan.h"
#include "support/scratch.h"
#include "base/unique_handle.h"

namespace {

TEST(DeepTree, ScanReachesTheBottomOfLongPathsAndCanOpenThemAgain) {
    test_support::TScratchKey scratch(L"Deep");
    // 500 levels of 200 characters and a backslash each add 100,500 characters to the scratch
    // path. Each name alone stays under the registry's limit of 255 characters for a key name, so
    // only depth and total length are put to the test.
    constexpr int kLevels = 500;
    const std::wstring name(200, L'k');  // about 100,000 characters of path in all
    std::wstring path = scratch.Path();
    base::UniqueHkey key;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, key.put()),
              ERROR_SUCCESS);
    const std::wstring stale = L"C:\\OrvaneGone\\deep.exe";
    for (int level = 1; level <= kLevels; ++level) {
        base::UniqueHkey child;
        // The child is created through its parent's handle, so the call gets a single name however
        // deep the level is; only path keeps the whole way down.
        ASSERT_EQ(::RegCreateKeyExW(key.get(), name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    child.put(), nullptr),
                  ERROR_SUCCESS)
            << "level " << level;
        key = std::move(child);
        path += L"\\" + name;
        // Levels 250 and 500 get the value, hence the two findings expected below: the deeper one
        // must come second and carry the full path.
        if (level == kLevels / 2 || level == kLevels)
            ::RegSetValueExW(key.get(), L"Path", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(stale.c_str()),
                             static_cast<DWORD>((stale.size() + 1) * sizeof(wchar_t)));
    }
    key.reset();

    scan::TRegistryCursor registry;
    scan::TWin32ReferenceServices services;
    test_support::TRecordingWindow window;
    scan::TRegistryScan scanner(registry, window, services);
    ASSERT_NO_THROW(scanner.Start());
    const auto found = window.FindingsUnder(L"HKEY_CURRENT_USER: \\" + scratch.Path() + L"\\");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(test_support::CaptionOf(found[1]), L"HKEY_CURRENT_USER: \\" + path);
    EXPECT_EQ(found[1].Data, stale);

    // Opening the deepest key again by its absolute path, as the walk does
    // after a change, and as Remove does.
    registry.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(L"\\" + path));
    EXPECT_EQ(registry.CurrentPath(), path);
    // A failed open has to leave the cursor on the key it was at.
    EXPECT_FALSE(registry.OpenKey(L"\\" + path + L"\\missing"));
    EXPECT_EQ(registry.CurrentPath(), path);
    scan::TRegKey removing;
    ASSERT_EQ(removing.Open({HKEY_CURRENT_USER, L"\\" + path}), ERROR_SUCCESS);
    EXPECT_EQ(removing.DeleteValue(L"Path"), ERROR_SUCCESS);
    // This error means that just the last name is missing, not that the path was too long; Where()
    // must still give the key opened before.
    EXPECT_EQ(removing.Open({HKEY_CURRENT_USER, L"\\" + path + L"\\missing"}),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(removing.Where().Path, L"\\" + path);
}

}  // namespace
