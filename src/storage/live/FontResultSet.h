#pragma once
// What every font list reads of the live set of fonts behind it: its size, the
// font at a position, positions by id, the fonts of a tag or of a set of ids
// in the set's order, a hand-over to other threads and a change notifier.
// Positions are those of the set's snapshot: they stay valid until the next
// change is delivered (see LiveCollection). It belongs to the thread that made it.

#include "storage/live/LiveResults.h"
#include "storage/ManagedFont.h"
#include "storage/live/Resolvable.h"
#include "storage/live/StoredCollection.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace glyphora {

class DatabaseNotifier;

class FontResultSet {
public:
    // From this many ids on, fontsWithIDs() reads the whole set once instead of
    // asking the store for the ids.
    static constexpr std::size_t idScanThreshold = 10'000;

    virtual ~FontResultSet() = default;

    std::size_t count() const { return results_->count(); }
    bool isEmpty() const { return count() == 0; }
    // The set at positions 0 ..< count(), count taken now.
    StoredCollection<ManagedFont> collection() const { return StoredCollection<ManagedFont>(results_); }
    // The font at a position below count() (see LiveResults::at()).
    ManagedFont operator[](std::size_t position) const { return results_->at(position); }

    // The position of the first font with the id; none when the set has no such font.
    std::optional<std::size_t> indexOfFontWithID(const std::string& id) const;
    // The fonts of the set that carry a tag of this name, in set order.
    std::vector<ManagedFont> fontsTaggedWith(const std::string& tagName) const;
    // The fonts of the set whose id is one of these, in set order.
    std::vector<ManagedFont> fontsWithIDs(const std::unordered_set<std::string>& ids) const;

    // The whole set, to be resolved on another thread against the default configuration.
    AnyResolvable<StoredCollection<ManagedFont>> resolver() const;
    // A new notifier over the set; each one observes on its own.
    std::shared_ptr<DatabaseNotifier> notifier() const;

    const std::shared_ptr<LiveResults<ManagedFont>>& results() const { return results_; }

protected:
    explicit FontResultSet(std::shared_ptr<LiveResults<ManagedFont>> results) : results_(std::move(results)) {}

private:
    // The fonts of the set, in set order, whose keys are among these.
    std::vector<ManagedFont> fontsAmong(const std::unordered_set<ObjectKey>& keys) const;

    std::shared_ptr<LiveResults<ManagedFont>> results_;
};

} // namespace glyphora
