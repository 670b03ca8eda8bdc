#include "families/FamilyEditorState.h"

#include "foundation/CommonPrefix.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <algorithm>
#include <exception>

namespace glyphora {

namespace {

constexpr std::size_t maximumNameSuggestions = 10;
constexpr std::u32string_view nameSeparators = U" _-\u2219";

void logFailure(const char* what, const std::exception& error)
{
    Support::logger().error({what, error.what()});
}

} // namespace

FamilyEditorState::FamilyEditorState(Services services) : services_(std::move(services)) {}

void FamilyEditorState::edit(const std::vector<std::string>& fontIDs)
{
    targets_ = fontIDs;
    includeRelated_ = !fontIDs.empty();
    checked_ = std::set<std::string>(fontIDs.begin(), fontIDs.end());
    reload(true);
}

void FamilyEditorState::setWorkflow(Workflow workflow)
{
    if (workflow == workflow_)
        return;
    workflow_ = workflow;
    reload(true);
}

void FamilyEditorState::reload()
{
    reload(false);
}

void FamilyEditorState::reload(bool changingWorkflow)
{
    applied_.clear();
    phase_ = Phase::loading;
    changingWorkflow_ = changingWorkflow;
    changed();
    load(changingWorkflow);
}

void FamilyEditorState::setSuggestionFilter(std::optional<FontGroup::Action> filter)
{
    if (filter == filter_)
        return;
    filter_ = filter;
    if (workflow_ == Workflow::suggested)
        reload(false);
}

bool FamilyEditorState::messageCoversEditor() const
{
    switch (phase_) {
    case Phase::failed:
        return true;
    case Phase::loading:
        return changingWorkflow_;
    case Phase::loaded:
        return rows_.groups.empty() && changingWorkflow_ && !(workflow_ == Workflow::suggested && filter_);
    }
    return false;
}

void FamilyEditorState::load(bool changingWorkflow)
{
    changingWorkflow_ = changingWorkflow;
    const auto generation = std::make_shared<int>(*generation_ + 1);
    generation_ = generation;
    std::weak_ptr<int> current = generation;
    auto repo = services_.repo;
    const Workflow workflow = workflow_;
    const auto targets = targets_;
    const bool related = includeRelated_;
    const auto filter = filter_;
    auto main = services_.main;
    // The state outlives its loads only as long as the generation does.
    FamilyEditorState* self = this;
    services_.background([=] {
        std::optional<FamilyRows> rows;
        try {
            std::vector<FontGroup> groups;
            switch (workflow) {
            case Workflow::manual:
                groups = repo->families(targets, related);
                break;
            case Workflow::suggested:
                groups = repo->suggestions(targets, filter);
                break;
            case Workflow::custom:
                groups = repo->customFamilies(targets);
                break;
            }
            rows = FamilyEditorRepo::rows(std::move(groups));
        } catch (const std::exception& error) {
            logFailure("Could not get family rows", error);
        }
        main([current, self, workflow, targets, rows = std::move(rows)]() mutable {
            auto alive = current.lock();
            if (!alive || alive != self->generation_)
                return;
            if (!rows) {
                self->rows_ = {};
                self->phase_ = Phase::failed;
                self->changed();
                return;
            }
            if (workflow == Workflow::manual)
                self->narrowTargets(targets, *rows);
            self->setRows(std::move(*rows));
        });
    });
}

void FamilyEditorState::narrowTargets(const std::vector<std::string>& loadedFor, const FamilyRows& rows)
{
    // The families listed now are what the editor is about from here on:
    // their fonts (those a split leaves behind too), without looking for
    // related families again, so that grouping or reverting does not change
    // which families are listed. Opened for all families, it stays so.
    std::vector<std::string> listed;
    if (!loadedFor.empty()) {
        for (const FamilyRow& row : rows.rows)
            if (row.kind == FamilyRow::Kind::member)
                listed.push_back(rows.fontOf(row).id);
    }
    targets_ = std::move(listed);
    includeRelated_ = false;
}

void FamilyEditorState::setRows(FamilyRows rows)
{
    rows_ = std::move(rows);
    phase_ = Phase::loaded;
    changed();
}

void FamilyEditorState::changed()
{
    if (onChange)
        onChange();
}

std::size_t FamilyEditorState::fontCount() const
{
    std::size_t count = 0;
    for (const auto& group : rows_.groups)
        count += group.fonts.size();
    return count;
}

void FamilyEditorState::click(std::size_t row, bool shift)
{
    if (workflow_ != Workflow::manual || row >= rows_.rows.size())
        return;
    const FamilyRow& clicked = rows_.rows[row];
    if (clicked.kind == FamilyRow::Kind::group) {
        const auto ids = rows_.groupOf(clicked).fontIDs();
        const bool all = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return isChecked(id); });
        for (const auto& id : ids)
            all ? (void)checked_.erase(id) : (void)checked_.insert(id);
        clicks_.append(row);
        changed();
        return;
    }
    if (clicked.kind != FamilyRow::Kind::member || clicked.dimmed)
        return;
    const std::string& id = rows_.fontOf(clicked).id;
    const bool tick = !isChecked(id);
    std::size_t from = row;
    std::size_t to = row;
    // An anchor from before a reload that lies beyond the rows is dropped.
    if (auto anchor = clicks_.latest(); shift && anchor && *anchor < rows_.rows.size()) {
        from = std::min(*anchor, row);
        to = std::max(*anchor, row);
    }
    for (std::size_t r = from; r <= to; ++r) {
        const FamilyRow& each = rows_.rows[r];
        if (each.kind != FamilyRow::Kind::member || each.dimmed)
            continue;
        const std::string& font = rows_.fontOf(each).id;
        tick ? (void)checked_.insert(font) : (void)checked_.erase(font);
    }
    clicks_.append(row);
    changed();
}

