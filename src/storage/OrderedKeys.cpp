#include "storage/OrderedKeys.h"

#include <algorithm>
#include <compare>
#include <numeric>
#include <stdexcept>

namespace glyphora {

namespace {

// SQLite's storage classes in its sort order; integers and reals compare as numbers.
int storageClass(const StoredValue& value)
{
    switch (value.index()) {
    case 0: return 0; // null
    case 1:
    case 2: return 1; // integer, real
    case 3: return 2; // text
    default: return 3; // blob
    }
}

template <typename T>
int threeWay(const T& left, const T& right)
{
    return left < right ? -1 : right < left ? 1 : 0;
}

int compareValues(const StoredValue& left, const StoredValue& right)
{
    const int leftClass = storageClass(left), rightClass = storageClass(right);
    if (leftClass != rightClass)
        return leftClass < rightClass ? -1 : 1;
    switch (leftClass) {
    case 0:
        return 0;
    case 1: {
        const auto* leftInteger = std::get_if<std::int64_t>(&left);
        const auto* rightInteger = std::get_if<std::int64_t>(&right);
        if (leftInteger && rightInteger)
            return threeWay(*leftInteger, *rightInteger);
        auto asLong = [](const StoredValue& value) {
            if (const auto* integer = std::get_if<std::int64_t>(&value))
                return static_cast<long double>(*integer);
            return static_cast<long double>(std::get<double>(value));
        };
        return threeWay(asLong(left), asLong(right));
    }
    case 2:
        // std::char_traits<char> compares as unsigned char, as memcmp does: the BINARY collation.
        return std::get<std::string>(left).compare(std::get<std::string>(right));
    default: {
        const auto& a = std::get<Bytes>(left);
        const auto& b = std::get<Bytes>(right);
        const auto order = std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    }
}

// Membership in a set of keys, asked once for every element of a large
// result: a bit per key over the keys' range where that range is small, which
// is the usual case (keys are given out in ascending order).
class KeyFilter {
public:
    explicit KeyFilter(const std::unordered_set<ObjectKey>& keys) : keys_(keys)
    {
        if (keys.empty())
            return;
        const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
        low_ = *low;
        high_ = *high;
        constexpr ObjectKey largestRange = ObjectKey{1} << 26;
        if (high_ - low_ < largestRange) {
            bits_.assign(static_cast<std::size_t>(high_ - low_) + 1, false);
            for (ObjectKey key : keys)
                bits_[static_cast<std::size_t>(key - low_)] = true;
        }
    }

    bool contains(ObjectKey key) const
    {
        if (keys_.empty() || key < low_ || key > high_)
            return false;
        return bits_.empty() ? keys_.count(key) > 0 : static_cast<bool>(bits_[static_cast<std::size_t>(key - low_)]);
    }

private:
    const std::unordered_set<ObjectKey>& keys_;
    ObjectKey low_ = 0;
    ObjectKey high_ = 0;
    std::vector<bool> bits_;
};

} // namespace

OrderedKeys::OrderedKeys(std::vector<bool> ascending) : ascending_(std::move(ascending)) {}

int OrderedKeys::compare(ObjectKey leftKey, const StoredValue* leftValues, const Entry& right) const
{
    const StoredValue* rightValues = valuesAt(right.slot);
    for (std::size_t i = 0; i < ascending_.size(); ++i) {
        if (const int order = compareValues(leftValues[i], rightValues[i]))
            return ascending_[i] ? order : -order;
    }
    return threeWay(leftKey, right.key);
}

std::size_t OrderedKeys::store(StoredValue* values)
{
    const std::size_t width = ascending_.size();
    if (width == 0)
        return 0;
    std::size_t slot = 0;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = values_.size() / width;
        values_.resize(values_.size() + width);
    }
    std::move(values, values + width, values_.begin() + static_cast<std::ptrdiff_t>(slot * width));
    return slot;
}

void OrderedKeys::assign(Rows rows)
{
    const std::size_t width = ascending_.size();
    if (rows.values.size() != rows.keys.size() * width)
        throw std::invalid_argument("ordered rows need one value per sort property");
    entries_.clear();
    entries_.reserve(rows.keys.size());
    for (std::size_t i = 0; i < rows.keys.size(); ++i)
        entries_.push_back({rows.keys[i], width ? i : 0});
    values_ = std::move(rows.values);
    freeSlots_.clear();
}

void OrderedKeys::replace(const std::unordered_set<ObjectKey>& changed, Rows rows)
{
    const std::size_t width = ascending_.size();
    if (rows.values.size() != rows.keys.size() * width)
        throw std::invalid_argument("ordered rows need one value per sort property");

    if (!changed.empty()) {
        const KeyFilter leaving(changed);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry entry = entries_[i];
            if (!leaving.contains(entry.key)) {
                entries_[kept++] = entry;
            } else if (width) {
                freeSlots_.push_back(entry.slot);
                auto values = values_.begin() + static_cast<std::ptrdiff_t>(entry.slot * width);
                std::fill(values, values + static_cast<std::ptrdiff_t>(width), StoredValue{});
            }
        }
        entries_.resize(kept);
    }

    std::vector<Entry> incoming;
    incoming.reserve(rows.keys.size());
    for (std::size_t i = 0; i < rows.keys.size(); ++i)
        incoming.push_back({rows.keys[i], store(rows.values.data() + i * width)});
    auto before = [&](const Entry& left, const Entry& right) {
        return compare(left.key, valuesAt(left.slot), right) < 0;
    };
    std::sort(incoming.begin(), incoming.end(), before);

    // A few rows go in where a search places them; many in one merge.
    constexpr std::size_t fewRows = 32;
    if (incoming.size() <= fewRows) {
        for (const Entry& entry : incoming) {
            auto at = std::partition_point(entries_.begin(), entries_.end(),
                                           [&](const Entry& other) { return before(other, entry); });
            entries_.insert(at, entry);
        }
        return;
    }
    std::vector<Entry> merged(entries_.size() + incoming.size());
    std::merge(entries_.begin(), entries_.end(), incoming.begin(), incoming.end(), merged.begin(), before);
    entries_ = std::move(merged);
}

std::vector<ObjectKey> OrderedKeys::keys() const
{
    std::vector<ObjectKey> keys;
    keys.reserve(entries_.size());
    for (const Entry& entry : entries_)
        keys.push_back(entry.key);
    return keys;
}

} // namespace glyphora
