#pragma once
// Font item descriptors on a QMimeData: the payload of FontItemDescriptor
// under the format "com.tallowmere.glyphora.FontItem" and nothing else (no
// text, no files). Drag sources build the QMimeData in their model's
// mimeData(); drop targets read it back. Main thread only.

#include "ui/drag/FontItemDescriptor.h"

#include <QString>

#include <string>
#include <vector>

class QMimeData;

namespace glyphora {

QString fontItemMimeType();

// Sets the payload of the descriptors (one or several, one per dragged row).
void setFontItems(QMimeData& mimeData, const std::vector<FontItemDescriptor>& items);
// The descriptors that could be read; none for data without the format or
// a bad payload.
std::vector<FontItemDescriptor> readFontItems(const QMimeData* mimeData);
// The ids of all those descriptors, in order, duplicates kept.
std::vector<std::string> fontItemIDs(const QMimeData* mimeData);

} // namespace glyphora
