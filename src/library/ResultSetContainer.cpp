#include "library/ResultSetContainer.h"

namespace glyphora {

ResultSetContainer::ResultSetContainer(std::vector<Tag> providingTags, Ordering ordering,
                                       std::shared_ptr<Notifier> notifier, std::shared_ptr<FontResultSet> set,
                                       std::shared_ptr<FontItemConverter> converter, TagChecker tagChecker)
    : providingTags_(std::move(providingTags)), ordering_(std::move(ordering)), notifier_(std::move(notifier)),
      set_(std::move(set)), converter_(std::move(converter)), tagChecker_(std::move(tagChecker))
{
}

std::optional<FontItem> ResultSetContainer::item(std::size_t row) const
{
    return converter_->getFontItem((*set_)[row]);
}

std::vector<FontItem> ResultSetContainer::items() const
{
    std::vector<FontItem> converted;
    for (const auto& font : set_->collection())
        if (auto item = converter_->getFontItem(font))
            converted.push_back(std::move(*item));
    return converted;
}

Match ResultSetContainer::tagMatch(std::size_t row, const Tag& tag) const
{
    return isTagged((*set_)[row], tag) ? Match::all : Match::none;
}

bool ResultSetContainer::isTagged(const ManagedFont& font, const Tag& tag) const
{
    return tagChecker_ && tagChecker_(font, tag);
}

std::optional<std::size_t> ResultSetContainer::index(const std::string& fontID) const
{
    return set_->indexOfFontWithID(fontID);
}

void ResultSetContainer::fontItem(const std::vector<std::size_t>& rows, FontItemConverter::Completion completion) const
{
    std::vector<ManagedFont> fonts;
    fonts.reserve(rows.size());
    for (std::size_t row : rows)
        fonts.push_back((*set_)[row]);
    converter_->preload(fonts, std::move(completion));
}

std::vector<ManagedFont> ResultSetContainer::count(const Tag& taggedWith) const
{
    return set_->fontsTaggedWith(taggedWith.id());
}

std::vector<ManagedFont> ResultSetContainer::filtered(const std::unordered_set<std::string>& ids) const
{
    return set_->fontsWithIDs(ids);
}

} // namespace glyphora
