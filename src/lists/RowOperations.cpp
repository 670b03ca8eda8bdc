#include "lists/RowOperations.h"

#include "storage/SnapshotDiff.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace glyphora {

namespace {

using Index = CollectionChange::Index;

// Pairing moves and replaying them costs a pass over the level per move or
// inserted run: beyond this many, rows that moved are removed and inserted
// again instead (a view loses only what it held by row for them).
constexpr std::size_t movesReplayed = 256;

bool strictlyAscending(const std::vector<Index>& rows)
{
    return std::adjacent_find(rows.begin(), rows.end(), [](Index a, Index b) { return a >= b; }) == rows.end();
}

void pushRuns(std::vector<std::size_t> rows, const std::optional<std::size_t>& group, std::vector<RowStep>& steps)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        RowStep step;
        step.kind = RowStep::Kind::update;
        step.group = group;
        step.first = rows[i];
        step.last = rows[last];
        steps.push_back(std::move(step));
        i = last + 1;
    }
}

// What planning one level leaves for its caller: the final rows of the rows
// that stayed and were modified, and of those that moved.
struct LevelResult {
    std::vector<std::size_t> modified;
    std::vector<std::size_t> moved;
};

// Plans one level (the top-level rows, or the faces of one group) and points
// its rows at their places after the change; false when the change does not
// fit the level.
bool planLevel(std::vector<ListRow>& rows, const CollectionChange::Update& update, std::size_t newCount,
               const std::function<RowKey(std::size_t)>& newKey, const std::optional<std::size_t>& group,
               std::vector<RowStep>& steps, LevelResult& result)
{
    const std::size_t oldCount = rows.size();
    const auto& deletions = update.deletions;
    const auto& insertions = update.insertions;
    const auto& modifications = update.modifications;
    if (!strictlyAscending(deletions) || !strictlyAscending(insertions) || !strictlyAscending(modifications))
        return false;
    if ((!deletions.empty() && (deletions.front() < 0 || std::size_t(deletions.back()) >= oldCount)) ||
        (!modifications.empty() && (modifications.front() < 0 || std::size_t(modifications.back()) >= oldCount)) ||
        oldCount - deletions.size() + insertions.size() != newCount ||
        (!insertions.empty() && (insertions.front() < 0 || std::size_t(insertions.back()) >= newCount)))
        return false;

    constexpr std::size_t none = std::size_t(-1);
    std::vector<bool> deleted(oldCount, false), inserted(newCount, false);
    for (Index row : deletions)
        deleted[std::size_t(row)] = true;
    for (Index row : insertions)
        inserted[std::size_t(row)] = true;
    for (Index row : modifications)
        if (deleted[std::size_t(row)])
            return false;

    // The rows that stay fill the positions nothing was inserted at, in order.
    std::vector<std::size_t> finalRow(oldCount, none);
    for (std::size_t row = 0, at = 0; row < oldCount; ++row) {
        if (deleted[row])
            continue;
        while (inserted[at])
            ++at;
        finalRow[row] = at++;
    }

    // A deleted row whose key comes back is a move.
    std::vector<bool> moved(oldCount, false);
    std::vector<RowKey> insertedKeys(insertions.size());
    std::unordered_map<RowKey, std::deque<std::size_t>> deletedByKey;
    // Without insertions (a narrower search) nothing can have moved.
    const bool pairing = !insertions.empty() && insertions.size() <= movesReplayed;
    if (pairing)
        for (Index row : deletions)
            if (!rows[std::size_t(row)].key.empty())
                deletedByKey[rows[std::size_t(row)].key].push_back(std::size_t(row));
    std::vector<std::size_t> partner(insertions.size(), none);
    std::size_t moves = 0;
    if (pairing && !deletedByKey.empty()) {
        for (std::size_t i = 0; i < insertions.size(); ++i) {
            insertedKeys[i] = newKey(std::size_t(insertions[i]));
            auto found = deletedByKey.find(insertedKeys[i]);
            if (found == deletedByKey.end() || found->second.empty())
                continue;
            partner[i] = found->second.front();
            found->second.pop_front();
            ++moves;
        }
    }
    if (moves > 0)
        for (std::size_t i = 0; i < insertions.size(); ++i)
            if (partner[i] != none) {
                moved[partner[i]] = true;
                finalRow[partner[i]] = std::size_t(insertions[i]);
            }

    for (std::size_t row = 0; row < oldCount; ++row) {
        rows[row].source = finalRow[row] == none ? std::nullopt : std::optional(finalRow[row]);
        if (finalRow[row] == none)
            continue;
        if (moved[row])
            result.moved.push_back(finalRow[row]);
    }
    for (Index row : modifications) {
        ListRow& shown = rows[std::size_t(row)];
        // A modified row may be known by another key now (another face stands for its family).
        if (!shown.key.empty())
            shown.key = newKey(finalRow[std::size_t(row)]);
        result.modified.push_back(finalRow[std::size_t(row)]);
    }

    // Removals of the rows that go for good, in runs from the highest.
    std::vector<std::size_t> gone;
    for (Index row : deletions)
        if (!moved[std::size_t(row)])
            gone.push_back(std::size_t(row));
    for (auto run = gone.rbegin(); run != gone.rend();) {
        const std::size_t last = *run;
        std::size_t first = last;
        while (++run != gone.rend() && *run == first - 1)
            --first;
        RowStep step;
        step.kind = RowStep::Kind::removal;
        step.group = group;
        step.first = first;
        step.last = last;
        steps.push_back(std::move(step));
    }

    auto newRows = [&](std::size_t first, std::size_t last, std::size_t keyIndex) {
        std::vector<ListRow> made;
        for (std::size_t at = first; at <= last; ++at, ++keyIndex)
            made.push_back({insertedKeys[keyIndex], at, std::nullopt});
        return made;
    };

    // The new rows (those no moved row stands for), in runs from the top,
    // each at its final place.
    auto insertNewRows = [&] {
        for (std::size_t i = 0; i < insertions.size();) {
            if (partner[i] != none) {
                ++i;
                continue;
            }
            std::size_t last = i;
            while (last + 1 < insertions.size() && partner[last + 1] == none &&
                   insertions[last + 1] == insertions[last] + 1)
                ++last;
            RowStep step;
            step.kind = RowStep::Kind::insertion;
            step.group = group;
            step.first = std::size_t(insertions[i]);
            step.last = std::size_t(insertions[last]);
            step.rows = newRows(step.first, step.last, i);
            steps.push_back(std::move(step));
            i = last + 1;
        }
    };

    if (moves == 0) {
        // Insertions alone.
        insertNewRows();
        return true;
    }

    // With moves: first each moved row goes, in the order of its new place,
    // right after the row that precedes it there (a row that stayed or one
    // moved already); then the new rows come at their places, from the top.
    std::vector<std::size_t> current; // old rows, in view order
    current.reserve(newCount);
    for (std::size_t row = 0; row < oldCount; ++row)
        if (finalRow[row] != none)
            current.push_back(row);
    std::vector<std::size_t> atFinal(newCount, none); // the old row that ends at each place
    for (std::size_t row = 0; row < oldCount; ++row)
        if (finalRow[row] != none)
            atFinal[finalRow[row]] = row;
    auto place = [&](std::size_t row) {
        return std::size_t(std::find(current.begin(), current.end(), row) - current.begin());
    };
    for (std::size_t at = 0; at < newCount; ++at) {
        const std::size_t row = atFinal[at];
        if (row == none || !moved[row])
            continue;
        std::size_t before = at;
        while (before > 0 && atFinal[before - 1] == none)
            --before;
        const std::size_t from = place(row);
        std::size_t to = 0;
        if (before > 0) {
            const std::size_t predecessor = place(atFinal[before - 1]);
            to = from > predecessor ? predecessor + 1 : predecessor;
        }
        if (from == to)
            continue;
        RowStep step;
        step.kind = RowStep::Kind::move;
        step.group = group;
        step.first = step.last = from;
        step.to = to;
        steps.push_back(std::move(step));
        current.erase(current.begin() + static_cast<std::ptrdiff_t>(from));
        current.insert(current.begin() + static_cast<std::ptrdiff_t>(to), row);
    }
    insertNewRows();
    return true;
}

