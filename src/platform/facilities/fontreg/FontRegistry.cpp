#include "platform/facilities/fontreg/FontRegistry.h"

#include "foundation/Error.h"
#include "platform/facilities/fontreg/FontLinkFolder.h"
#include "platform/facilities/fontreg/FontPaths.h"
#include "platform/facilities/fontreg/FontRegistryConfig.h"
#include "platform/facilities/fontreg/Fontconfig.h"
#include "base/paths/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using RegistryError = FontRegistry::RegistryError;
using Scope = FontRegistry::Scope;

// Every file of a batch refused for one reason.
FontRegistry::BatchResult& refuseEach(FontRegistry::BatchResult& result, const std::vector<fs::path>& files,
                                      RegistryError code, const std::string& message)
{
    for (const fs::path& file : files)
        result.failed.push_back({file, code, message});
    return result;
}

std::optional<fs::path> homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fontpaths::canonical(home);
    return std::nullopt;
}

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The font folders of fontconfig, split into the user's own and the system's,
// canonical, without our own folders.
struct FontFolders {
    std::vector<fs::path> all;
    std::vector<fs::path> system;
};

// Lets fontconfig see a batch's changes; a reload that fails is the batch's
// failure, since the files themselves are already in place.
void reloadAfterBatch(FontRegistry::BatchResult& result)
{
    try {
        fontconfig::reload();
    } catch (const Error<FontRegistry::RegistryError>& error) {
        result.batchFailure = FontRegistry::Failure{error.code, error.message()};
    }
}

} // namespace

struct FontRegistry::State {
    explicit State(Locations where)
        : locations(std::move(where)),
          persistent(fontpaths::canonical(locations.persistentFolder), 0755),
          session(locations.sessionFolder ? fontpaths::canonical(*locations.sessionFolder) : fs::path(), 0700)
    {
    }

    Locations locations;
    FontLinkFolder persistent;
    FontLinkFolder session;
    // Serialises the changes made through this registry.
    std::mutex changes;

    bool hasSession() const { return locations.sessionFolder.has_value(); }

    bool isOurs(const fs::path& canonicalPath) const
    {
        return canonicalPath == persistent.folder() || fontpaths::isBelow(canonicalPath, persistent.folder()) ||
               (hasSession() &&
                (canonicalPath == session.folder() || fontpaths::isBelow(canonicalPath, session.folder())));
    }

    FontFolders fontFolders() const
    {
        FontFolders folders;
        std::optional<fs::path> home = homeFolder();
        fs::path userFonts = fontpaths::canonical(paths::dataHome() / "fonts");
        std::set<fs::path> seen;
        for (const fs::path& configured : fontconfig::fontFolders()) {
            fs::path folder = fontpaths::canonical(configured);
            if (isOurs(folder) || !seen.insert(folder).second)
                continue;
            folders.all.push_back(folder);
            bool user = (home && (folder == *home || fontpaths::isBelow(folder, *home))) || folder == userFonts ||
                        fontpaths::isBelow(folder, userFonts);
            if (!user)
                folders.system.push_back(folder);
        }
        return folders;
    }

    static bool below(const fs::path& file, const std::vector<fs::path>& folders)
    {
        return std::any_of(folders.begin(), folders.end(),
                           [&](const fs::path& folder) { return fontpaths::isBelow(file, folder); });
    }

    bool inFontFolder(const fs::path& file, const FontFolders& folders) const
    {
        return !isOurs(file) && below(file, folders.all);
    }

    bool isProtected(const fs::path& file, const FontFolders& folders) const
    {
        if (isOurs(file) || !below(file, folders.system))
            return false;
        if (!fontpaths::userCanWrite(file.parent_path()))
            return true;
        // The outermost system folders decide: a folder made inside the
        // package manager's is still the package manager's tree.
        std::vector<fs::path> outermost;
        for (const fs::path& folder : folders.system)
            if (!below(folder, folders.system))
                outermost.push_back(folder);
        return below(file, fontpaths::packageManagedFolders(outermost, locations.packageDatabase));
    }

    FontLinkFolder* folderOf(Scope scope)
    {
        if (scope == Scope::persistent)
            return &persistent;
        if (scope == Scope::session && hasSession())
            return &session;
        return nullptr;
    }

