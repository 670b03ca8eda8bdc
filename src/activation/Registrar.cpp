#include "activation/Registrar.h"

#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using RegistryError = FontRegistry::RegistryError;
using SystemError = Registering::SystemError;
using RegistrationError = Registering::RegistrationError;
using SystemScope = Registering::SystemScope;

// Where the registry's work runs and the callbacks of registrations come from.
const DispatchQueue& registryQueue()
{
    static const DispatchQueue queue(dispatchLabel("fontreg"));
    return queue;
}

} // namespace

const DispatchQueue& Registrar::queue() { return registryQueue(); }

namespace {

std::string describe(const SystemError& error)
{
    std::string text = std::string(FontRegistry::describe(error.code));
    if (!error.message.empty())
        text += ": " + error.message;
    return text;
}

std::string describe(const Registrar::ExtractionError& error)
{
    const char* kind = error.kind == Registrar::ExtractionError::Case::couldNotGetUserInfo ? "couldNotGetUserInfo"
                                                                                           : "couldNotExtractURLs";
    return std::string(kind) + "(" + describe(error.error) + ")";
}

// The registry's answer as the errors the system reported: one per refused
// file, and one naming no file when the batch as a whole failed.
std::vector<SystemError> systemErrors(const FontRegistry::BatchResult& result)
{
    std::vector<SystemError> errors;
    for (const auto& failure : result.failed)
        errors.push_back({failure.code, failure.message, {failure.file}});
    if (result.batchFailure)
        errors.push_back({result.batchFailure->code, result.batchFailure->message, {}});
    return errors;
}

// The given files once each by path, in the order of their first appearance.
std::vector<fs::path> byPath(const std::vector<fs::path>& urls)
{
    std::vector<fs::path> unique;
    std::set<fs::path> seen;
    for (const fs::path& url : urls)
        if (seen.insert(url).second)
            unique.push_back(url);
    return unique;
}

std::vector<SystemScope> scopesOrFailure(FontRegistry& registry, const std::vector<fs::path>& urls,
                                         std::optional<SystemError>& failure)
{
    try {
        return registry.scopesOf(urls);
    } catch (const Error<RegistryError>& error) {
        failure = SystemError{error.code, error.message(), urls};
        return {};
    }
}

// Moves what a registry call reported into the run's failures and errors.
void collectReported(std::vector<SystemError> reported, std::vector<fs::path>& failed,
                     std::vector<RegistrationError>& errors)
{
    for (fs::path& file : Registrar::extractFailed(reported))
        failed.push_back(std::move(file));
    for (SystemError& error : reported)
        errors.emplace_back(std::move(error));
}

// The requested files that have not failed and that the system now gives the
// expected scope. A file left in another scope fails too, with an
// unexpectedScope error when reportUnexpected is set; when the scopes cannot
// be listed, every remaining file fails with that error.
std::vector<fs::path> confirmScopes(FontRegistry& registry, const std::vector<fs::path>& requested,
                                    SystemScope expected, bool reportUnexpected, std::vector<fs::path>& failed,
                                    std::vector<RegistrationError>& errors)
{
    std::set<fs::path> failedPaths(failed.begin(), failed.end());
    std::vector<fs::path> remaining;
    for (const fs::path& url : byPath(requested))
        if (!failedPaths.contains(url))
            remaining.push_back(url);

    std::optional<SystemError> scopeFailure;
    std::vector<SystemScope> after = scopesOrFailure(registry, remaining, scopeFailure);
    if (scopeFailure) {
        failed.insert(failed.end(), remaining.begin(), remaining.end());
        errors.emplace_back(std::move(*scopeFailure));
        return {};
    }
    std::vector<fs::path> succeeded;
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        if (after[i] == expected) {
            succeeded.push_back(remaining[i]);
        } else {
            failed.push_back(remaining[i]);
            if (reportUnexpected)
                errors.emplace_back(Registering::RegisterError::unexpectedScope(after[i]));
        }
    }
    return succeeded;
}

} // namespace

Registrar::Registrar(SandboxProtection sandboxProtector, std::shared_ptr<FontRegistry> registry)
    : sandboxProtector_(std::move(sandboxProtector)), registry_(std::move(registry))
{
}

void Registrar::extendSandbox(const std::vector<fs::path>& urls)
{
    if (sandboxProtector_.extend)
        sandboxProtector_.extend(urls);
}