// Interns keys as numbers for the snapshot comparison, by their first
// sight. It holds views of the keys it is given, which outlive it and keep
// their text while it numbers. A new list numbers every shown key and every
// new one, thousands: the keys sit in one open table (probed from their
// hash, each slot with its hash), not in a node each.
class KeyNumbers {
public:
    // Room for this many keys without growing.
    void reserve(std::size_t keys)
    {
        std::size_t capacity = 16;
        while (capacity < keys * 2)
            capacity *= 2;
        if (capacity > slots_.size())
            rehash(capacity);
    }
    ObjectKey operator()(std::string_view key)
    {
        if ((count_ + 1) * 2 > slots_.size())
            rehash(std::max<std::size_t>(16, slots_.size() * 2));
        const std::size_t hash = std::hash<std::string_view>{}(key);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.number < 0) {
                slot = {hash, key, static_cast<ObjectKey>(count_++)};
                return slot.number;
            }
            if (slot.hash == hash && slot.key == key)
                return slot.number;
        }
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::string_view key;
        ObjectKey number = -1;
    };
    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        const std::size_t mask = capacity - 1;
        for (const Slot& slot : old) {
            if (slot.number < 0)
                continue;
            std::size_t at = slot.hash & mask;
            while (slots_[at].number >= 0)
                at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

} // namespace