void FamilyEditorState::selectAll()
{
    // Ticks group fonts only where the user groups them by hand.
    if (workflow_ != Workflow::manual)
        return;
    for (const auto& group : rows_.groups)
        for (const auto& font : group.fonts)
            checked_.insert(font.id);
    changed();
}

void FamilyEditorState::setGroupChecked(std::size_t group, bool checked)
{
    if (workflow_ != Workflow::manual || group >= rows_.groups.size())
        return;
    for (const auto& font : rows_.groups[group].fonts)
        checked ? (void)checked_.insert(font.id) : (void)checked_.erase(font.id);
    changed();
}

void FamilyEditorState::uncheck(const std::string& fontID)
{
    if (workflow_ == Workflow::manual && checked_.erase(fontID) > 0)
        changed();
}

void FamilyEditorState::deselectAll()
{
    checked_.clear();
    changed();
}

std::vector<std::string> FamilyEditorState::checkedIDs() const
{
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const auto& group : rows_.groups)
        for (const auto& font : group.fonts)
            if (isChecked(font.id) && seen.insert(font.id).second)
                ids.push_back(font.id);
    return ids;
}

FamilyEditorState::NameSuggestions FamilyEditorState::nameSuggestions() const
{
    // The families the ticked fonts are in now: the groups that hold them.
    std::vector<const FontGroup*> families;
    for (const auto& group : rows_.groups) {
        const bool holdsTicked =
            std::any_of(group.fonts.begin(), group.fonts.end(), [&](const FontGroup::Font& font) { return isChecked(font.id); });
        const bool known = std::any_of(families.begin(), families.end(),
                                       [&](const FontGroup* family) { return family->name == group.name; });
        if (holdsTicked && !known)
            families.push_back(&group);
    }
    NameSuggestions suggestions;
    if (families.size() >= 2) {
        std::vector<std::string> names;
        for (const FontGroup* family : families)
            names.push_back(family->name);
        suggestions.common = commonPrefix(nameSeparators, names);
    }
    std::stable_sort(families.begin(), families.end(),
                     [](const FontGroup* a, const FontGroup* b) { return a->sortName < b->sortName; });
    if (families.size() > maximumNameSuggestions)
        families.resize(maximumNameSuggestions);
    for (const FontGroup* family : families)
        if (family->name != suggestions.common)
            suggestions.families.push_back({family->name, family->localizedName});
    return suggestions;
}

std::string FamilyEditorState::suggestedName() const
{
    // Nothing to name while nothing is ticked; one family listed has no
    // other name to share.
    if (checked_.empty() || rows_.groups.size() < 2)
        return {};
    std::vector<std::string> names;
    names.reserve(rows_.groups.size());
    for (const auto& group : rows_.groups)
        names.push_back(group.name);
    return commonPrefix(nameSeparators, names);
}