std::vector<fs::path> Registrar::getRegisteredURLs()
{
    std::vector<fs::path> urls;
    try {
        urls = registry_->registeredFiles();
    } catch (const Error<RegistryError>& error) {
        Support::logger().error({"Could not get available font urls", error.message()});
        raise(ListingError::listingFailed, error.message());
    }
    extendSandbox(urls);
    return urls;
}

std::vector<fs::path> Registrar::getAvailableURLs(bool includeDisabled)
{
    std::vector<fs::path> urls;
    try {
        urls = registry_->availableFiles(includeDisabled);
    } catch (const Error<RegistryError>& error) {
        Support::logger().error({"Could not get available descriptors", error.message()});
        raise(ListingError::listingFailed, error.message());
    }
    extendSandbox(urls);
    return urls;
}

std::vector<fs::path> Registrar::getDisabledURLs()
{
    std::vector<fs::path> enabledList = getAvailableURLs(false);
    std::set<fs::path> enabled(enabledList.begin(), enabledList.end());
    std::vector<fs::path> disabled;
    for (fs::path& url : getAvailableURLs(true))
        if (!enabled.contains(url))
            disabled.push_back(std::move(url));
    return disabled;
}

std::vector<std::string> Registrar::getActiveNames()
{
    try {
        return registry_->activePostScriptNames();
    } catch (const Error<RegistryError>& error) {
        Support::logger().error({"Could not get available PostScript names", error.message()});
        raise(ListingError::listingFailed, error.message());
    }
}

std::vector<Registering::Descriptor> Registrar::descriptors(const std::vector<fs::path>& urls)
{
    std::vector<Descriptor> descriptors;
    for (const fs::path& url : urls) {
        try {
            std::vector<Descriptor> faces = registry_->faces(url);
            descriptors.insert(descriptors.end(), faces.begin(), faces.end());
        } catch (const Error<RegistryError>&) {
            Support::logger().warning({"Could not get desc from url", url});
        }
    }
    if (sandboxProtector_.relinquish)
        sandboxProtector_.relinquish(urls);
    return descriptors;
}

void Registrar::enable(const std::vector<fs::path>& urls)
{
    std::vector<Descriptor> faces = descriptors(urls);
    if (faces.empty()) {
        Support::logger().warning({"Trying to enable empty array of fd"});
        return;
    }
    std::vector<fs::path> files;
    for (const Descriptor& face : faces)
        files.push_back(face.file);
    for (const auto& failure : registry_->setEnabled(byPath(files), true).failed)
        Support::logger().warning({"Could not enable", failure.file, failure.message});
}

void Registrar::disable(const std::vector<fs::path>& urls)
{
    std::vector<Descriptor> faces = descriptors(urls);
    if (faces.empty()) {
        Support::logger().warning({"Trying to disable empty array of fd"});
        return;
    }
    std::vector<fs::path> files;
    for (const Descriptor& face : faces)
        files.push_back(face.file);
    for (const auto& failure : registry_->setEnabled(byPath(files), false).failed)
        Support::logger().warning({"Could not disable", failure.file, failure.message});
}

std::vector<fs::path> Registrar::extractFailed(const std::vector<SystemError>& errors)
{
    std::vector<fs::path> failed;
    std::vector<ExtractionError> unreadable;
    for (const SystemError& error : errors) {
        if (error.files.empty()) {
            unreadable.push_back({ExtractionError::Case::couldNotExtractURLs, error});
            continue;
        }
        failed.insert(failed.end(), error.files.begin(), error.files.end());
    }
    if (!unreadable.empty()) {
        std::vector<std::string> descriptions;
        for (const ExtractionError& error : unreadable)
            descriptions.push_back(describe(error));
        Support::logger().error({"Unexpected errors while extracting failed urls from register results", descriptions});
    }
    return failed;
}

