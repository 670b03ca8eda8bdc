#include "sidebar/qt/SidebarDragData.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "sidebar/qt/TagMimeData.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "ui/drag/qt/PasteboardTypes.h"
#include "ui/base/qt/QtConversions.h"

#include <QMimeData>
#include <QUrl>

namespace glyphora {

SidebarDragData SidebarDragData::read(const QMimeData* mimeData, const QObject* source, Qt::KeyboardModifiers modifiers)
{
    SidebarDragData data;
    data.info.alternate = modifiers & Qt::AltModifier;
    data.info.internalDropAllowed = allowsInternalDrop(source);
    if (!mimeData)
        return data;
    // Files only from other programs: those of a drag that started here are
    // the drag's own copies of library fonts.
    if (!source)
        data.files = fileURLs(mimeData);
    data.info.hasFiles = !data.files.empty();
    data.fontIDs = fontItemIDs(mimeData);
    if (source)
        for (const std::string& name : tagNames(mimeData)) {
            if (auto tag = Tag::fromName(name))
                data.info.tags.push_back(std::move(*tag));
            else
                Support::logger().warning({"Could not decode pasteboard property list", name});
        }
    return data;
}

} // namespace glyphora
