#include "storage/repos/FontRepo.h"

#include "foundation/Error.h"
#include "storage/Database.h"
#include "storage/ManagedFamily.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

std::vector<PredicateScalar> scalars(const std::vector<std::string>& texts)
{
    return {texts.begin(), texts.end()};
}

bool contains(const std::vector<FontDescriptor::DigestVersion>& versions, FontDescriptor::DigestVersion version)
{
    return std::find(versions.begin(), versions.end(), version) != versions.end();
}

} // namespace

FontRepo::FontRepo() : db_(Database::open()) {}

FontRepo::FontRepo(std::shared_ptr<Database> db) : db_(std::move(db)) {}

std::optional<ManagedFont> FontRepo::font(const std::string& id) { return db_->objectForPrimaryKey<ManagedFont>(id); }

// One IN query (a single bound parameter) rather than a lookup per id: a
// drag of 10,000 fonts reads them at once.
std::vector<ManagedFont> FontRepo::fonts(const std::vector<std::string>& ids)
{
    if (ids.empty())
        return {};
    if (ids.size() == 1) {
        if (auto stored = font(ids.front()))
            return {std::move(*stored)};
        return {};
    }
    std::vector<ManagedFont> stored = db_->objects<ManagedFont>({StorePredicate::compare("id", Op::in, scalars(ids))});
    std::unordered_map<std::string_view, std::size_t> byID;
    byID.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
        byID.emplace(stored[i].id, i);
    // In the order of the ids, an id given twice twice: each font is moved
    // into its last place and copied into the others.
    std::vector<std::size_t> order;
    order.reserve(ids.size());
    std::vector<std::size_t> uses(stored.size(), 0);
    for (const auto& id : ids)
        if (auto found = byID.find(id); found != byID.end()) {
            order.push_back(found->second);
            ++uses[found->second];
        }
    byID.clear();
    std::vector<ManagedFont> found;
    found.reserve(order.size());
    for (std::size_t index : order) {
        if (--uses[index] == 0)
            found.push_back(std::move(stored[index]));
        else
            found.push_back(stored[index]);
    }
    return found;
}

FontKeys FontRepo::keys(const std::vector<std::string>& ids)
{
    FontKeys found;
    found.ids = ids;
    const auto byID = db_->keysForPrimaryKeys<ManagedFont>(ids);
    found.keys.reserve(byID.size());
    std::unordered_set<ObjectKey> seen;
    for (const auto& id : ids)
        if (auto key = byID.find(id); key != byID.end() && seen.insert(key->second).second) {
            if (!found.first)
                found.first = key->second;
            found.keys.push_back(key->second);
        }
    return found;
}

std::shared_ptr<LiveResults<ManagedFont>> FontRepo::allFonts() { return LiveResults<ManagedFont>::make(db_); }

std::shared_ptr<LiveResults<ManagedFont>> FontRepo::fonts(const FontPredicatable& filter)
{
    return LiveResults<ManagedFont>::make(db_, {filter.predicate()});
}

bool FontRepo::hasFontsWithoutDigest2()
{
    return db_->count<ManagedFont>(StorePredicate::compare("digest2", Op::equal, std::monostate{})) > 0;
}

// One IN over the names selects what "name = $name" made for each name and
// joined with OR would, and stays one parameter for any number of names.
std::shared_ptr<LiveResults<ManagedFont>> FontRepo::fontsNamed(const std::vector<std::string>& names)
{
    return LiveResults<ManagedFont>::make(db_, {StorePredicate::compare("name", Op::in, scalars(names))});
}

std::shared_ptr<LiveResults<ManagedFont>> FontRepo::fontsInBookmarkPaths(const std::vector<std::string>& paths)
{
    return LiveResults<ManagedFont>::make(db_, {StorePredicate::compare("bookmark.path", Op::in, scalars(paths))});
}

std::shared_ptr<FontResults> FontRepo::results(const std::string& id)
{
    return std::make_shared<FontResults>(
        LiveResults<ManagedFont>::make(db_, {StorePredicate::compare("id", Op::equal, id)}));
}

std::shared_ptr<FontResults> FontRepo::familyResults(const std::string& fontID, std::vector<SortDescriptor> sortedBy)
{
    auto stored = font(fontID);
    if (!stored || !stored->family || !db_->isValid<ManagedFamily>(*stored->family))
        return nullptr;
    return std::make_shared<FontResults>(
        LiveResults<ManagedFont>::backLink(db_, ManagedFamily::fonts, *stored->family, std::move(sortedBy)));
}

std::shared_ptr<FontResults> FontRepo::results(const std::optional<StorePredicate>& matching,
                                               std::vector<SortDescriptor> sortedBy)
{
    return std::make_shared<FontResults>(
        LiveResults<ManagedFont>::make(db_, {matching.value_or(StorePredicate()), std::move(sortedBy)}));
}

std::shared_ptr<FontTagResults> FontRepo::results(const ManagedTag& tag)
{
    return std::make_shared<FontTagResults>(db_, tag);
}

void FontRepo::setNotes(const std::string& notes, const std::string& fontID)
{
    db_->write([&] {
        auto stored = font(fontID);
        if (!stored)
            raise(UpdateError::fontNotFound, "no font has the id " + fontID);
        stored->notes = notes;
        db_->update(*stored);
    });
}

std::vector<FontDataDescriptor> FontRepo::userData()
{
    std::vector<FontDataDescriptor> records;
    for (const auto& font : db_->objects<ManagedFont>({StorePredicate::compare("notes", Op::notEqual, "")}))
        records.push_back({FontDescriptor(font.name, font.descriptorDigest()), font.notes});
    return records;
}

FontRepo::ExactFontLookup::ExactFontLookup(FontRepo& repo, const std::vector<FontDescriptor::DigestVersion>& versions)
{
    Database& db = *repo.db();
    if (contains(versions, FontDescriptor::DigestVersion::v2))
        for (auto& font : db.objects<ManagedFont>({StorePredicate::compare("digest2", Op::notEqual, std::monostate{})}))
            lookup[FontDescriptor::withDigest2(font.name, *font.digest2)].push_back(std::move(font));
    if (contains(versions, FontDescriptor::DigestVersion::v1))
        for (auto& font : db.objects<ManagedFont>())
            lookup[FontDescriptor(font.name, font.digest)].push_back(std::move(font));
}

FontRepo::NotesRestoreCounts FontRepo::restoreNotes(const std::vector<FontDataDescriptor>& records,
                                                    const std::vector<FontDescriptor::DigestVersion>& versions)
{
    NotesRestoreCounts counts;
    db_->write([&] { counts = restoreNotesStep(records, versions); });
    return counts;
}

FontRepo::NotesRestoreCounts FontRepo::restoreNotesStep(const std::vector<FontDataDescriptor>& records,
                                                        const std::vector<FontDescriptor::DigestVersion>& versions)
{
    NotesRestoreCounts counts;
    ExactFontLookup fonts(*this, versions);
    for (const auto& record : records) {
        if (!record.notes) {
            ++counts.withoutNotes;
            continue;
        }
        auto found = fonts.lookup.find(record.font);
        if (found == fonts.lookup.end() || found->second.empty()) {
            ++counts.notInLibrary;
            continue;
        }
        ManagedFont& font = found->second.front();
        // A NUL would cut the note short in every C string it passes through.
        std::string notes = *record.notes;
        notes.erase(std::remove(notes.begin(), notes.end(), '\0'), notes.end());
        font.notes = std::move(notes);
        db_->update(font);
        ++counts.notes;
    }
    return counts;
}

} // namespace glyphora
