#pragma once
// A value reached through a pair of closures: how a control reads and writes
// a setting that lives elsewhere.

#include <functional>
#include <utility>

namespace glyphora {

template <typename Value>
class Proxy {
public:
    Proxy(std::function<Value()> getter, std::function<void(Value)> setter)
        : get(std::move(getter)), set(std::move(setter))
    {
    }
    const std::function<Value()> get;
    const std::function<void(Value)> set;
};

} // namespace glyphora