void Registrar::registerURLs(const std::vector<fs::path>& urls, RegistrationScope scope, Callback callback)
{
    std::vector<fs::path> toRegister;
    std::vector<fs::path> failed;
    std::vector<RegistrationError> errors;

    std::optional<SystemError> scopeFailure;
    std::vector<SystemScope> scopes = scopesOrFailure(*registry_, urls, scopeFailure);
    if (scopeFailure) {
        // The system cannot tell what is registered: nothing is handed to it.
        callback({}, urls, {*scopeFailure});
        return;
    }
    for (std::size_t i = 0; i < urls.size(); ++i) {
        if (scopes[i] == SystemScope::none) {
            toRegister.push_back(urls[i]);
        } else {
            failed.push_back(urls[i]);
            errors.emplace_back(RegisterError::alreadyRegistered());
        }
    }
    if (toRegister.empty()) {
        callback({}, std::move(failed), std::move(errors));
        return;
    }

    registryQueue().async([registry = registry_, toRegister = std::move(toRegister), failed = std::move(failed),
                           errors = std::move(errors), scope, callback = std::move(callback)]() mutable {
        FontRegistry::BatchResult linked = registry->registerFonts(toRegister, systemScope(scope));
        // A registered font is one that programs can use: a file disabled
        // before it was registered (in a font folder once, or by another
        // program) is switched on with its registration.
        std::vector<SystemError> reported = systemErrors(linked);
        if (!linked.succeeded.empty())
            for (SystemError& error : systemErrors(registry->setEnabled(linked.succeeded, true)))
                reported.push_back(std::move(error));
        collectReported(std::move(reported), failed, errors);
        std::vector<fs::path> succeeded =
            confirmScopes(*registry, toRegister, systemScope(scope), /*reportUnexpected=*/true, failed, errors);
        callback(std::move(succeeded), std::move(failed), std::move(errors));
    });
}

void Registrar::unregisterURLs(const std::vector<fs::path>& urls, Callback callback)
{
    std::map<SystemScope, std::vector<fs::path>> groups;
    try {
        groups = groupByScope(urls);
    } catch (const Error<ListingError>& error) {
        callback({}, urls, {SystemError{RegistryError::fontconfigUnavailable, error.message(), urls}});
        return;
    }
    std::vector<fs::path> failed;
    std::vector<RegistrationError> errors;
    if (auto none = groups.find(SystemScope::none); none != groups.end()) {
        failed = std::move(none->second);
        for (std::size_t i = 0; i < failed.size(); ++i)
            errors.emplace_back(UnregisterError::alreadyUnregistered());
        groups.erase(none);
    }
    if (groups.empty()) {
        callback({}, std::move(failed), std::move(errors));
        return;
    }

    // One registry call per scope, one after the other on the registry's
    // queue, so the state they share is never touched at the same time.
    registryQueue().async([registry = registry_, urls, groups = std::move(groups), failed = std::move(failed),
                           errors = std::move(errors), callback = std::move(callback)]() mutable {
        for (const auto& [scope, group] : groups)
            collectReported(systemErrors(registry->unregisterFonts(group, scope)), failed, errors);
        // A file still registered afterwards failed, with no error of its own.
        std::vector<fs::path> succeeded =
            confirmScopes(*registry, urls, SystemScope::none, /*reportUnexpected=*/false, failed, errors);
        callback(std::move(succeeded), std::move(failed), std::move(errors));
    });
}

std::map<SystemScope, std::vector<fs::path>> Registrar::groupByScope(const std::vector<fs::path>& urls)
{
    std::vector<SystemScope> scopes;
    try {
        scopes = registry_->scopesOf(urls);
    } catch (const Error<RegistryError>& error) {
        Support::logger().error({"Could not get the scopes of font urls", error.message()});
        raise(ListingError::listingFailed, error.message());
    }
    std::map<SystemScope, std::vector<fs::path>> groups;
    for (std::size_t i = 0; i < urls.size(); ++i)
        groups[scopes[i]].push_back(urls[i]);
    return groups;
}

Registrar::SystemScope Registrar::scopeOf(const fs::path& url)
{
    try {
        return registry_->scopeOf(url);
    } catch (const Error<RegistryError>& error) {
        Support::logger().error({"Could not get the scope of a font url", url, error.message()});
        raise(ListingError::listingFailed, error.message());
    }
}

std::vector<fs::path> Registrar::filesForPostScriptName(const std::string& postScriptName)
{
    try {
        return registry_->filesForPostScriptName(postScriptName);
    } catch (const Error<RegistryError>& error) {
        Support::logger().error({"Could not find the font of a PostScript name", loggableText(postScriptName), error.message()});
        raise(ListingError::listingFailed, error.message());
    }
}

bool Registrar::isProtected(const fs::path& url)
{
    try {
        return registry_->isProtected(url);
    } catch (const Error<RegistryError>& error) {
        Support::logger().error({"Could not get the font folders", error.message()});
        raise(ListingError::listingFailed, error.message());
    }
}

bool Registrar::isInFontFolder(const fs::path& url)
{
    try {
        return registry_->isInFontFolder(url);
    } catch (const Error<RegistryError>& error) {
        Support::logger().error({"Could not get the font folders", error.message()});
        raise(ListingError::listingFailed, error.message());
    }
}

} // namespace glyphora
