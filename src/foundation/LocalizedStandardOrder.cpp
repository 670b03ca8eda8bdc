#include "foundation/LocalizedStandardOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstring>

namespace glyphora {

struct LocalizedStandardOrder::Collation {
    std::unique_ptr<icu::Collator> collator;
};

namespace {

// The user's collation, or the root collation when the locale is plain "C":
// ICU's POSIX tailoring orders upper and lower case apart, which the
// case-insensitive order must not.
std::unique_ptr<icu::Collator> fileManagerCollator()
{
    icu::Locale locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0)
        locale = icu::Locale::getRoot();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator)
        return nullptr;
    collator->setStrength(icu::Collator::PRIMARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    if (U_FAILURE(status))
        return nullptr;
    return collator;
}

} // namespace

LocalizedStandardOrder::LocalizedStandardOrder() : collation_(std::make_unique<Collation>())
{
    collation_->collator = fileManagerCollator();
}

LocalizedStandardOrder::~LocalizedStandardOrder() = default;
LocalizedStandardOrder::LocalizedStandardOrder(LocalizedStandardOrder&&) noexcept = default;
LocalizedStandardOrder& LocalizedStandardOrder::operator=(LocalizedStandardOrder&&) noexcept = default;

int LocalizedStandardOrder::compare(std::string_view a, std::string_view b) const
{
    if (collation_ && collation_->collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = collation_->collator->compareUTF8(
            icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status))
            return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
    }
    return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
}

} // namespace glyphora
