#include "storage/repos/FamilyRepo.h"

#include "foundation/Error.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/repos/PrimaryFontRepo.h"

#include <algorithm>
#include <map>
#include <set>

namespace glyphora::Storage {

namespace {

using Op = StorePredicate::Operator;

} // namespace

FamilyRepo::FamilyRepo() : db_(Database::open()) {}

FamilyRepo::FamilyRepo(std::shared_ptr<Database> db) : db_(std::move(db)) {}

std::optional<ManagedFamily> FamilyRepo::family(const std::string& name)
{
    return db_->objectForPrimaryKey<ManagedFamily>(name);
}

std::shared_ptr<LiveResults<ManagedFamily>> FamilyRepo::allFamilies()
{
    return LiveResults<ManagedFamily>::make(db_);
}

std::vector<ManagedFamily> FamilyRepo::families(const std::vector<std::string>& fontIDs)
{
    if (fontIDs.empty())
        return db_->objects<ManagedFamily>();
    std::vector<ObjectKey> keys;
    for (const auto& font : FontRepo(db_).fonts(fontIDs))
        if (font.family && std::find(keys.begin(), keys.end(), *font.family) == keys.end())
            keys.push_back(*font.family);
    return db_->objects<ManagedFamily>(keys);
}

std::vector<ManagedFamily> FamilyRepo::families(const std::vector<std::string>& fontIDs, bool isCustom)
{
    if (fontIDs.empty())
        return db_->objects<ManagedFamily>({StorePredicate::compare("isCustom", Op::equal, isCustom)});
    auto found = families(fontIDs);
    std::erase_if(found, [&](const ManagedFamily& family) { return family.isCustom != isCustom; });
    return found;
}

std::shared_ptr<LiveResults<ManagedFamily>> FamilyRepo::customFamilies()
{
    return LiveResults<ManagedFamily>::make(db_, {StorePredicate::compare("isCustom", Op::equal, true)});
}

bool FamilyRepo::hasForeignFonts(const ManagedFamily& family)
{
    return db_->count<ManagedFont>(StorePredicate::compare("family", Op::equal, family.key) &&
                                      StorePredicate::compare("familyName", Op::notEqual, family.name)) > 0;
}

std::vector<ManagedFamily> FamilyRepo::move(const std::vector<ManagedFont>& fonts, const std::string& familyName)
{
    if (familyName.empty())
        raise(FamilyError::emptyFamilyName, "fonts cannot move into a family without a name");

    // The fonts as they are now: an earlier move of the same write may have changed them.
    std::vector<ManagedFont> current;
    for (const auto& font : fonts)
        if (auto stored = db_->object<ManagedFont>(font.key))
            current.push_back(std::move(*stored));

    auto target = family(familyName);
    bool clearsMarks = true;
    if (!target) {
        // A new family keeps the mark of its one primary font. It is stored
        // with the first font that moves into it, so a move of no font makes none.
        target.emplace();
        target->name = familyName;
        target->updateSortName();
        clearsMarks = std::count_if(current.begin(), current.end(), PrimaryFontRepo::isPrimary) > 1;
    }

    std::vector<ObjectKey> leftKeys;
    for (auto& font : current) {
        if (target->key != 0 && font.family == Link<ManagedFamily>(target->key))
            continue;
        if (target->key == 0)
            db_->add(*target);
        if (font.family)
            leftKeys.push_back(*font.family);
        font.family = target->key;
        if (clearsMarks && PrimaryFontRepo::isPrimary(font))
            font.neutral += PrimaryFontRepo::primaryShift;
        db_->update(font);
    }
    if (!leftKeys.empty()) {
        const bool isCustom = hasForeignFonts(*target);
        if (target->isCustom != isCustom) {
            target->isCustom = isCustom;
            db_->update(*target);
        }
    }
    return db_->objects<ManagedFamily>(leftKeys);
}

void FamilyRepo::removeIfEmpty(const std::vector<ManagedFamily>& families)
{
    std::set<ObjectKey> seen;
    for (const auto& given : families) {
        if (!seen.insert(given.key).second)
            continue;
        auto family = db_->object<ManagedFamily>(given.key);
        if (!family)
            continue;
        if (db_->count<ManagedFont>(StorePredicate::compare("family", Op::equal, family->key)) == 0) {
            db_->remove<ManagedFamily>(family->key);
            continue;
        }
        const bool isCustom = hasForeignFonts(*family);
        if (family->isCustom != isCustom) {
            family->isCustom = isCustom;
            db_->update(*family);
        }
    }
}

void FamilyRepo::store(const std::vector<StorableFamily>& families)
{
    db_->write([&] {
        FontRepo fonts(db_);
        std::vector<ManagedFamily> left;
        for (const auto& family : families) {
            auto moved = move(fonts.fonts(family.fonts), family.name);
            left.insert(left.end(), moved.begin(), moved.end());
        }
        removeIfEmpty(left);
    });
}

void FamilyRepo::resetFamily(const std::string& fontID)
{
    auto font = FontRepo(db_).font(fontID);
    if (!font)
        raise(FamilyError::fontNotFound, "no font has the id " + fontID);
    store({{font->familyName, {font->id}}});
}

void FamilyRepo::resetFamilies(const std::vector<std::string>& names)
{
    std::vector<ManagedFamily> families;
    for (const auto& name : names)
        if (auto found = family(name))
            families.push_back(std::move(*found));

    std::map<std::string, std::vector<ManagedFont>> byOwnName;
    for (const auto& family : families)
        for (auto& font : db_->backLinks(ManagedFamily::fonts, family.key))
            if (font.familyName != family.name)
                byOwnName[font.familyName].push_back(std::move(font));
    if (byOwnName.empty())
        return;

    db_->write([&] {
        for (const auto& [name, fonts] : byOwnName)
            move(fonts, name);
        removeIfEmpty(families);
    });
}

FamilyRepo::RestoreCounts FamilyRepo::restore(const std::vector<FamilyDescriptor>& families,
                                              const std::vector<FontDescriptor>& primaries,
                                              const std::vector<FontDescriptor::DigestVersion>& versions)
{
    RestoreCounts counts;
    if (families.empty() && primaries.empty())
        return counts;
    db_->write([&] { counts = restoreStep(families, primaries, versions); });
    return counts;
}

FamilyRepo::RestoreCounts FamilyRepo::restoreStep(const std::vector<FamilyDescriptor>& families,
                                                  const std::vector<FontDescriptor>& primaries,
                                                  const std::vector<FontDescriptor::DigestVersion>& versions)
{
    RestoreCounts counts;
    if (families.empty() && primaries.empty())
        return counts;
    {
        FontRepo repo(db_);
        FontRepo::ExactFontLookup fonts(repo, versions);
        auto fontsOf = [&](const FontDescriptor& descriptor) -> const std::vector<ManagedFont>* {
            auto found = fonts.lookup.find(descriptor);
            return found == fonts.lookup.end() ? nullptr : &found->second;
        };

        std::vector<ManagedFamily> left;
        for (const auto& family : families) {
            std::vector<ManagedFont> gathered;
            for (const auto& descriptor : family.fonts)
                if (auto found = fontsOf(descriptor))
                    gathered.insert(gathered.end(), found->begin(), found->end());
            ++(gathered.empty() ? counts.familiesNotInLibrary : counts.families);
            auto moved = move(gathered, family.name);
            left.insert(left.end(), moved.begin(), moved.end());
        }
        removeIfEmpty(left);

        for (const auto& descriptor : primaries) {
            auto found = fontsOf(descriptor);
            std::optional<ManagedFont> font;
            if (found && !found->empty())
                font = db_->object<ManagedFont>(found->front().key); // as the moves left it
            if (!font) {
                ++counts.primariesNotInLibrary;
                continue;
            }
            PrimaryFontRepo::mark(*db_, *font);
            ++counts.primaries;
        }
    }
    return counts;
}

} // namespace glyphora::Storage
