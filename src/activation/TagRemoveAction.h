#pragma once
// What the commands that delete tags or remove imported locations carry: the
// alerter on which their progress is shown and two optional hooks, called
// with the tags before anything is removed and once the removal is done.
//
// Its removal flow: the user confirms in a warning alert whose title, text and
// buttons depend on what goes; the removal then runs on the action queue (a
// user's tag goes with its subtags and its fonts stay; a location, the
// system's fonts or the manual imports take their fonts out of the library);
// back on the main queue the progress is completed, the removed fonts are
// announced, a failed removal is reported, and afterRemove runs.

#include "foundation/Progression.h"
#include "foundation/Alerting.h"
#include "library/Tag.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/TagRepo.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class TagRemoveAction : public std::enable_shared_from_this<TagRemoveAction> {
public:
    explicit TagRemoveAction(std::shared_ptr<Alerting> alerter);

    // Called with the stored names of the tags about to be removed; may be empty.
    std::function<void(const std::vector<std::string>&)> beforeRemove;
    std::function<void()> afterRemove;
    // Told when the removal failed (the library is unchanged then); the
    // default shows an alert.
    std::function<void(std::exception_ptr)> onFailure;
    // The store the removal writes to (the default one when none) and the
    // renewal of access to the locations after a location went.
    std::optional<DatabaseConfiguration> configuration;
    std::function<void()> renewLocationAccess;

    // Main thread: shows a progress of 100 units titled "Removing imported
    // locations..." and returns it; the removal completes it.
    std::shared_ptr<Progression> startRemovalProgress();

    // --- The removal flow (main thread; the action lives until it ends)

    void remove(const std::vector<Tag>& tags);
    // The confirmation for the tags and the two flags of the request.
    static Alert confirmation(const std::vector<Tag>& tags, bool disablesClassification, bool removesFonts);
    void performRemoval(const std::vector<Tag>& tags, bool removesFonts, bool disablesClassification);

    // A style tag, or a user's tag named "style" or like one of the six style tags.
    static bool isStyleTag(const Tag& tag);
    // What the store removes for the tags: folders and user tags by name, the
    // system's fonts and the manual imports by their predicate; other kinds
    // are logged and skipped. The removal flow switches the import of the
    // system's fonts off once their removal is stored.
    static std::vector<TagRepo::RemovableTag> removableTags(const std::vector<Tag>& tags);

private:
    std::shared_ptr<Alerting> alerter_;
};

} // namespace glyphora
