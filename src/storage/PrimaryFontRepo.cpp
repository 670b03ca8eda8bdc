#include "storage/PrimaryFontRepo.h"

#include "storage/Database.h"

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

const StorePredicate& marked()
{
    static const StorePredicate predicate = StorePredicate::compare("neutral", Op::less, 0.0);
    return predicate;
}

} // namespace

PrimaryFontRepo::PrimaryFontRepo() : realm_(Database::open()) {}

PrimaryFontRepo::PrimaryFontRepo(std::shared_ptr<Database> realm) : realm_(std::move(realm)) {}

std::shared_ptr<LiveResults<ManagedFont>> PrimaryFontRepo::primaryFonts()
{
    return LiveResults<ManagedFont>::make(realm_, {marked()});
}

double PrimaryFontRepo::neutralValue(const ManagedFont& font)
{
    return isPrimary(font) ? font.neutral + primaryShift : font.neutral;
}

void PrimaryFontRepo::clearMarks(Database& realm, ObjectKey family)
{
    auto fonts = realm.objects<ManagedFont>(
        {StorePredicate::compare("family", Op::equal, family) && marked()});
    for (auto& font : fonts) {
        font.neutral += primaryShift;
        realm.update(font);
    }
}

void PrimaryFontRepo::mark(Database& realm, const ManagedFont& font)
{
    if (font.family)
        clearMarks(realm, *font.family);
    // As the family's marks left it: a face still marked has no family and
    // keeps its one mark; it is never marked twice over.
    auto stored = realm.object<ManagedFont>(font.key);
    if (!stored || isPrimary(*stored))
        return;
    stored->neutral -= primaryShift;
    realm.update(*stored);
}

void PrimaryFontRepo::setPrimary(const ManagedFont& font)
{
    realm_->write([&] {
        if (auto stored = realm_->object<ManagedFont>(font.key))
            mark(*realm_, *stored);
    });
}

void PrimaryFontRepo::resetPrimary(const ManagedFamily& family)
{
    realm_->write([&] {
        if (realm_->isValid<ManagedFamily>(family.key))
            clearMarks(*realm_, family.key);
    });
}

void PrimaryFontRepo::recomputeNeutral(bool onlyPrimaries, const std::function<double(const ManagedFont&)>& neutral)
{
    realm_->write([&] {
        auto fonts = onlyPrimaries ? realm_->objects<ManagedFont>({marked()}) : realm_->objects<ManagedFont>();
        for (auto& font : fonts) {
            const double value = neutral(font);
            font.neutral = isPrimary(font) ? value - primaryShift : value;
            realm_->update(font);
        }
    });
}

} // namespace glyphora