void RowOperations::number(ListRow& row)
{
    row.serial = nextSerial_++;
}

void RowOperations::reset(std::size_t count)
{
    rows_.assign(count, ListRow{});
    for (std::size_t row = 0; row < count; ++row) {
        rows_[row].source = row;
        number(rows_[row]);
    }
    markGroupRowsStale();
}

void RowOperations::reset(const std::vector<OutlineGroup>& outline)
{
    rows_.clear();
    rows_.reserve(outline.size());
    for (std::size_t row = 0; row < outline.size(); ++row) {
        ListRow made{outline[row].key, row, std::nullopt};
        number(made);
        if (shape_ == Shape::grouped) {
            made.faces.emplace();
            for (std::size_t face = 0; face < outline[row].faces.keys.size(); ++face)
                made.faces->push_back({outline[row].faces.keys[face], face, std::nullopt});
        }
        rows_.push_back(std::move(made));
    }
    markGroupRowsStale();
}

std::optional<std::size_t> RowOperations::groupRow(std::uint64_t serial) const
{
    // Serials are never given twice: a row that has the serial is its row.
    if (lastGroupRow_ < rows_.size() && rows_[lastGroupRow_].serial == serial)
        return lastGroupRow_;
    if (groupRowsStale_ && ++staleLookups_ <= 8) {
        const auto found =
            std::find_if(rows_.begin(), rows_.end(), [serial](const ListRow& row) { return row.serial == serial; });
        if (found == rows_.end())
            return std::nullopt;
        lastGroupRow_ = std::size_t(found - rows_.begin());
        return lastGroupRow_;
    }
    if (groupRowsStale_) {
        // Made once for every lookup until the rows change: a view that lays
        // out every open group asks this for each of their faces right after
        // the rows change, and Qt asks it for every face it holds at each run
        // of rows that goes. Serials are handed out in order, so those of the
        // rows shown mostly fill a span a few times their number: a table by
        // serial, looked up at once. Rows numbered far apart (a long session
        // of lists) are sorted and searched instead.
        groupRowsStale_ = false;
        rowBySerial_.clear();
        groupRows_.clear();
        if (rows_.empty())
            return std::nullopt;
        const auto [low, high] = std::minmax_element(
            rows_.begin(), rows_.end(), [](const ListRow& a, const ListRow& b) { return a.serial < b.serial; });
        serialBase_ = low->serial;
        const std::uint64_t span = high->serial - low->serial + 1;
        if (span <= 4 * std::uint64_t(rows_.size()) + 4096) {
            rowBySerial_.assign(std::size_t(span), 0);
            for (std::size_t row = 0; row < rows_.size(); ++row)
                rowBySerial_[std::size_t(rows_[row].serial - serialBase_)] = row + 1;
        } else {
            groupRows_.reserve(rows_.size());
            for (std::size_t row = 0; row < rows_.size(); ++row)
                groupRows_.emplace_back(rows_[row].serial, row);
            std::sort(groupRows_.begin(), groupRows_.end());
        }
    }
    if (!rowBySerial_.empty()) {
        if (serial < serialBase_ || serial - serialBase_ >= rowBySerial_.size())
            return std::nullopt;
        const std::size_t shown = rowBySerial_[std::size_t(serial - serialBase_)];
        if (shown == 0)
            return std::nullopt;
        lastGroupRow_ = shown - 1;
        return lastGroupRow_;
    }
    const auto found = std::lower_bound(groupRows_.begin(), groupRows_.end(),
                                        std::pair<std::uint64_t, std::size_t>(serial, 0));
    if (found == groupRows_.end() || found->first != serial)
        return std::nullopt;
    lastGroupRow_ = found->second;
    return lastGroupRow_;
}

