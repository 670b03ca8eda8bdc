#pragma once
// The random order of a font list: the parent container's rows in a shuffled
// order that follows the parent's changes without being reshuffled. Rows that
// stay keep their relative order; new rows go to the end, shuffled among
// themselves. All shuffles of one order draw from its own generator, so the
// same seed and the same changes always give the same order.
//
// Used on the main thread, where the parent delivers its changes.

#include "parsing/Xorshift128Plus.h"
#include "storage/CollectionChange.h"

#include <cstdint>
#include <vector>

namespace glyphora {

// A number drawn uniformly from 0 to bound - 1 (bound > 0) by multiply and
// reject, which takes the high half of a 128-bit product and throws away the
// few products that would favour small results.
std::uint64_t uniformBelow(Xorshift128Plus& generator, std::uint64_t bound);

// A forward Fisher-Yates shuffle; lists of fewer than two leave the generator as it was.
void shuffleIndices(std::vector<CollectionChange::Index>& indices, Xorshift128Plus& generator);

struct RandomRemapper {
    using Index = CollectionChange::Index;

    // Display position p shows the parent's row mapping[p]; every parent row once.
    std::vector<Index> mapping;
    Xorshift128Plus prng;

    // The generator of an order made with this seed: X is the seed, or all ones
    // for seed 0; Y is the seed times a fixed odd constant.
    static Xorshift128Plus generator(std::uint64_t seed);

    explicit RandomRemapper(Xorshift128Plus generator) : prng(generator) {}

    Index count() const { return static_cast<Index>(mapping.size()); }
    Index map(Index position) const { return mapping[static_cast<std::size_t>(position)]; }
    // The first position that shows the parent row; 0 when none does.
    Index reverse(Index parentRow) const;

    // The parent's rows 0 ..< count in a new shuffled order.
    void reset(Index parentCount);

    // Follows a parent update given in parent rows (deletions and insertions
    // ascending) and answers it in display positions: deletions and
    // modifications sorted, positions before the change; the new rows are the
    // last positions after it.
    CollectionChange::Update apply(const std::vector<Index>& deletions, const std::vector<Index>& insertions,
                                   const std::vector<Index>& modifications);
};

} // namespace glyphora
