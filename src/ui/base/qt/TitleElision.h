#pragma once
// A name cut to one line of a given width so that it still tells the font
// from the others in view. Font names in a family or a series share their
// start ("Noto Sans Mono", "Noto Sans Mono Condensed", "Noto Sans R03" and
// "Noto Sans R04"), and copies of a family differ only at their end ("DejaVu
// Sans R09", "DejaVu Sans Mono R09"): an ellipsis at the end shows the same
// text for many of them, and one in the middle that keeps the last word shows
// the same text for the copies of two families.
//
// Without other names the name is cut in the middle, and its last word is
// kept whole when it fits with at least one character of the start; when it
// does not, as much of the end as fits is shown after the ellipsis.
//
// With the other names in view, the cut keeps what tells the name from each
// of them: of the cuts that fit and that could not stand for any other name
// (each ellipsis standing for at least one character), the first of these,
// each with as much of the start as fits: the start alone, with the
// ellipsis at the end; the start and the last words, as few as tell it apart;
// the start, a run of words from the middle and the last words; the start and
// as much of the end as fits. The family's first words thus come first
// wherever the width allows, and the words that differ stay. When no cut
// tells the name apart, it is cut as without other names.

#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <vector>

namespace glyphora {

// The widths of texts in one font (its metrics), each measured once. Cutting a title
// measures every start of it; a grid cuts the titles of its cells again at
// every new list (each letter typed in the search field), mostly of the same
// fonts. Holds at most `capacity` widths and forgets them all when full.
// Main thread only (as QFontMetricsF).
class TextWidths {
public:
    explicit TextWidths(const QFontMetricsF& metrics, qsizetype capacity = 20000);

    const QFontMetricsF& metrics() const { return metrics_; }
    // As metrics().horizontalAdvance(text).
    double operator()(const QString& text);
    // How many texts were measured rather than remembered.
    qsizetype measured() const { return measured_; }

private:
    QFontMetricsF metrics_;
    qsizetype capacity_;
    QHash<QString, double> widths_;
    qsizetype measured_ = 0;
};

// The text as it fits `width`: unchanged when it fits, else cut as above,
// never wider than `width` (empty when not even the ellipsis fits).
QString elidedTitle(const QString& text, const QFontMetricsF& metrics, double width);
// The same, told apart from `others` (names equal to `text` are left out).
QString elidedTitle(const QString& text, const QFontMetricsF& metrics, double width,
                    const std::vector<QString>& others);
// The same, measuring through `widths` (in its font), which keeps the
// widths for the next cut.
QString elidedTitle(const QString& text, TextWidths& widths, double width, const std::vector<QString>& others);

} // namespace glyphora
