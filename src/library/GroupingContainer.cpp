#include "library/GroupingContainer.h"

#include "foundation/SequenceHelpers.h"
#include "base/dispatch/ConcurrentPerform.h"
#include "base/dispatch/ConcurrentRun.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/FreeOnWorker.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <numeric>
#include <utility>

namespace glyphora {

// Every font of the library, read on workers while the list's set reads its
// first keys: read by key once those keys had come, a library's 100,000
// records kept its list waiting for the two reads one after the other.
struct GroupingContainer::Prefetch {
    // The commits heard before the read began: each is in the read.
    std::uint64_t commitsBefore = 0;
    std::mutex mutex;
    bool done = false;
    bool failed = false;
    std::vector<ManagedFont> fonts; // in ascending key order
    // The place of each key's font among them, by key, where keys are dense
    // enough (they are given out in ascending order): made by the read's
    // worker, so the grouping looks each font up at once.
    std::vector<std::uint32_t> placeOfKey;
    // The family key of each of the fonts (familyKey()).
    std::vector<std::string> familyKeys;
    static constexpr std::uint32_t none = ~std::uint32_t{0};
    // The first grouping, when it comes before the read is done: the read's
    // worker runs it once done.
    std::function<void()> then;
};

namespace {

// A large read's fonts are freed on a worker, never on the main thread.
template <typename T>
void releaseOnWorker(std::shared_ptr<T> held)
{
    if (held)
        freeOnWorker(std::move(held));
}

} // namespace

GroupingContainer::PrimaryFontRule GroupingContainer::primaryFontRule(Ordering::Subordering subordering,
                                                                      Ordering::Key key)
{
    using Key = Ordering::Key;
    const bool byNeutral =
        subordering == Ordering::Subordering::neutral &&
        (key == Key::postScriptName || key == Key::fontVariant || key == Key::location || key == Key::file ||
         key == Key::path || key == Key::imported || key == Key::random);
    if (byNeutral)
        return [](const std::vector<ManagedFont>& fonts) -> std::optional<ManagedFont> {
            auto smallest = std::min_element(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) {
                return a.neutral < b.neutral;
            });
            return smallest == fonts.end() ? std::nullopt : std::optional<ManagedFont>(*smallest);
        };
    return [](const std::vector<ManagedFont>& fonts) -> std::optional<ManagedFont> {
        return fonts.empty() ? std::nullopt : std::optional<ManagedFont>(fonts.front());
    };
}

std::string GroupingContainer::familyKey(const ManagedFont& font)
{
    // A family's name is its primary key, so its stored key names it as well
    // and needs no read of the family.
    return font.family ? std::to_string(*font.family) : "?";
}

std::vector<ManagedFont> GroupingContainer::readFonts(const DatabaseConfiguration& configuration,
                                                     const std::vector<ObjectKey>& keys, std::size_t fontsPerPart)
{
    const std::size_t cores = ConcurrentRun::usableCoreCount();
    const std::size_t parts =
        std::clamp<std::size_t>(keys.size() / std::max<std::size_t>(fontsPerPart, 1), 1, std::min<std::size_t>(cores, 8));
    // The positions in the order of their keys: each part reads a range of
    // keys, so its rows lie together in the file. Parts of the list's own
    // order each read rows from all over it, every part most of its pages.
    std::vector<std::size_t> byKey(keys.size());
    std::iota(byKey.begin(), byKey.end(), std::size_t{0});
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    // Each part puts its fonts at their positions itself: no copy of a
    // hundred thousand records joins the parts afterwards.
    std::vector<ManagedFont> fonts(keys.size());
    std::vector<char> found(keys.size(), 0);
    const auto readPart = [&](std::size_t part) {
        const std::size_t from = byKey.size() * part / parts, to = byKey.size() * (part + 1) / parts;
        if (from == to)
            return;
        std::vector<ObjectKey> partKeys;
        partKeys.reserve(to - from);
        for (std::size_t i = from; i < to; ++i)
            partKeys.push_back(keys[byKey[i]]);
        std::size_t next = from;
        Database::open(configuration)->eachObject<ManagedFont>(partKeys, [&](ManagedFont&& font) {
            // Keys not stored are skipped; a key at several positions fills each.
            while (next < to && keys[byKey[next]] < font.key)
                ++next;
            if (next == to || keys[byKey[next]] != font.key)
                return;
            const std::size_t first = byKey[next];
            found[first] = 1;
            fonts[first] = std::move(font);
            for (++next; next < to && keys[byKey[next]] == fonts[first].key; ++next) {
                found[byKey[next]] = 1;
                fonts[byKey[next]] = fonts[first];
            }
        });
    };
    if (parts == 1)
        readPart(0);
    else
        concurrentPerform(parts, readPart);
    if (std::find(found.begin(), found.end(), 0) != found.end()) {
        // A font deleted since the keys were read: missing, as objects() leaves it.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (found[i] && kept++ != i)
                fonts[kept - 1] = std::move(fonts[i]);
        fonts.resize(kept);
    }
    return fonts;
}

