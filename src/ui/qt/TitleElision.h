#pragma once
// A name cut to one line of a given width so that names which differ only
// at their end still differ when cut. Font names in a family or a series
// share their start ("Noto Sans Mono", "Noto Sans Mono Condensed", "Noto
// Sans R03" and "Noto Sans R04"): an ellipsis at the end shows the same text
// for all of them. The name is cut in the middle instead, and its last word
// is kept whole when it fits with at least one character of the start; when
// it does not, as much of the end as fits is shown after the ellipsis.

#include <QString>

class QFontMetricsF;

namespace glyphora {

// The text as it fits `width`: unchanged when it fits, else cut as above,
// never wider than `width` (empty when not even the ellipsis fits).
QString elidedTitle(const QString& text, const QFontMetricsF& metrics, double width);

} // namespace glyphora
