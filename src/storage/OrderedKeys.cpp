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

int OrderedKeys::compare(ObjectKey leftKey, const StoredValue* leftValues, ObjectKey rightKey,
                         const StoredValue* rightValues) const
{
    for (std::size_t i = 0; i < ascending_.size(); ++i) {
        if (const int order = compareValues(leftValues[i], rightValues[i]))
            return ascending_[i] ? order : -order;
    }
    return threeWay(leftKey, rightKey);
}

void OrderedKeys::assign(Rows rows)
{
    if (rows.values.size() != rows.keys.size() * ascending_.size())
        throw std::invalid_argument("ordered rows need one value per sort property");
    keys_ = std::move(rows.keys);
    values_ = std::move(rows.values);
}

void OrderedKeys::replace(const std::unordered_set<ObjectKey>& changed, Rows rows)
{
    const std::size_t width = ascending_.size();
    if (rows.values.size() != rows.keys.size() * width)
        throw std::invalid_argument("ordered rows need one value per sort property");
    std::vector<std::size_t> incoming(rows.keys.size());
    std::iota(incoming.begin(), incoming.end(), std::size_t{0});
    std::sort(incoming.begin(), incoming.end(), [&](std::size_t a, std::size_t b) {
        return compare(rows.keys[a], rows.values.data() + a * width, rows.keys[b], rows.values.data() + b * width) < 0;
    });

    // One merge of the kept elements with the incoming ones, both in order.
    std::vector<ObjectKey> keys;
    std::vector<StoredValue> values;
    keys.reserve(keys_.size() + incoming.size());
    values.reserve(values_.size() + incoming.size() * width);
    auto take = [&](ObjectKey key, StoredValue* from) {
        keys.push_back(key);
        for (std::size_t i = 0; i < width; ++i)
            values.push_back(std::move(from[i]));
    };
    const KeyFilter leaving(changed);
    std::size_t next = 0;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (leaving.contains(keys_[i]))
            continue;
        StoredValue* kept = values_.data() + i * width;
        while (next < incoming.size()) {
            const std::size_t row = incoming[next];
            if (compare(rows.keys[row], rows.values.data() + row * width, keys_[i], kept) >= 0)
                break;
            take(rows.keys[row], rows.values.data() + row * width);
            ++next;
        }
        take(keys_[i], kept);
    }
    for (; next < incoming.size(); ++next)
        take(rows.keys[incoming[next]], rows.values.data() + incoming[next] * width);
    keys_ = std::move(keys);
    values_ = std::move(values);
}

} // namespace glyphora
