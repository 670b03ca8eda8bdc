#pragma once
// One item of a log message: the description of a value, taken when the item
// is made, or nothing for an absent value (written "Nil"). A message is a list
// of items: Logger::error({"Could not open", path, errorCode}).

#include <concepts>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace glyphora {

class LogItem;
using LogItems = std::vector<LogItem>;

namespace logdetail {

std::string describeReal(double value);

template <typename T>
concept Streamable = requires(std::ostream& out, const T& value) { out << value; };

template <typename T>
concept ItemRange = requires(const T& range) {
    std::begin(range);
    std::end(range);
} && !std::convertible_to<T, std::string_view>;

} // namespace logdetail

class LogItem {
public:
    LogItem(std::nullopt_t) {}
    LogItem(std::nullptr_t) {}
    LogItem(const char* text)
    {
        if (text)
            text_ = text;
    }
    LogItem(std::string text) : text_(std::move(text)) {}
    LogItem(std::string_view text) : text_(std::string(text)) {}

    template <typename T>
        requires(!std::same_as<std::remove_cvref_t<T>, LogItem> && !std::is_array_v<std::remove_cvref_t<T>> &&
                 !std::is_pointer_v<std::remove_cvref_t<T>>)
    LogItem(const T& value) : text_(describe(value))
    {
    }

    template <typename T>
    LogItem(const std::optional<T>& value)
    {
        if (value)
            text_ = LogItem(*value).text_;
    }

    static LogItem absent() { return LogItem(std::nullopt); }

    bool isAbsent() const { return !text_; }
    // The value's description, or nothing when it was absent.
    const std::optional<std::string>& text() const { return text_; }
    // The value's description, "Nil" when it was absent.
    std::string description() const { return text_ ? *text_ : std::string("Nil"); }

    bool operator==(const LogItem&) const = default;

private:
    template <typename T>
    static std::optional<std::string> describe(const T& value)
    {
        using V = std::remove_cvref_t<T>;
        if constexpr (std::same_as<V, bool>) {
            return std::string(value ? "true" : "false");
        } else if constexpr (std::same_as<V, char>) {
            return std::string(1, value);
        } else if constexpr (std::integral<V>) {
            return std::to_string(value);
        } else if constexpr (std::floating_point<V>) {
            return logdetail::describeReal(static_cast<double>(value));
        } else if constexpr (std::is_enum_v<V>) {
            return std::to_string(static_cast<long long>(value));
        } else if constexpr (std::same_as<V, std::filesystem::path>) {
            return value.string();
        } else if constexpr (std::derived_from<V, std::exception>) {
            return std::string(value.what());
        } else if constexpr (std::convertible_to<V, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (logdetail::ItemRange<V>) {
            // A list: its elements' descriptions, bracketed and joined with ", ".
            std::string text = "[";
            bool first = true;
            for (const auto& element : value) {
                if (!first)
                    text += ", ";
                first = false;
                text += LogItem(element).description();
            }
            return text + "]";
        } else if constexpr (logdetail::Streamable<V>) {
            std::ostringstream out;
            out << value;
            return out.str();
        } else {
            static_assert(logdetail::Streamable<V>, "this value has no textual description for the log");
            return std::nullopt;
        }
    }

    std::optional<std::string> text_;
};

} // namespace glyphora
