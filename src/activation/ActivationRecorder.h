#pragma once
// The one write through which activations are recorded in the library: the
// activated fonts get the activated tag and a date (the temporarily activated
// tag too, for a session activation), the cleared fonts lose both tags.

#include "storage/repos/ActivationRepo.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace glyphora {

class ActivationRecorder {
public:
    using ActivationMeta = ActivationRepo::ActivationMeta;
    // Whether a font file is a protected system font.
    using ProtectedTest = std::function<bool(const std::filesystem::path&)>;

    // configuration: the store (the default one when absent). A font is
    // deactivatable unless its file is protected; one without a file is.
    explicit ActivationRecorder(std::optional<DatabaseConfiguration> configuration = std::nullopt,
                         ProtectedTest isProtected = {});

    // One write transaction on this thread's instance. Throws when the store
    // cannot be opened, either activation tag is missing
    // (ActivationRepo::ActivationRepoError) or the write fails.
    void recordActivation(const std::vector<ManagedFont>& activated, const ActivationMeta& meta,
                          const std::vector<ManagedFont>& cleared) const;

    // Removes both activation tags from the fonts in one write (their dates
    // stay: they name the last activation). Throws as recordActivation().
    void removeActivation(const std::vector<ManagedFont>& fonts) const;

    const std::optional<DatabaseConfiguration>& configuration() const { return configuration_; }

private:
    std::optional<DatabaseConfiguration> configuration_;
    ProtectedTest isProtected_;
};

} // namespace glyphora
