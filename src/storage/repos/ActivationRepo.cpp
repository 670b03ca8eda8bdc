#include "storage/repos/ActivationRepo.h"

#include "foundation/Error.h"
#include "storage/Database.h"
#include "storage/repos/TagAttachRepo.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

// Whole seconds are counted from 2001-01-01 00:00:00 UTC; that is where a
// half second rounds away from zero.
constexpr double referenceSeconds = 978'307'200;

double secondsSinceReference(Date date) { return stored::toSeconds(date) - referenceSeconds; }

Date fromSecondsSinceReference(double seconds) { return stored::fromSeconds(seconds + referenceSeconds); }

ManagedTag requireTag(const std::shared_ptr<Database>& db, const std::string& name)
{
    auto tag = TagRepo(db).tag(name);
    if (!tag)
        raise(ActivationRepo::ActivationRepoError::missingActivationTags, "no tag is named " + name);
    return std::move(*tag);
}

} // namespace

const Date ActivationRepo::systemActivationDate = Date();

Date ActivationRepo::wholeSecond(Date date)
{
    return fromSecondsSinceReference(std::round(secondsSinceReference(date)));
}

ActivationRepo::ActivationMeta::ActivationMeta(bool isTemporary)
    : date(wholeSecond(std::chrono::system_clock::now())), isTemporary(isTemporary), isApproximate(false)
{
}

ActivationRepo::ActivationMeta ActivationRepo::ActivationMeta::approximateNow()
{
    const Date now = wholeSecond(std::chrono::system_clock::now());
    return ActivationMeta(now - std::chrono::milliseconds(500), false, true);
}

ActivationRepo::ActivationMeta::Determination ActivationRepo::ActivationMeta::determination(Date date)
{
    if (date == systemActivationDate)
        return Determination::system;
    const double seconds = secondsSinceReference(date);
    return std::fabs(seconds - std::round(seconds)) > 0.01 ? Determination::approximate : Determination::exact;
}

ActivationRepo::ActivationRepo(const std::string& activatedTagName, const std::string& tempActivatedTagName,
                               Deactivatable isDeactivatable)
    : ActivationRepo(Database::open(), activatedTagName, tempActivatedTagName, std::move(isDeactivatable))
{
}

ActivationRepo::ActivationRepo(std::shared_ptr<Database> db, const std::string& activatedTagName,
                               const std::string& tempActivatedTagName, Deactivatable isDeactivatable)
    : db_(std::move(db)),
      activatedTag_(requireTag(db_, activatedTagName)),
      tempActivatedTag_(requireTag(db_, tempActivatedTagName)),
      isDeactivatable_(std::move(isDeactivatable))
{
}

Date ActivationRepo::dateToStore(const ManagedFont& font, const ActivationMeta& meta) const
{
    if (meta.isApproximate && !isDeactivatable_(font))
        return systemActivationDate;
    return meta.date;
}

void ActivationRepo::setActivated(const std::vector<ManagedFont>& activated, const ActivationMeta& meta,
                                  const std::vector<ManagedFont>& deactivated)
{
    db_->write([&] {
        if (!activated.empty()) {
            for (const auto& given : activated) {
                auto font = db_->object<ManagedFont>(given.key);
                if (!font)
                    continue;
                auto held = db_->listKeys(ManagedFont::tags, font->key);
                if (std::find(held.begin(), held.end(), activatedTag_.key) != held.end())
                    continue; // already active: keeps its date
                db_->appendToList(ManagedFont::tags, font->key, activatedTag_.key);
                font->activated = dateToStore(*font, meta);
                db_->update(*font);
            }
            if (meta.isTemporary)
                TagAttachRepo::attachStep(*db_, tempActivatedTag_, activated);
        }
        if (!deactivated.empty()) {
            TagAttachRepo::detachStep(*db_, activatedTag_, deactivated);
            TagAttachRepo::detachStep(*db_, tempActivatedTag_, deactivated);
        }
    });
}

void ActivationRepo::fillMissingActivationDates()
{
    const ActivationMeta meta = ActivationMeta::approximateNow();
    db_->write([&] {
        for (auto& font : db_->backLinks(ManagedTag::fonts, activatedTag_.key)) {
            if (font.activated)
                continue;
            font.activated = dateToStore(font, meta);
            db_->update(font);
        }
    });
}

} // namespace glyphora
