#include "ignore/ignore_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "base/unique_handle.h"
#include "support/scratch.h"

using ignore::TIgnoreFile;
using ignore::TIgnoreList;
using ignore::TLoadState;
using test_support::Narrow;
using test_support::ReadBytes;
using test_support::WriteBytes;

namespace {

const std::wstring kSid = L"S-1-5-21-11-22-33-1001";

// Every name in the folder, sorted as listed.
std::vector<std::wstring> FolderNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    base::UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(find.get(), &data));
    std::sort(names.begin(), names.end());
    return names;
}

TIgnoreList OneValue(const std::wstring& name) {
    TIgnoreList list(kSid);
    list.AddValue(L"HKEY_CURRENT_USER\\Software\\App", name);
    return list;
}

class IgnoreFileTest : public ::testing::Test {
protected:
    test_support::TScratchFolder FFolder{L"IgnoreFile"};
    const std::wstring FPath = FFolder.PathOf(L"ignore.json");
};

TEST_F(IgnoreFileTest, WritesTheShapeAndReadsItBack) {
    TIgnoreList list(kSid);
    list.AddKey(L"HKLM\\Software\\Vendor");
    list.AddValue(L"HKCU\\Software\\App", std::wstring(L"a\0b", 3));
    TIgnoreFile file(FPath);
    EXPECT_EQ(file.Load(kSid).State, TLoadState::lsMissing);
    file.Save(list);
    EXPECT_EQ(ReadBytes(FPath),
              "{\n"
              "  \"version\": 1,\n"
              "  \"keys\": [\n"
              "    \"HKEY_LOCAL_MACHINE\\\\Software\\\\Vendor\"\n"
              "  ],\n"
              "  \"values\": [\n"
              "    {\n"
              "      \"key\": \"HKEY_CURRENT_USER\\\\Software\\\\App\",\n"
              "      \"name\": \"a\\u0000b\"\n"
              "    }\n"
              "  ]\n"
              "}\n");
    EXPECT_EQ(FolderNames(FFolder.Path()), std::vector<std::wstring>{L"ignore.json"});

    // One line, short root names, members in another order, a byte-order mark.
    WriteBytes(
        FPath,
        "\xEF\xBB\xBF{\"values\": [{\"name\": \"Path\", \"key\": \"HKCU\\\\Software\\\\App\"}],"
        " \"keys\": [\"HKU\\\\S-1\\\\X\"], \"version\": 1}");
    const ignore::TLoadResult loaded = file.Load(kSid);
    EXPECT_EQ(loaded.State, TLoadState::lsLoaded) << Narrow(loaded.Problem);
    ASSERT_EQ(loaded.List.Entries().size(), 2u);
    EXPECT_EQ(loaded.List.Entries()[0].Key, L"HKEY_USERS\\S-1\\X");
    EXPECT_EQ(loaded.List.Entries()[1].Key, L"HKEY_CURRENT_USER\\Software\\App");
    EXPECT_EQ(loaded.List.Entries()[1].Name, L"Path");
}

TEST_F(IgnoreFileTest, OddNamesRoundTrip) {
    const std::vector<std::wstring> names = {
        L"",                                   // the default value
        std::wstring(L"\0", 1),                // NUL alone
        std::wstring(L"x\0\0y\0", 5),          // NULs inside and at the end
        L"\x01\x08\x09\x0A\x0D\x1B\x1F\x7F",   // control characters
        L"quote\" back\\slash /solidus",       // JSON's own characters
        L"\u00DCn\u00EF \u20AC \u2028\u2029",  // non-ASCII, line and paragraph separators
        L"\xD83D\xDE00 \xDBFF\xDFFF",          // beyond the BMP, the last code point
        L"\uFEFF\uFFFE\uFFFF",                 // byte-order mark and non-characters
    };
    TIgnoreList list(kSid);
    for (const std::wstring& name : names) {
        EXPECT_EQ(list.AddValue(L"HKEY_CURRENT_USER\\Software\\" + name + L"Key", name),
                  ignore::TAddOutcome::aoAdded)
            << Narrow(name);
        list.AddKey(L"HKEY_LOCAL_MACHINE\\Software\\" + name);
    }
    TIgnoreFile file(FPath);
    file.Save(list);
    const ignore::TLoadResult loaded = TIgnoreFile(FPath).Load(kSid);
    ASSERT_EQ(loaded.State, TLoadState::lsLoaded) << Narrow(loaded.Problem);
    ASSERT_EQ(loaded.List.Entries().size(), list.Entries().size());
    for (size_t i = 0; i < list.Entries().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded.List.Entries()[i].Kind, list.Entries()[i].Kind);
        EXPECT_EQ(loaded.List.Entries()[i].Key, list.Entries()[i].Key);
        EXPECT_EQ(loaded.List.Entries()[i].Name, list.Entries()[i].Name);
    }
}

