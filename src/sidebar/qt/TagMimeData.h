#pragma once
// The payload of a drag of tags inside the program: their stored names, as a
// JSON array of strings under the type "com.tallowmere.glyphora.Tag". Targets
// take it only from drags of this process. Main thread only.

#include <QString>

#include <string>
#include <vector>

class QMimeData;

namespace glyphora {

inline const QString tagMimeType = QStringLiteral("com.tallowmere.glyphora.Tag");

void setTagNames(QMimeData& mimeData, const std::vector<std::string>& names);
// The names of the payload; none when it is missing or not an array of
// strings (other entries are skipped).
std::vector<std::string> tagNames(const QMimeData* mimeData);

} // namespace glyphora
