#include "fileops/FontDelegate.h"

#include "activation/ActionQueue.h"
#include "activation/ActivationAction.h"
#include "activation/ActivationRecorder.h"
#include "activation/DeactivationAction.h"
#include "activation/ManagedBookmarkRemover.h"
#include "activation/TagAction.h"
#include "fileops/TagDispatch.h"
#include "foundation/LogWrapper.h"
#include "foundation/TextHelpers.h"
#include "foundation/Support.h"
#include "library/Container.h"
#include "library/FontProvider.h"
#include "library/FontTagResolver.h"
#include "library/TagStorage.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FamilyRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedTag.h"
#include "storage/live/ModelResolver.h"
#include "storage/repos/PrimaryFontRepo.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>
#include <unordered_set>

namespace glyphora {

namespace {

// The inverse of an inverse is its inner tag: no tag is wrapped twice.
Tag inverseOf(const Tag& tag)
{
    return tag.kind() == Tag::Kind::inverse ? *tag.inner() : Tag::inverse(tag);
}

template <typename T>
const T* payloadAs(const MenuPayload& payload)
{
    return std::get_if<T>(&payload);
}

class LibraryFontActions final : public FontActionStarter {
public:
    LibraryFontActions(std::shared_ptr<MainStorage> storage, std::shared_ptr<Activator> activator,
                       std::shared_ptr<Alerting> alerter, std::optional<DatabaseConfiguration> configuration)
        : storage_(std::move(storage)), activator_(std::move(activator)), alerter_(std::move(alerter)),
          configuration_(std::move(configuration)), dispatch_(activator_, alerter_, configuration_)
    {
    }

    // Activation and deactivation are built as the tag dispatch builds them
    // for every other road by which a tag reaches fonts.
    void activate(FontsResolvable fonts, const Tag& tag, bool silent, std::function<void()> done) override
    {
        dispatch_.apply(tag, std::move(fonts), silent, std::move(done));
    }

    void deactivate(FontsResolvable fonts, bool silent, std::function<void()> done) override
    {
        dispatch_.apply(inverseOf(Tag::active()), std::move(fonts), silent, std::move(done));
    }

    void applyTags(const std::vector<Tag>& tags, FontsResolvable fonts, std::function<void()> done) override
    {
        std::make_shared<TagAction>(configuration_)->apply(tags, std::move(fonts), std::move(done));
    }

    void removeFromLibrary(const std::vector<std::string>& bookmarkIDs,
                           std::function<void(const Result<Void>&)> done) override
    {
        removeAction()->remove(bookmarkIDs, std::move(done));
    }

    void moveToTrash(const std::vector<ManagedBookmark>& bookmarks,
                     std::function<void(const RemoveAction::TrashOutcome&)> done) override
    {
        removeAction()->trash(bookmarks, std::move(done));
    }

private:
    std::shared_ptr<RemoveAction> removeAction() const
    {
        std::shared_ptr<Registering> registrar = activator_ ? activator_->registrar() : nullptr;
        return std::make_shared<RemoveAction>(
            activator_, alerter_, std::make_shared<ManagedBookmarkRemover>(storage_->bookmarkManager()),
            [registrar](const std::filesystem::path& file) { return registrar && registrar->isProtected(file); },
            configuration_);
    }

