#pragma once
// A small library for the font delegate's tests: families, fonts, their files
// and tags in a store of their own, and font actions that record what the
// delegate asked of them.

#include "activation/ActionQueue.h"
#include "fileops/FontDelegate.h"
#include "foundation/Preferences.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagRepo.h"

#include "ScratchPreferences.h"
#include "ScratchStore.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace glyphora::testing {

// What the delegate asked the font actions to do, one line per request.
struct RecordedFontActions final : FontActionStarter {
    std::vector<std::string> requests;

    static std::string ids(const FontsResolvable& fonts)
    {
        std::string text;
        for (const auto& font : resolvedFonts(fonts))
            text += (text.empty() ? "" : ",") + font.id;
        return text;
    }
    void activate(FontsResolvable fonts, const Tag& tag, bool silent, std::function<void()> done) override
    {
        requests.push_back("activate " + tag.id() + (silent ? " silent" : "") + " [" + ids(fonts) + "]");
        if (done)
            done();
    }
    void deactivate(FontsResolvable fonts, bool silent, std::function<void()> done) override
    {
        requests.push_back(std::string("deactivate") + (silent ? " silent" : "") + " [" + ids(fonts) + "]");
        if (done)
            done();
    }
    void applyTags(const std::vector<Tag>& tags, FontsResolvable fonts, std::function<void()> done) override
    {
        std::string names;
        for (const auto& tag : tags)
            names += (names.empty() ? "" : ",") + tag.id();
        requests.push_back("tag " + names + " [" + ids(fonts) + "]");
        if (done)
            done();
    }
    void removeFromLibrary(const std::vector<std::string>& bookmarkIDs,
                           std::function<void(const Result<Void>&)> done) override
    {
        requests.push_back("forget " + std::to_string(bookmarkIDs.size()));
        if (done)
            done(Void{});
    }
    void moveToTrash(const std::vector<ManagedBookmark>& bookmarks,
                     std::function<void(const RemoveAction::TrashOutcome&)>) override
    {
        std::string text;
        for (const auto& bookmark : bookmarks)
            text += (text.empty() ? "" : ",") + bookmark.id;
        requests.push_back("trash [" + text + "]");
    }
};

// A small library: families, fonts, their files and tags, in a store of its own.
class FontLibraryFixture : public ::testing::Test {
protected:
    DatabaseConfiguration configuration = glyphora::testing::scratchConfiguration("library.sqlite", "font-delegate");
    std::shared_ptr<Database> db = Database::open(configuration);
    std::shared_ptr<RecordedFontActions> actions = std::make_shared<RecordedFontActions>();
    std::shared_ptr<FontDelegate> delegate = [this] {
        auto made = std::make_shared<FontDelegate>(nullptr, nullptr, nullptr, configuration);
        made->setActions(actions);
        return made;
    }();
    ManagedTag activeTag;

    void SetUp() override
    {
        // Every test starts from the preferences' defaults.
        glyphora::testing::resetSharedPreferences();
        Preferences::resetSharedForTesting();
        db->write([&] {
            activeTag = ManagedTag(Tag::active().id(), false, {});
            db->add(activeTag);
            ManagedTag temporary(Tag::tempActive().id(), false, {});
            db->add(temporary);
        });
    }

    ManagedFamily family(const std::string& name)
    {
        if (auto found = db->objectForPrimaryKey<ManagedFamily>(name))
            return *found;
        ManagedFamily made;
        made.name = name;
        db->write([&] { db->add(made); });
        return made;
    }
    ManagedBookmark bookmark(const std::string& path)
    {
        ManagedBookmark made;
        made.id = "b-" + path;
        made.path = path;
        db->write([&] { db->add(made); });
        return made;
    }
    ManagedTag tag(const std::string& name)
    {
        if (auto found = TagRepo(db).tag(name))
            return *found;
        ManagedTag made(name, true, {});
        db->write([&] { db->add(made); });
        return made;
    }
    ManagedFont font(const std::string& id, const std::optional<std::string>& familyName = std::nullopt,
                     std::optional<ManagedBookmark> file = std::nullopt, std::vector<std::string> tags = {})
    {
        ManagedFont made;
        made.id = id;
        made.name = id + "-PS";
        made.displayName = id;
        made.familyName = familyName.value_or("");
        made.subFamilyName = "Style " + id;
        if (familyName)
            made.family = family(*familyName).key;
        if (file)
            made.bookmark = file->key;
        std::vector<ObjectKey> tagKeys;
        for (const auto& name : tags)
            tagKeys.push_back(tag(name).key);
        db->write([&] {
            db->add(made);
            db->appendToList(ManagedFont::tags, made.key, tagKeys);
        });
        return made;
    }
};


} // namespace glyphora::testing
