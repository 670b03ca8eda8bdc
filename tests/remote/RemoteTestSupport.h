#pragma once
// Waiting for the remote catalogue's promises in tests: the main queue is
// pumped on the test's thread until the promise settles.

#include "foundation/Error.h"
#include "foundation/Promise.h"
#include "base/dispatch/MainQueue.h"
#include "platform/facilities/net/HttpTask.h"

#include <chrono>
#include <thread>

namespace glyphora::testing {

template <typename T>
bool settleByPumping(const Promise<T>& promise, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!promise.isSettled() && std::chrono::steady_clock::now() < deadline) {
        drainMainQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    drainMainQueue();
    return promise.isSettled();
}

// The code of the Error<E> in the exception, or none when it is another one.
template <typename E>
std::optional<E> errorCode(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error<E>& e) {
        return e.code;
    } catch (...) {
        return std::nullopt;
    }
}

inline net::HttpConfiguration loopbackTestConfiguration()
{
    net::HttpConfiguration configuration;
    configuration.allowLoopbackHttp = true;
    configuration.idleTimeout = std::chrono::seconds(10);
    configuration.totalTimeout = std::chrono::seconds(30);
    return configuration;
}

} // namespace glyphora::testing