std::vector<std::size_t> RowOperations::modifiedAfter(const CollectionChange::Update& update)
{
    // A modified row stayed: it moves up by the deletions before it and down
    // by the insertions up to its new place.
    std::vector<std::size_t> rows;
    rows.reserve(update.modifications.size());
    auto deleted = update.deletions.begin();
    auto inserted = update.insertions.begin();
    for (Index row : update.modifications) {
        while (deleted != update.deletions.end() && *deleted < row)
            ++deleted;
        Index at = row - static_cast<Index>(deleted - update.deletions.begin());
        // Insertions are final positions: each at or before the row's place pushes it on.
        while (inserted != update.insertions.end() && *inserted <= at + static_cast<Index>(inserted - update.insertions.begin()))
            ++inserted;
        at += static_cast<Index>(inserted - update.insertions.begin());
        if (at >= 0)
            rows.push_back(static_cast<std::size_t>(at));
    }
    return rows;
}

std::optional<std::size_t> RowOperations::sourceRow(std::size_t row) const
{
    return row < rows_.size() ? rows_[row].source : std::nullopt;
}

std::optional<std::size_t> RowOperations::sourceFace(std::size_t group, std::size_t face) const
{
    if (group >= rows_.size() || !rows_[group].faces || face >= rows_[group].faces->size())
        return std::nullopt;
    return (*rows_[group].faces)[face].source;
}

std::optional<std::size_t> RowOperations::viewRow(std::size_t source) const
{
    // Settled, a row reads the store row of its own place.
    if (source < rows_.size() && rows_[source].source == source)
        return source;
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].source == source)
            return row;
    return std::nullopt;
}

const RowKey& RowOperations::key(std::size_t row, Reader& reader)
{
    ListRow& shown = rows_.at(row);
    if (shown.key.empty() && shown.source)
        shown.key = reader.key(*shown.source);
    return shown.key;
}

std::size_t RowOperations::faceCount(std::size_t group, Reader& reader)
{
    if (shape_ != Shape::grouped || group >= rows_.size())
        return 0;
    ListRow& header = rows_[group];
    if (!header.faces) {
        // Counted, not read: a view lays every open group out.
        header.faces.emplace();
        if (header.source) {
            const std::size_t count = reader.faceCount(*header.source);
            for (std::size_t face = 0; face < count; ++face)
                header.faces->push_back({RowKey(), face, std::nullopt});
        }
    }
    return header.faces->size();
}

