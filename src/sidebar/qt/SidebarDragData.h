#pragma once
// What a drag over the sidebar carries, read once per drag event: the local
// files it names, the fonts of the program's lists, and the tags dragged
// inside the sidebar. Tags are read only from drags of this process (the
// event has a source object); a payload entry that is no tag is skipped and
// logged. Other URLs than local files are ignored. Main thread only.

#include "sidebar/SidebarDrop.h"

#include <Qt>

#include <filesystem>
#include <string>
#include <vector>

class QMimeData;
class QObject;

namespace glyphora {

struct SidebarDragData {
    // What the drop decision reads.
    SidebarDragInfo info;
    std::vector<std::filesystem::path> files;
    // The ids of dragged fonts.
    std::vector<std::string> fontIDs;

    // `source` is the drag's source object inside this process, none for a
    // drag from another program.
    static SidebarDragData read(const QMimeData* mimeData, const QObject* source, Qt::KeyboardModifiers modifiers);
};

} // namespace glyphora
