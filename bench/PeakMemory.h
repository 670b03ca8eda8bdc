#pragma once
// The peak resident memory of this process so far, as the kernel counts it.

#include <fstream>
#include <string>

namespace glyphora::bench {

// In MB; 0 where the kernel does not say.
inline double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

} // namespace glyphora::bench
