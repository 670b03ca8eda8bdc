#include "storage/repos/PrimaryFontRepo.h"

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

PrimaryFontRepo::PrimaryFontRepo() : db_(Database::open()) {}

PrimaryFontRepo::PrimaryFontRepo(std::shared_ptr<Database> db) : db_(std::move(db)) {}

std::shared_ptr<LiveResults<ManagedFont>> PrimaryFontRepo::primaryFonts()
{
    return LiveResults<ManagedFont>::make(db_, {marked()});
}

double PrimaryFontRepo::neutralValue(const ManagedFont& font)
{
    return isPrimary(font) ? font.neutral + primaryShift : font.neutral;
}

void PrimaryFontRepo::clearMarks(Database& db, ObjectKey family)
{
    auto fonts = db.objects<ManagedFont>(
        {StorePredicate::compare("family", Op::equal, family) && marked()});
    for (auto& font : fonts) {
        font.neutral += primaryShift;
        db.update(font);
    }
}

void PrimaryFontRepo::mark(Database& db, const ManagedFont& font)
{
    if (font.family)
        clearMarks(db, *font.family);
    // As the family's marks left it: a face still marked has no family and
    // keeps its one mark; it is never marked twice over.
    auto stored = db.object<ManagedFont>(font.key);
    if (!stored || isPrimary(*stored))
        return;
    stored->neutral -= primaryShift;
    db.update(*stored);
}

void PrimaryFontRepo::setPrimary(const ManagedFont& font)
{
    db_->write([&] {
        if (auto stored = db_->object<ManagedFont>(font.key))
            mark(*db_, *stored);
    });
}

void PrimaryFontRepo::resetPrimary(const ManagedFamily& family)
{
    db_->write([&] {
        if (db_->isValid<ManagedFamily>(family.key))
            clearMarks(*db_, family.key);
    });
}

void PrimaryFontRepo::recomputeNeutral(bool onlyPrimaries, const std::function<double(const ManagedFont&)>& neutral)
{
    db_->write([&] {
        auto fonts = onlyPrimaries ? db_->objects<ManagedFont>({marked()}) : db_->objects<ManagedFont>();
        for (auto& font : fonts) {
            const double value = neutral(font);
            font.neutral = isPrimary(font) ? value - primaryShift : value;
            db_->update(font);
        }
    });
}

} // namespace glyphora
