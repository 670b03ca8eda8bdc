#pragma once
// The program-wide logger and the process set-up of the entry point.

#include <cstdint>

namespace glyphora {
class LogWrapper;
}

namespace glyphora::Support {

// Created on first use, as the process entry's first step: at the debug
// severity (and writing synchronously) when the `debug` preference is on, else
// at info. Problems found in the preferences file are logged through it as
// warnings from then on. It lives until the process ends.
LogWrapper& logger();

// Tests only: the next logger() makes a new logger (reading `debug` again).
void resetLoggerForTesting();

// The failures of raiseFileDescriptorLimit, thrown as Error<LimitError>.
enum class LimitError {
    couldNotGetRLimit, // reading the open-file limits failed
    couldNotSetRLimit, // writing them failed
};

// Raises the soft limit of open files to `wanted`, or to the hard limit when
// that is lower; a higher soft limit is kept, and the hard limit never
// changes. Logs the change at debug level. Throws Error<LimitError>.
void raiseFileDescriptorLimit(std::uint64_t wanted);

// The process entry's call, once at start-up: 2048 open files, since a
// library import opens many font files at once. A failure is logged as an
// error and start-up goes on with the old limit.
void increaseFileDescriptorLimit() noexcept;

} // namespace glyphora::Support
