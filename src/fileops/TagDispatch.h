#pragma once
// The one road by which a tag is given to fonts. Two tags are activation
// states rather than memberships: giving fonts `active` or `tempActive`
// activates them (for good or for the session), giving them the inverse of
// either deactivates them. Every other tag goes to the tag command, which
// attaches it (or, for an inverse, takes its inner tag away). Only the outer
// inversion is looked at: inverse(inverse(active)) is a tag-command request.
//
// Each call builds one new command and hands it the caller's completion; the
// dispatch itself keeps nothing. Fonts travel as resolvables and are resolved
// on the action queue by the command. Callable on the main thread.

#include "activation/ActivationAction.h"
#include "activation/Activating.h"
#include "activation/DeactivationAction.h"
#include "activation/FontsResolvable.h"
#include "activation/TagAction.h"
#include "foundation/Alerting.h"
#include "library/Tag.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/live/Resolvable.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// Which command serves a tag given to fonts.
enum class TagCommand { activate, deactivate, tag };
TagCommand tagCommandFor(const Tag& tag);

class TagDispatch {
public:
    // Starting the built commands. The defaults run them as they run in the
    // program; a test can watch what was built instead.
    struct Runners {
        std::function<void(const std::shared_ptr<ActivationAction>&, FontsResolvable, const std::string& tagName)>
            activate;
        std::function<void(const std::shared_ptr<DeactivationAction>&, FontsResolvable)> deactivate;
        std::function<void(const std::shared_ptr<TagAction>&, const Tag&, FontsResolvable,
                           std::function<void()> completion)>
            tag;
        static Runners standard();
    };

    // configuration: the store the commands write to (the default one when
    // absent).
    TagDispatch(std::shared_ptr<Activating> activator, std::shared_ptr<Alerting> alerter,
                std::optional<DatabaseConfiguration> configuration = std::nullopt,
                Runners runners = Runners::standard());

    // Returns at once. quiet suppresses the activation commands' questions
    // and reports; the tag command has none. The completion (may be empty)
    // runs as the chosen command runs its own: once on the main queue when
    // it is done, except where the tag command refuses the tag or cannot
    // resolve the fonts.
    void apply(const Tag& tag, FontsResolvable fonts, bool quiet, std::function<void()> completion = nullptr) const;

    // The same for every resolvable form of stored fonts: fonts read on this
    // thread (ModelResolver), the fonts of some tags (FontTagResolver), font
    // ids taken from a drag (DatabaseIDResolver).
    template <typename Fonts>
        requires std::derived_from<Fonts, Resolvable<StoredCollection<ManagedFont>>> &&
                 (!std::same_as<Fonts, FontsResolvable>)
    void apply(const Tag& tag, Fonts fonts, bool quiet, std::function<void()> completion = nullptr) const
    {
        apply(tag, FontsResolvable(std::move(fonts)), quiet, std::move(completion));
    }

    // Font ids, for instance read from a dragged font list; unknown ids are skipped.
    void applyToIDs(const Tag& tag, std::vector<std::string> fontIDs, bool quiet,
                    std::function<void()> completion = nullptr) const;

    const std::optional<DatabaseConfiguration>& configuration() const { return configuration_; }

private:
    std::shared_ptr<Activating> activator_;
    std::shared_ptr<Alerting> alerter_;
    std::optional<DatabaseConfiguration> configuration_;
    Runners runners_;
};

} // namespace glyphora
