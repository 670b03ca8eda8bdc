#pragma once
// A value of any JSON-encodable type behind one type, so that values of
// different types can share a list or a map and be encoded together:
//
//     std::map<std::string, AnyEncodable> segment{{"size", 44}, {"theme", "night"}};
//     nlohmann::json json = segment;   // {"size": 44, "theme": "night"}
//
// The wrapper adds no level of nesting. Dates (system_clock time points)
// encode as seconds since 1970.

#include "base/defaults/DefaultsValue.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>

namespace glyphora {

class AnyEncodable {
public:
    template <typename T>
        requires(!std::same_as<std::remove_cvref_t<T>, AnyEncodable>)
    AnyEncodable(T&& value) : model_(std::make_shared<const Model<std::decay_t<T>>>(std::forward<T>(value)))
    {
    }

    // Encodes the wrapped value; an error from its encoding passes on unchanged.
    friend void to_json(nlohmann::json& json, const AnyEncodable& wrapper) { wrapper.model_->encode(json); }

private:
    struct Concept {
        virtual ~Concept() = default;
        virtual void encode(nlohmann::json& json) const = 0;
    };

    template <typename T>
    struct Model final : Concept {
        template <typename U>
        explicit Model(U&& wrapped) : value(std::forward<U>(wrapped))
        {
        }
        void encode(nlohmann::json& json) const override
        {
            if constexpr (std::same_as<T, std::chrono::system_clock::time_point>)
                json = std::chrono::duration<double>(value.time_since_epoch()).count();
            else
                json = value;
        }
        T value;
    };

    // Immutable once made, so copies may share it.
    std::shared_ptr<const Concept> model_;
};

// What a loosely typed defaults value stands for when it goes into a JSON
// document: a text as itself; a number as an integer when it is whole (and
// within 64 bits), else as a real; a boolean as the integer 1 or 0; a date as
// a date. Bytes, lists and maps give nothing.
std::optional<AnyEncodable> encodable(const DefaultsValue& value);

} // namespace glyphora
