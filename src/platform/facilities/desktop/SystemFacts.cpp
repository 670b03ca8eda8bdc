#include "platform/facilities/desktop/SystemFacts.h"

#include "platform/facilities/desktop/TextTrim.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace glyphora::desktop {

namespace {

// Both files are small; more than this is not what they should hold.
constexpr std::size_t osReleaseLimit = 64 * 1024;
constexpr std::size_t dmiValueLimit = 256;

std::optional<std::string> readBounded(const fs::path& file, std::size_t limit)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The value of VERSION_ID, without the quotes that os-release allows.
std::optional<std::string_view> versionId(std::string_view text)
{
    constexpr std::string_view key = "VERSION_ID=";
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.starts_with(key))
            continue;
        std::string_view value = line.substr(key.size());
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

} // namespace

std::string osVersion()
{
    // os-release(5): the first of the two that exists.
    std::error_code ignored;
    if (fs::exists("/etc/os-release", ignored))
        return osVersion("/etc/os-release");
    return osVersion("/usr/lib/os-release");
}

std::string osVersion(const fs::path& osRelease)
{
    std::array<std::uint32_t, 3> numbers{0, 0, 0};
    const auto text = readBounded(osRelease, osReleaseLimit);
    if (const auto id = text ? versionId(*text) : std::nullopt) {
        // Numeric parts from the left; the first part that is not a number
        // ends the version ("15.5~beta1" gives 15.5).
        std::string_view rest = *id;
        for (std::size_t index = 0; index < numbers.size() && !rest.empty(); ++index) {
            std::uint32_t number = 0;
            const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
            if (error != std::errc())
                break;
            numbers[index] = number;
            rest = rest.substr(static_cast<std::size_t>(end - rest.data()));
            if (!rest.starts_with('.'))
                break;
            rest.remove_prefix(1);
        }
    }
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]);
}

std::optional<std::string> machineModel()
{
    return machineModel("/sys/class/dmi/id");
}

std::optional<std::string> machineModel(const fs::path& dmiFolder)
{
    auto value = [&](const char* name) {
        const auto text = readBounded(dmiFolder / name, dmiValueLimit);
        return std::string(text ? trimmed(*text) : std::string_view());
    };
    const std::string vendor = value("sys_vendor");
    const std::string product = value("product_name");
    if (vendor.empty() && product.empty())
        return std::nullopt;
    if (vendor.empty() || product.empty())
        return vendor + product;
    return vendor + " " + product;
}

} // namespace glyphora::desktop
