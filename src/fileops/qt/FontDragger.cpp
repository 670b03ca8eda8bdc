#include "fileops/qt/FontDragger.h"

#include "fileops/FontDragRules.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "ui/FontItemWriter.h"
#include "ui/qt/DraggingImageFactory.h"
#include "ui/qt/FontItemMimeData.h"
#include "ui/qt/QtConversions.h"

#include <QGuiApplication>
#include <QMimeData>

namespace glyphora {

namespace {

// The type of the promised file: a folder.
const QString promisedFolderType = QStringLiteral("inode/directory");

} // namespace

std::shared_ptr<FontDragger> FontDragger::make(ExportActionFactory makeAction, Preferences& prefs)
{
    return std::shared_ptr<FontDragger>(new FontDragger(std::move(makeAction), prefs));
}

FontDragger::FontDragger(ExportActionFactory makeAction, Preferences& prefs)
    : makeAction_(std::move(makeAction)), prefs_(prefs)
{
}

FontDragSource::Payload FontDragger::payload(const std::vector<FontItemDescriptor>& items,
                                             Qt::KeyboardModifiers modifiers, bool rightToLeft)
{
    FontDragSource::Payload payload;
    const bool exporting = FontDragRules::allowFontExport(prefs_.boolValue(Preferences::dragToExport()),
                                                          modifiers.testFlag(Qt::ControlModifier));
    if (exporting) {
        // The dragger lives as long as its owner keeps it; a promise taken
        // up after that gives no files.
        auto* provider = new WrappedFilePromiseProvider(std::make_shared<FontItemWriter>(items), promisedFolderType,
                                                        shared_from_this());
        provider_ = provider;
        payload.mimeData = provider;
    } else {
        auto* plain = new QMimeData;
        setFontItems(*plain, items);
        payload.mimeData = plain;
    }
    if (!items.empty()) {
        const FontItemDescriptor& first = items.front();
        const auto image = DraggingImageFactory::imageComponents(std::nullopt, toQString(first.allBadge),
                                                                 toQString(first.allTitle), false, rightToLeft);
        payload.image = image.pixmap;
        payload.hotSpot = image.origin;
    }
    return payload;
}

void FontDragger::attach(FontDragSource& source)
{
    source.setPayloadMaker([weak = weak_from_this()](const std::vector<FontItemDescriptor>& items,
                                                     Qt::KeyboardModifiers modifiers) {
        const auto dragger = weak.lock();
        if (!dragger)
            return FontDragSource::Payload{};
        return dragger->payload(items, modifiers, QGuiApplication::isRightToLeft());
    });
}

std::vector<std::filesystem::path> FontDragger::writePromisedFiles(const WrappedFilePromiseProvider& provider)
{
    const auto* writer = dynamic_cast<const FontItemWriter*>(&provider.wrapped());
    if (&provider != provider_.data() || !writer) {
        Support::logger().error({unexpectedProviderMessage});
        return {};
    }
    std::vector<std::string> ids;
    for (const FontItemDescriptor& item : writer->items())
        ids.insert(ids.end(), item.fontIDs.begin(), item.fontIDs.end());
    if (ids.empty())
        return {};
    if (!promise_)
        promise_.emplace(makeAction_());
    if (auto folder = promise_->writePromisedFiles(ids))
        return {std::move(*folder)};
    return {};
}

} // namespace glyphora