GroupingContainer::GroupingContainer(std::vector<Tag> providingTags, Ordering ordering,
                                     std::shared_ptr<FontItemConverter> converter, PrimaryFontRule getPrimaryFont,
                                     TagChecker tagChecker, std::shared_ptr<FontResults> results)
    : providingTags_(std::move(providingTags)), ordering_(std::move(ordering)), converter_(std::move(converter)),
      getPrimaryFont_(std::move(getPrimaryFont)), tagChecker_(std::move(tagChecker)),
      changeNotifier_(std::make_shared<CollectionChangeNotifier>()), notifier_(changeNotifier_),
      results_(std::move(results)), grouper_(familyKey)
{
}

GroupingContainer::~GroupingContainer()
{
    stopObserving();
    // Thousands of families take milliseconds to free, and the list that
    // replaces this one (a search keystroke's) waits on the main thread
    // meanwhile: a worker frees them.
    if (grouper_.groups().size() > 256)
        DispatchQueue::global(QualityOfService::background)
            .async([freed = std::make_shared<Grouper<ManagedFont>>(std::move(grouper_))]() mutable { freed.reset(); });
}

void GroupingContainer::observe(const std::shared_ptr<GroupingContainer>& container)
{
    std::weak_ptr<GroupingContainer> weak = container;
    container->self_ = weak;
    container->prefetchFonts();
    container->results_->observe([weak](const CollectionChange& change) {
        if (auto self = weak.lock())
            self->handle(change);
    });
}

void GroupingContainer::stopObserving()
{
    releaseOnWorker(std::exchange(prefetch_, nullptr));
    results_->invalidate();
    ++generation_; // groups still on their way are no longer wanted
    grouping_ = false;
    waitingInitial_.reset();
}

Grouper<ManagedFont>::Source GroupingContainer::source() const
{
    return {[this](std::size_t position) { return (*results_)[position]; }, results_->count()};
}

void GroupingContainer::handle(const CollectionChange& change)
{
    if (change.isInitial()) {
        groupInitial(change);
    } else if (waitingInitial_) {
        // The change of the font that the last read missed: the set now
        // agrees with the store again.
        const CollectionChange initial = *std::exchange(waitingInitial_, std::nullopt);
        regroupHere(initial);
    } else if (grouping_) {
        // The groups on their way were read for an older set: they are read
        // again once they arrive, and the observers, who have had no initial
        // yet, hear of the set only then.
        changedWhileGrouping_ = true;
    } else if (const auto* update = change.asUpdate()) {
        auto rows = grouper_.apply(source(), update->deletions, update->insertions, update->modifications);
        changeNotifier_->notify(CollectionChange::update(std::move(rows)));
    } else {
        // The grouping stays as it was.
        changeNotifier_->notify(change);
    }
}

void GroupingContainer::prefetchFonts()
{
    const auto& set = results_->results();
    // Only a list of every font reads them all beforehand: a filter's list
    // reads its own few once it knows them.
    if (set->source().isBackLink() || set->source().predicate.kind() != StorePredicate::Kind::truePredicate)
        return;
    auto prefetch = std::make_shared<Prefetch>();
    prefetch->commitsBefore = set->commitsHeard();
    prefetch_ = prefetch;
    DispatchQueue::global(QualityOfService::userInitiated)
        .async([prefetch, configuration = set->database()->configuration()] {
            std::vector<ManagedFont> fonts;
            bool failed = false;
            try {
                fonts = readFonts(configuration, Database::open(configuration)->keys<ManagedFont>());
            } catch (...) {
                failed = true; // the grouping reads the set's fonts itself
            }
            std::vector<std::uint32_t> placeOfKey;
            if (!fonts.empty() && fonts.front().key >= 0 && fonts.back().key < ObjectKey(16 * fonts.size() + 1024) &&
                fonts.size() < Prefetch::none) {
                placeOfKey.assign(std::size_t(fonts.back().key) + 1, Prefetch::none);
                for (std::size_t place = 0; place < fonts.size(); ++place)
                    placeOfKey[std::size_t(fonts[place].key)] = std::uint32_t(place);
            }
            std::vector<std::string> familyKeys;
            familyKeys.reserve(fonts.size());
            for (const ManagedFont& font : fonts)
                familyKeys.push_back(familyKey(font));
            std::function<void()> then;
            {
                std::lock_guard lock(prefetch->mutex);
                prefetch->fonts = std::move(fonts);
                prefetch->placeOfKey = std::move(placeOfKey);
                prefetch->familyKeys = std::move(familyKeys);
                prefetch->failed = failed;
                prefetch->done = true;
                then = std::move(prefetch->then);
            }
            if (then)
                then();
        });
}

