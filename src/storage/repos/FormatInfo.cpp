#include "storage/repos/FormatInfo.h"

#include "parsing/FontFormat.h"
#include "parsing/NeutralValue.h"
#include "storage/Database.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedVarAxis.h"

namespace glyphora {

namespace {

// The copy whose flag is true is preferred; none when both agree.
std::optional<bool> prefer(bool mine, bool theirs)
{
    if (mine == theirs)
        return std::nullopt;
    return mine;
}

} // namespace

FormatInfo::FormatInfo(ManagedFont font, FeatureStorage& features) : font_(std::move(font)), features_(&features) {}

bool FormatInfo::carries(std::string_view key, std::optional<bool>& fact) const
{
    if (!fact)
        fact = features_->holds(font_, std::string(key));
    return *fact;
}

int FormatInfo::featureCount() const
{
    if (!featureCount_)
        featureCount_ = features_->featureCount(font_);
    return *featureCount_;
}

bool FormatInfo::isPostscript() const { return carries(FeatureStorage::type1Key, isPostscript_); }

bool FormatInfo::isWoff() const { return carries(FeatureStorage::woffKey, isWoff_); }

bool FormatInfo::isWoff2() const { return carries(FeatureStorage::woff2Key, isWoff2_); }

bool FormatInfo::isCFF() const
{
    return carries(FontFormat::rawValue(FontFormat::Outline::CompactFontFormat), isCFF_);
}

bool FormatInfo::isTT() const { return carries(FontFormat::rawValue(FontFormat::Outline::TrueType), isTT_); }

bool FormatInfo::hasOT() const { return carries(FontFormat::rawValue(FontFormat::TableType::OpenType), hasOT_); }

bool FormatInfo::isColor() const { return carries(FontFormat::rawValue(FontFormat::Display::color), isColor_); }

bool FormatInfo::isBitmap() const { return carries(FontFormat::rawValue(FontFormat::Display::bitmap), isBitmap_); }

bool FormatInfo::isVariable() const
{
    if (!isVariable_)
        isVariable_ = features_->isVariable(font_);
    return *isVariable_;
}

void FormatInfo::readBookmark() const
{
    if (path_)
        return;
    std::optional<ManagedBookmark> bookmark;
    if (font_.bookmark)
        bookmark = features_->repo().db()->object(font_.bookmark);
    isExplicitlyImported_ = bookmark && bookmark->isExplicit;
    isContainer_ = bookmark && bookmark->isContainer;
    path_ = bookmark ? bookmark->path : std::string();
}

bool FormatInfo::isExplicitlyImported() const
{
    readBookmark();
    return *isExplicitlyImported_;
}

bool FormatInfo::isContainer() const
{
    readBookmark();
    return *isContainer_;
}

const std::string& FormatInfo::path() const
{
    readBookmark();
    return *path_;
}

FormatFacts FormatInfo::formatFacts() const
{
    FormatFacts facts;
    facts.hasTables = !isPostscript();
    facts.isWoff = isWoff();
    facts.isWoff2 = isWoff2();
    facts.isVariable = isVariable();
    facts.isColor = isColor();
    facts.isBitmap = isBitmap();
    facts.hasOpenTypeFeatures = hasOT();
    facts.isCFF = isCFF();
    facts.isTrueType = isTT();
    facts.featureCount = featureCount();
    return facts;
}

std::string FormatInfo::displayName() const { return formatFacts().label(); }

int FormatInfo::formatScore() const { return NeutralValue::formatScore(formatFacts()); }

std::optional<bool> FormatInfo::formatPreference(const FormatInfo& other) const
{
    if (auto answer = prefer(!isPostscript(), !other.isPostscript()))
        return answer;
    if (auto answer = prefer(!isWoff(), !other.isWoff()))
        return answer;
    if (auto answer = prefer(!isWoff2(), !other.isWoff2()))
        return answer;
    if (auto answer = prefer(isVariable(), other.isVariable()))
        return answer;
    if (auto answer = prefer(isColor(), other.isColor()))
        return answer;
    if (auto answer = prefer(hasOT(), other.hasOT()))
        return answer;
    if (auto answer = prefer(isCFF(), other.isCFF()))
        return answer;
    if (featureCount() != other.featureCount())
        return featureCount() > other.featureCount();
    return std::nullopt;
}

bool FormatInfo::isPreferred(const FormatInfo& other) const
{
    if (auto answer = formatPreference(other))
        return *answer;
    if (auto answer = prefer(!isExplicitlyImported(), !other.isExplicitlyImported()))
        return *answer;
    if (auto answer = prefer(!isContainer(), !other.isContainer()))
        return *answer;
    // std::string orders by unsigned bytes: code point order for UTF-8.
    return other.path() < path();
}

} // namespace glyphora
