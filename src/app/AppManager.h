#pragma once
// What the application delegate drives, whichever mode runs: the library's
// coordinator, or the support tools in its place. Main thread only.

#include "library/Tag.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace glyphora {

// The answer to a request to end the program.
enum class TerminateReply {
    now,   // end at once
    later, // the answerer ends the program itself when it is ready
};

class AppManager {
public:
    virtual ~AppManager() = default;

    // True for the library's coordinator, false for the support tools.
    virtual bool isMainApp() const = 0;
    // Builds and starts the mode's work; called once, right after creation.
    virtual void start() = 0;
    // Brings the mode's main window forward.
    virtual void showMainWindow() = 0;
    // Asked when the program is to end. With `later`, the answerer calls
    // `terminate` exactly once, on the main queue, when the program may end.
    virtual TerminateReply shouldAppTerminate(std::function<void()> terminate) = 0;
    // Files handed to the program, with the tag to attach (none for files
    // that the desktop or a second start handed over).
    virtual void open(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag) = 0;
};

} // namespace glyphora
