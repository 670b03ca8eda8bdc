#include "support/FeedbackMessage.h"

#include "foundation/JsonValues.h"
#include "foundation/Preferences.h"
#include "foundation/UUID.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace glyphora {

const char* FeedbackMessage::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::feedback: return "feedback";
    case Kind::issue: return "issue";
    case Kind::support: return "support";
    }
    return "feedback";
}

nlohmann::json FeedbackMessage::json() const
{
    nlohmann::json object = nlohmann::json::object();
    object["type"] = rawValue(type);
    if (description)
        object["description"] = *description;
    if (reference)
        object["reference"] = *reference;
    object["userid"] = userid;
    if (username)
        object["username"] = *username;
    if (email)
        object["email"] = *email;
    object["version"] = version;
    object["release"] = release;
    object["os"] = os;
    if (model)
        object["model"] = *model;
    object["locale"] = locale;
    if (log)
        object["log"] = *log;
    object["preferences"] = preferences;
    return object;
}

std::string ensureUserId()
{
    // One identifier even when two threads ask at once.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& prefs = Preferences::shared();
    if (auto stored = prefs.optionalString(Preferences::userId()); stored && !stored->empty())
        return *stored;
    const std::string made = UUID().uuidString();
    prefs.set(std::optional<std::string>(made), Preferences::userId());
    return made;
}

std::string loginName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    if (const char* user = std::getenv("USER"))
        return user;
    return {};
}

nlohmann::json preferencesJSON()
{
    nlohmann::json json = jsonCompatibleValue(DefaultsValue(SystemInfo::preferences()));
    return json.is_object() ? json : nlohmann::json::object();
}

} // namespace glyphora
