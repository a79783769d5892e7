#include "base/unique_handle.h"

#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <utility>
#include <vector>

#include "win32/scoped_gdi.h"

namespace {

// Every handle the counting close functions were given, in order.
std::vector<const void*> gClosed;

void CountClose(int* handle) { gClosed.push_back(handle); }
void CountCloseHandle(HANDLE handle) { gClosed.push_back(handle); }

using TCounted = base::UniqueAny<int*, CountClose>;
using TCountedNullKind = base::UniqueAny<HANDLE, CountCloseHandle>;
using TCountedFileKind = base::UniqueAny<HANDLE, CountCloseHandle, base::InvalidHandleValue>;

using TClosed = std::vector<const void*>;

class UniqueAnyTest : public ::testing::Test {
protected:
    int FA = 0, FB = 0, FC = 0;  // three distinct handles
    void SetUp() override { gClosed.clear(); }
};

TEST_F(UniqueAnyTest, MovesResetsAndReleasesCloseEachHandleOnce) {
    {
        TCounted first(&FA);
        TCounted second(std::move(first));  // takes it over, closes nothing
        EXPECT_FALSE(first);
        EXPECT_EQ(first.get(), nullptr);
        EXPECT_EQ(second.get(), &FA);
        EXPECT_EQ(gClosed, TClosed{});

        TCounted& alias = second;
        second = std::move(alias);  // onto itself: keeps it, closes nothing
        EXPECT_EQ(second.get(), &FA);
        EXPECT_EQ(gClosed, TClosed{});

        TCounted third(&FB);
        third = std::move(second);  // closes b, takes a
        EXPECT_EQ(gClosed, TClosed{&FB});
        EXPECT_EQ(third.get(), &FA);
        EXPECT_FALSE(second);

        third.reset(&FA);  // the handle it holds: stays open
        EXPECT_EQ(gClosed, TClosed{&FB});
        third.reset(&FC);  // closes a
        EXPECT_EQ(gClosed, (TClosed{&FB, &FA}));

        EXPECT_EQ(third.release(), &FC);  // given up: the caller closes it
        EXPECT_FALSE(third);
        third.reset();  // empty: nothing to close
        EXPECT_EQ(gClosed, (TClosed{&FB, &FA}));

        TCounted last(&FC);
        EXPECT_TRUE(last);
        // `first`, `second` and `third` are empty; `last` closes c.
    }
    EXPECT_EQ(gClosed, (TClosed{&FB, &FA, &FC}));
}

TEST_F(UniqueAnyTest, PutClosesTheOldHandleBeforeHandingOutItsAddress) {
    TCounted owner(&FA);
    int** slot = owner.put();
    EXPECT_EQ(gClosed, TClosed{&FA});  // closed before an API can write over it
    EXPECT_EQ(*slot, nullptr);
    EXPECT_FALSE(owner);
    *slot = &FB;  // as an API fills it in
    EXPECT_EQ(owner.get(), &FB);

    TCounted empty;
    *empty.put() = &FC;  // nothing held: nothing closed
    EXPECT_EQ(gClosed, TClosed{&FA});

    owner = std::move(empty);
    EXPECT_EQ(gClosed, (TClosed{&FA, &FB}));
}

TEST_F(UniqueAnyTest, EachKindClosesAllButItsOwnInvalidValue) {
    const HANDLE other = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x40));
    struct TCase {
        const char* What;
        HANDLE Value;
        bool HeldByNullKind;  // events, processes, keys, GDI objects
        bool HeldByFileKind;  // CreateFile, FindFirstFile
    };
    const TCase cases[] = {
        {"null: a failed CreateEvent, never a file", nullptr, false, true},
        {"INVALID_HANDLE_VALUE: a failed CreateFile, or the current process", INVALID_HANDLE_VALUE,
         true, false},
        {"any other value", other, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        gClosed.clear();
        {
            TCountedNullKind byNull(c.Value);
            TCountedFileKind byFile(c.Value);
            EXPECT_EQ(static_cast<bool>(byNull), c.HeldByNullKind);
            EXPECT_EQ(static_cast<bool>(byFile), c.HeldByFileKind);
        }
        EXPECT_EQ(gClosed.size(), (c.HeldByNullKind ? 1u : 0u) + (c.HeldByFileKind ? 1u : 0u));
    }

    // Empty owners hold their own kind's invalid value.
    gClosed.clear();
    {
        TCountedNullKind byNull;
        TCountedFileKind byFile;
        EXPECT_EQ(byNull.get(), nullptr);
        EXPECT_EQ(byFile.get(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(*byFile.put(), INVALID_HANDLE_VALUE);
        byNull.reset(other);
        EXPECT_EQ(byNull.release(), other);
        EXPECT_EQ(byNull.get(), nullptr);
        byFile.reset(other);
        EXPECT_EQ(byFile.release(), other);
        EXPECT_EQ(byFile.get(), INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(gClosed, TClosed{});
}

// The kinds as declared, with the handles the system really hands out.
TEST(UniqueHandleKinds, FailedCallsGiveEmptyOwnersAndHeldHandlesGetClosed) {
    const std::wstring missing = L"C:\\OrvaneNoSuchFolder\\x";

    base::UniqueFile file(::CreateFileW(missing.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(file);

    WIN32_FIND_DATAW data;
    base::UniqueFind none(::FindFirstFileW((missing + L"\\*").c_str(), &data));
    EXPECT_FALSE(none);
    base::UniqueFind found(::FindFirstFileW(L"C:\\*", &data));
    EXPECT_TRUE(found);
    found.reset();

    base::UniqueHandle noEvent(::OpenEventW(EVENT_ALL_ACCESS, FALSE, L"OrvaneNoSuchEvent"));
    EXPECT_FALSE(noEvent);
    base::UniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    const HANDLE raw = event.get();
    DWORD flags = 0;
    EXPECT_TRUE(::GetHandleInformation(raw, &flags));
    event.reset();
    EXPECT_FALSE(::GetHandleInformation(raw, &flags));  // closed
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    base::UniqueHkey key;
    EXPECT_NE(
        ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\OrvaneNoSuchKey", 0, KEY_READ, key.put()),
        ERROR_SUCCESS);
    EXPECT_FALSE(key);
}

// Memory the system allocates for its caller goes to an owner through put().
TEST(UniqueHandleKinds, AllocatedStringsFitTheirApis) {
    base::UniqueCoTaskMemString folder;
    ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, folder.put())));
    ASSERT_TRUE(folder);
    EXPECT_EQ(std::wstring(folder.get()).substr(1, 2), L":\\");

    base::UniqueLocalString message;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<wchar_t*>(message.put()), 0, nullptr);
    ASSERT_GT(length, 0u);
    EXPECT_TRUE(message);
}

// A memory DC starts with its own one-pixel bitmap and a black pen; each
// selection puts back what it replaced, innermost first.
TEST(ScopedGdi, SelectedObjectsAreSelectedBackOnTheirDc) {
    base::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    const HGDIOBJ firstBitmap = ::GetCurrentObject(dc.get(), OBJ_BITMAP);
    const HGDIOBJ firstPen = ::GetCurrentObject(dc.get(), OBJ_PEN);
    base::UniqueHbitmap bitmap(::CreateBitmap(4, 4, 1, 1, nullptr));
    base::UniqueHpen pen(::CreatePen(PS_SOLID, 2, RGB(200, 0, 0)));
    base::UniqueHpen otherPen(::CreatePen(PS_SOLID, 3, RGB(0, 128, 0)));
    ASSERT_TRUE(bitmap && pen && otherPen);
    {
        const win32::UniqueSelectedObject selectedBitmap(dc.get(), bitmap.get());
        EXPECT_TRUE(selectedBitmap);
        EXPECT_EQ(selectedBitmap.Previous(), firstBitmap);
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), bitmap.get());
        {
            const win32::UniqueSelectedObject selectedPen(dc.get(), pen.get());
            {
                const win32::UniqueSelectedObject selectedOther(dc.get(), otherPen.get());
                EXPECT_EQ(selectedOther.Previous(), pen.get());
                EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), otherPen.get());
            }
            EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), pen.get());
        }
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), firstPen);
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), firstBitmap);

    // Nothing to select into, or nothing to select: nothing to put back.
    const win32::UniqueSelectedObject noDc(nullptr, pen.get());
    const win32::UniqueSelectedObject noObject(dc.get(), nullptr);
    EXPECT_FALSE(noDc);
    EXPECT_FALSE(noObject);
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), firstPen);
}

}  // namespace
