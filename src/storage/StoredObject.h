#pragma once
// The vocabulary of stored records. Each stored class is a plain struct that
// carries its hidden object key and lists its stored properties once, in
// declared order, through a static fields() visitor; the store builds its
// tables, its reads and its writes from that list. Links are typed keys of the
// target class; lists and back links are static descriptors on the class,
// read and written through Database.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace glyphora {

// The hidden key of a stored object: unique within its class, never reused
// after a deletion. 0 marks a record that has not been stored.
using ObjectKey = std::int64_t;

using Date = std::chrono::system_clock::time_point;
using Bytes = std::vector<std::uint8_t>;

// One stored value: NULL, INTEGER, REAL, TEXT or BLOB.
using StoredValue = std::variant<std::monostate, std::int64_t, double, std::string, Bytes>;
using StoredRow = std::vector<StoredValue>;

// A nullable reference to one stored object of class T.
template <typename T>
struct Link {
    std::optional<ObjectKey> key;

    Link() = default;
    Link(std::nullopt_t) {}
    Link(ObjectKey objectKey) : key(objectKey) {}

    explicit operator bool() const { return key.has_value(); }
    ObjectKey operator*() const { return *key; }
    bool operator==(const Link&) const = default;
};

// The name, table and primary key (empty when the class has none) of a stored class.
struct ClassInfo {
    std::string_view name;
    std::string_view table;
    std::string_view primaryKey;
};

// Flags a class passes with a property in its fields() list. A folded text
// property is stored with a case- and accent-folded copy beside it, which the
// store's [cd] comparisons read instead of folding every row per query.
// A folded copy with an index of its own (foldedIndexed, with folded) also
// narrows the ==[c] lookups of the property to a few candidate rows.
enum ColumnFlag : unsigned { indexed = 1, folded = 2, foldedIndexed = 4 };

// An ordered to-many list property of Owner holding Target objects; a target
// may appear more than once.
template <typename Owner, typename Target>
struct ListOf {
    std::string_view name;      // the property name, "tags"
    std::string_view joinTable; // the table of its elements, "font_tag"
};

// The objects of Source whose link or list `sourceProperty` refers to a Target.
template <typename Target, typename Source>
struct BackLinkOf {
    std::string_view name;           // "fonts"
    std::string_view sourceProperty; // "family"
};

template <typename T>
concept StoredClass = requires(T object) {
    { T::info } -> std::convertible_to<ClassInfo>;
    { object.key } -> std::convertible_to<ObjectKey>;
};

// The object keys of records, in their order.
template <StoredClass T>
std::vector<ObjectKey> keysOf(const std::vector<T>& records)
{
    std::vector<ObjectKey> keys;
    keys.reserve(records.size());
    for (const auto& record : records)
        keys.push_back(record.key);
    return keys;
}

