#pragma once
// The closed list of other programs that automatic activation and font
// switching know, by a stable name that is stored in the preferences and
// sent in activation requests, and the programs the user turned automatic
// activation on for.
//
// A running program is recognised by its identifier. On Linux that is the
// file name of the program's executable (the basename of /proc/<pid>/exe), so
// the built-in identifiers of the table (those the programs carry on other
// desktops) never match one; the preference "customApps" maps Linux
// identifiers to a client program.

#include "foundation/Preferences.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

enum class ClientApp {
    System,
    Glyphora,
    InDesign,
    Photoshop,
    Illustrator,
    AfterEffects,
    InCopy,
    Word,
    Excel,
    PowerPoint,
    Sketch,
    OmniGraffle,
    QuarkXPress,
    AffinityStudio,
    AffinityDesigner,
    AffinityPhoto,
    AffinityPublisher,
    Amadine,
    ArtText,
    Letters,
    SwiftPublisher,
    ArtstudioPro,
    MindNode,
    PixelmatorPro,
    TextEdit,
    Notes,
};

// Every client program in declaration order.
std::span<const ClientApp> allClientApps();
// The name of the case, exactly.
std::string rawValue(ClientApp app);
// The case of exactly that name (case-sensitive); nothing for any other text.
std::optional<ClientApp> clientApp(std::string_view rawValue);
// The identifiers by which the running program is recognised, in order.
// `System` has none; `Glyphora` has the program's own.
std::vector<std::string> identifiers(ClientApp app);
// The program's own identifier.
std::string ownIdentifier();
// The client program of a running program's identifier: the built-in table
// with the preference "customApps" laid over it, read once per process (a
// change takes effect at the next launch). Exact text comparison.
std::optional<ClientApp> clientAppForIdentifier(const std::string& identifier);
// The same over an explicit custom map, built afresh (for tests).
std::optional<ClientApp> clientAppForIdentifier(const std::string& identifier, const Preferences::StringDictionary& customApps);

// The programs served by a helper installed in the scripts folder.
bool isScriptBacked(ClientApp app);

// The client programs the user turned automatic activation on for, kept in the
// preference "autoActivation" as raw values in the order enabled. No copy is
// kept: every call reads the store. Main thread only (the read-modify-write
// of add() and remove() is not atomic).
class AutoActivationStorage {
public:
    explicit AutoActivationStorage(Preferences& prefs) : prefs_(&prefs) {}

    // The stored list read as client programs; names of no case are skipped,
    // order and repetitions kept.
    std::vector<ClientApp> enabledApps() const;
    // Replaces the stored list (and so drops names of no case).
    void setEnabledApps(const std::vector<ClientApp>& apps) const;
    // Appends each program not yet stored; one write per appended program.
    void add(const std::vector<ClientApp>& apps) const;
    // Drops every occurrence of each program; one write per program.
    void remove(const std::vector<ClientApp>& apps) const;

private:
    Preferences* prefs_;
};

} // namespace glyphora
