/*
 * Exercises saving and loading of the ignore list against real files in a scratch folder, checking
 * both the bytes on disk and the list read back. The tests go from the exact written form and
 * awkward names, through damaged files that must be set aside, to writes that cannot succeed.
 * Several load through a second TIgnoreFile, so that the result has to come from the disk and not
 * from the object that saved it. Folder listings at the end of a step show that no extra file was
 * left behind.
 */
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
    // A folder that cannot be listed gives an empty vector, the same as an empty one, so callers
    // compare with the full list of names they expect.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    base::UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(find.get(), &data));
    // The order FindNextFileW delivers depends on the file system; sorting lets the result be
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// A list with exactly one entry, so that a count of 1 after loading shows the new list was written
// and nothing else came along.
TIgnoreList OneValue(const std::wstring& name) {
    TIgnoreList list(kSid);
    list.AddValue(L"HKEY_CURRENT_USER\\Software\\App", name);
    return list;
}

class IgnoreFileTest : public ::testing::Test {
protected:
    test_support::TScratchFolder FFolder{L"IgnoreFile"};
    // Initialized from FFolder, which therefore has to stay declared above it. The test framework
    // builds a new fixture for each test, so no test sees another's file.
    const std::wstring FPath = FFolder.PathOf(L"ignore.json");
};

TEST_F(IgnoreFileTest, WritesTheShapeAndReadsItBack) {
    TIgnoreList list(kSid);
    list.AddKey(L"HKLM\\Software\\Vendor");
    // The explicit length 3 keeps the NUL and the "b"; built from the literal alone, the name
    // would end at "a".
    list.AddValue(L"HKCU\\Software\\App", std::wstring(L"a\0b", 3));
    TIgnoreFile file(FPath);
    // A file that does not exist is a state of its own, not damage, and the same object can save
    // afterwards.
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
    // The object that saved the first list loads the rewritten text, which proves that Load reads
    // the file again.
    const ignore::TLoadResult loaded = file.Load(kSid);
    EXPECT_EQ(loaded.State, TLoadState::lsLoaded) << test_support::Describe(loaded.Problem);
    // Fatal on a wrong count, because the lines below index both entries.
    ASSERT_EQ(loaded.List.Entries().size(), 2u);
    // The key comes first although the text names "values" before "keys": the order of entries
    // does not follow the order of members.
    EXPECT_EQ(loaded.List.Entries()[0].Key, L"HKEY_USERS\\S-1\\X");
    EXPECT_EQ(loaded.List.Entries()[1].Key, L"HKEY_CURRENT_USER\\Software\\App");
    EXPECT_EQ(loaded.List.Entries()[1].Name, L"Path");
}

TEST_F(IgnoreFileTest, OddNamesRoundTrip) {
    // Names holding a NUL are built with a length, counting each NUL: x, NUL, NUL, y, NUL makes 5.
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
        // Each name also goes into the key path, once in the middle and once at the end, so keys
        // are put through the same characters as value names. The backslash in the fifth name
        // splits the path there into one more level.
        EXPECT_EQ(list.AddValue(L"HKEY_CURRENT_USER\\Software\\" + name + L"Key", name),
                  ignore::TAddOutcome::aoAdded)
            << Narrow(name);
        list.AddKey(L"HKEY_LOCAL_MACHINE\\Software\\" + name);
    }
    TIgnoreFile file(FPath);
    file.Save(list);
    const ignore::TLoadResult loaded = TIgnoreFile(FPath).Load(kSid);
    ASSERT_EQ(loaded.State, TLoadState::lsLoaded) << test_support::Describe(loaded.Problem);
    // What was loaded is compared with the list's own entries, not with the names above, so the
    // test holds for whatever form the list gives a key when it is added.
    ASSERT_EQ(loaded.List.Entries().size(), list.Entries().size());
    for (size_t i = 0; i < list.Entries().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded.List.Entries()[i].Kind, list.Entries()[i].Kind);
        EXPECT_EQ(loaded.List.Entries()[i].Key, list.Entries()[i].Key);
        EXPECT_EQ(loaded.List.Entries()[i].Name, list.Entries()[i].Name);
    }
}

