#include "fileops/qt/FontDragger.h"

#include "fileops/FontDelegate.h"
#include "fileops/FontDragRules.h"
#include "fileops/qt/DragPlace.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "ui/drag/FontItemWriter.h"
#include "platform/facilities/scripting/ExternalDragDestination.h"
#include "ui/drag/qt/DragWindows.h"
#include "ui/drag/qt/DraggingImageFactory.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/theme/Theme.h"
#include "ui/base/qt/QtConversions.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>
#include <QWidget>

namespace glyphora {

namespace {

// The type of the promised file: a folder.
const QString promisedFolderType = QStringLiteral("inode/directory");

const char* dropActionName(FontDragRules::DropAction action)
{
    switch (action) {
    case FontDragRules::DropAction::cancel: return "cancel";
    case FontDragRules::DropAction::clear: return "clear";
    case FontDragRules::DropAction::fontSwitch: return "fontSwitch";
    case FontDragRules::DropAction::handledByDestination: return "handledByDestination";
    }
    return "";
}

// The icon of the drag image: from the desktop's icon theme (none when the
// theme has no such icon). The folder of an export points at the receiver.
std::optional<DraggingImageFactory::Icon> dragIcon(FontDragRules::ImageInput::Icon icon, const std::string& owner)
{
    using Icon = FontDragRules::ImageInput::Icon;
    QString name;
    DraggingImageFactory::Icon made;
    int side = 16;
    switch (icon) {
    case Icon::none: return std::nullopt;
    case Icon::folder:
        name = QStringLiteral("folder");
        made.kind = DraggingIconSpec::Kind::corner;
        made.arrow = DragArrow::leading;
        side = 32;
        break;
    case Icon::clearDark:
    case Icon::clearLight:
        // The icon theme draws for the desktop's own light or dark look.
        name = QStringLiteral("edit-clear");
        made.kind = DraggingIconSpec::Kind::inlineIcon;
        break;
    case Icon::application:
        // The icon theme names programs' icons after their window class.
        name = QString::fromStdString(owner).toLower();
        made.kind = DraggingIconSpec::Kind::corner;
        made.arrow = DragArrow::trailing;
        side = 32;
        break;
    case Icon::unsupported:
        name = QStringLiteral("action-unavailable");
        made.kind = DraggingIconSpec::Kind::inlineIcon;
        break;
    }
    if (name.isEmpty())
        return std::nullopt;
    const QIcon themed = QIcon::fromTheme(name);
    if (themed.isNull())
        return std::nullopt;
    made.image = themed.pixmap(side, side).toImage();
    if (made.image.isNull())
        return std::nullopt;
    return made;
}

} // namespace

FontDragger::Desktop FontDragger::systemDesktop()
{
    // One classifier for the dragger's life, over the drags' window list (a
    // new one should a test put another list in place).
    struct Classifier {
        std::shared_ptr<WindowListSource> source;
        std::unique_ptr<ExternalDragDestination> destination;
    };
    auto classifier = std::make_shared<Classifier>();
    return {
        [classifier](QPoint point) {
            const std::shared_ptr<WindowListSource> source = dragWindowList();
            if (!classifier->destination || classifier->source != source) {
                classifier->source = source;
                classifier->destination = std::make_unique<ExternalDragDestination>(source);
            }
            return dragPlace(*classifier->destination, point);
        },
        [] { return QGuiApplication::queryKeyboardModifiers(); },
    };
}

std::shared_ptr<FontDragger> FontDragger::make(ExportActionFactory makeAction, Preferences& prefs)
{
    return std::shared_ptr<FontDragger>(new FontDragger(std::move(makeAction), prefs));
}

FontDragger::FontDragger(ExportActionFactory makeAction, Preferences& prefs)
    : makeAction_(std::move(makeAction)), prefs_(prefs), desktop_(systemDesktop())
{
}

FontDragger::ExternalSwitch& FontDragger::externalSwitch()
{
    static ExternalSwitch shared;
    return shared;
}

void FontDragger::setExternalSwitch(ExternalSwitch externalSwitch) { FontDragger::externalSwitch() = std::move(externalSwitch); }

bool FontDragger::shiftAltHeld() const
{
    const Qt::KeyboardModifiers keys = desktop_.modifiers ? desktop_.modifiers() : Qt::NoModifier;
    return keys.testFlag(Qt::ShiftModifier) && keys.testFlag(Qt::AltModifier);
}

FontDragRules::Place FontDragger::placeAt(QPoint point)
{
    FontDragRules::Place place = desktop_.classify ? desktop_.classify(point) : FontDragRules::Place{};
    if (place.destination != FontDragRules::Destination::external || place.pid <= 0)
        return place;
    const auto known = switchable_.find(place.pid);
    if (known != switchable_.end()) {
        place.switchable = known->second;
        return place;
    }
    const ExternalSwitch& external = externalSwitch();
    place.switchable = external.drives && external.drop && external.drives(place.pid);
    switchable_.emplace(place.pid, place.switchable);
    return place;
}

void FontDragger::moved(const Drag& drag, QDrag& session, QPoint point)
{
    const FontDragRules::Place place = placeAt(point);
    const FontDragRules::Destination destination = place.destination;
    const bool shiftAlt = shiftAltHeld();
    const bool clearing = FontDragRules::shouldClear(drag.allowFontExport, destination, shiftAlt);
    if (!FontDragRules::update(moveState_, {destination, clearing}))
        return;
    const FontDragRules::ImageInput input =
        FontDragRules::imageInput(clearing, destination, FontDragRules::acceptsPromise(drag.allowFontExport, place, shiftAlt),
                                  drag.fonts, Theme::current().isDark);
    shownImage_ = input;
    const auto image = DraggingImageFactory::imageComponents(
        dragIcon(input.icon, place.owner), toQString(input.badge), toQString(input.title),
        input.style == FontDragRules::ImageInput::Style::clearing, drag.rightToLeft);
    session.setPixmap(image.pixmap);
    session.setHotSpot(image.origin);
}

void FontDragger::ended(const Drag& drag, const FontDragEnd& end)
{
    const FontDragRules::Place place = placeAt(end.point);
    const auto action = FontDragRules::dropAction(end.result != Qt::IgnoreAction, end.escaped, drag.allowFontExport,
                                                  place, shiftAltHeld());
    lastDropAction_ = action;
    Support::logger().debug({"Font drag ended", dropActionName(action)});
    const std::vector<std::string> ids = fontItemIDs(end.data);
    const auto delegate = fontDelegate_ ? fontDelegate_() : nullptr;
    // Dropped on a program the switcher drives: its selected text gets the font.
    if (action == FontDragRules::DropAction::fontSwitch) {
        if (delegate && !ids.empty())
            if (const ExternalDrop& drop = externalSwitch().drop)
                drop(delegate, ids.front(), drag.fonts.primaryTitle, place.pid);
        return;
    }
    if (action != FontDragRules::DropAction::clear)
        return;
    if (delegate && !ids.empty())
        delegate->removeFromFontIDs(Tag::quickCollection(), ids);
}

FontDragSource::Payload FontDragger::payload(const std::vector<FontItemDescriptor>& items,
                                             Qt::KeyboardModifiers modifiers, bool rightToLeft)
{
    FontDragSource::Payload payload;
    const bool exporting = FontDragRules::allowFontExport(prefs_.boolValue(Preferences::dragToExport()),
                                                          modifiers.testFlag(Qt::ControlModifier));
    // Also a drag that switches fonts promises the files: every place but a
    // program the switcher drives takes them. The dragger lives as long as
    // its owner keeps it; a promise taken up after that gives no files.
    auto* provider = new WrappedFilePromiseProvider(std::make_shared<FontItemWriter>(items), promisedFolderType,
                                                    shared_from_this());
    provider_ = provider;
    exporting_ = exporting;
    written_.reset();
    switchable_.clear();
    payload.mimeData = provider;
    if (!items.empty()) {
        const FontItemDescriptor& first = items.front();
        const auto image = DraggingImageFactory::imageComponents(std::nullopt, toQString(first.allBadge),
                                                                 toQString(first.allTitle), false, rightToLeft);
        payload.image = image.pixmap;
        payload.hotSpot = image.origin;
    }
    Drag drag;
    drag.allowFontExport = exporting;
    drag.rightToLeft = rightToLeft;
    for (const FontItemDescriptor& item : items)
        drag.fonts.count += item.fontIDs.size();
    if (!items.empty()) {
        drag.fonts.primaryTitle = items.front().primaryTitle;
        drag.fonts.allTitle = items.front().allTitle;
        drag.fonts.allBadge = items.front().allBadge;
    }
    std::weak_ptr<FontDragger> weak = weak_from_this();
    payload.moved = [weak, drag](QDrag& session, QPoint point) {
        if (auto dragger = weak.lock())
            dragger->moved(drag, session, point);
    };
    payload.ended = [weak, drag](const FontDragEnd& end) {
        if (auto dragger = weak.lock())
            dragger->ended(drag, end);
    };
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
    // The program's own windows take the fonts, never copies of their
    // files, and a program whose font is switched takes the switch. The
    // receiver asks while the pointer is over it (at the drop, or while it
    // hovers).
    if (!FontDragRules::acceptsPromise(exporting_, placeAt(QCursor::pos()), shiftAltHeld())) {
        Support::logger().info({rejectedPromiseMessage});
        return {};
    }
    std::vector<std::string> ids;
    for (const FontItemDescriptor& item : writer->items())
        ids.insert(ids.end(), item.fontIDs.begin(), item.fontIDs.end());
    if (ids.empty())
        return {};
    // Written once per drag, at the first request that may have them.
    if (written_)
        return {*written_};
    if (!promise_)
        promise_.emplace(makeAction_());
    written_ = promise_->writePromisedFiles(ids);
    if (written_)
        return {*written_};
    return {};
}

} // namespace glyphora
