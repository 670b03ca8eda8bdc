#include "fileops/TagAttachState.h"

#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"
#include "library/TagSuggestions.h"
#include "base/dispatch/DispatchQueue.h"

#include <algorithm>
#include <utility>

namespace glyphora {

namespace {

bool isSpaceOrTab(char32_t scalar) { return isWhiteSpaceOrNewline(scalar) && !isNewline(scalar); }

template <typename Predicate>
std::u32string trimmed(std::u32string_view scalars, Predicate drop)
{
    auto first = std::find_if_not(scalars.begin(), scalars.end(), drop);
    auto last = std::find_if_not(scalars.rbegin(), std::make_reverse_iterator(first), drop).base();
    return std::u32string(first, last);
}

std::vector<Tag> attachedPlainTags(const TagSet& attached)
{
    std::vector<Tag> tags;
    for (const Tag& tag : attached)
        if (tag.kind() != Tag::Kind::inverse)
            tags.push_back(tag);
    std::sort(tags.begin(), tags.end(), [](const Tag& a, const Tag& b) {
        if (const int order = localizedStandardCompare(a.id(), b.id()); order != 0)
            return order < 0;
        return a.id() < b.id();
    });
    return tags;
}

} // namespace

std::vector<Tag> scoredAttachTags(const TagAttachState& state, std::string_view query)
{
    const std::vector<MatchText>& ids = state.preparedIds();
    const MatchText word(query);
    std::vector<std::pair<double, const Tag*>> scored;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (const double score = matchScore(ids[i], word); score > 0)
            scored.emplace_back(score, &state.availableTags[i]);
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Tag> tags;
    tags.reserve(scored.size());
    for (const auto& entry : scored)
        tags.push_back(*entry.second);
    return tags;
}

namespace {

std::vector<Tag> matching(const TagAttachState& state, std::string_view fieldText, bool inverted)
{
    const std::string query = tagAttachQuery(fieldText);
    if (query.empty())
        return attachedPlainTags(state.attachedTags);
    if (query.front() != '!')
        return scoredAttachTags(state, query);
    // Inside one "!" every answer is an inverse, and the outer "!" leaves
    // inverses out: a second "!" lists nothing, whatever follows. Stopping
    // here also keeps a text of thousands of "!" from recursing as deep.
    if (inverted)
        return {};
    std::vector<Tag> inverses;
    for (Tag& tag : matching(state, std::string_view(query).substr(1), true))
        if (tag.kind() != Tag::Kind::inverse)
            inverses.push_back(Tag::inverse(std::move(tag)));
    return inverses;
}

} // namespace

std::string tagAttachQuery(std::string_view fieldText)
{
    const std::u32string spaced = trimmed(unicodeScalars(fieldText), isSpaceOrTab);
    return utf8String(trimmed(spaced, [](char32_t scalar) { return scalar == U'#'; }));
}

std::vector<Tag> TagAttachState::matchingTags(std::string_view fieldText) const
{
    return matching(*this, fieldText, false);
}

void TagAttachState::prepareForTyping() const
{
    std::vector<std::string> ids;
    ids.reserve(availableTags.size());
    for (const Tag& tag : availableTags)
        ids.push_back(tag.id());
    auto done = std::make_shared<std::promise<PreparedIds>>();
    preparing_ = done->get_future().share();
    // Holds only its own copy of the ids: the state may go meanwhile.
    DispatchQueue::global().async([done, ids = std::move(ids)] {
        auto prepared = std::make_shared<std::vector<MatchText>>();
        prepared->reserve(ids.size());
        for (const std::string& id : ids)
            prepared->emplace_back(id);
        done->set_value(std::move(prepared));
    });
}

const std::vector<MatchText>& TagAttachState::preparedIds() const
{
    if (preparing_.valid()) {
        preparedIds_ = preparing_.get();
        preparing_ = {};
    }
    const bool current = preparedIds_ && preparedIds_->size() == availableTags.size() &&
                         std::equal(availableTags.begin(), availableTags.end(), preparedIds_->begin(),
                                    [](const Tag& tag, const MatchText& id) { return tag.id() == id.text; });
    if (!current) {
        auto prepared = std::make_shared<std::vector<MatchText>>();
        prepared->reserve(availableTags.size());
        for (const Tag& tag : availableTags)
            prepared->emplace_back(tag.id());
        preparedIds_ = std::move(prepared);
    }
    return *preparedIds_;
}

void TagAttachState::attach(const Tag& tag)
{
    if (tag.kind() != Tag::Kind::inverse) {
        attachedTags.insert(tag);
        attachedTags.erase(Tag::inverse(tag));
    } else {
        attachedTags.erase(tag.uninverted());
        attachedTags.insert(tag);
    }
}

void TagAttachState::detach(const Tag& tag)
{
    attachedTags.erase(tag);
    if (const Tag* inner = tag.inner())
        attachedTags.insert(*inner);
    else
        attachedTags.insert(Tag::inverse(tag));
}

TagSet TagAttachState::changes() const
{
    TagSet changed;
    for (const Tag& tag : attachedTags)
        if (!originalTags.contains(tag))
            changed.insert(tag);
    return changed;
}

std::vector<TagAttachInfoLine> TagAttachState::infoLines(std::string_view fieldText, bool hasSelection,
                                                         std::size_t tokenCount) const
{
    using Line = TagAttachInfoLine;
    if (!fieldText.empty())
        return {tokenCount > 0 ? Line::attach : Line::emptyResults};
    const bool changed = !changes().empty();
    std::vector<Line> lines;
    if (hasSelection)
        lines.push_back(Line::detach);
    else if (changed && tokenCount == 0)
        lines.push_back(isTargetingMultiple ? Line::emptyMulti : Line::empty);
    else
        lines.push_back(Line::searchComment);
    if (changed)
        lines.push_back(Line::apply);
    return lines;
}

TagAttachKeyAction tagAttachKeyAction(TagAttachKey key, bool fieldIsEmpty)
{
    switch (key) {
    case TagAttachKey::up:
        return TagAttachKeyAction::moveUp;
    case TagAttachKey::down:
        return TagAttachKeyAction::moveDown;
    case TagAttachKey::backspace:
        return fieldIsEmpty ? TagAttachKeyAction::toggleSelected : TagAttachKeyAction::ignored;
    case TagAttachKey::escape:
        return TagAttachKeyAction::cancel;
    case TagAttachKey::tab:
        return TagAttachKeyAction::toggleSelected;
    case TagAttachKey::enter:
        return TagAttachKeyAction::confirm;
    case TagAttachKey::other:
        break;
    }
    return TagAttachKeyAction::ignored;
}

} // namespace glyphora
