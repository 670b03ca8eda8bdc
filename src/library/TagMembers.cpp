#include "library/TagMembers.h"

#include "storage/ChangeBus.h"
#include "storage/ChangeSet.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <algorithm>

namespace glyphora {

TagMembers::TagMembers(std::shared_ptr<Database> database, TagChecker fallback, std::vector<Tag> tags)
    : database_(std::move(database)), fallback_(std::move(fallback)), tags_(std::move(tags))
{
}

std::vector<StorePredicate> TagMembers::selections() const
{
    using Op = StorePredicate::Operator;
    std::vector<StorePredicate> selects;
    for (const auto& tag : tags_) {
        const bool stored = !database_->keys<ManagedTag>({StorePredicate::compare("name", Op::equal, tag.id())}).empty();
        selects.push_back(stored ? StorePredicate::any("tags.name", Op::equal, tag.id()) : tag.predicate());
    }
    return selects;
}

void TagMembers::read()
{
    clear();
    if (commits_)
        commitsAtRead_ = commits_->load();
    const auto all = database_->keys<ManagedFont>();
    newestRead_ = all.empty() ? -1 : *std::max_element(all.begin(), all.end());
    const auto selects = selections();
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        const auto keys = database_->keys<ManagedFont>({selects[i]});
        members_[tags_[i].id()] = std::unordered_set<ObjectKey>(keys.begin(), keys.end());
    }
}

void TagMembers::read(const std::vector<ManagedFont>& fonts)
{
    if (fonts.empty())
        return;
    if (commits_ && !commitsAtRead_)
        commitsAtRead_ = commits_->load();
    std::vector<ObjectKey> keys;
    keys.reserve(fonts.size());
    for (const auto& font : fonts)
        keys.push_back(font.key);
    // Every tag in one statement that finds the fonts by key and looks
    // through each one's own tags.
    const auto matching = database_->keysMatchingEach<ManagedFont>(keys, selections());
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        auto& members = members_[tags_[i].id()];
        for (const ObjectKey key : keys)
            members.erase(key);
        members.insert(matching[i].begin(), matching[i].end());
    }
    for (const ObjectKey key : keys) {
        readFonts_.insert(key);
        forgotten_.erase(key);
    }
}

bool TagMembers::knows(const ManagedFont& font) const
{
    if (forgotten_.contains(font.key))
        return false;
    return font.key <= newestRead_ || readFonts_.contains(font.key);
}

bool TagMembers::carries(const ManagedFont& font, const Tag& tag) const
{
    auto known = members_.find(tag.id());
    if (known == members_.end() || !knows(font))
        return fallback_ && fallback_(font, tag);
    return known->second.contains(font.key);
}

void TagMembers::forget(const std::vector<ObjectKey>& fonts)
{
    for (const ObjectKey key : fonts) {
        readFonts_.erase(key);
        if (key <= newestRead_)
            forgotten_.insert(key);
    }
}

void TagMembers::clear()
{
    newestRead_ = -1;
    readFonts_.clear();
    forgotten_.clear();
    members_.clear();
    commitsAtRead_.reset();
}

void TagMembers::followCommits()
{
    if (commits_ || !database_)
        return;
    commits_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    commitListener_ = ChangeBus::shared().subscribe(
        [commits = commits_, file = database_->file()](const ChangeSet& changes) {
            if (changes.database() == file)
                commits->fetch_add(1);
        });
}

void TagMembers::clearIfCommitted()
{
    if (!commits_ || (commitsAtRead_ && *commitsAtRead_ != commits_->load()))
        clear();
}

} // namespace glyphora