TEST_F(IgnoreFileTest, ADamagedListIsKeptAndNeverWrittenOver) {
    const std::string kRoots =
        " is not a key of HKEY_CURRENT_USER, HKEY_USERS or "
        "HKEY_LOCAL_MACHINE";
    struct TCase {
        std::string Text;
        std::string Problem;
    };
    const std::vector<TCase> cases = {
        {"", "it is not JSON (line 1, column 1)"},
        {"{\"version\": 1,\n \"keys\": [}", "it is not JSON (line 2, column 11)"},
        {"{\"version\":1,\"keys\":[\"\xFF\"],\"values\":[]}", "it is not JSON (line 1, column 23)"},
        {"{\"version\":1,\"keys\":[],\"values\":[]} x", "it is not JSON (line 1, column 37)"},
        {"[]", "it is not a JSON object"},
        {"{\"keys\":[],\"values\":[]}", "it has no \"version\""},
        {"{\"version\":2,\"keys\":[],\"values\":[]}", "its \"version\" is 2, not 1"},
        {"{\"version\":\"1\",\"keys\":[],\"values\":[]}", "its \"version\" is \"1\", not 1"},
        {"{\"version\":1,\"values\":[]}", "it has no \"keys\""},
        {"{\"version\":1,\"keys\":[]}", "it has no \"values\""},
        {"{\"version\":1,\"keys\":\"HKCU\",\"values\":[]}", "its \"keys\" is not a list"},
        {"{\"version\":1,\"keys\":[1],\"values\":[]}", "keys[0] is not a text"},
        {"{\"version\":1,\"keys\":[\"HKCU\",\"HKEY_CLASSES_ROOT\\\\x\"],\"values\":[]}",
         "keys[1] \"HKEY_CLASSES_ROOT\\x\"" + kRoots},
        {"{\"version\":1,\"keys\":[],\"values\":[\"HKCU\"]}", "values[0] is not an object"},
        {"{\"version\":1,\"keys\":[],\"values\":[{\"key\":\"HKCU\"}]}",
         "values[0] needs a \"key\" and a \"name\", both texts"},
        {"{\"version\":1,\"keys\":[],\"values\":[{\"key\":\"HKCU\",\"name\":null}]}",
         "values[0] needs a \"key\" and a \"name\", both texts"},
        {"{\"version\":1,\"keys\":[],\"values\":[{\"key\":\"x\",\"name\":\"\"}]}",
         "values[0] has the key \"x\", which" + kRoots},
        {"{\"version\":1,\"keys\":[],\"values\":[{\"key\":\"HKCU\",\"name\":\"\",\"data\":1}]}",
         "values[0] holds an unknown member \"data\""},
        {"{\"version\":1,\"key\":[],\"keys\":[],\"values\":[]}",
         "it holds an unknown member \"key\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Problem);
        ::DeleteFileW((FPath + L".damaged").c_str());
        WriteBytes(FPath, c.Text);
        TIgnoreFile file(FPath);
        const ignore::TLoadResult loaded = file.Load(kSid);
        EXPECT_EQ(loaded.State, TLoadState::lsDamaged);
        EXPECT_EQ(Narrow(loaded.Problem), c.Problem);
        EXPECT_TRUE(loaded.List.Empty());
        EXPECT_EQ(ReadBytes(FPath), c.Text);  // loading changes nothing
        // The next write keeps the damaged file beside the new list.
        file.Save(OneValue(L"Path"));
        EXPECT_EQ(file.KeptDamagedFile(), FPath + L".damaged");
        EXPECT_EQ(ReadBytes(FPath + L".damaged"), c.Text);
        const ignore::TLoadResult reloaded = TIgnoreFile(FPath).Load(kSid);
        EXPECT_EQ(reloaded.State, TLoadState::lsLoaded);
        EXPECT_EQ(reloaded.List.Entries().size(), 1u);
    }
}

TEST_F(IgnoreFileTest, KeptFilesAreNumbered) {
    TIgnoreFile file(FPath);
    file.Save(OneValue(L"First"));
    EXPECT_EQ(file.KeptDamagedFile(), L"");  // a whole list is replaced, not kept
    // Damaged after it was loaded: found again when writing.
    const std::vector<std::wstring> kept = {L".damaged", L".damaged.2", L".damaged.3"};
    for (size_t i = 0; i < kept.size(); ++i) {
        WriteBytes(FPath, "broken " + std::to_string(i));
        file.Save(OneValue(L"Next"));
        EXPECT_EQ(file.KeptDamagedFile(), FPath + kept[i]);
        EXPECT_EQ(ReadBytes(FPath + kept[i]), "broken " + std::to_string(i));
    }
    EXPECT_EQ(FolderNames(FFolder.Path()),
              (std::vector<std::wstring>{L"ignore.json", L"ignore.json.damaged",
                                         L"ignore.json.damaged.2", L"ignore.json.damaged.3"}));
}

TEST_F(IgnoreFileTest, AFailedWriteLeavesTheOldList) {
    TIgnoreFile file(FPath);
    file.Save(OneValue(L"Old"));
    const std::string old = ReadBytes(FPath);
    // A list held open by another program cannot be replaced: the new one
    // is never moved over it.
    base::UniqueFile holder(::CreateFileW(FPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    try {
        file.Save(OneValue(L"New"));
        ADD_FAILURE() << "the write did not fail";
    } catch (const base::EAppError& error) {
        const std::wstring start = L"The ignore list " + FPath + L" could not be written (";
        EXPECT_EQ(error.Message().substr(0, start.size()), start) << Narrow(error.Message());
    }
    holder.reset();
    EXPECT_EQ(ReadBytes(FPath), old);
    EXPECT_EQ(FolderNames(FFolder.Path()), std::vector<std::wstring>{L"ignore.json"});

    // A folder that cannot be made (a file stands in its way).
    FFolder.CreateFile(L"file");
    EXPECT_THROW(TIgnoreFile(FFolder.PathOf(L"file\\sub\\ignore.json")).Save(OneValue(L"x")),
                 base::EAppError);

    // A missing folder is made, with its parents.
    const std::wstring deep = FFolder.PathOf(L"a\\b\\ignore.json");
    TIgnoreFile(deep).Save(OneValue(L"x"));
    EXPECT_EQ(TIgnoreFile(deep).Load(kSid).State, TLoadState::lsLoaded);
}

}  // namespace
