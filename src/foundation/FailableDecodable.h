#pragma once
// Decoding that keeps a failed element instead of failing the document. A list
// that must survive bad entries is read as a list of FailableDecodable<T> and
// then reduced to the values that decoded:
//
//     auto entries = json.get<std::vector<FailableDecodable<Item>>>();
//     std::vector<Item> items = decodedValues(std::move(entries));

#include <nlohmann/json_fwd.hpp>

#include <exception>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace glyphora {

template <typename T>
struct FailableDecodable {
    // The decoded value, or the error that decoding it raised.
    std::variant<T, std::exception_ptr> result;

    bool succeeded() const { return result.index() == 0; }

    // The decoded value; nothing when decoding failed (the error is dropped).
    std::optional<T> decodedValue() const&
    {
        if (const T* value = std::get_if<T>(&result))
            return *value;
        return std::nullopt;
    }
    std::optional<T> decodedValue() &&
    {
        if (T* value = std::get_if<T>(&result))
            return std::move(*value);
        return std::nullopt;
    }

    // The error of a failed decoding; null after a success.
    std::exception_ptr error() const
    {
        const std::exception_ptr* failure = std::get_if<std::exception_ptr>(&result);
        return failure ? *failure : nullptr;
    }
};

// The values of the entries that decoded, in order.
template <typename T>
std::vector<T> decodedValues(std::vector<FailableDecodable<T>> entries)
{
    std::vector<T> values;
    values.reserve(entries.size());
    for (auto& entry : entries) {
        if (T* value = std::get_if<T>(&entry.result))
            values.push_back(std::move(*value));
    }
    return values;
}

} // namespace glyphora

namespace nlohmann {

// Decoding a FailableDecodable never fails: whatever T's decoding throws is
// kept in result, so the enclosing array goes on with its next element.
template <typename T>
struct adl_serializer<glyphora::FailableDecodable<T>> {
    template <typename BasicJsonType>
    static glyphora::FailableDecodable<T> from_json(const BasicJsonType& json)
    {
        try {
            return {json.template get<T>()};
        } catch (...) {
            return {std::current_exception()};
        }
    }
};

} // namespace nlohmann