namespace {

// The faces of a group whose store row changed or moved: compared by key
// when the view's faces were read, else counted.
void planFaces(ListRow& header, std::size_t group, const RowOperations::Reader::Faces& now,
               std::vector<RowStep>& steps, std::vector<std::size_t>& headerUpdates)
{
    if (!header.faces) {
        // The view never asked for them: only the header shows.
        headerUpdates.push_back(group);
        return;
    }
    std::vector<ListRow>& faces = *header.faces;
    bool keyed = std::all_of(faces.begin(), faces.end(), [](const ListRow& face) { return !face.key.empty(); });
    if (!keyed && now.before && now.before->size() == faces.size()) {
        // The view counted the faces the reader showed it.
        for (std::size_t face = 0; face < faces.size(); ++face)
            faces[face].key = (*now.before)[face];
        keyed = true;
    }
    if (keyed) {
        KeyNumbers number;
        std::vector<ObjectKey> before, after;
        std::unordered_set<ObjectKey> changed;
        for (const ListRow& face : faces)
            before.push_back(number(face.key));
        for (const RowKey& key : now.keys)
            after.push_back(number(key));
        for (const RowKey& key : now.changed)
            changed.insert(number(key));
        const CollectionChange::Update update = diffSnapshots(before, after, changed);
        LevelResult result;
        std::vector<RowStep> faceSteps;
        if (planLevel(faces, update, now.keys.size(), [&](std::size_t at) { return now.keys[at]; }, group, faceSteps,
                      result)) {
            if (now.headerChanged)
                headerUpdates.push_back(group);
            for (RowStep& step : faceSteps)
                steps.push_back(std::move(step));
            std::vector<std::size_t> touched = result.modified;
            touched.insert(touched.end(), result.moved.begin(), result.moved.end());
            pushRuns(std::move(touched), group, steps);
            return;
        }
    }
    // Counted only: the same number of faces repaints them all, another
    // number replaces them.
    headerUpdates.push_back(group);
    if (faces.size() == now.keys.size()) {
        for (std::size_t face = 0; face < faces.size(); ++face)
            faces[face] = {now.keys[face], face, std::nullopt};
        if (!faces.empty())
            steps.push_back({RowStep::Kind::update, group, 0, faces.size() - 1, 0, {}});
        return;
    }
    for (ListRow& face : faces)
        face.source.reset();
    if (!faces.empty())
        steps.push_back({RowStep::Kind::removal, group, 0, faces.size() - 1, 0, {}});
    if (!now.keys.empty()) {
        RowStep step{RowStep::Kind::insertion, group, 0, now.keys.size() - 1, 0, {}};
        for (std::size_t face = 0; face < now.keys.size(); ++face)
            step.rows.push_back({now.keys[face], face, std::nullopt});
        steps.push_back(std::move(step));
    }
}

} // namespace

std::optional<std::vector<RowStep>> RowOperations::plan(const CollectionChange::Update& update, Reader& reader)
{
    std::vector<RowStep> steps;
    LevelResult result;
    if (!planLevel(rows_, update, reader.count(), [&](std::size_t row) { return reader.key(row); }, std::nullopt,
                   steps, result))
        return std::nullopt;
    if (shape_ == Shape::flat) {
        std::vector<std::size_t> touched = result.modified;
        touched.insert(touched.end(), result.moved.begin(), result.moved.end());
        pushRuns(std::move(touched), std::nullopt, steps);
        return steps;
    }
    // The groups are where the top-level steps leave them: their faces follow.
    std::vector<std::size_t> changedGroups = result.modified;
    changedGroups.insert(changedGroups.end(), result.moved.begin(), result.moved.end());
    std::sort(changedGroups.begin(), changedGroups.end());
    std::vector<ListRow*> byFinalRow(reader.count(), nullptr);
    for (ListRow& row : rows_)
        if (row.source)
            byFinalRow[*row.source] = &row;
    std::vector<RowStep> faceSteps;
    std::vector<std::size_t> headerUpdates;
    for (std::size_t group : changedGroups) {
        ListRow* header = byFinalRow[group];
        if (!header)
            continue;
        planFaces(*header, group, header->faces ? reader.faces(group) : Reader::Faces{}, faceSteps, headerUpdates);
    }
    pushRuns(std::move(headerUpdates), std::nullopt, steps);
    for (RowStep& step : faceSteps)
        steps.push_back(std::move(step));
    return steps;
}

