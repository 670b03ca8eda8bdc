#pragma once
// What the family editor window shows and does, without the window: the
// workflow (all families of the targeted fonts, suggestions, the user's
// edited families), the rows read for it, the ticked fonts and the name
// proposed for them, the applied suggestions, and the writes. Reads run on
// a background runner and their rows come back on the main runner; each
// write reloads. Main thread only, apart from what the runners run.

#include "families/FamilyEditorRepo.h"
#include "families/FontGroup.h"
#include "foundation/History.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyphora {

class FamilyEditorState {
public:
    enum class Workflow { manual, suggested, custom };
    enum class Phase { loading, loaded, failed };

    using Runner = std::function<void(std::function<void()>)>;

    struct Services {
        std::shared_ptr<FamilyEditorRepo> repo;
        // Runs reads off the main thread, one after the other.
        Runner background;
        // Runs on the main thread.
        Runner main;
    };

    explicit FamilyEditorState(Services services);

    // Called after every change of what is shown.
    std::function<void()> onChange;

    // The fonts to edit: they become the ticked fonts, their related
    // families are loaded, and the current workflow reloads (an open window
    // keeps its workflow and filter). Once loaded, the
    // fonts of the families listed are the targets of later loads.
    void edit(const std::vector<std::string>& fontIDs);
    void setWorkflow(Workflow workflow);
    Workflow workflow() const { return workflow_; }
    // Reads the workflow's groups afresh; applied suggestions are forgotten.
    void reload();
    // Suggested workflow: only merges, only splits, or both (none).
    void setSuggestionFilter(std::optional<FontGroup::Action> filter);
    std::optional<FontGroup::Action> suggestionFilter() const { return filter_; }
    // Whether the loading, empty or failure message stands for the whole
    // editor (the action bar goes too) or for the table alone. A new
    // workflow covers the editor, unless its suggestions are filtered, so
    // the filter can still be changed; other reloads cover the table.
    bool messageCoversEditor() const;

    Phase phase() const { return phase_; }
    const FamilyRows& rows() const { return rows_; }
    // Fonts over all groups (not the dimmed ones).
    std::size_t fontCount() const;

    // Ticking, manual workflow only. A click on a member row toggles its
    // font; with shift, every member row from the previous click to this one
    // takes the clicked font's new state. A click on a group row ticks all
    // its fonts, or unticks them when all were ticked.
    void click(std::size_t row, bool shift);
    bool isChecked(const std::string& fontID) const { return checked_.contains(fontID); }
    void selectAll();
    void deselectAll();
    // Ticks or unticks every font of one group.
    void setGroupChecked(std::size_t group, bool checked);
    // Unticks one font.
    void uncheck(const std::string& fontID);
    std::vector<std::string> checkedIDs() const;

    struct NameSuggestions {
        struct Family {
            std::string name;
            std::optional<std::string> localizedName;
            bool operator==(const Family&) const = default;
        };
        // The beginning shared by the families' names (up to a space, "_",
        // "-" or "∙"); empty for fewer than two families or none shared.
        std::string common;
        // The first ten families by sort name, without the common name.
        std::vector<Family> families;
        bool empty() const { return common.empty() && families.empty(); }
    };
    // The names of the families the ticked fonts are in now.
    NameSuggestions nameSuggestions() const;
    // The beginning shared by the names of every family listed (up to a
    // space, "_", "-" or "∙"); empty for fewer than two families, and
    // while nothing is ticked.
    std::string suggestedName() const;
    // The name, trimmed of spaces and tabs, when a stored family has it and
    // some of its fonts are not ticked, so that grouping under the name
    // merges the ticked fonts into it; none otherwise (also when the store
    // cannot be read). Looked up in the store, not among the rows shown.
    std::optional<std::string> groupingNeedsConfirmation(const std::string& name) const;
    // Groups the ticked fonts under the name and reloads. False (after
    // logging) when the write failed, for an empty name as well.
    bool group(const std::string& name);

    // Suggested workflow: applies or reverts one suggestion.
    bool isApplied(std::size_t group) const { return applied_.contains(group); }
    void toggleSuggestion(std::size_t group);
    // Whether an action over every group asks the user first.
    bool allNeedsConfirmation() const { return rows_.groups.size() >= 4; }
    // Applies every suggestion not applied yet; a failed write changes nothing shown.
    void applyAll();
    // Reverts every group shown (the edited families, or the applied suggestions).
    void revertAll();
    void revert(std::size_t group);
    // Puts one font back into its own file's family and reloads.
    void revertFont(const std::string& fontID);

    // Choose or reset a family's main preview font. The rows shown take the
    // new mark in place: the editor does not reload.
    void setPrimary(const std::string& fontID);
    void resetPrimary(std::size_t group);

private:
    void reload(bool changingWorkflow);
    void load(bool changingWorkflow = false);
    // After a load of the manual workflow for `loadedFor`: the targets
    // become the fonts listed.
    void narrowTargets(const std::vector<std::string>& loadedFor, const FamilyRows& rows);
    void setRows(FamilyRows rows);
    void changed();
    static void markPrimary(FontGroup& group, const std::optional<std::string>& fontID);

    Services services_;
    Workflow workflow_ = Workflow::manual;
    std::vector<std::string> targets_;
    bool includeRelated_ = false;
    Phase phase_ = Phase::loading;
    FamilyRows rows_;
    std::set<std::string> checked_;
    std::set<std::size_t> applied_;
    std::optional<FontGroup::Action> filter_;
    // Whether the load under way, or the last one, came with a new workflow.
    bool changingWorkflow_ = true;
    // The last two clicked rows: the previous one anchors a shift-click.
    History<std::size_t> clicks_{2};
    // Bumped by each load: rows of an older load are dropped.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

} // namespace glyphora
