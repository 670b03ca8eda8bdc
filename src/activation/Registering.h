#pragma once
// The registrar as the activation service, the system scanner and location
// access hold it. Font files are given and returned as paths. Listings throw
// Error<Registrar::ListingError> when the system cannot answer.

#include "activation/RegistrationScope.h"
#include "platform/facilities/fontreg/FontRegistry.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

class Registering {
public:
    using SystemScope = FontRegistry::Scope;
    // One face of a font file, as the system describes it.
    using Descriptor = FontRegistry::Face;

    // A failure the system reported, with the files it names (possibly none).
    struct SystemError {
        FontRegistry::RegistryError code;
        std::string message;
        std::vector<std::filesystem::path> files;

        bool operator==(const SystemError&) const = default;
    };

    struct RegisterError {
        enum class Case { unexpectedScope, couldNotRegister, alreadyRegistered, unknown };
        Case kind;
        // unexpectedScope: the scope the file ended in (none included).
        SystemScope scope = SystemScope::none;
        // couldNotRegister: the system's error.
        std::optional<SystemError> error;

        static RegisterError unexpectedScope(SystemScope found) { return {Case::unexpectedScope, found, {}}; }
        static RegisterError alreadyRegistered() { return {Case::alreadyRegistered, SystemScope::none, {}}; }
        bool operator==(const RegisterError&) const = default;
    };

    struct UnregisterError {
        enum class Case { couldNotUnregister, alreadyUnregistered, unknown };
        Case kind;
        // couldNotUnregister: the system's error.
        std::optional<SystemError> error;

        static UnregisterError alreadyUnregistered() { return {Case::alreadyUnregistered, {}}; }
        bool operator==(const UnregisterError&) const = default;
    };

    // What a registration or unregistration collects: the system's own
    // errors as it reported them, and the registrar's.
    using RegistrationError = std::variant<SystemError, RegisterError, UnregisterError>;

    // (succeeded, failed, errors). The failed files and the errors do not
    // pair up by index: one system error can name several files, and some
    // failed files carry no error of their own.
    using Callback = std::function<void(std::vector<std::filesystem::path> succeeded,
                                        std::vector<std::filesystem::path> failed,
                                        std::vector<RegistrationError> errors)>;

    virtual ~Registering() = default;

    virtual std::vector<std::filesystem::path> getRegisteredURLs() = 0;
    virtual std::vector<std::filesystem::path> getDisabledURLs() = 0;
    virtual std::vector<std::filesystem::path> getAvailableURLs(bool includeDisabled) = 0;
    virtual void enable(const std::vector<std::filesystem::path>& urls) = 0;
    virtual void disable(const std::vector<std::filesystem::path>& urls) = 0;
    virtual std::vector<Descriptor> descriptors(const std::vector<std::filesystem::path>& urls) = 0;
    // (`register` is a keyword.)
    virtual void registerURLs(const std::vector<std::filesystem::path>& urls, RegistrationScope scope,
                              Callback callback) = 0;
    virtual void unregisterURLs(const std::vector<std::filesystem::path>& urls, Callback callback) = 0;
    virtual std::vector<std::string> getActiveNames() = 0;
    virtual std::map<SystemScope, std::vector<std::filesystem::path>>
    groupByScope(const std::vector<std::filesystem::path>& urls) = 0;
    virtual SystemScope scopeOf(const std::filesystem::path& url) = 0;
    // The files the system serves for a PostScript name, each once; empty when none.
    virtual std::vector<std::filesystem::path> filesForPostScriptName(const std::string& postScriptName) = 0;
    virtual bool isProtected(const std::filesystem::path& url) = 0;
    virtual bool isInFontFolder(const std::filesystem::path& url) = 0;
    // Hands font files that the system reported to the sandbox protection.
    virtual void extendSandbox(const std::vector<std::filesystem::path>& urls) = 0;
};

} // namespace glyphora
