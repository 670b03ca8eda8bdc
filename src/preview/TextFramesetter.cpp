#include "preview/TextFramesetter.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace glyphora {

namespace {

constexpr double kFitSlack = 1e-6;

bool isSpaceAt(const std::string& text, std::size_t& i, std::size_t end)
{
    auto length = static_cast<int32_t>(end);
    auto at = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), at, length, c);
    if (c >= 0 && (u_isUWhiteSpace(c) || c == '\r')) {
        i = static_cast<std::size_t>(at);
        return true;
    }
    return false;
}

// The byte offsets (from the word's start) where its grapheme clusters end,
// in order; the last is the word's size.
std::vector<std::size_t> clusterEnds(std::string_view word)
{
    std::vector<std::size_t> ends;
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status) && clusters) {
        clusters->setText(unicode);
        // UTF-16 offsets to UTF-8 ones, walking both together.
        std::size_t byte = 0;
        int32_t unit = 0;
        for (int32_t to = clusters->next(); to != icu::BreakIterator::DONE; to = clusters->next()) {
            while (unit < to && byte < word.size()) {
                const auto lead = static_cast<unsigned char>(word[byte]);
                const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                byte = std::min(byte + length, word.size());
                unit += length == 4 ? 2 : 1;
            }
            ends.push_back(byte);
        }
    }
    if (ends.empty() || ends.back() != word.size())
        ends.push_back(word.size());
    return ends;
}

} // namespace

struct TextFramesetter::Impl {
    struct Paragraph {
        std::size_t start = 0, end = 0; // end: the line feed or the text's end
        bool rtl = false;
        std::size_t firstPiece = 0, pieceCount = 0;
    };
    struct PieceInfo {
        std::size_t start = 0, wordEnd = 0, end = 0;
        double width = 0;    // the word, tracked, with the tracking after it
        double trailing = 0; // its trailing white space
        std::size_t paragraph = 0;
        UBiDiLevel level = 0;
        std::optional<TextLine> line;
    };

    SystemFonts::FaceLocation face;
    std::string text;
    double pointSize = 0;
    TextLine::Settings settings;
    Style style;
    double ascender = 0, descender = 0;
    std::vector<Paragraph> paragraphs;
    std::vector<PieceInfo> pieces;

    double pitch() const
    {
        const double pitch = (ascender + descender) * style.lineHeightMultiple + style.lineSpacingAdjustment;
        return std::max(pitch, 0.01);
    }

    double trackedWidth(const TextLine& line) const { return line.width() + style.tracking; }