std::optional<Grouper<ManagedFont>> GroupingContainer::groupPrefetched(Prefetch& prefetch,
                                                                       const std::vector<ObjectKey>& keys)
{
    if (prefetch.failed)
        return std::nullopt;
    std::vector<ManagedFont>& fonts = prefetch.fonts;
    std::vector<std::size_t> at(keys.size());
    std::vector<char> taken(fonts.size(), 0);
    const auto& placeOfKey = prefetch.placeOfKey;
    for (std::size_t position = 0; position < keys.size(); ++position) {
        const ObjectKey key = keys[position];
        std::size_t place = fonts.size();
        if (!placeOfKey.empty()) {
            if (key >= 0 && std::size_t(key) < placeOfKey.size() && placeOfKey[std::size_t(key)] != Prefetch::none)
                place = placeOfKey[std::size_t(key)];
        } else {
            const auto found = std::lower_bound(fonts.begin(), fonts.end(), key,
                                                [](const ManagedFont& font, ObjectKey k) { return font.key < k; });
            if (found != fonts.end() && found->key == key)
                place = std::size_t(found - fonts.begin());
        }
        // A font stored since the read began, or a key listed twice: read as before.
        if (place == fonts.size() || taken[place])
            return std::nullopt;
        at[position] = place;
        taken[place] = 1;
    }
    const auto& familyKeys = prefetch.familyKeys;
    Grouper<ManagedFont> grouped(familyKey);
    grouped.rebuildTaking(
        keys.size(), [&](std::size_t position) -> ManagedFont& { return fonts[at[position]]; },
        [&](std::size_t position) -> const std::string& { return familyKeys[at[position]]; },
        [](std::size_t parts, const std::function<void(std::size_t)>& each) { concurrentPerform(parts, each); },
        std::clamp<std::size_t>(keys.size() / 10'000, 1, std::min<std::size_t>(ConcurrentRun::usableCoreCount(), 8)));
    return grouped;
}

void GroupingContainer::groupInitial(const CollectionChange& change, bool again)
{
    if (self_.expired()) {
        regroupHere(change);
        return;
    }
    const auto& set = results_->results();
    std::vector<ObjectKey> keys = set->keys();
    const std::uint64_t generation = ++generation_;
    grouping_ = true;
    changedWhileGrouping_ = false;
    waitingInitial_.reset();
    groupingAgain_ = again;
    std::weak_ptr<GroupingContainer> weak = self_;
    // The fonts read beforehand serve the first grouping when no commit that
    // can touch the set was heard since that read began: every commit heard
    // before is in it, and one heard from now on reaches the set's
    // observation, which began before this initial came, as a change whose
    // fonts are read again. One heard in between may be missing from the
    // read, so the fonts are read by key as without it.
    std::shared_ptr<Prefetch> prefetch = std::exchange(prefetch_, nullptr);
    if (prefetch && (again || set->commitsHeard() != prefetch->commitsBefore))
        releaseOnWorker(std::exchange(prefetch, nullptr));
    auto group = [weak, generation, change, keys = std::move(keys), configuration = set->database()->configuration(),
                  prefetch]() mutable {
        if (weak.expired())
            return;
        std::optional<Grouper<ManagedFont>> grouped;
        try {
            if (prefetch)
                grouped = groupPrefetched(*prefetch, keys);
            if (!grouped) {
                // Connections of their own: the set's instance belongs to the main thread.
                auto fonts = readFonts(configuration, keys);
                if (fonts.size() == keys.size()) {
                    grouped.emplace(familyKey);
                    grouped->rebuild(std::move(fonts));
                }
            }
        } catch (...) {
            // The main thread reads the set itself, and meets the failure there.
            grouped.reset();
        }
        DispatchQueue::main().async([weak, generation, change, count = keys.size(),
                                     grouped = std::move(grouped)]() mutable {
            auto self = weak.lock();
            if (!self || generation != self->generation_)
                return;
            if (grouped)
                self->adoptInitial(count, std::move(*grouped), change);
            else
                self->regroupHere(change);
        });
        // The records the groups took leave their husks: freed once the groups are on their way.
        prefetch.reset();
    };
    if (prefetch) {
        std::unique_lock lock(prefetch->mutex);
        if (!prefetch->done) {
            // The read's worker groups once it is done.
            prefetch->then = std::move(group);
            return;
        }
    }
    DispatchQueue::global(QualityOfService::userInitiated).async(std::move(group));
}

void GroupingContainer::adoptInitial(std::size_t count, Grouper<ManagedFont> grouped, const CollectionChange& change)
{
    // A change that came meanwhile moved the positions the groups were made
    // for, and a font deleted after the snapshot leaves fewer fonts than
    // positions: the set is read again.
    if (changedWhileGrouping_ || count != results_->count()) {
        if (groupingAgain_)
            regroupHere(change);
        else
            groupInitial(change, true);
        return;
    }
    grouping_ = false;
    grouper_ = std::move(grouped);
    changeNotifier_->notify(change);
}

void GroupingContainer::regroupHere(const CollectionChange& change)
{
    ++generation_; // a worker's groups still on their way are stale now
    grouping_ = false;
    changedWhileGrouping_ = false;
    waitingInitial_.reset();
    // The whole set in one read rather than one read per font.
    auto fonts = results_->results()->objects();
    if (fonts.size() != results_->count()) {
        // A font was deleted after the snapshot, so the positions disagree
        // with the fonts read. The deletion's change is on its way; the set
        // is grouped once it has come, and the observers, who have had no
        // initial yet, hear of it only then.
        waitingInitial_ = change;
        return;
    }
    grouper_.rebuild(std::move(fonts));
    changeNotifier_->notify(change);
}

ManagedFont GroupingContainer::managed(std::size_t row) const
{
    const auto& fonts = grouper_.groups()[row];
    return getPrimaryFont_(fonts).value_or(fonts.front());
}

std::optional<FontItem> GroupingContainer::item(std::size_t row) const { return converter_->getFontItem(managed(row)); }

std::vector<FontItem> GroupingContainer::items() const
{
    std::vector<FontItem> converted;
    for (std::size_t row = 0; row < count(); ++row)
        if (auto item = converter_->getFontItem(managed(row)))
            converted.push_back(std::move(*item));
    return converted;
}

StoredCollection<ManagedFont> GroupingContainer::primaries() const
{
    std::vector<ManagedFont> fonts;
    fonts.reserve(count());
    for (std::size_t row = 0; row < count(); ++row)
        fonts.push_back(managed(row));
    return StoredCollection<ManagedFont>(std::move(fonts));
}

Match GroupingContainer::tagMatch(std::size_t row, const Tag& tag) const
{
    return matching(grouper_.groups()[row], [&](const ManagedFont& font) { return isTagged(font, tag); });
}

bool GroupingContainer::isTagged(const ManagedFont& font, const Tag& tag) const
{
    return tagChecker_ && tagChecker_(font, tag);
}

std::optional<std::size_t> GroupingContainer::index(const std::string& fontID) const
{
    const auto& groups = grouper_.groups();
    for (std::size_t row = 0; row < groups.size(); ++row)
        for (const auto& font : groups[row])
            if (font.id == fontID)
                return row;
    return std::nullopt;
}

std::optional<std::size_t> GroupingContainer::rowOf(const ManagedFont& font) const
{
    if (font.key == 0)
        return index(font.id);
    // A stored font's key names it as its id does, and is read without a
    // visit to each font's id: a list that lacks the font looks at every one.
    const auto& groups = grouper_.groups();
    for (std::size_t row = 0; row < groups.size(); ++row)
        for (const auto& member : groups[row])
            if (member.key == font.key)
                return row;
    return std::nullopt;
}

void GroupingContainer::fontItem(const std::vector<std::size_t>& rows, FontItemConverter::Completion completion) const
{
    std::vector<ManagedFont> fonts;
    fonts.reserve(rows.size());
    for (std::size_t row : rows)
        fonts.push_back(managed(row));
    converter_->preload(fonts, std::move(completion));
}

std::vector<ManagedFont> GroupingContainer::count(const Tag& taggedWith) const
{
    std::vector<ManagedFont> fonts;
    for (const auto& group : grouper_.groups())
        if (std::any_of(group.begin(), group.end(), [&](const ManagedFont& f) { return isTagged(f, taggedWith); }))
            fonts.insert(fonts.end(), group.begin(), group.end());
    return fonts;
}

} // namespace glyphora