TEST_F(IgnoreFileTest, ADamagedListIsKeptAndNeverWrittenOver) {
    using enum base::TMessageId;
    using base::TMessage;
    struct TCase {
        std::string Text;
        TMessage Problem;
    };
    const std::vector<TCase> cases = {
        {"", TMessage(miIgnoreNotJsonAt, {L"1", L"1"})},
        {"{\"version\": 1,\n \"keys\": [}", TMessage(miIgnoreNotJsonAt, {L"2", L"11"})},
        {"{\"version\":1,\"keys\":[\"\xFF\"],\"values\":[]}",
         TMessage(miIgnoreNotJsonAt, {L"1", L"23"})},
        {"{\"version\":1,\"keys\":[],\"values\":[]} x", TMessage(miIgnoreNotJsonAt, {L"1", L"37"})},
        {"[]", TMessage(miIgnoreNotObject)},
        {"{\"keys\":[],\"values\":[]}", TMessage(miIgnoreNoMember, {L"version"})},
        {"{\"version\":2,\"keys\":[],\"values\":[]}", TMessage(miIgnoreWrongVersion, {L"2"})},
        {"{\"version\":\"1\",\"keys\":[],\"values\":[]}",
         TMessage(miIgnoreWrongVersion, {L"\"1\""})},
        {"{\"version\":1,\"values\":[]}", TMessage(miIgnoreNoMember, {L"keys"})},
        {"{\"version\":1,\"keys\":[]}", TMessage(miIgnoreNoMember, {L"values"})},
        {"{\"version\":1,\"keys\":\"HKCU\",\"values\":[]}", TMessage(miIgnoreNotList, {L"keys"})},
        {"{\"version\":1,\"keys\":[1],\"values\":[]}", TMessage(miIgnoreNotText, {L"keys[0]"})},
        {"{\"version\":1,\"keys\":[\"HKCU\",\"HKEY_CLASSES_ROOT\\\\x\"],\"values\":[]}",
         TMessage(miIgnoreKeyOutside, {L"keys[1]", L"HKEY_CLASSES_ROOT\\x"})},
        {"{\"version\":1,\"keys\":[],\"values\":[\"HKCU\"]}",
         TMessage(miIgnoreNotEntry, {L"values[0]"})},
        {"{\"version\":1,\"keys\":[],\"values\":[{\"key\":\"HKCU\"}]}",
         TMessage(miIgnoreEntryIncomplete, {L"values[0]"})},
        {"{\"version\":1,\"keys\":[],\"values\":[{\"key\":\"HKCU\",\"name\":null}]}",
         TMessage(miIgnoreEntryIncomplete, {L"values[0]"})},
        {"{\"version\":1,\"keys\":[],\"values\":[{\"key\":\"x\",\"name\":\"\"}]}",
         TMessage(miIgnoreEntryKeyOutside, {L"values[0]", L"x"})},
        {"{\"version\":1,\"keys\":[],\"values\":[{\"key\":\"HKCU\",\"name\":\"\",\"data\":1}]}",
         TMessage(miIgnoreEntryUnknownMember, {L"values[0]", L"data"})},
        {"{\"version\":1,\"key\":[],\"keys\":[],\"values\":[]}",
         TMessage(miIgnoreUnknownMember, {L"key"})},
        // A member named twice in one object, at any depth, is refused at
        // its second name, on that name's line; the last would silently win.
        {"{\"version\":1,\n\"version\":1,\"keys\":[],\"values\":[]}",
         TMessage(miIgnoreDuplicateMember, {L"version", L"2"})},
        {"{\"version\": 1,\n \"keys\": [\"HKCU\\\\Software\\\\A\"],\n \"values\": [],\n \"keys\": "
         "[]}",
         TMessage(miIgnoreDuplicateMember, {L"keys", L"4"})},
        {"{\"values\":[],\"version\":1,\"keys\":[],\"values\":[]}",
         TMessage(miIgnoreDuplicateMember, {L"values", L"1"})},
        {"{\"version\":1,\"keys\":[],\"values\":[\n {\"key\":\"HKCU\",\"name\":\"\"},\n "
         "{\"key\":\"HKCU\",\"name\":\"A\",\n  \"name\":\"B\"}]}",
         TMessage(miIgnoreDuplicateMember, {L"name", L"4"})},
        {"{\"version\":1,\"keys\":[],\"values\":[],\"a\":{\"a\":{},\"b\":{\"a\":1},\n"
         "\"c\":{\"a\":1,\n\"a\":2}}}",
         TMessage(miIgnoreDuplicateMember, {L"a", L"3"})},
        {"{\"version\":1,\"keys\":[],\"values\":[],\"x\":{\"a\":0,\"b\":0,\"c\":0,\"d\":0,\"e\":0,"
         "\"f\":0,\"g\":0,\"h\":0,\"i\":0,\"j\":0,\n\"j\":1}}",
         TMessage(miIgnoreDuplicateMember, {L"j", L"2"})},
        // Names compare exactly, as JSON's do: "Keys" is another member,
        // and one this list does not have.
        {"{\"version\":1,\"keys\":[],\"Keys\":[],\"values\":[]}",
         TMessage(miIgnoreUnknownMember, {L"Keys"})},
        // Before the text goes wrong further on.
        {"{\"version\":1,\"version\":1,\"keys\":[",
         TMessage(miIgnoreDuplicateMember, {L"version", L"1"})},
    };
    for (const TCase& c : cases) {
        // The copy kept by the previous case is deleted before each round; with it in place the
        // next copy would get a numbered name and the check of KeptDamagedFile below would fail.
        SCOPED_TRACE(c.Text);
        ::DeleteFileW((FPath + L".damaged").c_str());
        WriteBytes(FPath, c.Text);
        TIgnoreFile file(FPath);
        const ignore::TLoadResult loaded = file.Load(kSid);
        EXPECT_EQ(loaded.State, TLoadState::lsDamaged);
        EXPECT_EQ(loaded.Problem, c.Problem);
        EXPECT_TRUE(loaded.List.Empty());
        EXPECT_EQ(ReadBytes(FPath), c.Text);  // loading changes nothing
        // The next write keeps the damaged file beside the new list.
        file.Save(OneValue(L"Path"));
        // Save has to move the damaged text aside before the new list takes its name, so both
        // files exist afterwards.
        EXPECT_EQ(file.KeptDamagedFile(), FPath + L".damaged");
        EXPECT_EQ(ReadBytes(FPath + L".damaged"), c.Text);
        const ignore::TLoadResult reloaded = TIgnoreFile(FPath).Load(kSid);
        EXPECT_EQ(reloaded.State, TLoadState::lsLoaded);
        // The one entry is the one just saved: nothing readable in the damaged text is merged into
        // it.
        EXPECT_EQ(reloaded.List.Entries().size(), 1u);
    }
}