    bool prepare()
    {
        // Metrics come from the face itself, whatever the text.
        auto probe = TextLine::shape(face, " ", pointSize, settings);
        if (!probe)
            return false;
        ascender = std::max(probe->ascender(), 0.0);
        descender = std::max(-probe->descender(), 0.0);

        std::unordered_map<std::string, double> spaceWidths;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            // A final line feed ends the last paragraph; it opens no new one.
            if (start == text.size() && !paragraphs.empty())
                break;
            addParagraph(start, end, spaceWidths);
            if (end == text.size())
                break;
            start = end + 1;
        }
        return true;
    }

    void addParagraph(std::size_t start, std::size_t end, std::unordered_map<std::string, double>& spaceWidths)
    {
        Paragraph paragraph{start, end, false, pieces.size(), 0};
        const std::string_view slice(text.data() + start, end - start);
        icu::UnicodeString unicode =
            icu::UnicodeString::fromUTF8(icu::StringPiece(slice.data(), static_cast<int32_t>(slice.size())));

        // UTF-16 index to byte offset in the paragraph.
        std::vector<std::size_t> byteAt(static_cast<std::size_t>(unicode.length()) + 1, slice.size());
        {
            int32_t u16 = 0;
            int32_t i = 0;
            const auto length = static_cast<int32_t>(slice.size());
            while (i < length && u16 < unicode.length()) {
                byteAt[static_cast<std::size_t>(u16)] = static_cast<std::size_t>(i);
                UChar32 c;
                U8_NEXT(reinterpret_cast<const uint8_t*>(slice.data()), i, length, c);
                u16 += (c < 0 || c > 0xFFFF) ? (c < 0 ? 1 : 2) : 1;
            }
        }

        UErrorCode status = U_ZERO_ERROR;
        UBiDi* bidi = ubidi_open();
        if (bidi) {
            ubidi_setPara(bidi, unicode.getBuffer(), unicode.length(), UBIDI_DEFAULT_LTR, nullptr, &status);
            if (U_SUCCESS(status))
                paragraph.rtl = (ubidi_getParaLevel(bidi) & 1) != 0;
        }

        std::vector<std::pair<std::size_t, std::size_t>> spans; // byte offsets in the paragraph
        std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        if (U_SUCCESS(status) && breaks) {
            breaks->setText(unicode);
            int32_t from = breaks->first();
            for (int32_t to = breaks->next(); to != icu::BreakIterator::DONE; to = breaks->next()) {
                spans.emplace_back(byteAt[static_cast<std::size_t>(from)], byteAt[static_cast<std::size_t>(to)]);
                from = to;
            }
        } else if (!slice.empty()) {
            spans.emplace_back(0, slice.size());
        }
        if (spans.empty())
            spans.emplace_back(0, 0);

        for (auto [from, to] : spans) {
            PieceInfo piece;
            piece.start = start + from;
            piece.end = start + to;
            piece.paragraph = paragraphs.size();
            // The word ends where its trailing white space begins.
            std::size_t wordEnd = piece.start;
            std::size_t i = piece.start;
            while (i < piece.end) {
                std::size_t next = i;
                if (isSpaceAt(text, next, piece.end)) {
                    i = next;
                } else {
                    std::size_t length = 1;
                    const auto lead = static_cast<unsigned char>(text[i]);
                    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                    i = std::min(i + length, piece.end);
                    wordEnd = i;
                }
            }
            piece.wordEnd = wordEnd;
            if (bidi && U_SUCCESS(status) && from < slice.size()) {
                // The level of the piece's first character.
                const auto it = std::lower_bound(byteAt.begin(), byteAt.end(), from);
                const auto u16 = static_cast<int32_t>(it - byteAt.begin());
                if (u16 < unicode.length())
                    piece.level = ubidi_getLevelAt(bidi, u16);
            } else {
                piece.level = paragraph.rtl ? 1 : 0;
            }
            if (piece.wordEnd > piece.start) {
                piece.line = TextLine::shape(face, std::string_view(text).substr(piece.start, piece.wordEnd - piece.start),
                                             pointSize, settings);
                if (piece.line) {
                    piece.line->track(style.tracking);
                    piece.width = trackedWidth(*piece.line);
                }
            }
            if (piece.end > piece.wordEnd) {
                std::string spaces = text.substr(piece.wordEnd, piece.end - piece.wordEnd);
                auto found = spaceWidths.find(spaces);
                if (found == spaceWidths.end()) {
                    double width = 0;
                    if (auto line = TextLine::shape(face, spaces, pointSize, settings)) {
                        line->track(style.tracking);
                        width = trackedWidth(*line);
                    }
                    found = spaceWidths.emplace(std::move(spaces), width).first;
                }
                piece.trailing = found->second;
            }
            pieces.push_back(std::move(piece));
        }
        if (bidi)
            ubidi_close(bidi);
        paragraph.pieceCount = pieces.size() - paragraph.firstPiece;
        paragraphs.push_back(paragraph);
    }

    // The piece that starts at `position`, or the first after it.
    std::size_t pieceAt(std::size_t position) const
    {
        auto it = std::lower_bound(pieces.begin(), pieces.end(), position,
                                   [](const PieceInfo& piece, std::size_t p) { return piece.start < p; });
        return static_cast<std::size_t>(it - pieces.begin());
    }

    // A word wider than a whole line is broken between grapheme clusters into
    // runs that fit, as a text system breaks a word that fits no line;
    // otherwise a centred or right-aligned line would push its first and
    // last letters out of the frame. Breaks are kept for later layouts (at
    // a wider width the runs sit side by side as before).
    void breakWordsWiderThan(double width)
    {
        if (style.clip || !std::isfinite(width))
            return;
        width = std::max(width - std::max(style.firstLineHeadIndent, 0.0), 1.0);
        const bool anyTooWide = std::any_of(pieces.begin(), pieces.end(), [&](const PieceInfo& piece) {
            return piece.line && piece.width > width + kFitSlack;
        });
        if (!anyTooWide)
            return;
        std::vector<PieceInfo> result;
        result.reserve(pieces.size());
        for (PieceInfo& piece : pieces) {
            if (!piece.line || piece.width <= width + kFitSlack) {
                result.push_back(std::move(piece));
                continue;
            }
            const std::vector<std::size_t> ends =
                clusterEnds(std::string_view(text).substr(piece.start, piece.wordEnd - piece.start));
            std::size_t from = 0; // index into ends of the run's first cluster
            std::size_t runStart = piece.start;
            while (from < ends.size()) {
                // The most whole clusters that fit (at least one), by halving.
                std::size_t fit = from, low = from + 1, high = ends.size() - 1;
                std::optional<TextLine> fitLine;
                auto shapeTo = [&](std::size_t last) {
                    const std::string_view run(text.data() + runStart, piece.start + ends[last] - runStart);
                    auto line = TextLine::shape(face, run, pointSize, settings);
                    if (line)
                        line->track(style.tracking);
                    return line;
                };
                fitLine = shapeTo(from);
                while (low <= high) {
                    const std::size_t middle = low + (high - low) / 2;
                    auto line = shapeTo(middle);
                    if (line && trackedWidth(*line) <= width + kFitSlack) {
                        fit = middle;
                        fitLine = std::move(line);
                        low = middle + 1;
                    } else {
                        high = middle - 1;
                    }
                }
                PieceInfo run;
                run.paragraph = piece.paragraph;
                run.level = piece.level;
                run.start = runStart;
                run.wordEnd = piece.start + ends[fit];
                const bool lastRun = fit + 1 == ends.size();
                run.end = lastRun ? piece.end : run.wordEnd;
                run.trailing = lastRun ? piece.trailing : 0;
                run.line = std::move(fitLine);
                run.width = run.line ? trackedWidth(*run.line) : 0;
                result.push_back(std::move(run));
                runStart = piece.start + ends[fit];
                from = fit + 1;
            }
        }
        pieces = std::move(result);
        for (Paragraph& paragraph : paragraphs)
            paragraph.pieceCount = 0;
        for (std::size_t i = pieces.size(); i-- > 0;) {
            Paragraph& paragraph = paragraphs[pieces[i].paragraph];
            paragraph.firstPiece = i;
            ++paragraph.pieceCount;
        }
    }

    // One line from piece `first`: the pieces it takes and where they go.
    Line makeLine(std::size_t first, double width, std::size_t& nextPiece) const
    {
        const PieceInfo& head = pieces[first];
        const Paragraph& paragraph = paragraphs[head.paragraph];
        const std::size_t paragraphEnd = paragraph.firstPiece + paragraph.pieceCount;
        const bool firstOfParagraph = first == paragraph.firstPiece;
        const double indent = firstOfParagraph ? style.firstLineHeadIndent : 0;
        const double available = std::max(width - indent, 0.0);

        std::size_t last = first;
        double used = 0;
        if (style.clip) {
            last = paragraphEnd;
            for (std::size_t j = first; j < paragraphEnd; ++j)
                used += pieces[j].width + (j + 1 < paragraphEnd ? pieces[j].trailing : 0);
        } else {
            double run = 0;
            for (std::size_t j = first; j < paragraphEnd; ++j) {
                const double withWord = run + pieces[j].width;
                if (j > first && withWord > available + kFitSlack)
                    break;
                used = withWord;
                run = withWord + pieces[j].trailing;
                last = j + 1;
            }
        }
        nextPiece = last;

        Line line;
        line.start = head.start;
        line.end = last == paragraphEnd ? std::min(paragraph.end + 1, text.size()) : pieces[last].start;
        line.width = used;

        // Visual order of the pieces by their bidi levels.
        const std::size_t count = last - first;
        std::vector<int32_t> order(count);
        bool mixed = false;
        std::vector<UBiDiLevel> levels(count);
        for (std::size_t k = 0; k < count; ++k) {
            levels[k] = pieces[first + k].level;
            mixed = mixed || levels[k] != levels[0];
        }
        if (count > 0 && (mixed || (levels[0] & 1)))
            ubidi_reorderVisual(levels.data(), static_cast<int32_t>(count), order.data());
        else
            for (std::size_t k = 0; k < count; ++k)
                order[k] = static_cast<int32_t>(k);

        const bool lastLine = last == paragraphEnd;
        double gapExtra = 0;
        Alignment alignment = style.alignment;
        if (alignment == Alignment::natural)
            alignment = paragraph.rtl ? Alignment::right : Alignment::left;
        if (alignment == Alignment::justified) {
            if (!lastLine && count > 1 && !style.clip)
                gapExtra = std::max(available - used, 0.0) / static_cast<double>(count - 1);
            alignment = paragraph.rtl ? Alignment::right : Alignment::left;
        }
        const double slack = available - used - gapExtra * (count > 1 ? static_cast<double>(count - 1) : 0);
        double x = paragraph.rtl ? 0 : indent;
        if (alignment == Alignment::center)
            x += slack / 2;
        else if (alignment == Alignment::right)
            x += slack;

        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t index = first + static_cast<std::size_t>(order[k]);
            line.pieces.push_back({pieces[index].start, pieces[index].end, x});
            x += pieces[index].width + gapExtra;
            if (index + 1 < last)
                x += pieces[index].trailing;
            else if (k + 1 < count)
                x += pieces[index].trailing;
        }
        return line;
    }

    Frame layout(std::size_t start, double x, double y, double width, double height) const
    {
        Frame frame{x, y, width, height, start, start, {}};
        width = std::max(width, 1.0);
        const double linePitch = pitch();
        const double ascent = ascender + descender > 0 ? linePitch * ascender / (ascender + descender) : linePitch;
        double top = 0;
        std::size_t index = pieceAt(start);
        while (index < pieces.size()) {
            if (top + linePitch > height + kFitSlack)
                break;
            std::size_t next = index;
            Line line = makeLine(index, width, next);
            line.top = top;
            line.baseline = top + ascent;
            const bool endsParagraph = next == paragraphs[pieces[index].paragraph].firstPiece +
                                                   paragraphs[pieces[index].paragraph].pieceCount;
            frame.end = line.end;
            frame.lines.push_back(std::move(line));
            top += linePitch + (endsParagraph ? style.paragraphSpacing : 0);
            if (next <= index)
                break; // never loops without progress
            index = next;
        }
        return frame;
    }
};