std::vector<RowStep> RowOperations::plan(const std::vector<OutlineGroup>& outline)
{
    KeyNumbers number;
    std::vector<ObjectKey> before, after;
    std::unordered_set<ObjectKey> modified;
    for (const ListRow& row : rows_)
        before.push_back(number(row.key));
    for (const OutlineGroup& group : outline) {
        after.push_back(number(group.key));
        if (group.faces.headerChanged || !group.faces.changed.empty())
            modified.insert(after.back());
    }
    // A group whose faces came or went changed too.
    std::unordered_map<RowKey, const ListRow*> shown;
    for (const ListRow& row : rows_)
        shown.emplace(row.key, &row);
    for (const OutlineGroup& group : outline) {
        const auto found = shown.find(group.key);
        if (found == shown.end() || !found->second->faces)
            continue;
        const auto& faces = *found->second->faces;
        if (faces.size() != group.faces.keys.size() ||
            !std::equal(faces.begin(), faces.end(), group.faces.keys.begin(),
                        [](const ListRow& face, const RowKey& key) { return face.key == key; }))
            modified.insert(number(group.key));
    }

    struct OutlineReader final : Reader {
        const std::vector<OutlineGroup>& outline;
        explicit OutlineReader(const std::vector<OutlineGroup>& made) : outline(made) {}
        std::size_t count() override { return outline.size(); }
        RowKey key(std::size_t row) override { return outline[row].key; }
        std::size_t faceCount(std::size_t row) override { return outline[row].faces.keys.size(); }
        Faces faces(std::size_t row) override { return outline[row].faces; }
    } reader(outline);
    auto steps = plan(diffSnapshots(before, after, modified), reader);
    if (!steps) {
        // Not reached: a comparison of the two outlines always fits them.
        reset(outline);
        return {};
    }
    // New groups are known whole: the view counts their faces from them.
    for (RowStep& step : *steps)
        if (step.kind == RowStep::Kind::insertion && !step.group && shape_ == Shape::grouped)
            for (ListRow& row : step.rows) {
                row.key = outline[*row.source].key;
                row.faces.emplace();
                for (std::size_t face = 0; face < outline[*row.source].faces.keys.size(); ++face)
                    row.faces->push_back({outline[*row.source].faces.keys[face], face, std::nullopt});
            }
        else if (step.kind == RowStep::Kind::insertion && !step.group)
            for (ListRow& row : step.rows)
                row.key = outline[*row.source].key;
    return std::move(*steps);
}