    // Where a batch of links in `scope` goes and the font folders it is
    // checked against; none, with every file refused, when either is missing.
    struct BatchPlaces {
        FontLinkFolder* folder = nullptr;
        FontFolders folders;
    };
    std::optional<BatchPlaces> batchPlaces(const std::vector<fs::path>& files, Scope scope, BatchResult& result)
    {
        if (scope != Scope::persistent && scope != Scope::session) {
            refuseEach(result, files, RegistryError::unsupportedScope,
                       "fonts are registered in the persistent or session scope");
            return std::nullopt;
        }
        BatchPlaces places;
        places.folder = folderOf(scope);
        if (!places.folder) {
            refuseEach(result, files, RegistryError::sessionUnavailable, "there is no runtime folder for this session");
            return std::nullopt;
        }
        try {
            places.folders = fontFolders();
        } catch (const Error<RegistryError>& error) {
            refuseEach(result, files, error.code, error.message());
            return std::nullopt;
        }
        return places;
    }

    std::vector<Scope> scopes(const std::vector<fs::path>& files)
    {
        std::vector<Scope> result;
        result.reserve(files.size());
        if (files.empty())
            return result;
        FontFolders folders = fontFolders();
        for (const fs::path& given : files) {
            fs::path file = fontpaths::canonical(given);
            if (persistent.leadsTo(file))
                result.push_back(Scope::persistent);
            else if (hasSession() && session.leadsTo(file))
                result.push_back(Scope::session);
            else if (inFontFolder(file, folders))
                result.push_back(Scope::persistent);
            else
                result.push_back(Scope::none);
        }
        return result;
    }

    // The canonical file of a listed path; our links lead to their targets.
    static fs::path realFile(const std::string& listed) { return fontpaths::canonical(fs::path(listed)); }

    std::vector<Face> enabledFaces() const
    {
        std::vector<Face> faces;
        std::set<std::pair<fs::path, int>> seen;
        std::map<std::pair<fs::path, int>, std::size_t> position;
        for (fontconfig::ListedFace& listed : fontconfig::listFaces()) {
            fs::path file = realFile(listed.file);
            auto key = std::make_pair(file, listed.index);
            if (auto found = position.find(key); found != position.end()) {
                // The face itself names it better than one of its named instances.
                std::string& name = faces[found->second].postScriptName;
                if (!listed.namedInstance && name.empty())
                    name = listed.postScriptName;
                continue;
            }
            position.emplace(key, faces.size());
            faces.push_back({std::move(file), listed.index, listed.namedInstance ? "" : listed.postScriptName});
        }
        return faces;
    }

    // The disabled files recorded in our configuration, canonical, once each.
    std::vector<fs::path> recordedDisabled(const FontRegistryConfig& config)
    {
        std::vector<fs::path> files;
        std::set<fs::path> seen;
        for (const std::string& entry : config.rejectedFiles) {
            fs::path path(entry);
            fs::path lexical = path.lexically_normal();
            if (lexical.is_relative())
                continue;
            fs::path parent = fontpaths::canonical(lexical.parent_path());
            if (parent == persistent.folder() || (hasSession() && parent == session.folder()))
                continue; // the name a link of ours has or would have; its target is recorded too
            fs::path file = fontpaths::canonical(lexical);
            if (seen.insert(file).second)
                files.push_back(file);
        }
        return files;
    }
};

FontRegistry::Locations FontRegistry::Locations::standard()
{
    Locations locations;
    locations.persistentFolder = paths::dataHome() / "fonts" / "glyphora";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        locations.sessionFolder = fs::path(runtime) / "glyphora" / "fonts";
    locations.configFile = paths::configHome() / "fontconfig" / "conf.d" / "60-glyphora.conf";
    return locations;
}

FontRegistry::FontRegistry(Locations locations) : state_(std::make_unique<State>(std::move(locations))) {}

FontRegistry::~FontRegistry() = default;

const FontRegistry::Locations& FontRegistry::locations() const { return state_->locations; }

FontRegistry::Scope FontRegistry::scopeOf(const fs::path& file) const { return state_->scopes({file}).front(); }

std::vector<FontRegistry::Scope> FontRegistry::scopesOf(const std::vector<fs::path>& files) const
{
    return state_->scopes(files);
}

