#pragma once
// The row arithmetic of every font list: the rows a view was told of, and
// the steps (removals, insertions, moves, updates) that take it from them to
// what the store shows after a change. Two shapes: a flat list, one view row
// per store row, and a grouped list, a header row per group with its faces
// beneath it.
//
// The store is already in its new state when a change arrives, so the rows
// the view knows are kept here (a mirror), each with the key it was shown by
// and the store row its values are read from. Planning a change first points
// every surviving row at its store row after the change (a row about to be
// removed reads nothing), then lists the steps in the order a view applies
// them: removals in runs from the highest, then insertions and moves from the
// top, then updates; the faces of the groups follow, by the group's final row.
// Applying a step to the mirror between the view's begin and end keeps the
// two in agreement at every moment.
//
// A row that was deleted and inserted again with the same key is a move, so
// a view keeps what it holds by row (a selection, an open group) across it.
// Keys are read as the rows are shown; a row whose key was never read moves
// as a removal and an insertion.
//
// Groups come in two kinds. Groups that follow the store's rows (one family
// per store row) change as the CollectionChange says; groups made from the
// whole list at once (by folder and format) arrive as a new outline and are
// compared with the mirror by key. The faces of a group are counted only
// when the view asks for them and read (by key) only when a change needs
// them. Main thread only, like the lists.

#include "storage/CollectionChange.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace glyphora {

// What a row is known by across changes: a font's id, a family's key.
using RowKey = std::string;

// A row as a view was told of it.
struct ListRow {
    // Empty while not read.
    RowKey key;
    // Where its values are read: the store row (a face: its place among the
    // group's faces as read now); none for a row about to be removed.
    std::optional<std::size_t> source;
    // Grouped lists: the faces under a header; none until the view asked.
    std::optional<std::vector<ListRow>> faces;
    // The row's own number while the view knows it (a view's index of a face
    // names its group by it: the group's row changes as rows come and go).
    std::uint64_t serial = 0;
};

struct RowStep {
    enum class Kind { removal, insertion, move, update };

    Kind kind = Kind::update;
    // The header whose faces the step concerns, by its view row at the time
    // of the step; none for the top-level rows.
    std::optional<std::size_t> group;
    // The rows concerned, inclusive; a move moves the row `first`.
    std::size_t first = 0;
    std::size_t last = 0;
    // A move: where the row stands once moved.
    std::size_t to = 0;
    // An insertion: the new rows.
    std::vector<ListRow> rows;
};

class RowOperations {
public:
    enum class Shape { flat, grouped };

    // What the store shows now, read only where a step needs it.
    class Reader {
    public:
        virtual ~Reader() = default;
        // The number of store rows (top-level rows of a grouped list).
        virtual std::size_t count() = 0;
        virtual RowKey key(std::size_t row) = 0;

        // The faces of a group, read for a change.
        struct Faces {
            std::vector<RowKey> keys;
            // Faces whose shown values changed.
            std::unordered_set<RowKey> changed;
            // The header shows other values.
            bool headerChanged = false;
            // The faces' keys as the reader last showed them, for a view
            // that only counted them.
            std::optional<std::vector<RowKey>> before;
        };
        // Grouped lists only.
        virtual std::size_t faceCount(std::size_t) { return 0; }
        virtual Faces faces(std::size_t) { return {}; }
    };

    // A group of an outline made from the whole list (for a flat list: one
    // row, with `faces.headerChanged` when it shows other values).
    struct OutlineGroup {
        RowKey key;
        Reader::Faces faces;
    };

    explicit RowOperations(Shape shape) : shape_(shape) {}

    Shape shape() const { return shape_; }
    const std::vector<ListRow>& rows() const { return rows_; }
    std::size_t count() const { return rows_.size(); }

    // The view is told everything anew: `count` rows whose keys are not read.
    void reset(std::size_t count);
    // The same for an outline made whole (keys and faces known).
    void reset(const std::vector<OutlineGroup>& outline);