std::optional<std::vector<RowStep>> RowOperations::planSwap(Reader& reader, const SwapTest& swapped)
{
    const std::size_t count = reader.count();
    KeyNumbers number;
    std::vector<ObjectKey> before, after;
    before.reserve(rows_.size());
    number.reserve(rows_.size() + count);
    // The first shown row of each key, by the key's number (the shown keys
    // are numbered first, so theirs run from 0); none once a new row took it.
    constexpr std::size_t none = std::size_t(-1);
    std::vector<std::size_t> firstShown;
    firstShown.reserve(rows_.size());
    // Rows never read, and rows replaced, match nothing: each gets a number
    // of its own, below those of the keys.
    ObjectKey unmatched = -1;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const RowKey& key = rows_[row].key;
        if (key.empty()) {
            before.push_back(unmatched--);
            continue;
        }
        before.push_back(number(key));
        if (std::size_t(before.back()) == firstShown.size())
            firstShown.push_back(row);
    }
    std::vector<RowKey> keys(count);
    std::vector<ObjectKey> numbered(count);
    // How each new row whose key is shown shows, and the shown row of its key.
    std::vector<std::pair<Swapped, std::size_t>> staying(count, {Swapped::same, 0});
    bool countedOther = false;
    for (std::size_t row = 0; row < count; ++row) {
        keys[row] = reader.key(row);
        numbered[row] = number(keys[row]);
        const std::size_t known = std::size_t(numbered[row]);
        if (!swapped || known >= firstShown.size() || firstShown[known] == none)
            continue;
        staying[row] = {swapped(row, rows_[firstShown[known]]), firstShown[known]};
        countedOther = countedOther || staying[row].first == Swapped::countedOther;
        // A key shown twice pairs with its first row only.
        firstShown[known] = none;
    }
    after.reserve(count);
    std::unordered_set<ObjectKey> modified;
    // Keys cleared once numbering is done: the numbers hold views of them.
    std::vector<std::size_t> forgotten;
    for (std::size_t row = 0; row < count; ++row) {
        const Swapped how = staying[row].first;
        if (countedOther && (how == Swapped::countedSame || how == Swapped::countedOther)) {
            // Known by no key, the shown row goes; the new one is no move of it.
            forgotten.push_back(staying[row].second);
            after.push_back(unmatched--);
            continue;
        }
        after.push_back(numbered[row]);
        if (how == Swapped::changed)
            modified.insert(after.back());
    }
    for (std::size_t row : forgotten)
        rows_[row].key.clear();
    return plan(diffSnapshots(before, after, modified), reader);
}

std::vector<ListRow>& RowOperations::level(const std::optional<std::size_t>& group)
{
    if (!group)
        return rows_;
    ListRow& header = rows_.at(*group);
    if (!header.faces)
        header.faces.emplace();
    return *header.faces;
}

void RowOperations::apply(const RowStep& step)
{
    std::vector<ListRow>& rows = level(step.group);
    const auto first = static_cast<std::ptrdiff_t>(step.first);
    switch (step.kind) {
    case RowStep::Kind::removal:
        rows.erase(rows.begin() + first, rows.begin() + static_cast<std::ptrdiff_t>(step.last) + 1);
        break;
    case RowStep::Kind::insertion: {
        auto at = rows.insert(rows.begin() + first, step.rows.begin(), step.rows.end());
        for (std::size_t made = 0; made < step.rows.size(); ++made, ++at)
            number(*at);
        break;
    }
    case RowStep::Kind::move: {
        ListRow moved = std::move(rows[step.first]);
        rows.erase(rows.begin() + first);
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(step.to), std::move(moved));
        break;
    }
    case RowStep::Kind::update: return;
    }
    if (!step.group)
        markGroupRowsStale();
}

std::vector<std::size_t> RowOperations::gatherRemovals(const std::vector<RowStep>& removals)
{
    const std::size_t total = rows_.size();
    // The rows as each step counts them, by where they stood at first.
    std::vector<std::size_t> standing(total);
    std::iota(standing.begin(), standing.end(), std::size_t{0});
    std::vector<bool> going(total, false);
    for (const RowStep& step : removals) {
        const auto first = standing.begin() + static_cast<std::ptrdiff_t>(step.first);
        const auto end = standing.begin() + static_cast<std::ptrdiff_t>(step.last) + 1;
        for (auto row = first; row != end; ++row)
            going[*row] = true;
        standing.erase(first, end);
    }
    std::vector<std::size_t> to(total);
    std::vector<ListRow> gathered;
    gathered.reserve(total);
    for (const bool gone : {false, true})
        for (std::size_t row = 0; row < total; ++row)
            if (going[row] == gone) {
                to[row] = gathered.size();
                gathered.push_back(std::move(rows_[row]));
            }
    rows_ = std::move(gathered);
    markGroupRowsStale();
    return to;
}

} // namespace glyphora
