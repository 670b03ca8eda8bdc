#pragma once
// What the quick-attach popover knows and decides without a screen: the
// tags offered, the tags the target fonts carry when it opens and the tags
// they shall carry, the tags that match the typed text, the change set
// handed back, the lines of the info strip and what each editing key does.
//
// attachedTags holds the desired state: a plain tag T in it means the fonts
// shall carry T, the inverse of T that they shall not. attach() and detach()
// put in one of the two and take out the other, so the set never holds both
// once the editor has acted on a tag. Nothing is written to the store here.
//
// Typed text is compared with the tags' ids through matchScore() as text:
// no character of it has a meaning of a pattern. Main thread only, as its
// owner; nothing keeps state between calls but the fields.

#include "library/Tag.h"
#include "library/TagSuggestions.h"

#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace glyphora {

using TagSet = std::unordered_set<Tag>;

// The lines of the info strip, in the order they are shown.
enum class TagAttachInfoLine {
    attach,       // "Press Tab to toggle, Enter to attach."
    emptyResults, // "No tags found."
    detach,       // "Press Tab to detach."
    empty,        // "No tags attached."
    emptyMulti,   // "No tag is attached to all of these fonts."
    searchComment,// "Type to start searching."
    apply,        // "Press Enter or Esc to apply changes."
};

// The editing keys of the field, as the field reports them.
enum class TagAttachKey { up, down, backspace, escape, tab, enter, other };

// What the editor does for a key; `ignored` leaves the key to the field.
enum class TagAttachKeyAction { ignored, moveUp, moveDown, toggleSelected, cancel, confirm };

struct TagAttachState {
    // The display name of the target fonts (one font's name or a title).
    std::string name;
    bool isTargetingMultiple = false;
    // Every tag that may be suggested, in the opener's order.
    std::vector<Tag> availableTags;
    // The tags every target font carries when the popover opens.
    TagSet originalTags;
    // The desired state; the opener sets it equal to originalTags.
    TagSet attachedTags;

    // The tags to list for the field's raw text, in display order:
    // - spaces and tabs (not line breaks) trimmed from both ends, then every
    //   "#" at either end: the query;
    // - an empty query lists the plain tags of attachedTags, ordered by id
    //   as a file manager orders names (ties by the id's bytes);
    // - "!" then a query lists the inverses of what that query lists, the
    //   tags that already are inverses left out; so two "!" list nothing;
    // - any other query lists the tags of availableTags whose id scores
    //   above 0 by matchScore(), best first, equal scores in the order of
    //   availableTags.
    std::vector<Tag> matchingTags(std::string_view fieldText) const;

    bool isAttached(const Tag& tag) const { return attachedTags.contains(tag); }
    // A plain tag goes in and its inverse out; an inverse goes in and its
    // plain tag (every inversion removed) out.
    void attach(const Tag& tag);
    // The tag goes out and its opposite in: the inverse of a plain tag, the
    // tag inside an inverse.
    void detach(const Tag& tag);

    // attachedTags minus originalTags: newly attached tags as themselves,
    // detached ones as their inverses.
    TagSet changes() const;

    // The info strip's lines for the field's raw text, whether a token is
    // selected and how many tokens the list shows.
    std::vector<TagAttachInfoLine> infoLines(std::string_view fieldText, bool hasSelection,
                                             std::size_t tokenCount) const;

    // Starts preparing the tags for scoring on a global queue, so that the
    // first keystroke does not wait for it (a library's 100,000 tags take
    // longer than a keystroke may); the opener calls it once availableTags
    // is set. A keystroke before the preparation ends waits for it.
    void prepareForTyping() const;

private:
    using PreparedIds = std::shared_ptr<const std::vector<MatchText>>;
    // The ids of availableTags prepared for scoring, made again when the
    // tags change: every keystroke scores all of them.
    const std::vector<MatchText>& preparedIds() const;
    mutable PreparedIds preparedIds_;
    // The preparation under way on the global queue.
    mutable std::shared_future<PreparedIds> preparing_;
    friend std::vector<Tag> scoredAttachTags(const TagAttachState& state, std::string_view query);
};

// The spaces and tabs at both ends removed, then every "#" at both ends.
std::string tagAttachQuery(std::string_view fieldText);

// What a key does with the field's raw text empty or not: Up and Down move
// the list's selection, Tab toggles the selected tag, Backspace toggles it
// only on an empty field (else it deletes a character), Escape cancels,
// Return confirms; any other key is the field's.
TagAttachKeyAction tagAttachKeyAction(TagAttachKey key, bool fieldIsEmpty);

} // namespace glyphora
