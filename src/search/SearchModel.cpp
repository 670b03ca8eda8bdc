#include "search/SearchModel.h"

#include "foundation/Preferences.h"
#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"
#include "library/NameFilter.h"
#include "search/FilterMenus.h"

#include <algorithm>
#include <set>

namespace glyphora {

namespace {

bool isTagDelimiter(char32_t scalar) { return scalar == U'#' || scalar == U':'; }

// The words of a run of text that filter: split at spaces, without those
// that begin a tag word, joined again by single spaces.
std::string searchedWords(std::string_view text)
{
    std::string joined;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!word.empty() && word.front() != '#' && word.front() != ':') {
            if (!joined.empty())
                joined += ' ';
            joined += word;
        }
        start = end + 1;
    }
    return joined;
}

std::set<SearchOption> chosenScopes()
{
    std::set<SearchOption> scopes;
    for (const auto& raw : Preferences::shared().stringArray(Preferences::searchOptions()))
        for (auto option : {SearchOption::name, SearchOption::family, SearchOption::manufacturer, SearchOption::designer,
                            SearchOption::notes})
            if (raw == FilterState::rawValue(option))
                scopes.insert(option);
    return scopes;
}

const std::vector<Tag>& builtInTags()
{
    static const std::vector<Tag> tags = [] {
        std::vector<Tag> made{Tag::all(),    Tag::tagged(), Tag::quickCollection(), Tag::active(), Tag::tempActive(),
                              Tag::system(), Tag::user(),   Tag::recent(),          Tag::fontBook(), Tag::manual()};
        for (const auto& style : Tag::styleTags())
            made.push_back(style);
        return made;
    }();
    return tags;
}

} // namespace

SearchModel::SearchModel(std::shared_ptr<TimedQueue> queue) : debounce_(std::move(queue)) {}

std::shared_ptr<SearchModel> SearchModel::make(std::shared_ptr<TimedQueue> queue)
{
    std::shared_ptr<SearchModel> model(new SearchModel(std::move(queue)));
    model->filterState_.delegate = model.get(); // the state lives inside the model
    return model;
}

void SearchModel::textDidChange(std::vector<SearchComponent> components)
{
    components_ = std::move(components);
    filtersDidChange(false);
}

SearchModel::Filters SearchModel::makeFilters() const
{
    Filters filters;
    if (components_.empty())
        return filters;
    const auto scopes = chosenScopes();
    std::size_t budget = maximumTextBytes;
    for (const auto& component : components_) {
        if (const Tag* tag = component.asToken()) {
            filters.push_back(std::make_shared<const Tag>(*tag));
            continue;
        }
        const std::string_view text = utf8Prefix(*component.asText(), budget);
        budget -= text.size();
        const std::string words = searchedWords(text);
        if (words.empty())
            continue;
        if (auto filter = NameFilter::make(words, scopes))
            filters.push_back(std::make_shared<const NameFilter>(std::move(*filter)));
    }
    return filters;
}

SearchModel::Filters SearchModel::allFilters() const
{
    Filters filters = makeFilters();
    for (auto& filter : filterState_.currentFilters())
        filters.push_back(std::move(filter));
    return filters;
}

std::vector<std::string> SearchModel::describe(const LanguageLocalizer& localizer) const
{
    std::vector<std::string> parts;
    std::size_t budget = maximumTextBytes;
    for (const auto& component : components_) {
        if (const Tag* tag = component.asToken()) {
            // A tag of the user's by its whole path, as its token reads.
            parts.push_back("#" + (tag->kind() == Tag::Kind::custom ? tag->name() : tag->displayName()));
            continue;
        }
        const std::string_view text = utf8Prefix(*component.asText(), budget);
        budget -= text.size();
        const std::string words = searchedWords(text);
        if (!words.empty())
            parts.push_back("“" + words + "”");
    }
    for (auto& name : describeFilterBar(localizer))
        parts.push_back(std::move(name));
    return parts;
}

std::vector<std::string> SearchModel::describeFilterBar(const LanguageLocalizer& localizer) const
{
    return filtermenus::activeFilterNames(filterState_, Preferences::shared().boolValue(Preferences::hideMissingGlyphs()),
                                          localizer);
}

bool SearchModel::isFiltering() const
{
    return !allFilters().empty() || Preferences::shared().boolValue(Preferences::hideMissingGlyphs());
}

void SearchModel::filtersDidChange(bool immediately)
{
    // The list delivered is the one of this moment, not of the delivery.
    Filters filters = allFilters();
    std::weak_ptr<SearchModel> weak = weak_from_this();
    debounce_(immediately ? TimedQueue::Interval(0) : typingDelay, [weak, filters = std::move(filters)] {
        auto held = weak.lock();
        if (held && held->onChange)
            held->onChange(filters);
    });
}

double SearchModel::width(bool hasFilters, double contentWidth, bool isEditing)
{
    if (hasFilters)
        return contentWidth > wideTextThreshold ? wideWidth : maxWidth;
    return isEditing ? maxWidth : minWidth;
}

std::optional<std::size_t> SearchModel::tagWordStart(std::u32string_view textBeforeCaret)
{
    for (std::size_t i = textBeforeCaret.size(); i > 0; --i)
        if (isTagDelimiter(textBeforeCaret[i - 1]))
            return i - 1;
    return std::nullopt;
}

void SearchModel::suggestionsOpened()
{
    suggestions_.allTags = tagProvider ? tagProvider() : std::vector<Tag>{};
}

SearchModel::Suggestions SearchModel::suggestions(std::u32string_view textBeforeCaret) const
{
    const auto start = tagWordStart(textBeforeCaret);
    if (!start)
        return {TagSuggestions::defaultSuggestions(), false};
    return {suggestions_.suggestedTags(utf8String(textBeforeCaret.substr(*start))), true};
}

Tag SearchModel::committedTag(const Tag& suggested, bool inverted)
{
    if (!inverted)
        return suggested;
    if (suggested.kind() == Tag::Kind::inverse)
        return *suggested.inner();
    return Tag::inverse(suggested);
}

SearchModel::Action SearchModel::action(Command command)
{
    switch (command) {
    case Command::moveUp: return Action::selectionUp;
    case Command::moveDown: return Action::selectionDown;
    case Command::cancel: return Action::clear;
    case Command::tab: return Action::commitKeepEditing;
    case Command::altTab: return Action::commitInvertedKeepEditing;
    case Command::newline: return Action::commit;
    case Command::altNewline: return Action::commitInverted;
    case Command::other: return Action::none;
    }
    return Action::none;
}

bool SearchModel::commitWithoutSuggestion(bool keepEditing)
{
    if (keepEditing)
        return false;
    filtersDidChange(true);
    return true;
}

void SearchModel::clear()
{
    const bool hadFilters = !allFilters().empty();
    components_.clear();
    filterState_.clearFilters();
    if (hadFilters)
        filtersDidChange(true);
}

std::vector<Tag> SearchModel::droppedTags(const std::vector<std::string>& names, bool inverted) const
{
    std::vector<Tag> known = tagProvider ? tagProvider() : std::vector<Tag>{};
    known.insert(known.end(), builtInTags().begin(), builtInTags().end());
    std::vector<Tag> tags;
    const std::size_t count = std::min(names.size(), maximumDroppedTags);
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i].size() > maximumDroppedTagBytes)
            continue;
        auto tag = Tag::fromName(names[i]);
        if (!tag || std::find(known.begin(), known.end(), tag->uninverted()) == known.end())
            continue;
        tags.push_back(committedTag(*tag, inverted));
    }
    return tags;
}

} // namespace glyphora
