#pragma once
// Whether the program was updated since its last launch. The running
// version is the build number that the build configures (CMake's
// GLYPHORA_BUILD_NUMBER); the version of the previous launch is the
// preference "version", which a changed version overwrites at once. One
// shared checker per process, so that previousVersion() keeps telling the
// version from before this launch for the whole run. Main thread only.

#include <cstdint>
#include <string_view>

namespace glyphora {

class Preferences;

class VersionChecker {
public:
    // Reads "version", and stores `buildNumber` there when it differs.
    VersionChecker(Preferences& prefs, std::string_view buildNumber);
    static VersionChecker& shared();

    std::int64_t previousVersion() const { return previousVersion_; }
    std::int64_t newVersion() const { return newVersion_; }
    bool wasUpdated() const { return previousVersion_ != newVersion_; }

    // A build number as a decimal integer: an optional sign and digits
    // only; anything else, or a value that does not fit, counts as 0.
    static std::int64_t parseVersion(std::string_view text);

private:
    std::int64_t previousVersion_ = 0;
    std::int64_t newVersion_ = 0;
};

// The bookkeeping of the request for a rating: at most one request per
// version. This desktop has no store prompt to show, so a request only
// records that it was made.
class ReviewRequestor {
public:
    ReviewRequestor(std::int64_t appVersion, Preferences& prefs) : appVersion_(appVersion), prefs_(prefs) {}
    std::int64_t appVersion() const { return appVersion_; }
    // Answers false, and records nothing, when this version asked already.
    bool requestReview();

private:
    std::int64_t appVersion_;
    Preferences& prefs_;
};

} // namespace glyphora
