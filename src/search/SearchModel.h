#pragma once
// What the toolbar's search field does, without the field: its content (runs
// of text and tag tokens) becomes the list of filters of the font list, the
// filter bar's filters follow, and the list is delivered debounced: 200 ms
// after typing, at once (on a later turn of the queue) after an action. It
// also answers the field's other questions: the width rule, the tag word
// before the caret and the suggestions for it, the commands of the keyboard,
// clearing, and tags dropped on the field.
//
// Main thread only (the thread of its queue); callbacks run there.

#include "library/FilterState.h"
#include "library/LanguageLocalizer.h"
#include "library/Tag.h"
#include "library/TagSuggestions.h"
#include "ui/timing/SchedulingHelpers.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace glyphora {

// One part of the field's content: a run of typed text, or a tag token.
struct SearchComponent {
    std::variant<std::string, Tag> value;

    static SearchComponent text(std::string text) { return {std::move(text)}; }
    static SearchComponent token(Tag tag) { return {std::move(tag)}; }
    const std::string* asText() const { return std::get_if<std::string>(&value); }
    const Tag* asToken() const { return std::get_if<Tag>(&value); }
};

class SearchModel final : public FilterDelegate, public std::enable_shared_from_this<SearchModel> {
public:
    using Filters = std::vector<std::shared_ptr<const FontPredicatable>>;

    // The field's text counts up to this many bytes; the rest is ignored
    // before the text is split into words.
    static constexpr std::size_t maximumTextBytes = 4096;
    // A drop hands over at most this many tags, each of at most this many bytes.
    static constexpr std::size_t maximumDroppedTags = 1000;
    static constexpr std::size_t maximumDroppedTagBytes = 1024;

    static constexpr double minWidth = 100, maxWidth = 320, wideWidth = 640, wideTextThreshold = 260;
    static constexpr TimedQueue::Interval typingDelay{0.2};

    static std::shared_ptr<SearchModel> make(std::shared_ptr<TimedQueue> queue = TimedQueue::main());

    // Receives the list after each change, debounced.
    std::function<void(const Filters&)> onChange;
    // The tags that suggestions and drops draw from (every user and folder tag).
    std::function<std::vector<Tag>()> tagProvider;

    FilterState& filterState() { return filterState_; }

    // --- The field's content

    const std::vector<SearchComponent>& components() const { return components_; }
    // Typing: the new content, then the list follows after 200 ms.
    void textDidChange(std::vector<SearchComponent> components);
    // The filters of the content: the tag of each token, and one name filter
    // per run of text over the chosen scopes, without words that begin a tag
    // ("#" or ":"). Empty without content.
    Filters makeFilters() const;
    // makeFilters(), then the filter bar's.
    Filters allFilters() const;
    // Whether the field shows itself filtering: any filter, or hiding fonts
    // with missing glyphs.
    bool isFiltering() const;
    // What filters the list, as the user reads it: each run of typed words in
    // quotes, each token as "#" and its tag's name, then the filter bar's
    // filters that are on (filtermenus::activeFilterNames). Empty when
    // nothing filters.
    std::vector<std::string> describe(const LanguageLocalizer& localizer) const;
    // The filter bar's part of describe() alone.
    std::vector<std::string> describeFilterBar(const LanguageLocalizer& localizer) const;

    // Recomputes the list and delivers it after 0 ms (immediately) or 200 ms;
    // a later call replaces a delivery still waiting.
    void filtersDidChange(bool immediately) override;

    // --- Width

    // With filters: 640 when the content is wider than 260, else 320; without:
    // 320 while the field is being edited, else 100.
    static double width(bool hasFilters, double contentWidth, bool isEditing);

    // --- Tag words and suggestions

    // Where the tag word ends before the caret begins: the last "#" or ":" of
    // the text before the caret, as a scalar index; none without one.
    static std::optional<std::size_t> tagWordStart(std::u32string_view textBeforeCaret);
    struct Suggestions {
        std::vector<Tag> tags;
        bool firstSelected = false;
    };
    // The suggestion window opens: the tags are fetched from the provider.
    void suggestionsOpened();
    // The defaults with nothing selected without a tag word before the caret;
    // else the tags for the word, the first selected.
    Suggestions suggestions(std::u32string_view textBeforeCaret) const;
    // The tag a committed suggestion inserts: inverted with Alt held.
    static Tag committedTag(const Tag& suggested, bool inverted);

    // --- Keyboard

    enum class Command { moveUp, moveDown, cancel, tab, altTab, newline, altNewline, other };
    // What a command of the field does.
    enum class Action {
        selectionUp,
        selectionDown,
        clear,
        commitKeepEditing,        // insert the selected suggestion, keep the window
        commitInvertedKeepEditing,
        commit,                   // insert the selected suggestion and close the window
        commitInverted,
        none,                     // the field handles the command itself
    };
    static Action action(Command command);
    // Return or Tab with no suggestion selected: true when editing ends (Return
    // delivers at once first); Tab does nothing.
    bool commitWithoutSuggestion(bool keepEditing);

    // --- Clearing

    // Empties the content and the filter bar's options (not the preferences);
    // delivers the empty list at once when there was a filter.
    void clear();

    // --- Drops

    // The tags of a drop, from their stored names: at most 1,000 names of at
    // most 1 KiB each are read; names that are no known tag are left out;
    // each is inverted when Alt is held. Known: the provider's tags and the
    // built-in sources, plain or inverted.
    std::vector<Tag> droppedTags(const std::vector<std::string>& names, bool inverted) const;

private:
    explicit SearchModel(std::shared_ptr<TimedQueue> queue);

    std::vector<SearchComponent> components_;
    FilterState filterState_;
    TagSuggestions suggestions_;
    Debouncer debounce_;
};

} // namespace glyphora
