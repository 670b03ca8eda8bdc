#pragma once
// The one layer of the program that talks to the system's font registry: it
// registers and unregisters font files, switches their faces on and off,
// lists the files and PostScript names the system offers, and answers the
// two path questions (protected system font, standard font folder).
//
// It keeps no state: every operation asks the registry afresh, so registrars
// over one registry are interchangeable. It holds no lock and may be called
// from any thread.
//
// Registration and unregistration call their callback exactly once: at once,
// on the calling thread, when nothing is left to hand to the system (every
// file already in the wanted state); otherwise on the registrar's own serial
// queue ("com.tallowmere.glyphora.fontreg"), where the registry's work runs.
// The registrar never moves to the main queue; callers do so themselves.
//
// A listing or query the system cannot answer (fontconfig cannot start, our
// configuration file cannot be read) is logged and thrown as
// Error<ListingError>; it is never handed out as an empty list, which callers
// would take for "no fonts are active".

#include "activation/ActivationsProvider.h"
#include "activation/Registering.h"
#include "base/dispatch/DispatchQueue.h"

#include <functional>
#include <memory>

namespace glyphora {

class Registrar final : public Registering, public ActivationsProvider {
public:
    enum class ListingError { listingFailed };

    // Why the files of a system error could not be read from it; only logged.
    struct ExtractionError {
        enum class Case { couldNotGetUserInfo, couldNotExtractURLs };
        Case kind;
        SystemError error;
    };

    // The sandbox protection every listing is handed to, and the files whose
    // faces were described are given back to. Either may be empty.
    struct SandboxProtection {
        std::function<void(const std::vector<std::filesystem::path>&)> extend;
        std::function<void(const std::vector<std::filesystem::path>&)> relinquish;
    };

    explicit Registrar(SandboxProtection sandboxProtector = {},
                       std::shared_ptr<FontRegistry> registry = std::make_shared<FontRegistry>());

    const SandboxProtection& sandboxProtector() const { return sandboxProtector_; }
    const std::shared_ptr<FontRegistry>& registry() const { return registry_; }

    // Every font file the system offers, once each.
    std::vector<std::filesystem::path> getRegisteredURLs() override;
    // The files of the registered but switched-off faces: the include-disabled
    // listing without the enabled files, in its order, repetitions kept.
    std::vector<std::filesystem::path> getDisabledURLs() override;
    // One file per face offered; with includeDisabled, the switched-off faces too.
    std::vector<std::filesystem::path> getAvailableURLs(bool includeDisabled) override;
    // Switches on (off) every face of the files; nothing when no file has a
    // face (logged). The registry's answer is only logged: callers read the
    // state back.
    void enable(const std::vector<std::filesystem::path>& urls) override;
    void disable(const std::vector<std::filesystem::path>& urls) override;
    // The faces of the files, in order; a file without faces is logged and
    // left out.
    std::vector<Descriptor> descriptors(const std::vector<std::filesystem::path>& urls) override;
    // Registers the files not registered in any scope yet, enabled (a file
    // disabled before is switched on); the others fail with
    // alreadyRegistered. A file handed over that afterwards is in another
    // scope than asked (or none) fails with unexpectedScope.
    void registerURLs(const std::vector<std::filesystem::path>& urls, RegistrationScope scope,
                      Callback callback) override;
    // Unregisters every file from the scope it is registered in (one registry
    // call per scope); files registered nowhere fail with alreadyUnregistered,
    // files still registered afterwards fail without an error of their own.
    void unregisterURLs(const std::vector<std::filesystem::path>& urls, Callback callback) override;
    std::vector<std::string> getActiveNames() override;
    std::map<SystemScope, std::vector<std::filesystem::path>>
    groupByScope(const std::vector<std::filesystem::path>& urls) override;
    SystemScope scopeOf(const std::filesystem::path& url) override;
    std::vector<std::filesystem::path> filesForPostScriptName(const std::string& postScriptName) override;
    bool isProtected(const std::filesystem::path& url) override;
    bool isInFontFolder(const std::filesystem::path& url) override;
    void extendSandbox(const std::vector<std::filesystem::path>& urls) override;

    // The queue the registry's work runs on, one registration after another.
    static const DispatchQueue& queue();
    // The files named by the errors, in order. Errors that name none are
    // logged once per call ("Unexpected errors while extracting failed urls
    // from register results").
    static std::vector<std::filesystem::path> extractFailed(const std::vector<SystemError>& errors);

private:
    SandboxProtection sandboxProtector_;
    std::shared_ptr<FontRegistry> registry_;
};

} // namespace glyphora
