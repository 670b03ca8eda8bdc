#pragma once
// The activation service as the font commands hold it, and the values they
// exchange with it. The unit of every decision is the font file: every list
// of a result holds all stored faces of the files that ended in it.

#include "storage/ManagedFont.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// What to do about requested files whose PostScript name another active file
// carries.
enum class ConflictResolutionOption {
    stop,    // register nothing; report the conflicts for the caller to ask
    skip,    // leave the conflicting files out, register the others
    resolve, // unregister (or disable) the other active copies first
};

// A face of a requested file and the active file that carries its name.
struct FontConflict {
    ManagedFont font;
    std::filesystem::path conflict;
};

struct ResolveResult {
    // Faces whose conflicting active copy was unregistered or disabled.
    std::vector<FontConflict> success;
    // Faces whose conflicting copy stayed (failed, or a protected system font).
    std::vector<ManagedFont> failed;
};

struct ActivationResult {
    std::vector<ManagedFont> success;
    std::vector<ManagedFont> failed;
    std::vector<ManagedFont> alreadyActive;
    std::vector<ManagedFont> conflicts;
    std::vector<ManagedFont> duplicates;
    // Present only when the resolve step ran.
    std::optional<ResolveResult> conflictResolution;

    // "success: 1, failed: 0, alreadyActive: 0, duplicates: 0, conflicts: 0"
    // and " (resolved: R, failed: F)" when the resolve step ran.
    std::string description() const;
};

struct DeactivationResult {
    std::vector<ManagedFont> success;
    std::vector<ManagedFont> failed;
    std::vector<ManagedFont> alreadyInactive;
    std::vector<ManagedFont> protectedFonts; // `protected` is a keyword

    std::string description() const;
};

// A name of a deactivated font that a file outside the library still serves
// to other programs: one the program leaves on (a protected system font, a
// collection that also holds faces of other names).
struct ServedElsewhere {
    std::string name;
    std::filesystem::path file;

    bool operator==(const ServedElsewhere&) const = default;
};

struct ConflictInfo {
    // The active file may be replaced.
    std::vector<FontConflict> resolvable;
    // The active file is a protected system font and is never touched.
    std::vector<FontConflict> protectedFonts;
    // No active file carrying the name could be found.
    std::vector<ManagedFont> unknown;
};

// The fonts' names, in order, for reports and logs.
inline std::vector<std::string> namesOf(const std::vector<ManagedFont>& fonts)
{
    std::vector<std::string> names;
    names.reserve(fonts.size());
    for (const ManagedFont& font : fonts)
        names.push_back(font.name);
    return names;
}

class Activating {
public:
    using ActivationCallback = std::function<void(ActivationResult)>;
    using DeactivationCallback = std::function<void(DeactivationResult)>;

    virtual ~Activating() = default;

    // Registers the files of the fonts (the session scope when temporarily);
    // the callback is called exactly once, on the calling thread when it comes
    // at once, else on the thread where the registry reports.
    virtual void activate(const std::vector<ManagedFont>& fonts, bool temporarily,
                          ConflictResolutionOption resolution, ActivationCallback callback) = 0;
    // Unregisters the files of the fonts; the callback as above.
    virtual void deactivate(const std::vector<ManagedFont>& fonts, DeactivationCallback callback) = 0;
    // The conflict analysis of a result's conflicting fonts.
    virtual ConflictInfo conflictInfo(const ActivationResult& result) = 0;
    // After the user switched fonts off: switches off too the files outside
    // the library that serve their names (the same face in another format
    // beside it in a font folder), so that no program offers the names any
    // more; activating a font of such a name switches them on again. Answers
    // the files that still serve a name.
    virtual std::vector<ServedElsewhere> switchOffNamesakes(const std::vector<ManagedFont>& deactivated) = 0;
};

} // namespace glyphora
