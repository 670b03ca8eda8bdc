#include "families/DuplicateSelector.h"

#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"
#include "base/paths/Paths.h"
#include "storage/Database.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/repos/FontRepo.h"
#include "storage/repos/FormatInfo.h"
#include "storage/ManagedBookmark.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace glyphora {

namespace {

std::string bookmarkPath(const ManagedFont& font, Database& database)
{
    if (!font.bookmark)
        return {};
    auto bookmark = database.object(font.bookmark);
    return bookmark ? bookmark->path : std::string();
}

std::string replacePlaceholder(std::string text, const std::string& value)
{
    if (auto at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

} // namespace

std::string DuplicateSelector::kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::ps1: return "PostScript Type 1";
    case Kind::woff: return "WOFF";
    case Kind::woff2: return "WOFF2";
    case Kind::tt: return "TrueType";
    case Kind::ottt: return "OpenType (TT)";
    case Kind::otcff: return "OpenType (CFF)";
    }
    return {};
}

std::string DuplicateSelector::title(const Selector& selector)
{
    if (auto* path = std::get_if<Path>(&selector)) {
        std::filesystem::path folder(path->path);
        if (!folder.has_filename())
            folder = folder.parent_path();
        return folder.filename().string().empty() ? path->path : folder.filename().string();
    }
    if (auto* kind = std::get_if<Kind>(&selector))
        return kindTitle(*kind);
    if (std::holds_alternative<Automatic>(selector))
        return tr("duplicates.autoselect.automatic", "Automatic", "An auto-select rule of the duplicates window");
    return tr("duplicates.autoselect.system", "System", "An auto-select rule of the duplicates window");
}

std::string DuplicateSelector::tooltip(const Selector& selector)
{
    if (auto* path = std::get_if<Path>(&selector))
        return replacePlaceholder(tr("duplicates.autoselect.path.tooltip",
                                     "Select fonts for removal that are located in %@",
                                     "%@ is the folder's full path"),
                                  path->path);
    if (auto* kind = std::get_if<Kind>(&selector))
        return replacePlaceholder(tr("duplicates.autoselect.kind.tooltip", "Select %@ fonts for removal",
                                     "%@ is a kind of font file such as WOFF"),
                                  kindTitle(*kind));
    if (std::holds_alternative<Automatic>(selector))
        return tr("duplicates.autoselect.automatic.tooltip", "Keep preferred desktop font formats",
                  "The tooltip of the automatic auto-select rule");
    return tr("duplicates.autoselect.system.tooltip", "Select system fonts for removal, keep user fonts",
              "The tooltip of the system auto-select rule");
}

DuplicateSelector::DuplicateSelector(std::shared_ptr<Database> database) : database_(std::move(database)) {}

std::shared_ptr<Database> DuplicateSelector::database()
{
    return database_ ? database_ : FontRepo().db();
}

