#pragma once
// The program-wide logger.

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

} // namespace glyphora::Support
