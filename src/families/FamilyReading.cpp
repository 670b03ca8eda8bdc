#include "families/FamilyReading.h"

#include "foundation/Preferences.h"
#include "foundation/TextHelpers.h"
#include "library/Ordering.h"
#include "library/StoredFontLabels.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedVarAxis.h"

#include <algorithm>

namespace glyphora {

FamilyReading::FamilyReading(std::shared_ptr<Database> database)
    : database_(database),
      store_(database),
      finder_(std::make_shared<DirRepo>(database)),
      localizedStyleNames_(Preferences::shared().boolValue(Preferences::localizeFontStyleNames()))
{
}

void FamilyReading::readEverything()
{
    if (readAll_)
        return;
    readAll_ = true;
    fontsByFamily_.clear();
    for (auto& font : database_->objects<ManagedFont>())
        if (font.family)
            fontsByFamily_[*font.family].push_back(std::move(font));
    for (auto& bookmark : database_->objects<ManagedBookmark>())
        bookmarks_[bookmark.key] = std::move(bookmark);
    for (ObjectKey key : database_->keys<ManagedFont>(
             {StorePredicate::compare("variationAxes.@count", StorePredicate::Operator::greater, std::int64_t{0})}))
        variableFonts_.insert(key);
}

const std::vector<ManagedFont>& FamilyReading::fontsOf(const ManagedFamily& family)
{
    auto found = fontsByFamily_.find(family.key);
    if (found != fontsByFamily_.end())
        return found->second;
    if (readAll_)
        return fontsByFamily_[family.key];
    auto fonts = database_->objects<ManagedFont>(
        {StorePredicate::compare("family", StorePredicate::Operator::equal, family.key)});
    return fontsByFamily_.emplace(family.key, std::move(fonts)).first->second;
}

std::optional<ManagedBookmark> FamilyReading::bookmarkOf(const ManagedFont& font)
{
    if (!font.bookmark)
        return std::nullopt;
    auto found = bookmarks_.find(*font.bookmark);
    if (found != bookmarks_.end())
        return found->second;
    if (readAll_)
        return std::nullopt;
    return bookmarks_[*font.bookmark] = database_->object(font.bookmark);
}

FontSource FamilyReading::sourceOf(const ManagedFont& font)
{
    auto found = sources_.find(font.key);
    if (found != sources_.end())
        return found->second;
    auto bookmark = bookmarkOf(font);
    std::optional<std::string> path = bookmark ? std::optional(bookmark->path) : std::nullopt;
    return sources_.emplace(font.key, findSource(finder_, font, bookmark, path)).first->second;
}

bool FamilyReading::isVariable(const ManagedFont& font)
{
    if (readAll_)
        return variableFonts_.contains(font.key);
    auto found = variable_.find(font.key);
    if (found != variable_.end())
        return found->second;
    return variable_[font.key] = !database_->listKeys(ManagedFont::variationAxes, font.key).empty();
}

std::vector<FontGroup::Font> FamilyReading::makeFonts(const std::vector<ManagedFont>& fonts,
                                                       const std::string& groupName)
{
    const ManagedFont* primary = nullptr;
    for (const auto& font : fonts)
        if (!primary || font.neutral < primary->neutral)
            primary = &font;

    struct Placed {
        const ManagedFont* font;
        FontSource source;
        std::string sourceName;
    };
    std::vector<Placed> placed;
    placed.reserve(fonts.size());
    for (const auto& font : fonts) {
        FontSource source = sourceOf(font);
        std::string name = source.tag.displayName();
        placed.push_back({&font, std::move(source), std::move(name)});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.source.tag == b.source.tag)
            return Ordering::appearanceOrderedBefore(*a.font, *b.font);
        if (int order = localizedStandardCompare(a.sourceName, b.sourceName); order != 0)
            return order < 0;
        // Two sources of one name stay apart, in a fixed order.
        return a.source.tag.id() < b.source.tag.id();
    });

    std::vector<FontGroup::Font> made;
    made.reserve(placed.size());
    for (auto& entry : placed) {
        const ManagedFont& font = *entry.font;
        auto bookmark = bookmarkOf(font);
        FontGroup::Font record;
        record.id = font.id;
        record.path = bookmark ? bookmark->path : std::string();
        record.variant = styleName(font, localizedStyleNames_);
        if (font.familyName != groupName)
            record.originalFamily = font.familyName;
        record.manufacturer = font.manufacturer;
        record.source = std::move(entry.source.tag);
        record.sourcePath = std::move(entry.source.path);
        record.isPrimary = primary && font.id == primary->id;
        made.push_back(std::move(record));
    }
    return made;
}

FontGroup FamilyReading::group(const ManagedFamily& family)
{
    FontGroup made;
    made.name = family.name;
    made.sortName = family.sortName;
    made.localizedName = family.localizedName;
    made.isCustom = family.isCustom;
    made.fonts = makeFonts(fontsOf(family), family.name);
    return made;
}

} // namespace glyphora