std::optional<std::string> FamilyEditorState::groupingNeedsConfirmation(const std::string& name) const
{
    const std::string trimmed = FamilyEditorRepo::trimmedName(name);
    if (trimmed.empty())
        return std::nullopt;
    const auto fonts = services_.repo->familyFontIDs(trimmed);
    if (!fonts)
        return std::nullopt;
    const bool fullyTicked =
        std::all_of(fonts->begin(), fonts->end(), [&](const std::string& id) { return isChecked(id); });
    return fullyTicked ? std::nullopt : std::optional(trimmed);
}

bool FamilyEditorState::group(const std::string& name)
{
    const auto ids = checkedIDs();
    try {
        services_.repo->group(ids, name);
    } catch (const std::exception& error) {
        logFailure("Could not group fonts", error);
        return false;
    }
    load();
    return true;
}

void FamilyEditorState::toggleSuggestion(std::size_t group)
{
    if (workflow_ != Workflow::suggested || group >= rows_.groups.size())
        return;
    const FontGroup& suggestion = rows_.groups[group];
    try {
        if (isApplied(group)) {
            services_.repo->revert({suggestion});
            applied_.erase(group);
        } else {
            services_.repo->apply({suggestion});
            applied_.insert(group);
        }
    } catch (const std::exception& error) {
        logFailure(isApplied(group) ? "Could not revert family" : "Could not apply fontgroup", error);
        return;
    }
    changed();
}

void FamilyEditorState::applyAll()
{
    std::vector<FontGroup> pending;
    std::vector<std::size_t> indices;
    for (std::size_t g = 0; g < rows_.groups.size(); ++g)
        if (!isApplied(g)) {
            pending.push_back(rows_.groups[g]);
            indices.push_back(g);
        }
    if (pending.empty())
        return;
    try {
        services_.repo->apply(pending);
    } catch (const std::exception& error) {
        // Nothing was written: the suggestions stay as they were.
        logFailure("Could not apply fontgroup", error);
        return;
    }
    applied_.insert(indices.begin(), indices.end());
    changed();
}

void FamilyEditorState::revertAll()
{
    std::vector<FontGroup> groups;
    for (std::size_t g = 0; g < rows_.groups.size(); ++g)
        if (workflow_ != Workflow::suggested || isApplied(g))
            groups.push_back(rows_.groups[g]);
    if (groups.empty())
        return;
    try {
        services_.repo->revert(groups);
    } catch (const std::exception& error) {
        logFailure("Could not revert family", error);
        return;
    }
    if (workflow_ == Workflow::suggested) {
        applied_.clear();
        changed();
    } else {
        load();
    }
}

void FamilyEditorState::revertFont(const std::string& fontID)
{
    try {
        services_.repo->revertFont(fontID);
    } catch (const std::exception& error) {
        logFailure("Could not revert font", error);
    }
    // Reloaded either way: the font may be gone.
    load();
}

void FamilyEditorState::revert(std::size_t group)
{
    if (group >= rows_.groups.size())
        return;
    if (workflow_ == Workflow::suggested) {
        if (isApplied(group))
            toggleSuggestion(group);
        return;
    }
    try {
        services_.repo->revert({rows_.groups[group]});
    } catch (const std::exception& error) {
        logFailure("Could not revert family", error);
        return;
    }
    load();
}

void FamilyEditorState::setPrimary(const std::string& fontID)
{
    try {
        services_.repo->setPrimary(fontID);
    } catch (const std::exception& error) {
        logFailure("Could not make font primary", error);
        return;
    }
    // Every group that holds the font marks it alone.
    for (auto& group : rows_.groups) {
        const bool holds = std::any_of(group.fonts.begin(), group.fonts.end(),
                                       [&](const FontGroup::Font& font) { return font.id == fontID; });
        if (holds)
            markPrimary(group, fontID);
    }
    changed();
}

void FamilyEditorState::markPrimary(FontGroup& group, const std::optional<std::string>& fontID)
{
    for (auto* fonts : {&group.fonts, &group.otherFonts})
        for (auto& font : *fonts)
            font.isPrimary = fontID && font.id == *fontID;
}

void FamilyEditorState::resetPrimary(std::size_t group)
{
    if (group >= rows_.groups.size())
        return;
    const std::string name = rows_.groups[group].name;
    try {
        services_.repo->resetPrimary(name);
    } catch (const std::exception& error) {
        logFailure("Could not reset primary font", error);
        return;
    }
    // The family's own choice comes back: its font ranked first.
    markPrimary(rows_.groups[group], services_.repo->defaultPrimaryFontID(name));
    changed();
}

} // namespace glyphora
