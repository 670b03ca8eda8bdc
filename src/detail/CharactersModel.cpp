#include "detail/CharactersModel.h"

#include "detail/CharExtractor.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/Preferences.h"
#include "foundation/TextHelpers.h"
#include "parsing/FontDataExtractor.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/DispatchWorkItem.h"
#include "platform/facilities/fonts/FontFace.h"

#include <algorithm>

namespace glyphora {

namespace {

const std::vector<CharacterItem> noItems;

} // namespace

std::shared_ptr<CharactersModel> CharactersModel::make(std::shared_ptr<TimedQueue> queue, Deliver deliver)
{
    if (!deliver)
        deliver = [](std::function<void()> work) { DispatchQueue::main().async(std::move(work)); };
    return std::shared_ptr<CharactersModel>(new CharactersModel(std::move(queue), std::move(deliver)));
}

CharactersModel::CharactersModel(std::shared_ptr<TimedQueue> queue, Deliver deliver)
    : queue_(queue), deliver_(std::move(deliver)), debounceFilter_(std::move(queue))
{
}

CharactersModel::Order CharactersModel::storedOrder()
{
    return CharGrouper::order(Preferences::shared().integer(Preferences::detailCharacterOrder()));
}

CharactersModel::Loaded CharactersModel::loadFont(const FontSource& source, Order order)
{
    Loaded loaded;
    try {
        auto face = std::make_shared<const FontFace>(source.file, source.faceIndex);
        loaded.groups = CharGrouper::group(CharExtractor(face).characters(), order);
        FontDataExtractor extractor(face);
        loaded.glyphNames = extractor.glyphNames();
        try {
            loaded.sizeScale = extractor.glyphScale();
        } catch (const std::exception& error) {
            Support::logger().warning({"Could not get glyph scale", source.file, error.what()});
        }
        loaded.searchNames = CharGrouper::searchNames(loaded.glyphNames);
    } catch (const std::exception& error) {
        Support::logger().warning({"Could not list the characters of a font", source.file, error.what()});
    }
    return loaded;
}

void CharactersModel::load(const FontSource& font, Completion completion)
{
    const Order order = storedOrder();
    auto self = shared_from_this(); // kept alive until the load is done
    queue_->async(std::make_shared<DispatchWorkItem>([self, font, order, completion = std::move(completion)] {
        auto loaded = std::make_shared<Loaded>(loadFont(font, order));
        self->deliver_([self, loaded, completion] {
            self->groups_ = std::move(loaded->groups);
            self->glyphNames_ = std::move(loaded->glyphNames);
            self->sizeScale_ = loaded->sizeScale;
            self->searchNames_ = loaded->searchNames ? loaded->searchNames : CharGrouper::searchNames({});
            // A font without characters opens on its additional glyphs.
            const auto selected = self->groups_.find(self->selectedGroup_);
            const auto unmapped = self->groups_.find(Group::unmapped());
            if (!self->groups_.empty() && (selected == self->groups_.end() || selected->second.empty())
                && unmapped != self->groups_.end() && !unmapped->second.empty())
                self->selectedGroup_ = Group::unmapped();
            if (completion)
                completion();
        });
    }));
}

const std::vector<CharacterItem>& CharactersModel::listOf(const Group& group) const
{
    const auto found = groups_.find(group);
    return found == groups_.end() ? noItems : found->second;
}

void CharactersModel::order(Order order, Completion completion)
{
    Preferences::shared().set(static_cast<std::int64_t>(order), Preferences::detailCharacterOrder());
    std::vector<CharacterItem> items = listOf(Group::all());
    const auto& unmapped = listOf(Group::unmapped());
    items.insert(items.end(), unmapped.begin(), unmapped.end());
    std::weak_ptr<CharactersModel> weak = weak_from_this();
    debounceFilter_(TimedQueue::Interval(0),
                    [weak, deliver = deliver_, items = std::move(items), order, group = selectedGroup_,
                     query = query_, names = searchNames_, completion = std::move(completion)] {
                        auto groups = std::make_shared<CharGrouper::Groups>(CharGrouper::group(items, order));
                        std::vector<CharacterItem> shown;
                        if (auto found = groups->find(group); found != groups->end())
                            shown = found->second;
                        if (group == Group::all())
                            if (auto found = groups->find(Group::unmapped()); found != groups->end())
                                shown.insert(shown.end(), found->second.begin(), found->second.end());
                        if (auto searched = CharGrouper::search(query, shown, *names))
                            shown = std::move(*searched);
                        auto result = std::make_shared<std::vector<CharacterItem>>(std::move(shown));
                        deliver([weak, groups, result, completion] {
                            if (auto self = weak.lock()) {
                                self->groups_ = std::move(*groups);
                                self->characters_ = std::move(*result);
                            }
                            if (completion)
                                completion();
                        });
                    });
}

void CharactersModel::update(const Group& group, const std::string& query, bool debounce, Completion completion)
{
    selectedGroup_ = group;
    query_ = query;
    std::vector<CharacterItem> list = listOf(group);
    if (group == Group::all()) {
        const auto& unmapped = listOf(Group::unmapped());
        list.insert(list.end(), unmapped.begin(), unmapped.end());
    }
    std::weak_ptr<CharactersModel> weak = weak_from_this();
    debounceFilter_(debounce ? searchDelay : TimedQueue::Interval(0),
                    [weak, deliver = deliver_, list = std::move(list), query, names = searchNames_,
                     completion = std::move(completion)] {
                        if (weak.expired())
                            return;
                        auto searched = CharGrouper::search(query, list, *names);
                        auto result = std::make_shared<std::vector<CharacterItem>>(searched ? std::move(*searched)
                                                                                              : std::move(list));
                        deliver([weak, result, completion] {
                            if (auto self = weak.lock())
                                self->characters_ = std::move(*result);
                            if (completion)
                                completion();
                        });
                    });
}

std::vector<std::vector<CharactersModel::GroupEntry>> CharactersModel::groupSections() const
{
    std::vector<std::vector<GroupEntry>> sections(4);
    for (GroupEntry& entry : groupSummaries(groups_)) {
        switch (entry.group.kind) {
        case Group::Kind::all:
            sections[0].push_back(std::move(entry));
            break;
        case Group::Kind::script:
            sections[1].push_back(std::move(entry));
            break;
        case Group::Kind::category:
            sections[2].push_back(std::move(entry));
            break;
        case Group::Kind::unmapped:
            sections[3].push_back(std::move(entry));
            break;
        }
    }
    std::sort(sections[1].begin(), sections[1].end(), [](const GroupEntry& a, const GroupEntry& b) {
        const int order = localizedStandardCompare(a.name, b.name);
        return order != 0 ? order < 0 : a.group.scriptCode < b.group.scriptCode;
    });
    std::sort(sections[2].begin(), sections[2].end(),
              [](const GroupEntry& a, const GroupEntry& b) { return a.group.category < b.group.category; });
    std::erase_if(sections, [](const auto& section) { return section.empty(); });
    return sections;
}

} // namespace glyphora