FontRegistry::BatchResult FontRegistry::registerFonts(const std::vector<fs::path>& files, Scope scope)
{
    BatchResult result;
    std::lock_guard guard(state_->changes);
    const auto places = state_->batchPlaces(files, scope, result);
    if (!places)
        return result;
    FontLinkFolder* folder = places->folder;
    const FontFolders& folders = places->folders;
    FontLinkFolder* other = scope == Scope::persistent ? state_->folderOf(Scope::session) : &state_->persistent;

    // First the checks, so that a batch of refusals changes nothing.
    std::vector<std::pair<fs::path, fs::path>> toLink; // (as handed in, canonical)
    for (const fs::path& given : files) {
        fs::path file = fontpaths::canonical(given);
        auto refuse = [&](RegistryError code, const std::string& message) {
            result.failed.push_back({given, code, file.string() + ": " + message});
        };
        if (!isRegularFile(file))
            refuse(RegistryError::fileNotFound, "no such font file");
        else if (state_->isProtected(file, folders))
            refuse(RegistryError::protectedFont, "a protected system font");
        else if (state_->inFontFolder(file, folders))
            refuse(RegistryError::inFontFolder, "lies in a font folder already");
        else if (other && other->leadsTo(file))
            refuse(RegistryError::alreadyRegistered, "registered in the other scope");
        else if (fontconfig::facesInFile(file).empty())
            refuse(RegistryError::notAFont, "no font face in the file");
        else
            toLink.emplace_back(given, std::move(file));
    }

    if (scope == Scope::session && !toLink.empty()) {
        // The session folder reaches fontconfig only through our configuration.
        try {
            FontRegistryConfig config = FontRegistryConfig::read(state_->locations.configFile);
            fs::path sessionFolder = state_->session.folder();
            if (config.sessionFolder != sessionFolder) {
                if (!fontpaths::fitsConfiguration(sessionFolder.native()))
                    raise(RegistryError::sessionUnavailable,
                          sessionFolder.string() + ": the runtime folder cannot be named to fontconfig");
                config.sessionFolder = sessionFolder;
                config.write(state_->locations.configFile);
            }
        } catch (const Error<RegistryError>& error) {
            for (const auto& [given, file] : toLink)
                result.failed.push_back({given, error.code, error.message()});
            return result;
        }
    }

    bool changed = false;
    for (const auto& [given, file] : toLink) {
        try {
            if (!folder->leadsTo(file) && folder->link(file))
                changed = true;
            result.succeeded.push_back(given);
        } catch (const Error<RegistryError>& error) {
            result.failed.push_back({given, error.code, error.message()});
        }
    }
    if (changed)
        reloadAfterBatch(result);
    return result;
}

FontRegistry::BatchResult FontRegistry::unregisterFonts(const std::vector<fs::path>& files, Scope scope)
{
    BatchResult result;
    std::lock_guard guard(state_->changes);
    const auto places = state_->batchPlaces(files, scope, result);
    if (!places)
        return result;
    FontLinkFolder* folder = places->folder;
    const FontFolders& folders = places->folders;

    bool changed = false;
    for (const fs::path& given : files) {
        fs::path file = fontpaths::canonical(given);
        auto refuse = [&](RegistryError code, const std::string& message) {
            result.failed.push_back({given, code, file.string() + ": " + message});
        };
        if (state_->isProtected(file, folders)) {
            refuse(RegistryError::protectedFont, "a protected system font");
            continue;
        }
        try {
            if (folder->unlink(file) > 0) {
                changed = true;
                result.succeeded.push_back(given);
            } else if (state_->inFontFolder(file, folders)) {
                refuse(RegistryError::inFontFolder, "lies in a font folder; it can be disabled, not unregistered");
            } else {
                refuse(RegistryError::notRegistered, "no link of this scope leads to the file");
            }
        } catch (const Error<RegistryError>& error) {
            refuse(error.code, error.message());
        }
    }
    if (changed)
        reloadAfterBatch(result);
    return result;
}

