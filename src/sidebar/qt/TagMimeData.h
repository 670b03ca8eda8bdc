#pragma once
// The payload of a drag of tags inside the program under the type
// "com.tallowmere.glyphora.Tag": one item per tag, as DraggableTag writes and
// reads them. Targets take it only from drags of this process. Main thread only.

#include "library/Tag.h"
#include "sidebar/DraggableTag.h"

#include <QString>

#include <string>
#include <vector>

class QMimeData;

namespace glyphora {

inline const QString tagMimeType = QString::fromLatin1(DraggableTag::pasteboardType.data(),
                                                       static_cast<qsizetype>(DraggableTag::pasteboardType.size()));

void setDraggedTags(QMimeData& mimeData, const std::vector<Tag>& tags);
// The tags of the payload in order; none when it is missing or unreadable,
// and items that do not read are left out (DraggableTag).
std::vector<Tag> draggedTags(const QMimeData* mimeData);

// The same with stored names: names that are no tag are not written, and the
// names read back are the stored names of the tags read.
void setTagNames(QMimeData& mimeData, const std::vector<std::string>& names);
std::vector<std::string> tagNames(const QMimeData* mimeData);

} // namespace glyphora
