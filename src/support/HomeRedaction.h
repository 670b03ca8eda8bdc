#pragma once
// Nothing leaves the machine with the user's home folder in it: reports,
// feedback and what is spooled for sending replace the home path (from the
// password database and from $HOME) by "~". Any thread.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class HomeRedaction {
public:
    // The home paths of this process's user, longest first, without a
    // trailing "/"; "/" itself is never a home path to redact.
    static std::vector<std::string> currentHomes();

    explicit HomeRedaction(std::vector<std::string> homes = currentHomes());

    // The text with each home path abbreviated to "~" (abbreviatingHome).
    std::string redact(std::string_view text) const;
    // Every text of the value, object keys included, redacted.
    nlohmann::json redactJSON(const nlohmann::json& value) const;

    const std::vector<std::string>& homes() const { return homes_; }

private:
    std::vector<std::string> homes_;
};

} // namespace glyphora
