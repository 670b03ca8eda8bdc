#include "storage/live/FontResultSet.h"

#include "storage/live/DatabaseNotifier.h"

namespace glyphora {

std::optional<std::size_t> FontResultSet::indexOfFontWithID(const std::string& id) const
{
    auto key = results_->database()->keys<ManagedFont>(
        {StorePredicate::compare("id", StorePredicate::Operator::equal, id)});
    if (key.empty())
        return std::nullopt;
    return results_->position(key.front());
}

std::vector<ManagedFont> FontResultSet::fontsAmong(const std::unordered_set<ObjectKey>& keys) const
{
    std::vector<ObjectKey> chosen;
    for (ObjectKey key : results_->keys())
        if (keys.count(key))
            chosen.push_back(key);
    return results_->database()->objects<ManagedFont>(chosen);
}

std::vector<ManagedFont> FontResultSet::fontsTaggedWith(const std::string& tagName) const
{
    auto tagged = results_->database()->keys<ManagedFont>(
        {StorePredicate::any("tags.name", StorePredicate::Operator::equal, tagName)});
    return fontsAmong({tagged.begin(), tagged.end()});
}

std::vector<ManagedFont> FontResultSet::fontsWithIDs(const std::unordered_set<std::string>& ids) const
{
    if (ids.size() >= idScanThreshold) {
        std::vector<ManagedFont> kept;
        for (auto& font : results_->objects())
            if (ids.count(font.id))
                kept.push_back(std::move(font));
        return kept;
    }
    std::vector<PredicateScalar> list(ids.begin(), ids.end());
    auto found = results_->database()->keys<ManagedFont>(
        {StorePredicate::compare("id", StorePredicate::Operator::in, std::move(list))});
    return fontsAmong({found.begin(), found.end()});
}

AnyResolvable<StoredCollection<ManagedFont>> FontResultSet::resolver() const
{
    return AnyResolvable<StoredCollection<ManagedFont>>(DatabaseCollectionResolver<ManagedFont>(results_->source()));
}

std::shared_ptr<DatabaseNotifier> FontResultSet::notifier() const { return std::make_shared<DatabaseNotifier>(results_); }

} // namespace glyphora
