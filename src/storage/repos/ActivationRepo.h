#pragma once
// Records which fonts are active and since when: membership in the two
// program tags (every active font carries the activated tag, a font active
// for the session only also the temporarily activated one) and each font's
// `activated` date. The date also says how it was learnt: an exact moment
// (a whole second), an approximate one (half a second off a whole second), or
// the system sentinel (1970-01-01 00:00:00 UTC) for a font that cannot be
// deactivated and whose moment is not known.
//
// A repository belongs to the thread that made it, as do its tags and the
// fonts handed to it; each write is one transaction, so it must not be called
// inside another write of the same thread.

#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class Database;

class ActivationRepo {
public:
    enum class ActivationRepoError {
        missingActivationTags, // one of the two activation tags is not stored
    };

    // One recorded activation.
    struct ActivationMeta {
        enum class Determination { exact, approximate, system };

        Date date;
        bool isTemporary = false;
        bool isApproximate = false;

        // Now, to the nearest whole second; exact.
        explicit ActivationMeta(bool isTemporary);
        ActivationMeta(Date date, bool isTemporary, bool isApproximate)
            : date(date), isTemporary(isTemporary), isApproximate(isApproximate) {}
        // Now to the nearest whole second, less half a second; permanent.
        static ActivationMeta approximateNow();

        // How a stored date was learnt: the sentinel is `system`; a date more
        // than 0.01 s away from a whole second `approximate`; any other `exact`.
        static Determination determination(Date date);
    };

    // Whether a font may be deactivated at all (false for protected system fonts).
    using Deactivatable = std::function<bool(const ManagedFont&)>;

    // The date stored for system fonts found active: 0 s since 1970.
    static const Date systemActivationDate;
    // The date nearest to `date` that is a whole number of seconds from
    // 2001-01-01 00:00:00 UTC, halves away from zero.
    static Date wholeSecond(Date date);

    // Opens this thread's instance of the default configuration (its error
    // passes on) and finds both tags by their stored names; throws
    // missingActivationTags when either is not stored.
    ActivationRepo(const std::string& activatedTagName, const std::string& tempActivatedTagName,
                   Deactivatable isDeactivatable);
    ActivationRepo(std::shared_ptr<Database> db, const std::string& activatedTagName,
                   const std::string& tempActivatedTagName, Deactivatable isDeactivatable);

    const std::shared_ptr<Database>& db() const { return db_; }
    const ManagedTag& activatedTag() const { return activatedTag_; }
    const ManagedTag& tempActivatedTag() const { return tempActivatedTag_; }

    // In one write transaction: the activated fonts that did not carry the
    // activated tag get it and the date for the meta (a font already active
    // keeps its date); with a temporary meta, all of them also get the
    // temporarily activated tag. Then the deactivated fonts lose both tags and
    // keep their date, which names their last activation. Deleted fonts are
    // skipped. Throws a failed commit.
    void setActivated(const std::vector<ManagedFont>& activated, const ActivationMeta& meta,
                      const std::vector<ManagedFont>& deactivated);
    // In one write transaction: every font carrying the activated tag without a
    // date gets one approximate moment, the same for all, or the sentinel when
    // it cannot be deactivated. Throws a failed commit.
    void fillMissingActivationDates();

private:
    // The sentinel for an approximate meta of a font that cannot be deactivated, else the meta's date.
    Date dateToStore(const ManagedFont& font, const ActivationMeta& meta) const;

    std::shared_ptr<Database> db_;
    ManagedTag activatedTag_;
    ManagedTag tempActivatedTag_;
    Deactivatable isDeactivatable_;
};

} // namespace glyphora
