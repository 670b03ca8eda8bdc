#pragma once
// The order of a font list by a property of its rows: each display row holds
// its parent row and the property a sorter computed for it when the row
// arrived. The whole list is sorted once, on the parent's initial delivery,
// with a stable sort (equal rows keep the parent order); later rows are placed
// by bisection, equal properties falling back to the family sort name. A
// modified row keeps its place and its captured property until the next
// initial delivery, so a row never jumps while the user looks at it.
//
// A sorter offers `Prop prop(const std::vector<ManagedFont>&) const` and
// `int compare(const Prop&, const Prop&) const` (below zero: a goes first).
//
// Main thread only, as the parent that delivers the changes.

#include "storage/CollectionChange.h"
#include "storage/ManagedFont.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

// The parent rows a remapper reads.
struct RemapperSource {
    using Index = CollectionChange::Index;
    std::function<std::size_t()> count;
    using FontsUse = std::function<void(const std::vector<ManagedFont>&)>;
    // Hands all fonts of a parent row to `use`: a parent that holds them
    // lends them, as a sort of thousands of rows must not copy each row.
    std::function<void(Index, const FontsUse& use)> fonts;
    // The family sort name that breaks ties when a new row is placed: of the
    // row's first font for the new row (`isNew`), of the row's representative
    // font for an existing one; "" without a family.
    std::function<std::string(Index row, bool isNew)> familySortName;
    // Every row's fonts in row order, for a whole sort; when unset, row by row through `fonts`.
    std::function<void(const std::function<void(Index, const std::vector<ManagedFont>&)>&)> everyRow;
};

// `fonts` for a parent that makes each row's fonts anew.
inline std::function<void(RemapperSource::Index, const RemapperSource::FontsUse&)>
madeFonts(std::function<std::vector<ManagedFont>(RemapperSource::Index)> make)
{
    return [make = std::move(make)](RemapperSource::Index row, const RemapperSource::FontsUse& use) { use(make(row)); };
}

// Turns positions recorded one insertion after another (each as it was at the
// moment of its insertion) into the ascending final positions of the rows.
std::vector<CollectionChange::Index> finalInsertionPositions(const std::vector<CollectionChange::Index>& recorded);

template <typename Sorter>
class PropSortRemapper {
public:
    using Index = CollectionChange::Index;
    using Prop = decltype(std::declval<const Sorter&>().prop(std::declval<const std::vector<ManagedFont>&>()));
    struct Entry {
        Index idx;
        Prop prop;
    };

    explicit PropSortRemapper(Sorter sorter) : sorter_(std::move(sorter)) {}

    Index count() const { return static_cast<Index>(mapping_.size()); }
    Index map(Index row) const { return mapping_[static_cast<std::size_t>(row)].idx; }
    Index reverse(Index parentRow) const { return invMapping_[static_cast<std::size_t>(parentRow)]; }
    const std::vector<Entry>& mapping() const { return mapping_; }
    const Sorter& sorter() const { return sorter_; }

    void rebuild(const RemapperSource& source)
    {
        // A sorter that reads the store learns here that a whole sort begins,
        // so that it can read what it needs for every row at once.
        if constexpr (requires(Sorter& sorter) { sorter.willSortAll(); })
            sorter_.willSortAll();
        mapping_.clear();
        const auto n = static_cast<Index>(source.count());
        mapping_.reserve(static_cast<std::size_t>(n));
        if (source.everyRow)
            source.everyRow([&](Index row, const std::vector<ManagedFont>& fonts) {
                mapping_.push_back({row, sorter_.prop(fonts)});
            });
        else
            for (Index row = 0; row < n; ++row)
                mapping_.push_back({row, prop(source, row)});
        std::stable_sort(mapping_.begin(), mapping_.end(),
                         [&](const Entry& a, const Entry& b) { return sorter_.compare(a.prop, b.prop) < 0; });
        rebuildInverse();
    }

    // Follows a parent update given in parent rows (ascending lists) and answers
    // it in display rows: deletions and modifications ascending, as rows before
    // the change; insertions ascending, as rows after it.
    CollectionChange::Update apply(const RemapperSource& source, const std::vector<Index>& deletions,
                                   const std::vector<Index>& insertions, const std::vector<Index>& modifications)
    {
        CollectionChange::Update result;
        for (auto m : modifications)
            result.modifications.push_back(reverse(m));
        for (auto d : deletions)
            result.deletions.push_back(reverse(d));
        std::sort(result.modifications.begin(), result.modifications.end());
        std::sort(result.deletions.begin(), result.deletions.end());

        if (!result.deletions.empty()) {
            std::vector<Entry> kept;
            kept.reserve(mapping_.size() - result.deletions.size());
            auto next = result.deletions.begin();
            for (Index row = 0; row < count(); ++row) {
                if (next != result.deletions.end() && *next == row)
                    ++next;
                else
                    kept.push_back(std::move(mapping_[static_cast<std::size_t>(row)]));
            }
            mapping_ = std::move(kept);
        }
        if (!deletions.empty() || !insertions.empty())
            for (auto& entry : mapping_)
                entry.idx = translatedIndex(entry.idx, deletions, insertions);

        std::vector<Index> recorded;
        for (auto row : insertions)
            recorded.push_back(insert(source, row));
        result.insertions = finalInsertionPositions(recorded);

        if (!deletions.empty() || !insertions.empty())
            rebuildInverse();
        return result;
    }

private:
    Prop prop(const RemapperSource& source, Index row) const
    {
        std::optional<Prop> made;
        source.fonts(row, [&](const std::vector<ManagedFont>& fonts) { made.emplace(sorter_.prop(fonts)); });
        return std::move(*made);
    }

    Index insert(const RemapperSource& source, Index row)
    {
        Entry entry{row, prop(source, row)};
        const std::string name = source.familySortName(row, true);
        std::size_t lo = 0, hi = mapping_.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            const Entry& other = mapping_[mid];
            const int order = sorter_.compare(entry.prop, other.prop);
            const bool before = order < 0 || (order == 0 && name < source.familySortName(other.idx, false));
            if (before)
                hi = mid;
            else
                lo = mid + 1;
        }
        mapping_.insert(mapping_.begin() + static_cast<std::ptrdiff_t>(lo), std::move(entry));
        return static_cast<Index>(lo);
    }

    void rebuildInverse()
    {
        invMapping_.assign(mapping_.size(), -1);
        for (std::size_t r = 0; r < mapping_.size(); ++r)
            invMapping_[static_cast<std::size_t>(mapping_[r].idx)] = static_cast<Index>(r);
    }

    Sorter sorter_;
    std::vector<Entry> mapping_;
    std::vector<Index> invMapping_;
};

} // namespace glyphora