DuplicateSelector::Rule DuplicateSelector::rule(const Selector& selector)
{
    features_.reset();
    if (std::holds_alternative<System>(selector)) {
        auto db = database();
        return [db](const std::vector<ManagedFont>& fonts) {
            std::vector<ManagedFont> chosen;
            for (const auto& font : fonts) {
                const std::string path = bookmarkPath(font, *db);
                const auto& folders = paths::systemFontFolders();
                if (!path.empty() && std::any_of(folders.begin(), folders.end(),
                                                 [&](const std::string& folder) { return path.starts_with(folder); }))
                    chosen.push_back(font);
            }
            return chosen;
        };
    }
    auto db = database();
    auto features = std::make_shared<FeatureStorage>(FeatureRepo(db));
    features_ = features;
    Rule automatic = [features](const std::vector<ManagedFont>& fonts) {
        if (fonts.size() < 2)
            return fonts;
        std::vector<FormatInfo> infos;
        infos.reserve(fonts.size());
        for (const auto& font : fonts)
            infos.emplace_back(font, *features);
        std::size_t best = 0;
        for (std::size_t i = 1; i < infos.size(); ++i) {
            if (infos[i].isPreferred(infos[best]))
                best = i;
        }
        std::vector<ManagedFont> ordered = fonts;
        std::swap(ordered[best], ordered.back());
        return ordered;
    };
    if (std::holds_alternative<Automatic>(selector))
        return automatic;
    if (auto* path = std::get_if<Path>(&selector)) {
        std::string prefix = path->path;
        if (!prefix.ends_with('/') && std::filesystem::is_directory(prefix))
            prefix += '/';
        return [db, prefix, automatic](const std::vector<ManagedFont>& fonts) {
            std::vector<ManagedFont> chosen;
            for (const auto& font : fonts) {
                const std::string file = bookmarkPath(font, *db);
                if (!file.empty() && file.starts_with(prefix))
                    chosen.push_back(font);
            }
            // Every unticked copy lies there: keep the preferred one.
            return chosen.size() < fonts.size() ? chosen : automatic(chosen);
        };
    }
    const Kind kind = std::get<Kind>(selector);
    if (kind == Kind::ps1 || kind == Kind::woff || kind == Kind::woff2) {
        const std::string_view key = kind == Kind::ps1   ? FeatureStorage::type1Key
                                     : kind == Kind::woff ? FeatureStorage::woffKey
                                                          : FeatureStorage::woff2Key;
        if (!features->repo().existingFeature(std::string(key)))
            raise(SelectorError::couldNotFindFeature, std::string(key));
        return [features, key = std::string(key)](const std::vector<ManagedFont>& fonts) {
            std::vector<ManagedFont> chosen;
            for (const auto& font : fonts) {
                if (features->holds(font, key))
                    chosen.push_back(font);
            }
            return chosen;
        };
    }
    return [features, kind](const std::vector<ManagedFont>& fonts) {
        std::vector<ManagedFont> chosen;
        for (const auto& font : fonts) {
            const FormatInfo info(font, *features);
            if (info.isPostscript() || info.isWoff() || info.isWoff2())
                continue;
            const bool matches = kind == Kind::otcff ? info.isCFF()
                                 : kind == Kind::tt  ? info.isTT() && !info.hasOT()
                                                     : info.isTT() && info.hasOT();
            if (matches)
                chosen.push_back(font);
        }
        return chosen;
    };
}

std::set<std::string> DuplicateSelector::autoSelect(const std::vector<DuplicateRepo::Duplicate::Stored>& groups,
                                                    std::set<std::string> selection, const Rule& rule)
{
    std::shared_ptr<Database> db;
    try {
        db = database();
    } catch (const std::exception&) {
        return selection;
    }
    // One read of every group's fonts: the store answers a list of ids with
    // one pass over the fonts, however short the list.
    std::vector<std::string> ids;
    for (const auto& group : groups)
        ids.insert(ids.end(), group.members.begin(), group.members.end());
    std::unordered_map<std::string, ManagedFont> byId;
    for (auto& font : FontRepo(db).fonts(ids))
        byId.try_emplace(font.id, std::move(font));
    // The rule's questions about these fonts' keys read them all at once.
    if (auto features = features_.lock(); features && features->repo().db() == db) {
        std::vector<ManagedFont> all;
        all.reserve(byId.size());
        for (const auto& [id, font] : byId)
            all.push_back(font);
        features->prefetch(all);
    }
    // Every file's faces in one read, for ticking a chosen copy's siblings.
    std::vector<ObjectKey> files;
    files.reserve(byId.size());
    for (const auto& [id, font] : byId) {
        if (font.bookmark)
            files.push_back(*font.bookmark);
    }
    const auto facesByFile = db->backLinksOf(ManagedBookmark::fonts, files);
    std::vector<std::vector<ManagedFont>> resolved;
    for (const auto& group : groups) {
        std::vector<ManagedFont> fonts;
        for (const auto& id : group.members) {
            if (auto found = byId.find(id); found != byId.end())
                fonts.push_back(found->second);
        }
        if (fonts.size() >= 2)
            resolved.push_back(std::move(fonts));
    }
    for (const auto& fonts : resolved) {
        std::vector<ManagedFont> unticked;
        for (const auto& font : fonts) {
            if (!selection.contains(font.id))
                unticked.push_back(font);
        }
        if (unticked.size() < 2)
            continue;
        const std::vector<ManagedFont> chosen = rule(unticked);
        const std::size_t count = std::min(chosen.size(), unticked.size() - 1);
        for (std::size_t i = 0; i < count; ++i) {
            if (!chosen[i].bookmark)
                continue;
            if (auto faces = facesByFile.find(*chosen[i].bookmark); faces != facesByFile.end()) {
                for (const auto& sibling : faces->second)
                    selection.insert(sibling.id);
            }
        }
    }
    return selection;
}

} // namespace glyphora
