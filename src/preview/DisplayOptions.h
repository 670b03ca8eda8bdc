#pragma once
// The on/off switches of a preview's settings: a set of single bits over a
// signed 64-bit raw value. Iterating a set yields its members in the order in
// which a control showing the options is synchronised with them.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace glyphora {

class DisplayOptions {
public:
    enum Member : std::int64_t {
        underline = 0x2,
        metrics = 0x4,
        fontSmoothing = 0x8,
        outlined = 0x10,
        autoSize = 0x100,
        grid = 0x200,
    };

    // Every member, in iteration order.
    static constexpr std::array<Member, 6> order = {metrics, fontSmoothing, outlined, autoSize, underline, grid};

    constexpr DisplayOptions() = default;
    constexpr explicit DisplayOptions(std::int64_t raw) : rawValue(raw) {}
    constexpr DisplayOptions(std::initializer_list<Member> members)
    {
        for (Member member : members)
            rawValue |= member;
    }

    std::int64_t rawValue = 0;

    constexpr bool contains(Member member) const { return (rawValue & member) == member; }
    constexpr void insert(Member member) { rawValue |= member; }
    constexpr void remove(Member member) { rawValue &= ~std::int64_t{member}; }
    constexpr bool empty() const { return rawValue == 0; }

    constexpr DisplayOptions operator|(DisplayOptions other) const { return DisplayOptions(rawValue | other.rawValue); }
    constexpr DisplayOptions operator&(DisplayOptions other) const { return DisplayOptions(rawValue & other.rawValue); }
    friend constexpr bool operator==(DisplayOptions, DisplayOptions) = default;

    // Walks the members of the set in `order`; bits that name no member are
    // kept in rawValue but never visited.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Member;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Member;

        constexpr Iterator() = default;
        constexpr Iterator(std::int64_t raw, std::size_t index) : raw_(raw), index_(index) { skip(); }
        constexpr Member operator*() const { return order[index_]; }
        constexpr Iterator& operator++()
        {
            ++index_;
            skip();
            return *this;
        }
        constexpr Iterator operator++(int)
        {
            Iterator old = *this;
            ++*this;
            return old;
        }
        friend constexpr bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

    private:
        constexpr void skip()
        {
            while (index_ < order.size() && (raw_ & order[index_]) == 0)
                ++index_;
        }
        std::int64_t raw_ = 0;
        std::size_t index_ = order.size();
    };

    constexpr Iterator begin() const { return Iterator(rawValue, 0); }
    constexpr Iterator end() const { return Iterator(rawValue, order.size()); }
};

} // namespace glyphora
