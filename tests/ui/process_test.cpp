// What the programs ask of Windows for their process: the execution level in
// their manifests, where DLLs are loaded from, and the current directory
// once a scan is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/reference_check.h"
#include "scan/registry_cursor.h"
#include "scan/registry_scan.h"
#include "support/child_process.h"
#include "support/scratch.h"
#include "base/app_error.h"
#include "startup/dll_search.h"
#include "base/unique_handle.h"

namespace {

using test_support::Narrow;
using test_support::WindowsPath;

std::wstring CurrentDirectory() {
    wchar_t buffer[MAX_PATH];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, buffer);
    return std::wstring(buffer, length < MAX_PATH ? length : 0);
}

// The level="..." of requestedExecutionLevel in a module's manifest, or a
// text that says why there is none.
std::string ExecutionLevel(HMODULE module) {
    const HRSRC found =
        ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    if (found == nullptr) return "(no manifest)";
    const HGLOBAL loaded = ::LoadResource(module, found);
    const char* data = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
    if (data == nullptr) return "(manifest not readable)";
    const std::string manifest(data, ::SizeofResource(module, found));
    const size_t element = manifest.find("<requestedExecutionLevel");
    if (element == std::string::npos) return "(no execution level)";
    const std::string key = "level=\"";
    const size_t start = manifest.find(key, element);
    const size_t end = start == std::string::npos ? start : manifest.find('"', start + key.size());
    if (end == std::string::npos) return "(no execution level)";
    return manifest.substr(start + key.size(), end - start - key.size());
}

TEST(Process, ManifestExecutionLevel) {
    struct TCase {
        std::wstring Program;
        const char* Level;
    };
    const std::vector<TCase> cases = {
        // administrators are asked to elevate and scan the whole machine
        {WindowsPath(ORVANE_EXE), "highestAvailable"},
        // run by scripts: never a prompt
        {WindowsPath(ORVANE_REPORT_EXE), "asInvoker"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Program));
        const base::UniqueHmodule module(
            ::LoadLibraryExW(c.Program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(module) << "error " << ::GetLastError();
        EXPECT_EQ(ExecutionLevel(module.get()), c.Level);
    }
    // A test program with the window's resources never asks to elevate.
    EXPECT_EQ(ExecutionLevel(::GetModuleHandleW(nullptr)), "asInvoker");
}

TEST(Process, DllsLoadFromSystem32Only) {
    // A DLL by a bare name, in a folder made current, as a folder that
    // registry data names becomes current during a scan.
    const wchar_t kName[] = L"orvane-probe.dll";
    test_support::TScratchFolder folder(L"Dll");
    ASSERT_TRUE(
        ::CopyFileW(WindowsPath(ORVANE_PROBE_DLL).c_str(), folder.PathOf(kName).c_str(), TRUE));
    ASSERT_TRUE(::SetCurrentDirectoryW(folder.Path().c_str()));
    {
        // Without the restriction the current directory's copy is loaded.
        const base::UniqueHmodule before(::LoadLibraryW(kName));
        ASSERT_TRUE(before) << "the probe DLL does not load at all: error " << ::GetLastError();
    }
    ASSERT_EQ(::GetModuleHandleW(kName), nullptr);

    EXPECT_TRUE(startup::RestrictDllSearchToSystem32());
    const base::UniqueHmodule after(::LoadLibraryW(kName));
    EXPECT_FALSE(after) << "loaded from the current directory";
    // System DLLs still load by their bare names.
    const base::UniqueHmodule system(::LoadLibraryW(L"version.dll"));
    EXPECT_TRUE(system) << "error " << ::GetLastError();
    ::SetCurrentDirectoryW(L"C:\\");
}

// A scan moves the current directory into the folders it tests and puts the
// starting one back when it ends, by Stop or by an error.
TEST(Process, ScanPutsTheCurrentDirectoryBack) {
    test_support::TScratchFolder folder(L"Cwd");
    folder.CreateFolder(L"start");
    folder.CreateFolder(L"named");
    test_support::TScratchKey key(L"Cwd");
    key.SetString(L"", L"Folder", folder.PathOf(L"named"));  // a folder the scan enters
    const std::wstring start = folder.PathOf(L"start");

    for (const bool byError : {false, true}) {
        SCOPED_TRACE(byError ? "ended by an error" : "ended by Stop");
        ASSERT_TRUE(::SetCurrentDirectoryW(start.c_str()));
        scan::TRegistryCursor registry;
        test_support::TRecordingWindow window;
        scan::TWin32ReferenceServices services;
        scan::TRegistryScan scan(registry, window, services);
        bool moved = false;
        window.OnPump = [&] {
            if (moved || CurrentDirectory() == start) return;
            moved = true;
            if (byError) throw base::EAppError(L"ended here");
            scan.Stop();
        };
        if (byError)
            EXPECT_THROW(scan.Start(), base::EAppError);
        else
            scan.Start();
        EXPECT_TRUE(moved) << "the scan entered no folder";
        EXPECT_EQ(Narrow(CurrentDirectory()), Narrow(start));
    }
    ::SetCurrentDirectoryW(L"C:\\");
}

}  // namespace
