#pragma once
// Facts about the machine that reports carry: the version of the Linux
// distribution and the hardware model. Read anew on every call; any thread.

#include <filesystem>
#include <optional>
#include <string>

namespace glyphora::desktop {

// The distribution's version (VERSION_ID of os-release) as major, minor and
// patch number, each decimal, joined by ".": "13" gives "13.0.0", "22.04"
// gives "22.4.0". "0.0.0" when the file or a numeric version is missing (a
// rolling release has none).
std::string osVersion();
// The same from the given os-release file.
std::string osVersion(const std::filesystem::path& osRelease);

// The maker and product name of the machine from the firmware's DMI table
// ("LENOVO 20XW0026GE"), or whichever of the two is known; none when neither
// is (no DMI on this machine).
std::optional<std::string> machineModel();
// The same from the given folder of DMI attributes.
std::optional<std::string> machineModel(const std::filesystem::path& dmiFolder);

} // namespace glyphora::desktop
