#include "ui/base/qt/TitleElision.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace glyphora {

namespace {

const QString& ellipsis()
{
    static const QString mark(QChar(0x2026));
    return mark;
}

// A cut: the start kept, pieces kept from the middle, the end kept (either
// may be empty), with an ellipsis between each two.
struct Cut {
    QString start;
    std::vector<QString> middle;
    QString end;

    QString text() const
    {
        QString joined = start + ellipsis();
        for (const QString& piece : middle)
            joined += piece + ellipsis();
        return joined + end;
    }

    // Whether the cut could be read as `name`: every ellipsis stands for at
    // least one character of it.
    bool couldStandFor(const QString& name) const
    {
        if (name.size() < start.size() + end.size() + 1 || !name.startsWith(start) || !name.endsWith(end))
            return false;
        qsizetype position = start.size();
        const qsizetype last = name.size() - end.size();
        for (const QString& piece : middle) {
            const qsizetype found = name.indexOf(piece, position + 1);
            if (found < 0 || found + piece.size() > last)
                return false;
            position = found + piece.size();
        }
        return last - position >= 1;
    }
};

// The name's words and the places it may be cut at, with the widths of its
// starts measured as the cuts need them.
class Cutter {
public:
    Cutter(const QString& text, TextWidths& metrics, double width)
        : text_(text), metrics_(metrics), width_(width)
    {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text_);
        for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary())
            boundaries_.push_back(at);
        for (qsizetype at = 0; at < text_.size();) {
            while (at < text_.size() && text_.at(at).isSpace())
                ++at;
            if (at >= text_.size())
                break;
            const qsizetype from = at;
            while (at < text_.size() && !text_.at(at).isSpace())
                ++at;
            words_.push_back({from, at});
        }
        startWidths_.assign(boundaries_.size(), -1);
    }

    struct Word {
        qsizetype from;
        qsizetype to;
    };
    const std::vector<Word>& words() const { return words_; }
    const QString& text() const { return text_; }

    // The cut with the longest start, ending at or before `limit`, that fits
    // beside the middle pieces and the end; none when not one character of
    // the start fits.
    std::optional<Cut> withLongestStart(qsizetype limit, std::vector<QString> middle, QString end) const
    {
        Cut cut{QString(), std::move(middle), std::move(end)};
        const double rest = metrics_(cut.text());
        const auto fits = [&](std::size_t k) { return startWidth(k) + rest <= width_ + 0.5; };
        // A longer start is no narrower: the longest start that fits is
        // found in a few measures, not one for every character of a grid's
        // new titles at each letter typed.
        std::size_t below = std::size_t(
            std::upper_bound(boundaries_.begin(), boundaries_.end(), limit) - boundaries_.begin());
        std::size_t from = 0;
        while (from < below) {
            const std::size_t half = from + (below - from) / 2;
            if (fits(half))
                from = half + 1;
            else
                below = half;
        }
        for (std::size_t k = from; k-- > 0;) {
            if (!fits(k))
                continue;
            cut.start = startUpTo(boundaries_[k]);
            if (cut.start.isEmpty())
                continue;
            // The sum of the parts can differ from the whole by a kerning pair.
            if (metrics_(cut.text()) <= width_)
                return cut;
        }
        return std::nullopt;
    }

    // No start and as much of the end as fits after the ellipsis.
    QString endOnly() const { return metrics_.metrics().elidedText(text_, Qt::ElideLeft, width_); }

private:
    double startWidth(std::size_t k) const
    {
        if (startWidths_[k] < 0)
            startWidths_[k] = metrics_(startUpTo(boundaries_[k]));
        return startWidths_[k];
    }

    // The start up to `end`, without the spaces it ends in.
    QString startUpTo(qsizetype end) const
    {
        while (end > 0 && text_.at(end - 1).isSpace())
            --end;
        return text_.left(end);
    }

    const QString& text_;
    TextWidths& metrics_;
    double width_;
    std::vector<qsizetype> boundaries_;
    // Measured on first use; negative until then.
    mutable std::vector<double> startWidths_;
    std::vector<Word> words_;
};