namespace stored {

// Dates are kept as seconds since 1970 in a double; what is finer than a
// microsecond does not survive the round trip.
inline double toSeconds(Date date) { return std::chrono::duration<double>(date.time_since_epoch()).count(); }
// Seconds from files and databases may be anything: beyond 200 years from
// 1970 they are clamped (the nanosecond clock ends 292 years out, and a
// conversion past it is undefined), and a value that is no number is 1970.
inline constexpr double maxDateSeconds = 200.0 * 366 * 24 * 3600;
inline Date fromSeconds(double seconds)
{
    if (!(seconds == seconds))
        seconds = 0;
    seconds = seconds < -maxDateSeconds ? -maxDateSeconds : seconds > maxDateSeconds ? maxDateSeconds : seconds;
    return Date(std::chrono::round<Date::duration>(std::chrono::duration<double>(seconds)));
}

inline StoredValue toStored(const std::string& v) { return v; }
inline StoredValue toStored(std::int64_t v) { return v; }
inline StoredValue toStored(double v) { return v; }
inline StoredValue toStored(bool v) { return std::int64_t{v ? 1 : 0}; }
inline StoredValue toStored(Date v) { return toSeconds(v); }
inline StoredValue toStored(const Bytes& v) { return v; }
template <typename T>
StoredValue toStored(const Link<T>& v)
{
    return v.key ? StoredValue(*v.key) : StoredValue();
}
template <typename T>
StoredValue toStored(const std::optional<T>& v)
{
    return v ? toStored(*v) : StoredValue();
}

inline void fromStored(const StoredValue& s, std::string& v)
{
    auto* text = std::get_if<std::string>(&s);
    v = text ? *text : std::string();
}
inline void fromStored(const StoredValue& s, std::int64_t& v)
{
    if (auto* i = std::get_if<std::int64_t>(&s))
        v = *i;
    else if (auto* d = std::get_if<double>(&s))
        v = static_cast<std::int64_t>(*d);
    else
        v = 0;
}
inline void fromStored(const StoredValue& s, double& v)
{
    if (auto* d = std::get_if<double>(&s))
        v = *d;
    else if (auto* i = std::get_if<std::int64_t>(&s))
        v = static_cast<double>(*i);
    else
        v = 0;
}
inline void fromStored(const StoredValue& s, bool& v)
{
    std::int64_t i = 0;
    fromStored(s, i);
    v = i != 0;
}
inline void fromStored(const StoredValue& s, Date& v)
{
    double seconds = 0;
    fromStored(s, seconds);
    v = fromSeconds(seconds);
}
inline void fromStored(const StoredValue& s, Bytes& v)
{
    auto* bytes = std::get_if<Bytes>(&s);
    v = bytes ? *bytes : Bytes();
}
template <typename T>
void fromStored(const StoredValue& s, Link<T>& v)
{
    if (std::holds_alternative<std::monostate>(s)) {
        v = Link<T>();
        return;
    }
    ObjectKey key = 0;
    fromStored(s, key);
    v = Link<T>(key);
}
template <typename T>
void fromStored(const StoredValue& s, std::optional<T>& v)
{
    if (std::holds_alternative<std::monostate>(s)) {
        v.reset();
        return;
    }
    T value{};
    fromStored(s, value);
    v = std::move(value);
}

// fromStored() that takes a text's or a blob's value out of the stored value
// rather than copying it, for a row read only to make one object.
inline void takeStored(StoredValue& s, std::string& v)
{
    if (auto* text = std::get_if<std::string>(&s))
        v = std::move(*text);
    else
        v.clear();
}
inline void takeStored(StoredValue& s, Bytes& v)
{
    if (auto* bytes = std::get_if<Bytes>(&s))
        v = std::move(*bytes);
    else
        v.clear();
}
template <typename T>
void takeStored(StoredValue& s, T& v)
{
    fromStored(s, v);
}
template <typename T>
void takeStored(StoredValue& s, std::optional<T>& v)
{
    if (std::holds_alternative<std::monostate>(s)) {
        v.reset();
        return;
    }
    T value{};
    takeStored(s, value);
    v = std::move(value);
}

// The stored values of a record's properties, in declared order.
template <StoredClass T>
StoredRow rowOf(const T& object)
{
    StoredRow row;
    T::fields(object, [&](std::string_view, const auto& field, unsigned = 0) { row.push_back(toStored(field)); });
    return row;
}

template <StoredClass T>
void assignRow(T& object, const StoredRow& row)
{
    std::size_t index = 0;
    T::fields(object, [&](std::string_view, auto& field, unsigned = 0) {
        if (index < row.size())
            fromStored(row[index], field);
        ++index;
    });
}

// assignRow() that takes the row's texts and blobs (takeStored()).
template <StoredClass T>
void takeRow(T& object, StoredRow& row)
{
    std::size_t index = 0;
    T::fields(object, [&](std::string_view, auto& field, unsigned = 0) {
        if (index < row.size())
            takeStored(row[index], field);
        ++index;
    });
}

} // namespace stored
} // namespace glyphora
