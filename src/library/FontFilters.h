#pragma once
// The small filters of the font lists. Each is an immutable value that yields
// one store predicate over stored fonts; the storage facade joins the source
// tags' predicates with OR and every active filter's predicate with AND.
// Empty lists select no font.

#include "foundation/StorePredicate.h"
#include "library/Tag.h"

#include <cstddef>
#include <string>
#include <vector>

namespace glyphora {

// A ready predicate, handed on unchanged.
class QueryFilter final : public FontPredicatable {
public:
    explicit QueryFilter(StorePredicate predicate) : predicate_(std::move(predicate)) {}
    StorePredicate predicate() const override { return predicate_; }

private:
    StorePredicate predicate_;
};

// Fonts having the named feature, or, inverted, fonts without it.
class FeatureFilter final : public FontPredicatable {
public:
    FeatureFilter(std::string name, bool isInverted) : name(std::move(name)), isInverted(isInverted) {}
    StorePredicate predicate() const override;
    bool operator==(const FeatureFilter& other) const { return name == other.name && isInverted == other.isInverted; }

    std::string name;
    bool isInverted;
};

// Fonts having at least one of the named features.
class AnyFeatureFilter final : public FontPredicatable {
public:
    explicit AnyFeatureFilter(std::vector<std::string> names) : names(std::move(names)) {}
    StorePredicate predicate() const override;
    bool operator==(const AnyFeatureFilter& other) const { return names == other.names; }

    std::vector<std::string> names;
};

// Fonts that at least one of the tags selects.
class TagsFilter final : public FontPredicatable {
public:
    explicit TagsFilter(std::vector<Tag> tags) : tags(std::move(tags)) {}
    StorePredicate predicate() const override;

    std::vector<Tag> tags;
};

} // namespace glyphora

template <>
struct std::hash<glyphora::FeatureFilter> {
    std::size_t operator()(const glyphora::FeatureFilter& filter) const noexcept;
};

template <>
struct std::hash<glyphora::AnyFeatureFilter> {
    std::size_t operator()(const glyphora::AnyFeatureFilter& filter) const noexcept;
};
