#pragma once
// Gives fonts tags and takes them away, on the fonts' tag lists. Tags are
// named by their stored names and must exist already. Fonts deleted since
// they were read are skipped. Each operation is one write transaction; the
// attach and detach steps also serve writers that hold a transaction already.

#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class Database;

class TagAttachRepo {
public:
    enum class AttachError {
        couldNotFind, // no tag has the name (the message)
    };

    struct AttachableTag {
        std::string name;
        // True: the fonts must carry the tag; false: they must not.
        bool shouldBeAttached = true;
    };

    // This thread's instance of the default configuration; its open error passes on.
    TagAttachRepo();
    explicit TagAttachRepo(std::shared_ptr<Database> db);
    virtual ~TagAttachRepo() = default;

    const std::shared_ptr<Database>& db() const { return db_; }

    // Every font gets the tags to give that it lacks and loses one copy of
    // each tag to take away. A name without a tag throws
    // Error<AttachError>::couldNotFind before any font changes.
    virtual void attach(const std::vector<AttachableTag>& tags, const std::vector<ManagedFont>& fonts);
    virtual void attach(const ManagedTag& tag, const std::vector<ManagedFont>& fonts);
    virtual void detach(const ManagedTag& tag, const std::vector<ManagedFont>& fonts);

    // Inside a write transaction: appends the tag to each font that does not carry it yet.
    static void attachStep(Database& db, const ManagedTag& tag, const std::vector<ManagedFont>& fonts);
    // Inside a write transaction: removes the first copy of the tag from each font that carries it.
    static void detachStep(Database& db, const ManagedTag& tag, const std::vector<ManagedFont>& fonts);

private:
    std::shared_ptr<Database> db_;
};

} // namespace glyphora
