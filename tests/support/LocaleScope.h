#pragma once
// The locale variables for one test, restored afterwards. Names are read in
// the user's language, so every test that looks at localised names sets it.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace glyphora::testing {

class LocaleScope {
public:
    using Variables = std::map<std::string, std::optional<std::string>>;

    // Clears LANGUAGE, LC_ALL, LC_MESSAGES and LANG, then sets the variables
    // given a value.
    explicit LocaleScope(const Variables& variables)
    {
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(variable);
            saved_[variable] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(variable);
        }
        for (const auto& [variable, value] : variables)
            if (value)
                setenv(variable.c_str(), value->c_str(), 1);
    }
    // LANG, and LANGUAGE when given.
    explicit LocaleScope(const char* lang, const char* language = nullptr)
        : LocaleScope(language ? Variables{{"LANG", lang}, {"LANGUAGE", language}} : Variables{{"LANG", lang}})
    {
    }
    ~LocaleScope()
    {
        for (const auto& [variable, value] : saved_) {
            if (value)
                setenv(variable.c_str(), value->c_str(), 1);
            else
                unsetenv(variable.c_str());
        }
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    Variables saved_;
};

} // namespace glyphora::testing
