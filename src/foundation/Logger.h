#pragma once
// The logging facade of the code below the application (the shared utilities
// and the library store): five levels whose output goes to hooks. The
// application logger installs its hooks once at start-up with setDefault();
// until then every level writes to standard output. The hooks in effect are
// frozen at the first logging call of the process, so setDefault() must come
// before anything logs; a later setDefault() changes nothing that is logged.

#include "foundation/LogItem.h"

#include <cstdint>
#include <functional>
#include "foundation/SourceLocation.h"
#include <string_view>

namespace glyphora {

class Logger {
public:
    // Called synchronously on the logging thread, possibly from several threads at once.
    using Hook = std::function<void(const LogItems& items, std::string_view file, std::string_view function,
                                    std::int64_t line)>;

    struct Channels {
        Hook error;
        Hook warning;
        Hook info;
        Hook debug;
        Hook verbose;

        // Every level writes the items as one bracketed list ("[a, 3, Nil]") and a
        // newline to standard output, without file, function or line.
        static Channels console();
    };

    Logger() = delete;

    // Replaces the configured hooks; an empty hook silences its level.
    static void setDefault(Hook error, Hook warning, Hook info, Hook debug, Hook verbose);

    // error passes the caller's function; the other levels pass an empty function name.
    static void error(const LogItems& items, SourceLocation where = SourceLocation::current());
    static void error(const LogItems& items, std::string_view file, std::string_view function, std::int64_t line);
    static void warning(const LogItems& items, SourceLocation where = SourceLocation::current());
    static void warning(const LogItems& items, std::string_view file, std::string_view function, std::int64_t line);
    static void info(const LogItems& items, SourceLocation where = SourceLocation::current());
    static void info(const LogItems& items, std::string_view file, std::string_view function, std::int64_t line);
    static void verbose(const LogItems& items, SourceLocation where = SourceLocation::current());
    static void verbose(const LogItems& items, std::string_view file, std::string_view function, std::int64_t line);

    // A list of items, without the function name.
    static void debug(const LogItems& items, SourceLocation where = SourceLocation::current());
    static void debug(const LogItems& items, std::string_view file, std::int64_t line);
    // One message text, with the caller's function. (A template so that a
    // braced list always means the items form above.)
    template <typename Text>
        requires std::convertible_to<const Text&, std::string_view>
    static void debug(const Text& message, SourceLocation where = SourceLocation::current())
    {
        debugMessage(message, where.file_name(), where.function_name(), static_cast<std::int64_t>(where.line()));
    }
    static void debugMessage(std::string_view message, std::string_view file, std::string_view function,
                             std::int64_t line);
    // A message and a value that is computed only when the debug level has a hook.
    template <typename Text, typename Compute>
        requires std::convertible_to<const Text&, std::string_view> && std::invocable<Compute&>
    static void debug(const Text& message, Compute&& value,
                      SourceLocation where = SourceLocation::current())
    {
        const Hook& hook = channelsInUse().debug;
        if (hook)
            hook(LogItems{LogItem(std::string_view(message)), LogItem(value())}, where.file_name(),
                 where.function_name(), static_cast<std::int64_t>(where.line()));
    }

    // Tests only: forgets the frozen hooks and configures the console again.
    static void resetForTesting();

private:
    // The hooks in use: taken from the configured ones at the first call.
    static const Channels& channelsInUse();
};

} // namespace glyphora
