#pragma once
// One value of the user-defaults domain: a boolean, a number, a text, bytes, a
// date, or a list or text-keyed map of such values. The typed "readings" are
// the domain's lenient readers that the preferences fall back on when a stored
// value is not of the kind a setting expects; each gives nothing when the value
// cannot stand for that kind at all.

#include <chrono>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

class DefaultsValue {
public:
    using Data = std::vector<std::uint8_t>;
    using Date = std::chrono::system_clock::time_point;
    using Array = std::vector<DefaultsValue>;
    using Dictionary = std::map<std::string, DefaultsValue>;

    // In the order of the alternatives.
    enum class Kind { boolean, integer, real, string, data, date, array, dictionary };

    DefaultsValue(bool value) : value_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    DefaultsValue(T value)
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (value > static_cast<T>(std::numeric_limits<std::int64_t>::max())) {
                value_ = static_cast<double>(value);
                return;
            }
        }
        value_ = static_cast<std::int64_t>(value);
    }
    template <std::floating_point T>
    DefaultsValue(T value) : value_(static_cast<double>(value)) {}
    DefaultsValue(std::string value) : value_(std::move(value)) {}
    DefaultsValue(const char* value) : value_(std::string(value)) {}
    DefaultsValue(Data value) : value_(std::move(value)) {}
    DefaultsValue(Date value) : value_(value) {}
    DefaultsValue(Array value) : value_(std::move(value)) {}
    DefaultsValue(Dictionary value) : value_(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }

    // The value itself when it is of that kind, else null.
    const bool* boolean() const { return std::get_if<bool>(&value_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&value_); }
    const double* real() const { return std::get_if<double>(&value_); }
    const std::string* string() const { return std::get_if<std::string>(&value_); }
    const Data* data() const { return std::get_if<Data>(&value_); }
    const Date* date() const { return std::get_if<Date>(&value_); }
    const Array* array() const { return std::get_if<Array>(&value_); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&value_); }

    // Lenient readings, as the domain reads a value for a kind it was not stored as:
    // - boolReading: a number is true when not 0; a text is true when it reads
    //   "true" or "yes" in any letter case or holds a non-zero integer;
    // - integerReading: a boolean gives 0 or 1, a real is truncated (and clamped),
    //   a text gives its leading integer (0 when it has none);
    // - realReading: likewise, a text gives its leading decimal number or 0;
    // - stringReading: a text, or the decimal text of a number ("1"/"0" for booleans);
    // - stringArrayReading / stringDictionaryReading: only when every element is a text;
    // - dataReading / dateReading: only the kind itself.
    // Bytes, dates, lists and maps have no boolean or numeric reading.
    std::optional<bool> boolReading() const;
    std::optional<std::int64_t> integerReading() const;
    std::optional<double> realReading() const;
    std::optional<std::string> stringReading() const;
    std::optional<std::vector<std::string>> stringArrayReading() const;
    std::optional<std::map<std::string, std::string>> stringDictionaryReading() const;
    std::optional<Data> dataReading() const;
    std::optional<Date> dateReading() const;

    // A short name of the kind ("boolean", "list", ...), for messages.
    static const char* kindName(Kind kind);

    bool operator==(const DefaultsValue& other) const { return value_ == other.value_; }

private:
    std::variant<bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary> value_;
};

} // namespace glyphora