    // The store row behind a view row; none while it is about to go.
    std::optional<std::size_t> sourceRow(std::size_t row) const;
    // The place among its group's faces of a face row.
    std::optional<std::size_t> sourceFace(std::size_t group, std::size_t face) const;
    // The view row of a store row once the last change is applied.
    std::optional<std::size_t> viewRow(std::size_t source) const;
    // The view row of the group with this serial; none when it is gone.
    std::optional<std::size_t> groupRow(std::uint64_t serial) const;
    // Where the store rows that a change modified stand after it.
    static std::vector<std::size_t> modifiedAfter(const CollectionChange::Update& update);

    // The key of a view row, read when it was not.
    const RowKey& key(std::size_t row, Reader& reader);
    // The faces of a group: counted the first time the view asks.
    std::size_t faceCount(std::size_t group, Reader& reader);
    // Whether the view asked for a group's faces (what tests read of it).
    bool knowsFaces(std::size_t group) const { return group < rows_.size() && rows_[group].faces.has_value(); }

    // The steps that follow a change of the store's rows; none when the
    // change does not fit the rows known (a view then starts over).
    std::optional<std::vector<RowStep>> plan(const CollectionChange::Update& update, Reader& reader);
    // The steps from the shown outline to one made anew.
    std::vector<RowStep> plan(const std::vector<OutlineGroup>& outline);
    // How a row whose key both sources have shows from the new one.
    enum class Swapped {
        same,
        // It repaints; a group's faces are compared.
        changed,
        // A group whose faces the view only counted (it never showed them),
        // with as many faces as before, or another number. When any has
        // another number, all of them go and come again: a view pays for
        // each run of rows that come or go, and groups that change alternate
        // with those that stay, while those never shown lie together.
        countedSame,
        countedOther,
    };
    // The steps from the shown rows to those of another source (a new filter
    // or order of the same list), compared by key: a row whose key the new
    // source has stays (or moves when the order changed), the others go or
    // come. `swapped` tells how a row that stays shows, given its row in the
    // new source and the row as shown. The shown rows' keys must be read
    // from the old source beforehand: a row whose key was never read goes.
    using SwapTest = std::function<Swapped(std::size_t row, const ListRow& shown)>;
    std::optional<std::vector<RowStep>> planSwap(Reader& reader, const SwapTest& swapped);
    // Applies one planned step to the rows, in plan order.
    void apply(const RowStep& step);
    // Top-level removals, in plan order, gathered rather than applied: the
    // rows that stay keep their order before those that go, which keep
    // theirs. Gives where each top-level row stands after, by where it stood.
    std::vector<std::size_t> gatherRemovals(const std::vector<RowStep>& removals);

private:
    std::vector<ListRow>& level(const std::optional<std::size_t>& group);
    void number(ListRow& row);
    void markGroupRowsStale()
    {
        groupRowsStale_ = true;
        staleLookups_ = 0;
    }

    Shape shape_;
    std::vector<ListRow> rows_;
    std::uint64_t nextSerial_ = 1;
    // The rows of the groups by serial, made again after rows came, went or
    // moved. While it is stale a few rows are looked for along the rows
    // instead: the removals of a new list make it stale at each step, and
    // what is asked between two steps is a row or two (a face's parent).
    // By serial from serialBase_, each row plus one (0: none shown); or,
    // when the serials are far apart, the pairs (serial, row) sorted.
    mutable std::vector<std::size_t> rowBySerial_;
    mutable std::uint64_t serialBase_ = 0;
    mutable std::vector<std::pair<std::uint64_t, std::size_t>> groupRows_;
    mutable bool groupRowsStale_ = true;
    mutable int staleLookups_ = 0;
    // The last row found: a view asks for the faces of one group in a row.
    mutable std::size_t lastGroupRow_ = 0;
};

} // namespace glyphora
