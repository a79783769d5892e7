// A hash index over entries kept elsewhere, by their places (0, 1, 2, ...):
// it holds each place with its hash in one table, open addressing, and asks
// its owner whether the entry at a place is the one looked for. Adding an
// entry allocates nothing but, now and then, a table twice as large.
//
// Error model: nothing here fails but std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ignore {

class TEntryIndex {
public:
    // The place of the entry with this hash for which isEntry(place) is
    // true; nullopt when there is none.
    template <typename TIsEntry>
    std::optional<uint32_t> Find(size_t hash, const TIsEntry& isEntry) const {
        if (FSlots.empty()) return std::nullopt;
        const uint32_t code = Code(hash);
        for (size_t slot = code & Mask();; slot = (slot + 1) & Mask()) {
            const TSlot& held = FSlots[slot];
            if (held.Place == kFree) return std::nullopt;
            if (held.Code == code && isEntry(held.Place)) return held.Place;
        }
    }

    // Adds an entry that Find does not know yet.
    void Add(uint32_t place, size_t hash) {
        if ((FSize + 1) * 2 > FSlots.size()) Grow();
        Put(TSlot{place, Code(hash)});
        ++FSize;
    }

    void Clear() noexcept {
        FSlots.clear();
        FSize = 0;
    }
    void Reserve(size_t entries) {
        while (entries * 2 > FSlots.size()) Grow();
    }

private:
    static constexpr uint32_t kFree = UINT32_MAX;
    struct TSlot {
        uint32_t Place = kFree;
        uint32_t Code = 0;
    };

    static uint32_t Code(size_t hash) {
        const uint64_t wide = static_cast<uint64_t>(hash);
        return static_cast<uint32_t>(wide ^ (wide >> 32));
    }
    size_t Mask() const noexcept { return FSlots.size() - 1; }

    void Put(TSlot entry) {
        size_t slot = entry.Code & Mask();
        while (FSlots[slot].Place != kFree) slot = (slot + 1) & Mask();
        FSlots[slot] = entry;
    }

    void Grow() {
        std::vector<TSlot> old(FSlots.empty() ? 16 : FSlots.size() * 2);
        old.swap(FSlots);
        for (const TSlot& entry : old)
            if (entry.Place != kFree) Put(entry);
    }

    std::vector<TSlot> FSlots;  // a power of two long, at most half full
    size_t FSize = 0;
};

}  // namespace ignore
