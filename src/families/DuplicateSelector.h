#pragma once
// Which copies of duplicate groups are ticked for removal by a rule: those in
// a folder, those of a kind of file, all but the preferred copy (automatic),
// or those in the system's font folders. Whatever the rule, a group with two
// or more unticked copies keeps one unticked; ticking a copy ticks every font
// stored from its file, also in other groups.

#include "families/DuplicateRepo.h"
#include "storage/ManagedFont.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

class Database;
class FeatureStorage;

class DuplicateSelector {
public:
    enum class Kind { ps1, woff, woff2, tt, ottt, otcff };
    struct Automatic {
        friend bool operator==(Automatic, Automatic) = default;
    };
    struct System {
        friend bool operator==(System, System) = default;
    };
    // A folder: the copies in it or below it.
    struct Path {
        std::string path;
        friend bool operator==(const Path&, const Path&) = default;
    };
    using Selector = std::variant<Path, Kind, Automatic, System>;

    enum class SelectorError { couldNotFindFeature };

    // From the unticked copies of one group (in group order): the copies to
    // tick, in order; the automatic rule returns them all with the one to keep last.
    using Rule = std::function<std::vector<ManagedFont>(const std::vector<ManagedFont>&)>;

    static std::string kindTitle(Kind kind);
    static std::string title(const Selector& selector);
    static std::string tooltip(const Selector& selector);

    // The program's library on the calling thread, or the given one.
    DuplicateSelector() = default;
    explicit DuplicateSelector(std::shared_ptr<Database> database);

    // Throws Error<SelectorError> couldNotFindFeature for a Type 1, WOFF or
    // WOFF2 kind the library never stored, or the error of opening the store.
    Rule rule(const Selector& selector);
    // The selection with the rule applied to each group; ids that no longer
    // resolve are ignored, and groups of fewer than two fonts left alone.
    std::set<std::string> autoSelect(const std::vector<DuplicateRepo::Duplicate::Stored>& groups,
                                      std::set<std::string> selection, const Rule& rule);

private:
    std::shared_ptr<Database> database();
    std::shared_ptr<Database> database_;
    // The feature storage of the last rule made, which autoSelect() fills
    // with the keys of all its fonts before the rule runs.
    std::weak_ptr<FeatureStorage> features_;
};

} // namespace glyphora