TextFramesetter::TextFramesetter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextFramesetter::TextFramesetter(TextFramesetter&&) noexcept = default;
TextFramesetter& TextFramesetter::operator=(TextFramesetter&&) noexcept = default;
TextFramesetter::~TextFramesetter() = default;

std::optional<TextFramesetter> TextFramesetter::make(const SystemFonts::FaceLocation& face, std::string text,
                                                     double pointSize, const TextLine::Settings& settings,
                                                     const Style& style)
{
    auto impl = std::make_unique<Impl>();
    impl->face = face;
    impl->text = std::move(text);
    impl->pointSize = pointSize;
    impl->settings = settings;
    impl->style = style;
    if (!impl->prepare())
        return std::nullopt;
    return TextFramesetter(std::move(impl));
}

std::size_t TextFramesetter::length() const { return impl_->text.size(); }
const std::string& TextFramesetter::text() const { return impl_->text; }
double TextFramesetter::ascender() const { return impl_->ascender; }
double TextFramesetter::descender() const { return impl_->descender; }
double TextFramesetter::linePitch() const { return impl_->pitch(); }

TextFramesetter::Suggestion TextFramesetter::suggest(std::size_t start, double width, double maxHeight) const
{
    impl_->breakWordsWiderThan(width);
    Frame frame = impl_->layout(start, 0, 0, width, maxHeight);
    Suggestion suggestion{frame.end, 0, 0};
    if (frame.lines.empty())
        return suggestion;
    for (const auto& line : frame.lines)
        suggestion.width = std::max(suggestion.width, line.width);
    const double lastTop = frame.lines.back().top;
    const double pitch = impl_->pitch();
    suggestion.height = lastTop + pitch;
    return suggestion;
}

