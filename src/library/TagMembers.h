#pragma once
// Which fonts carry some tags, read for many fonts at once: through the tag's
// stored counterpart when it has one (the fonts it is attached to), else by
// the tag's predicate, as the tag storage answers font by font. A whole sort
// reads every font; a table reads the fonts of the rows it shows, a range at
// a time. Fonts not read (stored after a full read, outside the ranges read,
// or forgotten since) are asked of `fallback`.
//
// Belongs to the thread of its database instance.

#include "library/Container.h"
#include "library/Tag.h"
#include "storage/StoredObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glyphora {

class Database;
template <typename T> class Subscription;
class ChangeSet;

class TagMembers {
public:
    TagMembers(std::shared_ptr<Database> database, TagChecker fallback, std::vector<Tag> tags);

    // Reads the members among every stored font (one query per tag).
    void read();
    // Reads the members among these fonts (one query for every tag, through
    // the fonts' keys), keeping what was read of other fonts.
    void read(const std::vector<ManagedFont>& fonts);
    // Whether the font's state was read and not forgotten since.
    bool knows(const ManagedFont& font) const;
    bool carries(const ManagedFont& font, const Tag& tag) const;
    // The fonts' tags changed: they are asked of the fallback until read again.
    void forget(const std::vector<ObjectKey>& fonts);
    void clear();

    // From now on, counts the commits to the database, on any thread, so
    // that what was read can be kept across a change of the fonts asked.
    void followCommits();
    // Forgets everything read when a commit came since the first read after
    // the last clear (what was read may be out of date); keeps it otherwise.
    // Without followCommits(), always forgets.
    void clearIfCommitted();

private:
    std::vector<StorePredicate> selections() const;

    std::shared_ptr<Database> database_;
    TagChecker fallback_;
    std::vector<Tag> tags_;
    // After a full read: every font up to this key was read.
    ObjectKey newestRead_ = -1;
    std::unordered_set<ObjectKey> readFonts_;
    std::unordered_set<ObjectKey> forgotten_;
    std::unordered_map<std::string, std::unordered_set<ObjectKey>> members_;
    // While commits are followed: the commits heard, and their count when
    // the first read since the last clear began (none: nothing read).
    std::shared_ptr<std::atomic<std::uint64_t>> commits_;
    std::shared_ptr<Subscription<ChangeSet>> commitListener_;
    std::optional<std::uint64_t> commitsAtRead_;
};

} // namespace glyphora