// The cut without other names: the start and the last word, else the end.
QString plainCut(const Cutter& cutter)
{
    const auto& words = cutter.words();
    if (words.size() >= 2) {
        const auto& last = words.back();
        if (auto cut = cutter.withLongestStart(words[words.size() - 2].to, {}, cutter.text().mid(last.from)))
            return cut->text();
    }
    // In a narrow cell the end tells more names apart than a first letter beside it would.
    return cutter.endOnly();
}

} // namespace

TextWidths::TextWidths(const QFontMetricsF& metrics, qsizetype capacity)
    : metrics_(metrics), capacity_(std::max<qsizetype>(1, capacity))
{
}

double TextWidths::operator()(const QString& text)
{
    if (const auto known = widths_.constFind(text); known != widths_.constEnd())
        return *known;
    if (widths_.size() >= capacity_)
        widths_.clear();
    ++measured_;
    const double width = metrics_.horizontalAdvance(text);
    widths_.insert(text, width);
    return width;
}

QString elidedTitle(const QString& text, const QFontMetricsF& metrics, double width)
{
    return elidedTitle(text, metrics, width, {});
}

QString elidedTitle(const QString& text, const QFontMetricsF& metrics, double width, const std::vector<QString>& others)
{
    // Each text measured once within this cut.
    TextWidths widths(metrics);
    return elidedTitle(text, widths, width, others);
}

QString elidedTitle(const QString& text, TextWidths& metrics, double width, const std::vector<QString>& others)
{
    if (metrics(text) <= width)
        return text;
    const QString trimmed = text.trimmed();
    const Cutter cutter(trimmed, metrics, width);

    std::vector<const QString*> rivals;
    for (const QString& other : others)
        if (other.trimmed() != trimmed)
            rivals.push_back(&other);
    if (rivals.empty())
        return plainCut(cutter);
    auto tellsApart = [&](const Cut& cut) {
        return std::none_of(rivals.begin(), rivals.end(),
                            [&](const QString* other) { return cut.couldStandFor(other->trimmed()); });
    };

    const auto& words = cutter.words();
    const qsizetype length = trimmed.size();
    // The start alone.
    if (auto cut = cutter.withLongestStart(length - 1, {}, {}); cut && tellsApart(*cut))
        return cut->text();
    // The start and the last words, as few as tell the name apart.
    for (std::size_t kept = 1; kept < words.size(); ++kept) {
        const std::size_t first = words.size() - kept;
        auto cut = cutter.withLongestStart(words[first - 1].to, {}, trimmed.mid(words[first].from));
        if (cut && tellsApart(*cut))
            return cut->text();
    }
    // The start, a run of words from the middle, and the last words (none or more).
    for (std::size_t kept = 0; kept + 2 < words.size(); ++kept) {
        const std::size_t endFrom = words.size() - kept;
        const QString end = kept ? trimmed.mid(words[endFrom].from) : QString();
        for (std::size_t from = 1; from < endFrom; ++from) {
            for (std::size_t to = from; to < endFrom; ++to) {
                // The run must leave something to elide before the end.
                if (kept ? to + 1 >= endFrom : words[to].to >= length)
                    continue;
                const QString run = trimmed.mid(words[from].from, words[to].to - words[from].from);
                auto cut = cutter.withLongestStart(words[from - 1].to - 1, {run}, end);
                if (cut && tellsApart(*cut))
                    return cut->text();
            }
        }
    }
    // As much of the end as fits.
    const QString endOnly = cutter.endOnly();
    if (endOnly.startsWith(ellipsis()) && tellsApart(Cut{QString(), {}, endOnly.mid(ellipsis().size())}))
        return endOnly;
    return plainCut(cutter);
}

} // namespace glyphora
