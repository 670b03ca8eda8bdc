#include "library/ContainerLoader.h"

#include "library/GroupingContainer.h"
#include "library/MainStorage.h"
#include "library/ResultsContainer.h"
#include "storage/live/DatabaseNotifier.h"

namespace glyphora {

ContainerLoader::ContainerLoader(std::shared_ptr<MainStorage> storage, OrderingSources orderingSources)
    : storage_(std::move(storage)), orderingSources_(std::move(orderingSources))
{
}

std::shared_ptr<Container> ContainerLoader::startLoading(const ContainerRequest& request) const
{
    auto tags = storage_->tagStorage();
    std::vector<StorePredicate> parts;
    if (!request.sources.empty()) {
        std::vector<StorePredicate> sources;
        for (const auto& tag : request.sources)
            sources.push_back(tags->predicate(tag));
        parts.push_back(StorePredicate::anyOf(std::move(sources)));
    }
    for (const auto& filter : request.filters)
        parts.push_back(filter->predicate());
    const std::optional<StorePredicate> matching =
        parts.empty() ? std::nullopt : std::optional(StorePredicate::allOf(std::move(parts)));
    auto results = storage_->fontRepo()->results(matching, request.ordering.sortDescriptors(request.subordering));

    std::weak_ptr<MainStorage::TagQueries> weakTags = tags;
    TagChecker carries = [weakTags](const ManagedFont& font, const Tag& tag) {
        auto held = weakTags.lock();
        return held && held->font(font, tag);
    };
    std::shared_ptr<GroupingContainer> grouping;
    std::shared_ptr<Container> base;
    if (request.groupsByFamily) {
        grouping = std::make_shared<GroupingContainer>(
            request.sources, request.ordering, storage_->fontProvider(),
            GroupingContainer::primaryFontRule(request.subordering, request.ordering.key), carries, results);
        base = grouping;
    } else {
        base = std::make_shared<ResultsContainer>(request.sources, request.ordering, results->notifier(), results,
                                                  storage_->fontProvider(), carries);
    }
    auto ordered = makeOrderedContainer(base, request.ordering, storage_->store()->db(), carries, orderingSources_);
    auto shown = storage_->makeHidingContainer(ordered, request.hidingText);
    // The family list starts reading once every list over it listens, so
    // that each of them receives its first rows.
    if (grouping)
        GroupingContainer::observe(grouping);
    return shown;
}

void ContainerPresenter::present(std::shared_ptr<Container> list)
{
    subscription_.reset();
    list_ = std::move(list);
    state_ = State::loading;
    if (view_)
        view_->showLoading();
    subscription_ = list_->notifier()->subscribe([this](const CollectionChange& change) { handle(change); });
}

void ContainerPresenter::handle(const CollectionChange& change)
{
    if (change.asError() || list_->isEmpty()) {
        state_ = State::empty;
        if (view_)
            view_->showEmpty();
        return;
    }
    state_ = State::ready;
    if (view_)
        view_->showRows(list_, change);
}

} // namespace glyphora
