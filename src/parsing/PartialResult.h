#pragma once
// A value that is either already resolved or still holds what it can be
// resolved from. The two types may be the same.

#include <utility>
#include <variant>

namespace glyphora {

template <typename Resolved, typename Unresolved>
class PartialResult {
public:
    static PartialResult resolved(Resolved value) { return PartialResult(std::in_place_index<0>, std::move(value)); }
    static PartialResult unresolved(Unresolved value)
    {
        return PartialResult(std::in_place_index<1>, std::move(value));
    }

    bool isResolved() const noexcept { return value_.index() == 0; }
    // The payload of the matching case; null for the other case.
    const Resolved* resolvedValue() const noexcept { return std::get_if<0>(&value_); }
    const Unresolved* unresolvedValue() const noexcept { return std::get_if<1>(&value_); }

    bool operator==(const PartialResult&) const = default;

private:
    template <std::size_t Index, typename Value>
    PartialResult(std::in_place_index_t<Index> index, Value&& value) : value_(index, std::forward<Value>(value))
    {
    }

    std::variant<Resolved, Unresolved> value_;
};

} // namespace glyphora
