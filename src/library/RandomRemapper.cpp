#include "library/RandomRemapper.h"

#include <algorithm>
#include <numeric>

namespace glyphora {

namespace {
__extension__ typedef unsigned __int128 UInt128;
} // namespace

std::uint64_t uniformBelow(Xorshift128Plus& generator, std::uint64_t bound)
{
    UInt128 product = static_cast<UInt128>(generator.next()) * bound;
    auto low = static_cast<std::uint64_t>(product);
    if (low < bound) {
        const std::uint64_t threshold = (0 - bound) % bound; // 2^64 mod bound
        while (low < threshold) {
            product = static_cast<UInt128>(generator.next()) * bound;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

void shuffleIndices(std::vector<CollectionChange::Index>& indices, Xorshift128Plus& generator)
{
    const std::size_t n = indices.size();
    if (n < 2)
        return;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::size_t j = i + static_cast<std::size_t>(uniformBelow(generator, n - i));
        if (j != i)
            std::swap(indices[i], indices[j]);
    }
}

Xorshift128Plus RandomRemapper::generator(std::uint64_t seed)
{
    return Xorshift128Plus(seed == 0 ? ~std::uint64_t{0} : seed, seed * 0x4E33D5E3573E9BC9ULL);
}

RandomRemapper::Index RandomRemapper::reverse(Index parentRow) const
{
    auto found = std::find(mapping.begin(), mapping.end(), parentRow);
    return found == mapping.end() ? 0 : static_cast<Index>(found - mapping.begin());
}

void RandomRemapper::reset(Index parentCount)
{
    mapping.resize(static_cast<std::size_t>(std::max<Index>(parentCount, 0)));
    std::iota(mapping.begin(), mapping.end(), Index{0});
    shuffleIndices(mapping, prng);
}

CollectionChange::Update RandomRemapper::apply(const std::vector<Index>& deletions,
                                               const std::vector<Index>& insertions,
                                               const std::vector<Index>& modifications)
{
    CollectionChange::Update result;
    for (auto row : modifications)
        result.modifications.push_back(reverse(row));
    for (auto row : deletions)
        result.deletions.push_back(reverse(row));
    std::sort(result.modifications.begin(), result.modifications.end());
    std::sort(result.deletions.begin(), result.deletions.end());
    // A position named twice is removed once.
    result.deletions.erase(std::unique(result.deletions.begin(), result.deletions.end()), result.deletions.end());

    std::vector<Index> kept;
    kept.reserve(mapping.size());
    auto deleted = result.deletions.begin();
    for (std::size_t p = 0; p < mapping.size(); ++p) {
        if (deleted != result.deletions.end() && *deleted == static_cast<Index>(p)) {
            ++deleted;
            continue;
        }
        kept.push_back(translatedIndex(mapping[p], deletions, insertions));
    }
    mapping = std::move(kept);

    for (std::size_t i = 0; i < insertions.size(); ++i)
        result.insertions.push_back(count() + static_cast<Index>(i));
    std::vector<Index> added = insertions;
    shuffleIndices(added, prng);
    mapping.insert(mapping.end(), added.begin(), added.end());
    return result;
}

} // namespace glyphora
