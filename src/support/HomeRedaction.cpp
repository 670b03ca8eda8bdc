#include "support/HomeRedaction.h"

#include "foundation/FileSystemHelpers.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace glyphora {

namespace {

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::vector<std::string> HomeRedaction::currentHomes()
{
    std::vector<std::string> homes;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        homes.push_back(withoutTrailingSlashes(found->pw_dir));
    if (const char* home = std::getenv("HOME"); home && *home)
        homes.push_back(withoutTrailingSlashes(home));
    return homes;
}

HomeRedaction::HomeRedaction(std::vector<std::string> homes)
{
    for (auto& home : homes) {
        home = withoutTrailingSlashes(std::move(home));
        if (home.size() > 1 && home.front() == '/' && std::find(homes_.begin(), homes_.end(), home) == homes_.end())
            homes_.push_back(home);
    }
    // A longer home that contains a shorter one is replaced first.
    std::sort(homes_.begin(), homes_.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

std::string HomeRedaction::redact(std::string_view text) const
{
    std::string result(text);
    for (const auto& home : homes_)
        result = abbreviatingHome(result, home);
    return result;
}

nlohmann::json HomeRedaction::redactJSON(const nlohmann::json& value) const
{
    if (value.is_string())
        return nlohmann::json(redact(std::string_view(value.get_ref<const std::string&>())));
    if (value.is_array()) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& element : value)
            array.push_back(redactJSON(element));
        return array;
    }
    if (value.is_object()) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, element] : value.items())
            object[redact(key)] = redactJSON(element);
        return object;
    }
    return value;
}

} // namespace glyphora
