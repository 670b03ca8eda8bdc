#include "activation/TagRemoveAction.h"

#include "activation/ActionQueue.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "locations/LocationAccessor.h"
#include "locations/LocationRemoval.h"

#include <algorithm>

namespace glyphora {

TagRemoveAction::TagRemoveAction(std::shared_ptr<Alerting> alerter) : alerter_(std::move(alerter)) {}

std::shared_ptr<Progression> TagRemoveAction::startRemovalProgress()
{
    auto progress = Progression::make(100);
    alerter_->showProgress(tr("location.remove.loading", "Removing imported locations...",
                              "Progress of removing tags or locations"),
                           std::nullopt, progress);
    return progress;
}

bool TagRemoveAction::isStyleTag(const Tag& tag)
{
    if (tag.kind() == Tag::Kind::style)
        return true;
    if (tag.kind() != Tag::Kind::custom)
        return false;
    const std::string& name = tag.text();
    if (name.rfind("style", 0) != 0)
        return false;
    if (name == "style")
        return true;
    if (name.size() < 6 || name[5] != '/')
        return false;
    for (const auto& style : Tag::styleTags())
        if (style.id() == name)
            return true;
    return false;
}

std::vector<TagRepo::RemovableTag> TagRemoveAction::removableTags(const std::vector<Tag>& tags)
{
    std::vector<TagRepo::RemovableTag> removable;
    for (const auto& tag : tags) {
        if (tag.kind() == Tag::Kind::directory || tag.kind() == Tag::Kind::custom) {
            removable.push_back(TagRepo::RemovableTag::named(tag.id()));
        } else if (tag == Tag::fontBook()) {
            removable.push_back(TagRepo::RemovableTag::virtualSource(std::make_shared<const Tag>(tag)));
        } else if (tag == Tag::manual()) {
            removable.push_back(TagRepo::RemovableTag::virtualSource(std::make_shared<const Tag>(tag)));
        } else {
            Logger::error({"Could not remove tag", tag.id()});
        }
    }
    return removable;
}

Alert TagRemoveAction::confirmation(const std::vector<Tag>& tags, bool disablesClassification, bool removesFonts)
{
    Alert alert;
    alert.style = Alert::Style::warning;
    std::string confirm = tr("import.remove", "Remove", "Button text to confirm location removal");
    if (tags.size() == 1) {
        const Tag& tag = tags.front();
        if (tag == Tag::fontBook()) {
            alert.messageText = tr("import.fontbook.disable.title",
                                   "Are you sure you want to remove imported system fonts from Glyphora?",
                                   "Alert title when disabling the system fonts source");
        } else if (tag.kind() == Tag::Kind::custom) {
            alert.messageText = formatLocalized(
                tr("tag.delete.message", "Are you sure you want to delete %@?",
                   "Confirm message when deleting a tag, gets tag name string parameter '%@'"),
                {"#" + tag.displayName()});
            confirm = disablesClassification
                          ? tr("tag.delete.style.confirm", "Delete & Disable",
                               "Confirm button when deleting a style tag, which disables auto classification of "
                               "fonts on import")
                          : tr("tag.delete.confirm", "Delete", "Delete tag action");
        } else {
            alert.messageText = formatLocalized(tr("location.remove.message",
                                                   "Are you sure you want to remove \"%@\" from Glyphora?",
                                                   "Remove imported location"),
                                                {tag.displayName()});
        }
    } else {
        alert.messageText = tr("tag.delete.multiple.message", "Are you sure you want to remove the following tags?",
                               "Remove multiple tags");
    }

    std::vector<std::string> lines;
    if (removesFonts)
        lines.push_back(tr("location.remove.info",
                           "Imported fonts will be removed from your library, but font files will remain on your "
                           "computer.",
                           "Remove imported location info"));
    if (disablesClassification)
        lines.push_back(tr("tag.delete.style.info",
                           "Deleting a #style tag will disable automatic classification of fonts on import.",
                           "Confirm message when removing a style tag"));
    else if (lines.empty())
        lines.push_back(tr("tag.delete.multiple.info",
                           "Tags and subtags will be removed permanently, but imported fonts will remain in your "
                           "library.",
                           "Remove multiple tags info"));
    for (std::size_t i = 0; i < lines.size(); ++i)
        alert.informativeText += (i ? "\n\n" : "") + lines[i];

    if (tags.size() >= 2) {
        std::vector<std::string> items;
        for (const auto& tag : tags)
            items.push_back("#" + tag.displayName());
        alert.listAccessory = items;
    }
    alert.buttons = {confirm, tr("import.keep", "Keep", "Button text to cancel location removal and keep it")};
    // Taking fonts out of the library or deleting tags is not done by a stray Return.
    alert.destructiveButton = 0;
    alert.defaultButton = 1;
    return alert;
}

void TagRemoveAction::remove(const std::vector<Tag>& tags)
{
    bool disablesClassification = false;
    for (const auto& tag : tags) {
        if (isStyleTag(tag)) {
            disablesClassification = Preferences::shared().boolValue(Preferences::importClassificationTags());
            break;
        }
    }
    bool removesFonts = false;
    for (const auto& tag : tags)
        removesFonts = removesFonts || !tag.isOwnedByUser();

    auto self = shared_from_this();
    alerter_->show(confirmation(tags, disablesClassification, removesFonts), std::nullopt,
                   [self, tags, removesFonts, disablesClassification](AlertResponse response) {
                       if (response.code == AlertResponse::firstButton)
                           self->performRemoval(tags, removesFonts, disablesClassification);
                   });
}

void TagRemoveAction::performRemoval(const std::vector<Tag>& tags, bool removesFonts, bool disablesClassification)
{
    if (beforeRemove) {
        std::vector<std::string> names;
        for (const auto& tag : tags)
            names.push_back(tag.name());
        beforeRemove(names);
    }
    std::shared_ptr<Progression> progress = removesFonts ? startRemovalProgress() : nullptr;
    if (disablesClassification)
        Preferences::shared().set(false, Preferences::importClassificationTags());

    bool renews = false;
    for (const auto& tag : tags)
        renews = renews || tag.kind() == Tag::Kind::directory || tag.kind() == Tag::Kind::subdir;
    std::function<void()> renew = renewLocationAccess;
    if (!renew)
        renew = [] { LocationAccessor::shared()->refresh(); };

    auto self = shared_from_this();
    Promise<std::vector<TagRepo::RemovableTag>>::async(actionQueue(), [tags] { return removableTags(tags); })
        .flatMap<LocationRemoval::Outcome>(
            actionQueue(),
            [renew, renews, configuration = configuration](const std::vector<TagRepo::RemovableTag>& removable) {
                return LocationRemoval(actionQueue(), renew, configuration).remove(removable, renews);
            })
        .whenSettled(DispatchQueue::main(), [self, progress, tags](const auto& outcome) {
            if (progress)
                progress->finish();
            Logger::info({"Deleted", std::to_string(tags.size())});
            if (outcome.index() == 0) {
                // The system's fonts stop being imported only once their
                // removal is stored: after a failed write they are still
                // in the library, and their source must stay listed.
                if (std::find(tags.begin(), tags.end(), Tag::fontBook()) != tags.end())
                    Preferences::shared().set(false, Preferences::importSystemFonts());
            } else {
                Logger::error({"Could not remove tags"});
                if (self->onFailure) {
                    self->onFailure(std::get<1>(outcome));
                } else {
                    Alert alert;
                    alert.style = Alert::Style::critical;
                    alert.messageText = tr("location.remove.error", "Could not remove", "Removal failed alert title");
                    self->alerter_->show(alert, std::nullopt, [](AlertResponse) {});
                }
            }
            if (self->afterRemove)
                self->afterRemove();
        });
}

} // namespace glyphora
