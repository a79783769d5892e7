// The walked keys driven directly, without the registry: each row a walk's
// steps (keys entered and left, things passed over, keys too deep) with what
// the keys answer along the way.
#include "scan/walked_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch.h"

using scan::TWalkedKeys;
using test_support::Narrow;

namespace {

// Members up to opCutBelow change the keys under test; those from opInside on ask them and check
// the answer.
enum class TOp {
    opEnter,       // a start key or a link: outside the tree of the innermost key
    opEnterBelow,  // opened directly below the innermost key entered
    opLeave,
    opRelisted,  // listed again from the record WalkedWhole gives for it
    opReached,
    opCutByDepth,
    opCutAll,
    opCutBelow,
    opInside,     // InsideOf answers Number
    opNotInside,  // InsideOf answers kNone
    opWhole,      // WalkedWhole gives [First, Last) and Below
    opNotWhole,   // WalkedWhole gives nothing: to be walked
    opDepths,     // WalkedWhole's record went Number deep, DepthCut as Cut
};

// The helpers below fill this by position, so reordering the fields would change what each helper
// sets without changing its text.
struct TStep {
    TOp Op;
    std::wstring Name;
    // Also the depth opInside expects from InsideOf, and the MaxDepth opDepths expects.
    size_t Number = 0;  // Enter: first finding; Leave: end finding; Reached, CutBelow: a depth
    size_t First = 0;
    size_t Last = 0;
    std::wstring Below;
    bool Cut = false;
};

TStep Enter(std::wstring name, size_t first) { return {TOp::opEnter, std::move(name), first}; }
TStep EnterBelow(std::wstring name, size_t first) {
    return {TOp::opEnterBelow, std::move(name), first};
}
// The end is one past the last finding: a key entered with 0 and left with 2 holds findings 0 and
// 1.
TStep Leave(size_t end) { return {TOp::opLeave, L"", end}; }
TStep Relisted(std::wstring name) { return {TOp::opRelisted, std::move(name)}; }
TStep Reached(size_t depth) { return {TOp::opReached, L"", depth}; }
TStep CutByDepth() { return {TOp::opCutByDepth}; }
TStep CutAll() { return {TOp::opCutAll}; }
// The key at the given depth stays uncut: with keys at depths 0, 1 and 2, CutBelow(1) cuts only
// the one at 2.
TStep CutBelow(size_t depth) { return {TOp::opCutBelow, L"", depth}; }
TStep Inside(std::wstring name, size_t depth) { return {TOp::opInside, std::move(name), depth}; }
TStep NotInside(std::wstring name) { return {TOp::opNotInside, std::move(name)}; }
// The zero fills Number, which opWhole does not read. An empty below expects the record of the
// named key itself; otherwise below is what follows the recorded key's name, with its backslash.
TStep Whole(std::wstring name, size_t first, size_t last, std::wstring below = L"") {
    return {TOp::opWhole, std::move(name), 0, first, last, std::move(below)};
}
TStep NotWhole(std::wstring name) { return {TOp::opNotWhole, std::move(name)}; }
// First, Last and Below are passed only to reach Cut by position; opDepths does not check them.
TStep Depths(std::wstring name, size_t maxDepth, bool cut) {
    return {TOp::opDepths, std::move(name), maxDepth, 0, 0, L"", cut};
}

struct TRow {
    const char* What;
    std::vector<TStep> Steps;
};

// Runs one row on fresh keys, so no row depends on another. A failed ASSERT returns from here and
// drops the rest of the row; a failed EXPECT lets the next step run.
void Walk(const TRow& row) {
    TWalkedKeys keys;
    for (size_t index = 0; index < row.Steps.size(); ++index) {
        const TStep& step = row.Steps[index];
        SCOPED_TRACE("step " + std::to_string(index + 1) + " " + Narrow(step.Name));
        // Asked anew at each named step and before the step acts, so the record used is the one
        // the keys give at that point. Leave, Reached and the cuts have no name and get an empty
        // source, which they do not read.
        const TWalkedKeys::TSource source =
            step.Name.empty() ? TWalkedKeys::TSource{} : keys.WalkedWhole(step.Name, false);
        switch (step.Op) {
        case TOp::opEnter:
        case TOp::opEnterBelow: {
            // One level per key entered: its depth, and a path length that
            // tells the levels apart.
            const size_t depth = keys.Depth();
            // Depth() is read before the key is entered, so the first key gets 0 and one opened
            // inside it gets 1. These are the depths that Inside and CutBelow name in the rows.
            keys.Enter(step.Name, depth, step.Op == TOp::opEnterBelow, step.Number, 0, true, depth);
            break;
        }
        case TOp::opLeave: keys.Leave(step.Number); break;
        case TOp::opRelisted:
            // The next line dereferences the record, so a missing one must end the row here.
            ASSERT_NE(source.Walked, nullptr);
            keys.Relisted(step.Name, *source.Walked);
            break;
        case TOp::opReached: keys.Reached(step.Number); break;
        case TOp::opCutByDepth: keys.CutByDepth(); break;
        case TOp::opCutAll: keys.CutAll(); break;
        case TOp::opCutBelow: keys.CutBelow(step.Number); break;
        case TOp::opInside: EXPECT_EQ(keys.InsideOf(step.Name), step.Number); break;
        case TOp::opNotInside: EXPECT_EQ(keys.InsideOf(step.Name), TWalkedKeys::kNone); break;
        case TOp::opWhole:
            ASSERT_NE(source.Walked, nullptr);
            EXPECT_EQ(source.Walked->First, step.First);
            EXPECT_EQ(source.Walked->Last, step.Last);
            // The comparison is exact, so Below must keep the case of the name asked for: the row
            // that asks for s\a\b in small letters expects \b, though the key was entered as \B.
            EXPECT_EQ(Narrow(std::wstring(source.Below)), Narrow(step.Below));
            break;
        case TOp::opNotWhole: EXPECT_EQ(source.Walked, nullptr); break;
        case TOp::opDepths:
            ASSERT_NE(source.Walked, nullptr);
            EXPECT_EQ(source.Walked->MaxDepth, step.Number);
            EXPECT_EQ(source.Walked->DepthCut, step.Cut);
            break;
        }
    }
}

// In the first row, a is entered at finding 0, its subkey B holds findings 0 and 1, and C holds
// finding 2. While a is open it has no whole record; Leave(5) gives it [0, 5). From then on B is
// answered from a's record, with [0, 5) and the rest \B, not from its own [0, 2). The name a + "B"
// without a backslash is another key and finds nothing.
TEST(WalkedKeys, AWalkAsTheKeysAnswerIt) {
    // Two keys side by side, neither below the other, so entering one from the other stands for
    // following a link.
    const std::wstring a = L"\\REGISTRY\\User\\S\\A";
    const std::wstring x = L"\\REGISTRY\\User\\S\\X";
    // The answers depend on where the walk stands as well as on what it has finished: x, walked
    // through a link to a, is refused while a or a key below it is open, and given again after
    // Leave. A cut by depth differs from the other cuts: the record is still given, here as the
    // empty range [0, 0), but with DepthCut set and MaxDepth 7.
    const std::vector<TRow> rows = {
        {"a key left is walked whole; a key below it lists from its record",
         {Enter(a, 0), EnterBelow(a + L"\\B", 0), Leave(2), EnterBelow(a + L"\\C", 2), Leave(3),
          NotWhole(a), Leave(5), Whole(a, 0, 5), Whole(a + L"\\B", 0, 5, L"\\B"),
          Whole(a + L"\\C\\D", 0, 5, L"\\C\\D"), Whole(L"\\registry\\USER\\s\\a\\b", 0, 5, L"\\b"),
          NotWhole(L"\\REGISTRY\\User\\S"), NotWhole(a + L"B"), NotWhole(x)}},
        {"a key left below one the walk is inside of is walked whole by its own record",
         {Enter(a, 0), EnterBelow(a + L"\\B", 1), Leave(4), Whole(a + L"\\B", 1, 4),
          Whole(a + L"\\B\\C", 1, 4, L"\\C"), NotWhole(a + L"\\C"), NotWhole(a)}},
        {"inside of: each key of a run, by its name without regard to case",
         {Enter(a, 0), EnterBelow(a + L"\\B", 0), EnterBelow(a + L"\\B\\C", 0), Inside(a, 0),
          Inside(a + L"\\b", 1), Inside(L"\\registry\\user\\s\\a\\B\\c", 2), NotInside(a + L"\\C"),
          NotInside(L"\\REGISTRY\\User\\S"), NotInside(a + L"\\B\\C\\D"), NotInside(a + L"\\BC"),
          Leave(0), NotInside(a + L"\\B\\C"), Inside(a + L"\\B", 1), Leave(0), Leave(0),
          NotInside(a)}},
        {"inside of: a link begins a run of its own, its target found as well",
         {Enter(x, 0), Enter(a, 0), EnterBelow(a + L"\\B", 0), Inside(x, 0), Inside(a, 1),
          Inside(a + L"\\B", 2), Leave(0), Leave(0), Inside(x, 0), NotInside(a)}},
        {"passed over: every key the walk is inside of is walked in part; keys left before "
         "stay whole by their whole names",
         {Enter(a, 0), EnterBelow(a + L"\\B", 0), EnterBelow(a + L"\\B\\C", 0), Leave(1), CutAll(),
          Leave(2), Leave(3), NotWhole(a), NotWhole(a + L"\\B"), Whole(a + L"\\B\\C", 0, 1),
          Whole(a + L"\\B\\C\\D", 0, 1, L"\\D")}},
        {"passed over after a key was left: that key stays whole, its parent does not",
         {Enter(a, 0), EnterBelow(a + L"\\B", 0), Leave(1), EnterBelow(a + L"\\C", 1), CutAll(),
          Leave(2), Leave(2), NotWhole(a), Whole(a + L"\\B", 0, 1), NotWhole(a + L"\\C")}},
        {"a cut ends with the keys it cut: a key entered after them is walked whole",
         {Enter(a, 0), CutAll(), Leave(1), Enter(x, 1), Leave(2), NotWhole(a), Whole(x, 1, 2)}},
        {"a loop back to a key: the keys below it are walked in part, it and those above not",
         {Enter(x, 0), Enter(a, 0), EnterBelow(a + L"\\B", 0), CutBelow(1), Leave(1),
          NotWhole(a + L"\\B"), Leave(1), Leave(1), Whole(x, 0, 1), Whole(a, 0, 1)}},
        {"a loop back to the outermost key: all below it are walked in part",
         {Enter(x, 0), Enter(a, 0), EnterBelow(a + L"\\B", 0), CutBelow(0), Leave(1), Leave(1),
          Leave(1), Whole(x, 0, 1), NotWhole(a), NotWhole(a + L"\\B")}},
        {"cut by depth: the keys above are cut, their records as deep as the walk went",
         {Enter(a, 0), EnterBelow(a + L"\\B", 0), Reached(7), Leave(0), EnterBelow(a + L"\\C", 0),
          CutByDepth(), Leave(0), Leave(0), Depths(a, 7, true), Depths(a + L"\\B", 7, true),
          Whole(a, 0, 0)}},
        {"without a key too deep no record is cut by depth",
         {Enter(a, 0), EnterBelow(a + L"\\B", 0), Reached(3), Leave(0), Leave(0),
          Depths(a, 3, false)}},
        {"a key walked whole through a link is not listed again while the walk is inside of "
         "that link's key, nor of a key below it",
         {Enter(x, 0), Enter(a, 0), Leave(1), Leave(1), Whole(x, 0, 1), Enter(a, 1), NotWhole(x),
          Leave(1), Enter(a + L"\\B", 1), NotWhole(x), Leave(1), Whole(x, 0, 1)}},
        {"a key listed again below another: what its walk entered goes with the key above",
         {Enter(x, 0), Enter(a, 0), Leave(1), Leave(1), Enter(L"\\REGISTRY\\User\\S\\Y", 1),
          Relisted(x), Leave(2), Whole(L"\\REGISTRY\\User\\S\\Y", 1, 2), Enter(a + L"\\B", 2),
          NotWhole(L"\\REGISTRY\\User\\S\\Y"), Leave(2)}},
    };
    // A row that fails does not stop the ones after it. The row's text joins the step number from
    // Walk in the failure message.
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.What);
        Walk(row);
    }
}

}  // namespace
