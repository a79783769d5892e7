// A scratch tree for the registry cursor tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scan/registry_cursor.h"
#include "support/scratch.h"

namespace scan_test_support {

// Every key of the tree holds a value "Where" naming the key, so a test can
// tell which key the cursor stands on without trusting its path.
class CursorTest : public ::testing::Test {
protected:
    test_support::TScratchKey FScratch{L"Cursor"};
    std::wstring FBase = FScratch.Path();  // Software\OrvaneTest\Cursor

    void SetUp() override {
        for (const wchar_t* sub : {L"", L"A", L"A\\B", L"A\\C"})
            FScratch.SetString(sub, L"Where", *sub ? sub : L"top");
    }

    static std::wstring Where(scan::TRegistryCursor& cursor) {
        return std::wstring(cursor.ReadString(L"Where"));
    }
};

}  // namespace scan_test_support