FontRegistry::BatchResult FontRegistry::setEnabled(const std::vector<fs::path>& files, bool enabled)
{
    BatchResult result;
    std::lock_guard guard(state_->changes);
    if (files.empty())
        return result;

    FontRegistryConfig config;
    FontFolders folders;
    // The other paths fontconfig lists files under, by file.
    std::map<fs::path, std::vector<std::string>> listedUnder;
    try {
        config = FontRegistryConfig::read(state_->locations.configFile);
        folders = state_->fontFolders();
        if (!enabled)
            for (fontconfig::ListedFace& face : fontconfig::listFaces())
                if (fs::path file = State::realFile(face.file); file.native() != face.file) {
                    auto& under = listedUnder[file];
                    if (std::find(under.begin(), under.end(), face.file) == under.end())
                        under.push_back(std::move(face.file));
                }
    } catch (const Error<RegistryError>& error) {
        return refuseEach(result, files, error.code, error.message());
    }

    // The entries of the configuration that name a file: the file itself, the
    // names our links to it have (links are listed by their own path, and a
    // reject pattern matches that path), and any other path fontconfig lists
    // it under (a link made by hand into a font folder).
    auto names = [&](const fs::path& file) {
        std::vector<std::string> list{file.native(),
                                      (state_->persistent.folder() / FontLinkFolder::linkName(file)).native()};
        if (state_->hasSession())
            list.push_back((state_->session.folder() / FontLinkFolder::linkName(file)).native());
        if (auto found = listedUnder.find(file); found != listedUnder.end())
            list.insert(list.end(), found->second.begin(), found->second.end());
        return list;
    };
    // Each entry of the configuration as the file it stands for: an entry in
    // one of our folders by its link name, any other by its canonical path.
    struct Entry {
        std::string text;
        bool linkName = false;
        fs::path key;
    };
    std::vector<Entry> entries;
    std::set<std::string> present;
    for (const std::string& text : config.rejectedFiles) {
        Entry entry{text, false, {}};
        fs::path lexical = fs::path(text).lexically_normal();
        if (lexical.is_absolute()) {
            fs::path parent = fontpaths::canonical(lexical.parent_path());
            entry.linkName = parent == state_->persistent.folder() ||
                             (state_->hasSession() && parent == state_->session.folder());
            entry.key = entry.linkName ? lexical.filename() : fontpaths::canonical(lexical);
        }
        present.insert(text);
        entries.push_back(std::move(entry));
    }

    for (const fs::path& given : files) {
        fs::path file = fontpaths::canonical(given);
        auto refuse = [&](RegistryError code, const std::string& message) {
            result.failed.push_back({given, code, file.string() + ": " + message});
        };
        if (enabled) {
            fs::path linkName = FontLinkFolder::linkName(file);
            std::erase_if(entries, [&](const Entry& entry) {
                return !entry.key.empty() && entry.key == (entry.linkName ? linkName : file);
            });
            result.succeeded.push_back(given);
            continue;
        }
        if (!isRegularFile(file)) {
            refuse(RegistryError::fileNotFound, "no such font file");
            continue;
        }
        if (state_->isProtected(file, folders)) {
            refuse(RegistryError::protectedFont, "a protected system font");
            continue;
        }
        if (fontconfig::facesInFile(file).empty()) {
            refuse(RegistryError::notAFont, "no font face in the file");
            continue;
        }
        std::vector<std::string> fileNames = names(file);
        if (!std::all_of(fileNames.begin(), fileNames.end(),
                         [](const std::string& name) { return fontpaths::fitsConfiguration(name); })) {
            refuse(RegistryError::unsupportedPath, "the path cannot be written into fontconfig's configuration");
            continue;
        }
        for (std::string& name : fileNames)
            if (present.insert(name).second)
                entries.push_back({std::move(name), false, {}});
        result.succeeded.push_back(given);
    }

    std::vector<std::string> rejected;
    for (Entry& entry : entries)
        rejected.push_back(std::move(entry.text));
    if (rejected == config.rejectedFiles)
        return result;
    config.rejectedFiles = std::move(rejected);
    const fs::path& sessionFolder = state_->session.folder();
    if (state_->hasSession() && !config.sessionFolder && fontpaths::fitsConfiguration(sessionFolder.native()))
        config.sessionFolder = sessionFolder;
    try {
        config.write(state_->locations.configFile);
    } catch (const Error<RegistryError>& error) {
        // Nothing of the batch took effect.
        for (const fs::path& given : result.succeeded)
            result.failed.push_back({given, error.code, error.message()});
        result.succeeded.clear();
        return result;
    }
    reloadAfterBatch(result);
    return result;
}

std::vector<fs::path> FontRegistry::registeredFiles() const
{
    std::vector<fs::path> files;
    std::set<fs::path> seen;
    for (Face& face : state_->enabledFaces())
        if (seen.insert(face.file).second)
            files.push_back(std::move(face.file));
    return files;
}