TEST_F(IgnoreFileTest, KeptFilesAreNumbered) {
    // Load is not called in this test, so Save has to examine the file on disk by itself.
    TIgnoreFile file(FPath);
    file.Save(OneValue(L"First"));
    EXPECT_EQ(file.KeptDamagedFile(), L"");  // a whole list is replaced, not kept
    // Damaged after it was loaded: found again when writing.
    const std::vector<std::wstring> kept = {L".damaged", L".damaged.2", L".damaged.3"};
    // Each round breaks the list saved by the round before. Round 0 leaves "broken 0" in .damaged,
    // round 1 "broken 1" in .damaged.2; the differing texts would reveal a copy that landed in the
    // wrong file.
    for (size_t i = 0; i < kept.size(); ++i) {
        WriteBytes(FPath, "broken " + std::to_string(i));
        file.Save(OneValue(L"Next"));
        EXPECT_EQ(file.KeptDamagedFile(), FPath + kept[i]);
        EXPECT_EQ(ReadBytes(FPath + kept[i]), "broken " + std::to_string(i));
    }
    // Earlier copies are still there after the later ones were made, and only the newest list
    // bears the plain name.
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
    // Sharing only reads lets others read the list but not write, delete or rename it while holder
    // is open. Without the handle the save would succeed, so the test stops here if it could not
    // be had.
    ASSERT_TRUE(holder);
    // A try block stands here in place of EXPECT_THROW because the message inside the error is
    // checked as well.
    try {
        file.Save(OneValue(L"New"));
        ADD_FAILURE() << "the write did not fail";
    } catch (const base::EAppError& error) {
        const base::TMessage& message = error.Message();
        EXPECT_EQ(message.Id, base::TMessageId::miIgnoreNotWritten)
            << test_support::Describe(message);
        // Has to be fatal: both arguments are indexed next.
        ASSERT_EQ(message.Arguments.size(), 2u);
        EXPECT_EQ(message.Arguments[0], base::TMessage(FPath));
        EXPECT_FALSE(message.Arguments[1].Empty());  // the system's reason
    }
    holder.reset();
    EXPECT_EQ(ReadBytes(FPath), old);
    // The failed save must also clear away whatever it had written beside the list.
    EXPECT_EQ(FolderNames(FFolder.Path()), std::vector<std::wstring>{L"ignore.json"});

    // A folder that cannot be made (a file stands in its way).
    FFolder.CreateFile(L"file");
    // "file" is an ordinary file, so no folder can be made below it, and the failure comes before
    // any list exists there.
    EXPECT_THROW(TIgnoreFile(FFolder.PathOf(L"file\\sub\\ignore.json")).Save(OneValue(L"x")),
                 base::EAppError);

    // A missing folder is made, with its parents.
    const std::wstring deep = FFolder.PathOf(L"a\\b\\ignore.json");
    // Neither "a" nor "a\b" exists yet, so one Save has to make two levels; the Load that follows
    // shows that the list really arrived there.
    TIgnoreFile(deep).Save(OneValue(L"x"));
    EXPECT_EQ(TIgnoreFile(deep).Load(kSid).State, TLoadState::lsLoaded);
}

}  // namespace
