#pragma once
// A scratch library store for the family editor's tests: families and fonts
// written directly, files placed in linked folders, imported one by one, in
// the system's font folders or elsewhere.

#include "ScratchStore.h"
#include "TestEnvironment.h"
#include "families/FamilyEditorRepo.h"
#include "foundation/DirectoryOptions.h"
#include "library/Tag.h"
#include "base/paths/Paths.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedVarAxis.h"
#include "storage/SanitizedTag.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphora::testing {

struct FamilyStore {
    std::shared_ptr<Database> db = Database::open(scratchConfiguration("library.sqlite", "families"));
    FamilyEditorRepo repo{[this] { return db; }};

    struct FontSpec {
        FontSpec(std::string id, std::string family, std::string path, std::string fileFamily = {},
                 std::string style = "Regular", double neutral = 100, double weight = 400, bool explicitImport = false,
                 bool variable = false, std::string postScriptName = {})
            : id(std::move(id)),
              family(std::move(family)),
              path(std::move(path)),
              fileFamily(std::move(fileFamily)),
              style(std::move(style)),
              neutral(neutral),
              weight(weight),
              explicitImport(explicitImport),
              variable(variable),
              postScriptName(std::move(postScriptName))
        {
        }
        std::string id;
        std::string family;
        // The file's path; "" for a font without file.
        std::string path;
        // The family its file names; the family by default.
        std::string fileFamily;
        std::string style;
        double neutral;
        double weight;
        bool explicitImport;
        bool variable;
        // The PostScript name; "<id>-PS" by default.
        std::string postScriptName;
    };

    // A linked folder; tagName is the name of its tag ("//Google" for the
    // remote catalogue's), its path by default.
    void linkFolder(const std::string& path, const std::string& tagName = {})
    {
        ManagedBookmark bookmark;
        bookmark.id = "dir:" + path;
        bookmark.path = path;
        bookmark.setStorableType(StorableBookmarkType::importedDirectory);
        auto stored = DirRepo(db).store(
            {{SanitizedTag(tagName.empty() ? Tag::fromDirectoryPath(path).id() : tagName, false), bookmark, DirectoryOptions::defaultOptions}});
        if (!stored.failed.empty())
            throw std::runtime_error("could not link " + path);
    }

    ObjectKey familyKey(const std::string& name)
    {
        if (auto found = db->objectForPrimaryKey<ManagedFamily>(name))
            return found->key;
        ManagedFamily family;
        family.name = name;
        family.updateSortName();
        db->write([&] { db->add(family); });
        return family.key;
    }

    ManagedFont add(const FontSpec& spec)
    {
        const ObjectKey family = familyKey(spec.family);
        ManagedFont font;
        db->write([&] {
            font.id = spec.id;
            font.name = spec.postScriptName.empty() ? spec.id + "-PS" : spec.postScriptName;
            font.familyName = spec.fileFamily.empty() ? spec.family : spec.fileFamily;
            font.subFamilyName = spec.style;
            font.displayName = font.familyName + " " + spec.style;
            font.neutral = spec.neutral;
            font.weight = spec.weight;
            font.digest = static_cast<std::int64_t>(++added);
            font.family = family;
            if (!spec.path.empty()) {
                ManagedBookmark bookmark;
                bookmark.id = "file:" + spec.id;
                bookmark.path = spec.path;
                bookmark.setStorableType(spec.explicitImport ? StorableBookmarkType::explicitlyImportedFile
                                                             : StorableBookmarkType::implicitlyImportedFile);
                bookmark.isExplicit = spec.explicitImport;
                font.bookmark = db->add(bookmark);
            }
            db->add(font);
            if (spec.variable) {
                ManagedVarAxis axis;
                axis.id = static_cast<std::int64_t>(added);
                axis.name = "wght";
                db->add(axis);
                db->appendToList(ManagedFont::variationAxes, font.key, axis.key);
            }
            // A family that holds a font of another file family is an edited one.
            if (font.familyName != spec.family)
                db->modify<ManagedFamily>(family, [](ManagedFamily& f) { f.isCustom = true; });
        });
        return font;
    }

    void addAll(const std::vector<FontSpec>& specs)
    {
        for (const auto& spec : specs)
            add(spec);
    }

    std::optional<ManagedFont> font(const std::string& id)
    {
        for (auto& font : db->objects<ManagedFont>())
            if (font.id == id)
                return font;
        return std::nullopt;
    }
    // The name of the font's family; "" without one.
    std::string familyOf(const std::string& id)
    {
        auto family = db->object(font(id)->family);
        return family ? family->name : "";
    }
    std::vector<std::string> familyNames()
    {
        std::vector<std::string> names;
        for (const auto& family : db->objects<ManagedFamily>())
            names.push_back(family.name);
        return names;
    }
    static std::string systemFolder() { return paths::systemFontFolders().front(); }

    int added = 0;
};

inline std::vector<std::string> groupNames(const std::vector<FontGroup>& groups)
{
    std::vector<std::string> names;
    for (const auto& group : groups)
        names.push_back(group.name);
    return names;
}

inline std::vector<std::string> fontIdsOf(const std::vector<FontGroup::Font>& fonts)
{
    std::vector<std::string> ids;
    for (const auto& font : fonts)
        ids.push_back(font.id);
    return ids;
}

} // namespace glyphora::testing
