#pragma once
// The command that puts fonts into the user's collections or takes them
// out: gives them tags, or takes tags away (an inverse tag). Tags the user
// may not apply are refused as a whole request, and so are the activation
// tags, which only the activate and deactivate commands change (taking the
// temporary one away is allowed). The write runs on the action queue; the
// callback on the main queue, after the write, also when it failed.

#include "activation/FontsResolvable.h"
#include "library/Tag.h"
#include "storage/DatabaseConfiguration.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

class TagAction : public std::enable_shared_from_this<TagAction> {
public:
    explicit TagAction(std::optional<DatabaseConfiguration> configuration = std::nullopt);

    // Whether the command applies the tag.
    bool accepts(const Tag& tag) const;
    // Returns at once. A refused request changes nothing and never calls back;
    // fonts that cannot be resolved neither.
    void apply(const std::vector<Tag>& tags, FontsResolvable fonts, std::function<void()> callback);
    // Logs and writes in one transaction (an inverse tag, at any depth, takes
    // its innermost tag away); never throws.
    void applySafe(const std::vector<Tag>& tags, const std::vector<ManagedFont>& fonts) const;

private:
    std::optional<DatabaseConfiguration> configuration_;
};

} // namespace glyphora
