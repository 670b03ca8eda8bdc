#pragma once
// The partial updaters of the font data migration. Each knows, for one data
// version, which stored fonts lack values (their bookmarks are its
// `migratables`, taken once when it is made), which values it takes from
// the font file (its Data record) and how it writes them into a stored font
// (the applier, run by FontMigrator::update inside its write transaction).
//
// The repositories an updater holds must be over the library that the
// FontMigrator writes, on the same thread.

#include "foundation/StorePredicate.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/migrations/FontMigrator.h"
#include "storage/StorableVarAxis.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace glyphora {

class Database;
class FeatureRepo;
class LanguageRepo;
class VariationRepo;
struct ManagedFont;

using FontApplier = std::function<void(ManagedFont&)>;

// An updater: given what was read from a face, the closure that writes it into the face's stored record.
template <typename U>
concept PartialFontUpdater = requires(const U& updater, const typename U::Data& data) {
    { updater.applier(data) } -> std::convertible_to<FontApplier>;
};

// The bookmarks holding fonts that an updater's query selects.
class MigratableFonts {
public:
    bool needsUpdate(const std::string& bookmark) const { return migratables_.contains(bookmark); }
    const std::unordered_set<std::string>& migratables() const { return migratables_; }

protected:
    MigratableFonts(Database& db, const StorePredicate& fonts);

private:
    std::unordered_set<std::string> migratables_;
};

// Names, x ratio, makers and features of fonts stored without them
// ("xRatio = 0 and manufacturer = nil and designer = nil").
class PartialFontUpdaterV2 : public MigratableFonts {
public:
    struct Data {
        std::vector<std::string> features;
        std::string displayName;
        std::optional<std::string> localizedDisplayName;
        std::optional<std::string> localizedFamilyName;
        double xRatio = 0;
        std::optional<std::string> manufacturer;
        std::optional<std::string> designer;
    };
    explicit PartialFontUpdaterV2(std::shared_ptr<FeatureRepo> featureRepo);
    FontApplier applier(const Data& data) const;

private:
    std::shared_ptr<FeatureRepo> featureRepo_;
};

// The version text of fonts stored without one ("version = nil").
class PartialFontUpdaterV4 : public MigratableFonts {
public:
    struct Data {
        std::optional<std::string> version;
    };
    explicit PartialFontUpdaterV4(const std::optional<DatabaseConfiguration>& config);
    FontApplier applier(const Data& data) const;
};

// The family name and languages of fonts stored without a family name ("familyName = ''").
class PartialFontUpdaterV7 : public MigratableFonts {
public:
    struct Data {
        std::vector<std::string> languages;
    };
    explicit PartialFontUpdaterV7(std::shared_ptr<LanguageRepo> languageRepo);
    FontApplier applier(const Data& data) const;

private:
    std::shared_ptr<LanguageRepo> languageRepo_;
};

// The variation axes of fonts stored without them that carry the feature key
// or no feature at all ("variationAxes.@count = 0 and (ANY features.name = %@
// or features.@count = 0)").
class PartialFontUpdaterV8 : public MigratableFonts {
public:
    struct Data {
        std::vector<StorableVarAxis> variationAxes;
    };
    PartialFontUpdaterV8(std::shared_ptr<VariationRepo> variationRepo, const std::string& featureName);
    FontApplier applier(const Data& data) const;

private:
    std::shared_ptr<VariationRepo> variationRepo_;
};

// The style names of fonts stored without one ("subFamilyName = nil").
class PartialFontUpdaterV10 : public MigratableFonts {
public:
    struct Data {
        std::optional<std::string> subFamilyName;
        std::optional<std::string> localizedSubFamilyName;
    };
    explicit PartialFontUpdaterV10(const std::optional<DatabaseConfiguration>& config);
    FontApplier applier(const Data& data) const;
};

// The second digest; the caller picks the fonts.
class PartialFontUpdaterV17 {
public:
    struct Data {
        std::int64_t digest = 0;
    };
    FontApplier applier(const Data& data) const;
};

static_assert(PartialFontUpdater<PartialFontUpdaterV2> && PartialFontUpdater<PartialFontUpdaterV4> &&
              PartialFontUpdater<PartialFontUpdaterV7> && PartialFontUpdater<PartialFontUpdaterV8> &&
              PartialFontUpdater<PartialFontUpdaterV10> && PartialFontUpdater<PartialFontUpdaterV17>);

} // namespace glyphora
