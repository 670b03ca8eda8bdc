#include "library/ResultSetContainer.h"

#include "library/GroupingContainer.h"
#include "storage/live/LiveResults.h"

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

void ResultSetContainer::forEachRow(
    const std::function<void(std::size_t row, const std::vector<ManagedFont>&)>& each) const
{
    // A few hundred rows read one by one as quickly as at once.
    constexpr std::size_t readAtOnceFrom = 256;
    const auto& results = set_->results();
    const std::vector<ObjectKey> keys = results->keys();
    if (keys.size() >= readAtOnceFrom) {
        // In parts, each on a connection of its own: a sort of ten thousand
        // fonts waits for the slowest part rather than for every row's read.
        auto fonts = GroupingContainer::readFonts(results->database()->configuration(), keys, 2'500);
        if (fonts.size() == keys.size()) {
            std::vector<ManagedFont> row(1);
            for (std::size_t position = 0; position < fonts.size(); ++position) {
                row.front() = std::move(fonts[position]);
                each(position, row);
            }
            return;
        }
        // A font deleted after the snapshot leaves the positions apart: read
        // as the rows stand, as any reader of the set does until its change comes.
    }
    Container::forEachRow(each);
}

std::optional<Container::StoredRows> ResultSetContainer::storedRows() const
{
    const auto& results = set_->results();
    return StoredRows{results->database()->configuration(), results->keys()};
}

void ResultSetContainer::forRows(const std::vector<std::size_t>& rows,
                                 const std::function<void(std::size_t row, const std::vector<ManagedFont>&)>& each) const
{
    const auto& results = set_->results();
    std::vector<ObjectKey> keys;
    keys.reserve(rows.size());
    for (const std::size_t row : rows)
        keys.push_back(results->keyAt(row));
    auto fonts = results->database()->objects<ManagedFont>(keys);
    if (fonts.size() != keys.size()) {
        // A font deleted after the snapshot: read as the rows stand.
        Container::forRows(rows, each);
        return;
    }
    std::vector<ManagedFont> one(1);
    for (std::size_t at = 0; at < rows.size(); ++at) {
        one.front() = std::move(fonts[at]);
        each(rows[at], one);
    }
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
    // In one read: a screenful of rows read one by one held the window up.
    std::vector<ManagedFont> fonts;
    fonts.reserve(rows.size());
    forRows(rows, [&](std::size_t, const std::vector<ManagedFont>& row) { fonts.push_back(row.front()); });
    converter_->preload(fonts, std::move(completion));
}

void ResultSetContainer::fontItem(const std::vector<std::size_t>& rows, const std::vector<ManagedFont>& fonts,
                                  FontItemConverter::Completion completion) const
{
    if (fonts.size() != rows.size()) {
        fontItem(rows, std::move(completion));
        return;
    }
    converter_->preload(fonts, std::move(completion));
}

std::vector<ManagedFont> ResultSetContainer::count(const Tag& taggedWith) const
{
    return set_->fontsTaggedWith(taggedWith.id());
}

std::vector<ManagedFont> ResultSetContainer::filtered(const std::unordered_set<std::string>& ids) const
{
    // Most of the rows (a grid's select all): every row read in parts on
    // workers and kept by id, rather than thousands of rows on one connection.
    if (ids.size() >= 256 && ids.size() * 4 >= count()) {
        std::vector<ManagedFont> kept;
        kept.reserve(ids.size());
        const auto& results = set_->results();
        const std::vector<ObjectKey> keys = results->keys();
        auto fonts = GroupingContainer::readFonts(results->database()->configuration(), keys, 2'500);
        if (fonts.size() == keys.size()) {
            // Each kept record moves: a copy of a hundred thousand was as
            // long as their read.
            for (auto& font : fonts)
                if (ids.contains(font.id))
                    kept.push_back(std::move(font));
            return kept;
        }
        // A font deleted after the snapshot: read as the rows stand.
        forEachRow([&](std::size_t, const std::vector<ManagedFont>& row) {
            if (ids.contains(row.front().id))
                kept.push_back(row.front());
        });
        return kept;
    }
    return set_->fontsWithIDs(ids);
}

} // namespace glyphora