std::vector<FontRegistry::Face> FontRegistry::availableFaces(bool includeDisabled) const
{
    std::vector<Face> faces = state_->enabledFaces();
    if (!includeDisabled)
        return faces;
    FontRegistryConfig config = FontRegistryConfig::read(state_->locations.configFile);
    std::set<fs::path> offered;
    for (const Face& face : faces)
        offered.insert(face.file);
    std::vector<fs::path> disabled;
    for (fs::path& file : state_->recordedDisabled(config))
        if (!offered.contains(file) && isRegularFile(file))
            disabled.push_back(std::move(file));
    std::vector<Scope> scopes = state_->scopes(disabled);
    for (std::size_t i = 0; i < disabled.size(); ++i) {
        if (scopes[i] == Scope::none)
            continue; // switched off, but not registered either
        for (fontconfig::ListedFace& listed : fontconfig::facesInFile(disabled[i]))
            faces.push_back({disabled[i], listed.index, std::move(listed.postScriptName)});
    }
    return faces;
}

std::vector<fs::path> FontRegistry::availableFiles(bool includeDisabled) const
{
    std::vector<fs::path> files;
    for (Face& face : availableFaces(includeDisabled))
        files.push_back(std::move(face.file));
    return files;
}

std::vector<fs::path> FontRegistry::disabledFiles() const
{
    std::vector<fs::path> enabled = availableFiles(false);
    std::set<fs::path> offered(enabled.begin(), enabled.end());
    std::vector<fs::path> disabled;
    for (fs::path& file : availableFiles(true))
        if (!offered.contains(file))
            disabled.push_back(std::move(file));
    return disabled;
}

std::vector<std::string> FontRegistry::activePostScriptNames() const
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (fontconfig::ListedFace& face : fontconfig::listFaces())
        if (!face.postScriptName.empty() && seen.insert(face.postScriptName).second)
            names.push_back(std::move(face.postScriptName));
    return names;
}

std::vector<fs::path> FontRegistry::filesForPostScriptName(const std::string& postScriptName) const
{
    std::vector<fs::path> files;
    if (postScriptName.empty())
        return files;
    for (const fontconfig::ListedFace& face : fontconfig::listFacesNamed(postScriptName)) {
        if (face.postScriptName != postScriptName)
            continue;
        fs::path file = State::realFile(face.file);
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(std::move(file));
    }
    return files;
}

std::vector<FontRegistry::Face> FontRegistry::faces(const fs::path& given) const
{
    fs::path file = fontpaths::canonical(given);
    if (!isRegularFile(file))
        raise(RegistryError::fileNotFound, file.string() + ": no such font file");
    std::vector<Face> faces;
    for (fontconfig::ListedFace& listed : fontconfig::facesInFile(file))
        faces.push_back({file, listed.index, std::move(listed.postScriptName)});
    if (faces.empty())
        raise(RegistryError::notAFont, file.string() + ": no font face in the file");
    return faces;
}

bool FontRegistry::isProtected(const fs::path& file) const
{
    return state_->isProtected(fontpaths::canonical(file), state_->fontFolders());
}

bool FontRegistry::isInFontFolder(const fs::path& file) const
{
    return state_->inFontFolder(fontpaths::canonical(file), state_->fontFolders());
}

std::vector<fs::path> FontRegistry::scannedFolders() const
{
    std::vector<fs::path> folders;
    std::set<fs::path> seen;
    for (const fs::path& configured : fontconfig::fontFolders())
        if (fs::path folder = fontpaths::canonical(configured); seen.insert(folder).second)
            folders.push_back(std::move(folder));
    return folders;
}

void FontRegistry::refresh() const { fontconfig::reload(); }

const char* FontRegistry::describe(RegistryError code)
{
    switch (code) {
    case RegistryError::fontconfigUnavailable: return "fontconfig unavailable";
    case RegistryError::listingFailed: return "listing failed";
    case RegistryError::configUnreadable: return "configuration unreadable";
    case RegistryError::configNotWritten: return "configuration not written";
    case RegistryError::refreshFailed: return "refresh failed";
    case RegistryError::unsupportedScope: return "unsupported scope";
    case RegistryError::sessionUnavailable: return "session unavailable";
    case RegistryError::fileNotFound: return "file not found";
    case RegistryError::notAFont: return "not a font";
    case RegistryError::unsupportedPath: return "unsupported path";
    case RegistryError::protectedFont: return "protected font";
    case RegistryError::inFontFolder: return "in a font folder";
    case RegistryError::alreadyRegistered: return "already registered";
    case RegistryError::notRegistered: return "not registered";
    case RegistryError::linkFailed: return "link failed";
    }
    return "unknown";
}

} // namespace glyphora