    std::shared_ptr<MainStorage> storage_;
    std::shared_ptr<Activator> activator_;
    std::shared_ptr<Alerting> alerter_;
    std::optional<DatabaseConfiguration> configuration_;
    TagDispatch dispatch_;
};

} // namespace

std::shared_ptr<FontActionStarter> makeLibraryFontActions(std::shared_ptr<MainStorage> storage,
                                                          std::shared_ptr<Activator> activator,
                                                          std::shared_ptr<Alerting> alerter,
                                                          std::optional<DatabaseConfiguration> configuration)
{
    return std::make_shared<LibraryFontActions>(std::move(storage), std::move(activator), std::move(alerter),
                                                std::move(configuration));
}

FontDelegate::FontDelegate(std::shared_ptr<MainStorage> storage, std::shared_ptr<Alerting> alerter,
                           std::shared_ptr<Activator> activator, std::optional<DatabaseConfiguration> configuration)
    : storage_(std::move(storage)), alerter_(std::move(alerter)), activator_(std::move(activator)),
      configuration_(std::move(configuration)), stored_(configuration_),
      actions_(makeLibraryFontActions(storage_, activator_, alerter_, configuration_)),
      menus_(*this, configuration_)
{
}

FontsResolvable FontDelegate::resolvableIDs(std::vector<std::string> ids) const
{
    return FontsResolvable(ModelResolver(configuration_).resolvableFontIDs(std::move(ids)));
}

FontsResolvable FontDelegate::resolvableFonts(const std::vector<ManagedFont>& fonts) const
{
    return FontsResolvable(ModelResolver(configuration_).resolvable(fonts));
}

void FontDelegate::apply(const Tag& tag, FontsResolvable fonts, bool silent, std::function<void()> completion)
{
    // The activation tags go to the activation commands; removing either of
    // them deactivates (there is no removal of the session activation alone).
    switch (tagCommandFor(tag)) {
    case TagCommand::activate:
        actions_->activate(std::move(fonts), tag, silent, std::move(completion));
        return;
    case TagCommand::deactivate:
        actions_->deactivate(std::move(fonts), silent, std::move(completion));
        return;
    case TagCommand::tag:
        actions_->applyTags({tag}, std::move(fonts), std::move(completion));
        return;
    }
}

void FontDelegate::apply(const Tag& tag, const std::vector<std::string>& fontIDs)
{
    apply(tag, resolvableIDs(fontIDs), false, nullptr);
}

void FontDelegate::remove(const Tag& tag, const std::vector<Tag>& fromFontsTagged)
{
    apply(inverseOf(tag), FontsResolvable(FontTagResolver(fromFontsTagged, configuration_)), false, nullptr);
}

void FontDelegate::removeFromFontIDs(const Tag& tag, const std::vector<std::string>& fontIDs)
{
    apply(inverseOf(tag), resolvableIDs(fontIDs), false, nullptr);
}

void FontDelegate::removeFromFonts(const Tag& tag, const std::vector<ManagedFont>& fonts)
{
    apply(inverseOf(tag), resolvableFonts(fonts), false, nullptr);
}

void FontDelegate::removeFromContainer(const Tag& tag, const Container& container)
{
    apply(inverseOf(tag), container.resolver(), false, nullptr);
}

void FontDelegate::toggle(const Tag& tag, const std::vector<ManagedFont>& fonts)
{
    const Tag test = tag == Tag::tempActive() ? Tag::active() : tag;
    bool everyFontCarries = true;
    try {
        auto db = stored_.database();
        const auto stored = TagRepo(db).tag(test.id());
        if (!stored)
            throw std::runtime_error("couldNotFind " + test.id());
        for (const auto& font : fonts) {
            const auto keys = db->listKeys(ManagedFont::tags, font.key);
            if (std::find(keys.begin(), keys.end(), stored->key) == keys.end()) {
                everyFontCarries = false;
                break;
            }
        }
    } catch (const std::exception& error) {
        Support::logger().error({"Could not toggle tag", tag.id(), error.what()});
        return;
    }
    apply(everyFontCarries ? inverseOf(tag) : tag, resolvableFonts(fonts), false, nullptr);
}

void FontDelegate::clear(const Tag& tag, bool silent, std::function<void()> completion)
{
    Support::logger().info({"Clearing", tag.id()});
    apply(inverseOf(tag), FontsResolvable(FontTagResolver({tag}, configuration_)), silent, std::move(completion));
}

void FontDelegate::remove(const std::vector<std::string>& bookmarkIDs,
                          std::function<void(const Result<Void>&)> completion)
{
    actions_->removeFromLibrary(bookmarkIDs, std::move(completion));
}

void FontDelegate::moveToTrash(const std::vector<ManagedBookmark>& bookmarks,
                               std::function<void(const RemoveAction::TrashOutcome&)> completion)
{
    actions_->moveToTrash(bookmarks, std::move(completion));
}

void FontDelegate::compare(const std::string& fontID)
{
    if (!compareHandler || !storage_ || !storage_->fontProvider())
        return;
    const auto font = stored_.storedFont(fontID);
    if (!font)
        return;
    if (auto item = storage_->fontProvider()->getFontItem(*font))
        compareHandler(std::move(item));
}

void FontDelegate::togglePinned(const Tag& tag)
{
    actionQueue().async([tag, configuration = configuration_] {
        try {
            auto db = configuration ? Database::open(*configuration) : Database::open();
            TagRepo repo(db);
            TagStorage tags(std::make_shared<TagRepo>(db), std::make_shared<DirRepo>(db));
            const auto stored = tags.getManagedTag(tag);
            if (!stored)
                throw std::runtime_error("couldNotFind " + tag.id());
            repo.togglePinned(*stored);
        } catch (const std::exception& error) {
            Support::logger().error({"Could not toggle pinned tag", error.what()});
        }
    });
}

void FontDelegate::setMainPreview(const std::string& fontID)
{
    // A font deleted since the menu was built does nothing.
    const auto font = stored_.storedFont(fontID);
    if (!font)
        return;
    try {
        PrimaryFontRepo(stored_.database()).setPrimary(*font);
    } catch (const std::exception& error) {
        Support::logger().error({"Could not make font primary", font->displayName, error.what()});
    }
}

void FontDelegate::resetMainPreview(const std::string& familyName)
{
    try {
        auto db = stored_.database();
        const auto family = Storage::FamilyRepo(db).family(familyName);
        if (!family)
            return;
        PrimaryFontRepo(db).resetPrimary(*family);
    } catch (const std::exception& error) {
        Support::logger().error({"Could not make font primary", familyName, error.what()});
    }
}

FontDelegate::QuickAttachSetup FontDelegate::quickAttachSetup(const std::vector<ManagedFont>& fonts,
                                                              const Origin& origin)
{
    Support::logger().info({"Quick Attach"});
    QuickAttachSetup setup;
    auto db = stored_.database();
    TagStorage tags(std::make_shared<TagRepo>(db), std::make_shared<DirRepo>(db));
    setup.offered = tags.getUserTags();
    std::stable_sort(setup.offered.begin(), setup.offered.end(), [](const Tag& a, const Tag& b) {
        return localizedStandardCompare(a.id(), b.id()) < 0;
    });
    const auto common = FontMenus::tagNameSets(fonts, *db).all;
    for (const auto& tag : setup.offered)
        if (common.contains(tag.id()))
            setup.ticked.insert(tag);
    setup.title = menus_.menuTitle(fonts, origin).title;
    setup.targetsMultiple = fonts.size() > 1;
    return setup;
}

void FontDelegate::finishQuickAttach(const std::vector<ManagedFont>& fonts, const TagSet& changes)
{
    auto db = stored_.database();
    std::vector<ManagedFont> valid;
    for (const auto& font : fonts)
        if (db->isValid<ManagedFont>(font.key))
            valid.push_back(font);
    if (changes.empty()) {
        Support::logger().info({"Quick Attach dismissed"});
        return;
    }
    Support::logger().info({"Quick Attach apply", std::to_string(changes.size()), std::to_string(valid.size())});
    // Plain tags first, then the inverses, each group by id: one request, in
    // an order that does not depend on the set's.
    std::vector<Tag> ordered(changes.begin(), changes.end());
    std::sort(ordered.begin(), ordered.end(), [](const Tag& a, const Tag& b) {
        const bool aInverse = a.kind() == Tag::Kind::inverse;
        const bool bInverse = b.kind() == Tag::Kind::inverse;
        return aInverse != bInverse ? bInverse : a.id() < b.id();
    });
    actions_->applyTags(ordered, resolvableFonts(valid), nullptr);
}

std::optional<std::string> FontDelegate::trashRefusal(const std::vector<std::string>& paths) const
{
    std::shared_ptr<Registering> registrar = activator_ ? activator_->registrar() : nullptr;
    const auto isProtected = [registrar](const std::filesystem::path& file) {
        try {
            return registrar && registrar->isProtected(file);
        } catch (const std::exception&) {
            // Folders that cannot be read: the move itself says what fails.
            return false;
        }
    };
    // File by file: the first that can be moved answers for a menu of
    // thousands, whose other paths are never made.
    std::optional<RemoveAction::Refusal> refusal;
    for (const auto& path : paths) {
        const auto mine = RemoveAction::refusal({std::filesystem::path(path)}, isProtected);
        if (!mine)
            return std::nullopt;
        refusal = !refusal || *refusal == *mine ? *mine : RemoveAction::Refusal::both;
    }
    if (!refusal)
        return std::nullopt;
    return RemoveAction::refusalText(*refusal);
}

bool FontDelegate::perform(const std::string& command, const MenuPayload& payload)
{
    const auto* texts = payloadAs<TextList>(payload);
    const auto* text = payloadAs<std::string>(payload);
    const auto* target = payloadAs<TagTarget>(payload);
    if (command == FontCommand::reveal) {
        if (texts && revealPaths)
            revealPaths(*texts);
    } else if (command == FontCommand::copy) {
        if (texts && copyText)
            copyText(joinedTexts(*texts, "\n"));
    } else if (command == FontCommand::compare) {
        if (text)
            compare(*text);
    } else if (command == FontCommand::attachTag) {
        if (target)
            apply(target->tag, resolvableIDs(target->fonts), false, nullptr);
    } else if (command == FontCommand::detachTag) {
        if (target)
            apply(inverseOf(target->tag), resolvableIDs(target->fonts), false, nullptr);
    } else if (command == FontCommand::trash) {
        if (!texts)
            return true;
        std::vector<ManagedBookmark> bookmarks;
        try {
            // Unknown ids are skipped; a failed lookup trashes nothing.
            auto found = BookmarkRepo(std::make_shared<BookmarkRelationManager>(), configuration_).bookmarks(*texts);
            bookmarks = std::move(found);
        } catch (const std::exception& error) {
            Support::logger().error({"Could not read bookmarks to trash", error.what()});
        }
        moveToTrash(bookmarks, nullptr);
    } else if (command == FontCommand::forget) {
        if (texts)
            remove(*texts, [](const Result<Void>&) {});
    } else if (command == FontCommand::setMainPreview) {
        if (text)
            setMainPreview(*text);
    } else if (command == FontCommand::resetMainPreview) {
        if (text)
            resetMainPreview(*text);
    } else if (command == FontCommand::pairFonts && pairFonts) {
        if (const auto* pair = payloadAs<FontPairTarget>(payload))
            pairFonts(*pair);
    } else if (command == FontCommand::editFamilies && editFamilies) {
        if (texts)
            editFamilies(*texts);
    } else if (command == FontCommand::choosePreview && choosePreviewEntry) {
        if (const auto* choice = payloadAs<int>(payload))
            choosePreviewEntry(*choice);
    } else if (command == FontCommand::showPreviewOptions && showPreviewOptions) {
        showPreviewOptions();
    } else if (command == FontCommand::togglePin) {
        if (const auto* tag = payloadAs<Tag>(payload))
            togglePinned(*tag);
        else
            Support::logger().error({"Could not get tag to pin"});
    } else {
        return false;
    }
    return true;
}

} // namespace glyphora