TextFramesetter::Frame TextFramesetter::frame(std::size_t start, double x, double y, double width,
                                              double height) const
{
    impl_->breakWordsWiderThan(width);
    return impl_->layout(start, x, y, width, height);
}

void TextFramesetter::draw(const Frame& frame, RasterCanvas& canvas, double dx, double dy,
                           const DrawStyle& style) const
{
    const double left = dx + frame.x;
    const double top = dy + frame.y;
    for (const auto& line : frame.lines) {
        const double baseline = top + line.baseline;
        if (style.baselineColor)
            canvas.dashedHorizontalLine(left, left + frame.width, std::floor(2 * baseline) / 2, 1, 4, 2,
                                        *style.baselineColor);
        if (style.xHeightColor)
            canvas.dashedHorizontalLine(left, left + frame.width, std::floor(2 * (baseline - style.xHeight)) / 2, 1,
                                        4, 2, *style.xHeightColor);
    }
    for (const auto& line : frame.lines) {
        const double baseline = top + line.baseline;
        for (const auto& piece : line.pieces) {
            // Clipped lines leave out what starts past the column.
            if (piece.x >= frame.width)
                continue;
            const std::size_t index = impl_->pieceAt(piece.start);
            if (index >= impl_->pieces.size() || !impl_->pieces[index].line)
                continue;
            impl_->pieces[index].line->draw(canvas, left + piece.x, baseline, style.text);
        }
    }
}

} // namespace glyphora
