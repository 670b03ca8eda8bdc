#include "storage/repos/BookmarkRelationManager.h"

#include "base/notify/NotificationCenter.h"
#include "storage/Database.h"
#include "storage/repos/DirFinder.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/repos/MissingRepo.h"

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

StorePredicate withoutBookmark() { return StorePredicate::compare("bookmark", Op::equal, std::monostate{}); }

bool beginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

std::vector<std::string> BookmarkRelationManager::removeOrphans(bool markMissing,
                                                                const std::shared_ptr<Database>& db)
{
    const auto directories = db->objects<ManagedDirectory>({withoutBookmark()});
    std::vector<ObjectKey> directoryKeys;
    for (const auto& directory : directories) {
        if (directory.tag)
            db->remove<ManagedTag>(*directory.tag);
        directoryKeys.push_back(directory.key);
    }
    db->remove<ManagedDirectory>(directoryKeys);

    const auto fonts = db->objects<ManagedFont>({withoutBookmark()});
    if (markMissing)
        MissingRepo(db).saveMissing(fonts);
    std::vector<std::string> ids;
    std::vector<ObjectKey> fontKeys;
    for (const auto& font : fonts) {
        ids.push_back(font.id);
        fontKeys.push_back(font.key);
    }
    db->remove<ManagedFont>(fontKeys);
    db->removeAll<ManagedFamily>(StorePredicate::compare("fonts.@count", Op::equal, std::int64_t{0}));
    return ids;
}

void BookmarkRelationManager::renewFolderTags(const std::vector<ManagedBookmark>& bookmarks,
                                              const std::shared_ptr<Database>& db)
{
    DirFinder finder(std::make_shared<DirRepo>(db));
    for (const auto& bookmark : bookmarks) {
        auto directories = db->backLinks(ManagedBookmark::dir, bookmark.key);
        if (!directories.empty()) {
            const auto& directory = directories.front();
            if (directory.tag)
                db->modify<ManagedTag>(*directory.tag, [&](ManagedTag& tag) {
                    if (!beginsWith(tag.name, "//"))
                        tag.name = bookmark.path;
                });
            continue;
        }
        const std::vector<ObjectKey> folderTags = keysOf(finder.tags(bookmark.url()));
        for (ObjectKey font : db->backLinkKeys(ManagedBookmark::fonts, bookmark.key)) {
            std::vector<ObjectKey> kept;
            for (const auto& tag : db->listObjects(ManagedFont::tags, font))
                if (!beginsWith(tag.name, "/"))
                    kept.push_back(tag.key);
            kept.insert(kept.end(), folderTags.begin(), folderTags.end());
            db->setList(ManagedFont::tags, font, kept);
        }
    }
}

void BookmarkRelationManager::announceRemovedFonts(const std::vector<std::string>& ids)
{
    NotificationCenter::defaultCenter().post(didRemovedFonts, nullptr, {{idsKey, ids}});
}

} // namespace glyphora
