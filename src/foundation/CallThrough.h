#pragma once
// Runs a caller's body through an operation that takes a type-erased
// callback (a virtual operation cannot be a template) and hands back the
// body's value. The operation must call the callback at most once before it
// returns; an operation that returns without calling it, although the body
// has a value to give, is a programming error and throws std::logic_error.
//
//     template <typename Body>
//     auto withAccess(const Items& items, Body&& body)
//     {
//         return callThrough<const Paths&>([&](const auto& callback) { accessItems(items, callback); }, body);
//     }

#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace glyphora {

template <typename... Args, typename Run, typename Body>
auto callThrough(Run&& run, Body&& body) -> std::decay_t<std::invoke_result_t<Body&, Args...>>
{
    using Value = std::decay_t<std::invoke_result_t<Body&, Args...>>;
    if constexpr (std::is_void_v<Value>) {
        std::forward<Run>(run)(std::function<void(Args...)>([&](Args... args) { std::invoke(body, args...); }));
    } else {
        std::optional<Value> value;
        std::forward<Run>(run)(
            std::function<void(Args...)>([&](Args... args) { value.emplace(std::invoke(body, args...)); }));
        if (!value)
            throw std::logic_error("callThrough: the operation returned without running the body");
        return std::move(*value);
    }
}

} // namespace glyphora
