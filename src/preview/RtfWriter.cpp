#include "preview/RtfWriter.h"

#include "foundation/UnicodeScalars.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace glyphora {

namespace {

long roundTo(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Far beyond any sensible size; keeps the cast defined.
    if (value > 1e9)
        value = 1e9;
    if (value < -1e9)
        value = -1e9;
    return std::lround(value);
}

void writeUnit(std::string& out, std::uint16_t unit)
{
    out += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "?";
}

// Text as RTF: control characters of RTF escaped, line feeds as paragraphs,
// everything outside printable ASCII as \uN (UTF-16 units, signed).
void writeText(std::string& out, std::string_view text, bool inFontTable)
{
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = nextScalar(text, i);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\n' && !inFontTable) {
            out += "\\par\n";
        } else if (cp == '\t' && !inFontTable) {
            out += "\\tab ";
        } else if (cp == ';' && inFontTable) {
            // A semicolon would end the font table entry.
            continue;
        } else if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (cp < 0x20 || cp == 0x7F) {
            // Other control characters have no place in the text.
            continue;
        } else if (cp < 0x10000) {
            writeUnit(out, static_cast<std::uint16_t>(cp));
        } else {
            const char32_t v = cp - 0x10000;
            writeUnit(out, static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            writeUnit(out, static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
}

long colorComponent(double value)
{
    if (!std::isfinite(value) || value <= 0)
        return 0;
    if (value >= 1)
        return 255;
    return std::lround(value * 255);
}

} // namespace

namespace {

void writeRunStyle(std::string& out, const RtfAttributes& attributes, std::size_t font, std::size_t color)
{
    out += "\\pard";
    if (attributes.paragraph) {
        const RtfParagraphStyle& p = *attributes.paragraph;
        switch (p.alignment) {
        case RtfAlignment::natural: break;
        case RtfAlignment::left: out += "\\ql"; break;
        case RtfAlignment::center: out += "\\qc"; break;
        case RtfAlignment::right: out += "\\qr"; break;
        case RtfAlignment::justified: out += "\\qj"; break;
        }
        if (p.firstLineHeadIndent != 0)
            out += "\\fi" + std::to_string(roundTo(p.firstLineHeadIndent * 20));
        if (p.paragraphSpacing != 0)
            out += "\\sa" + std::to_string(roundTo(p.paragraphSpacing * 20));
        if (p.lineHeightMultiple > 0)
            out += "\\sl" + std::to_string(roundTo(p.lineHeightMultiple * 240)) + "\\slmult1";
    }
    out += "\\plain\\f" + std::to_string(font);
    if (attributes.fontSize)
        out += "\\fs" + std::to_string(roundTo(*attributes.fontSize * 2));
    if (attributes.kerning)
        out += "\\expndtw" + std::to_string(roundTo(*attributes.kerning * 20));
    if (color > 0)
        out += "\\cf" + std::to_string(color);
    out += ' ';
}

} // namespace

std::string writeRtf(std::string_view text, const RtfAttributes& attributes)
{
    return writeRtf(std::vector<RtfRun>{RtfRun{std::string(text), attributes}});
}

std::string writeRtf(const std::vector<RtfRun>& runs)
{
    // One table entry per distinct font and colour; each run refers to its own.
    std::vector<std::string> fonts;
    std::vector<RtfColor> colors;
    std::vector<std::pair<std::size_t, std::size_t>> refs;
    for (const RtfRun& run : runs) {
        auto font = std::find(fonts.begin(), fonts.end(), run.attributes.fontName);
        if (font == fonts.end())
            font = fonts.insert(fonts.end(), run.attributes.fontName);
        std::size_t color = 0;
        if (run.attributes.color) {
            auto known = std::find(colors.begin(), colors.end(), *run.attributes.color);
            if (known == colors.end())
                known = colors.insert(colors.end(), *run.attributes.color);
            color = static_cast<std::size_t>(known - colors.begin()) + 1;
        }
        refs.emplace_back(static_cast<std::size_t>(font - fonts.begin()), color);
    }
    if (fonts.empty())
        fonts.emplace_back();

    // \uc1 and \fcharset0 say what a reader would assume anyway (one stand-in
    // after each \uN, an ANSI font), so that readers with other defaults, as
    // the programs that open exported files may have, read the same text.
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl";
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        out += "{\\f" + std::to_string(f) + "\\fnil\\fcharset0 ";
        writeText(out, fonts[f], true);
        out += ";}";
    }
    out += "}\n";
    if (!colors.empty()) {
        out += "{\\colortbl;";
        for (const RtfColor& color : colors)
            out += "\\red" + std::to_string(colorComponent(color.red)) + "\\green" +
                   std::to_string(colorComponent(color.green)) + "\\blue" +
                   std::to_string(colorComponent(color.blue)) + ";";
        out += "}\n";
    }
    for (std::size_t r = 0; r < runs.size(); ++r) {
        // Each run starts a paragraph of its own.
        if (r > 0)
            out += "\\par\n";
        writeRunStyle(out, runs[r].attributes, refs[r].first, refs[r].second);
        writeText(out, runs[r].text, false);
    }
    if (runs.empty())
        writeRunStyle(out, {}, 0, 0);
    out += "}";
    return out;
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// Windows-1252 for 0x80...0x9F; the rest of the byte range is Latin-1.
char32_t fromCp1252(unsigned char b)
{
    static const char32_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    if (b >= 0x80 && b < 0xA0)
        return high[b - 0x80];
    return b;
}

enum class Destination { text, skip, fontTable, colorTable };

struct GroupState {
    Destination destination = Destination::text;
    int font = 0;
    int fontSize = 24; // half-points, RTF's default of 12 pt
    std::optional<long> expandTwips;
    long spaceAfter = 0;
    long firstIndent = 0;
    long lineSpacing = 0;
    bool lineMultiple = false;
    RtfAlignment alignment = RtfAlignment::natural;
    int colorIndex = 0;
    int unicodeSkip = 1;
};

class RtfReader {
public:
    explicit RtfReader(std::string_view data) : data_(data) {}

    std::optional<RtfDocument> read()
    {
        if (data_.size() > kMaxRtfBytes)
            return std::nullopt;
        size_t start = 0;
        while (start < data_.size() && (data_[start] == ' ' || data_[start] == '\r' || data_[start] == '\n' ||
                                        data_[start] == '\t'))
            ++start;
        if (data_.substr(start, 5) != "{\\rtf")
            return std::nullopt;
        pos_ = start;
        while (pos_ < data_.size()) {
            const char c = data_[pos_];
            if (c == '{') {
                ++pos_;
                if (stack_.size() >= static_cast<size_t>(kMaxRtfDepth))
                    return std::nullopt;
                stack_.push_back(state_);
            } else if (c == '}') {
                ++pos_;
                flushHighSurrogate();
                if (stack_.empty())
                    break;
                endGroup();
                state_ = stack_.back();
                stack_.pop_back();
                if (stack_.empty())
                    break;
            } else if (c == '\\') {
                if (!controlWord())
                    return std::nullopt;
            } else if (c == '\r' || c == '\n') {
                ++pos_;
            } else {
                ++pos_;
                character(static_cast<unsigned char>(c), false);
            }
        }
        flushHighSurrogate();
        RtfDocument document;
        document.text = std::move(text_);
        document.first = firstAttributes_ ? *firstAttributes_ : attributesOf(state_);
        return document;
    }

private:
    void endGroup()
    {
        if (state_.destination == Destination::fontTable && !fontName_.empty())
            finishFontEntry();
    }

    void finishFontEntry()
    {
        if (fonts_.size() < 4096)
            fonts_.push_back({currentFont_, fontName_});
        fontName_.clear();
    }

    RtfAttributes attributesOf(const GroupState& s) const
    {
        RtfAttributes a;
        for (const auto& [index, name] : fonts_)
            if (index == s.font) {
                a.fontName = name;
                break;
            }
        a.fontSize = s.fontSize / 2.0;
        if (s.expandTwips)
            a.kerning = *s.expandTwips / 20.0;
        RtfParagraphStyle p;
        p.alignment = s.alignment;
        p.paragraphSpacing = s.spaceAfter / 20.0;
        p.firstLineHeadIndent = s.firstIndent / 20.0;
        if (s.lineMultiple && s.lineSpacing > 0)
            p.lineHeightMultiple = s.lineSpacing / 240.0;
        a.paragraph = p;
        if (s.colorIndex > 0 && static_cast<size_t>(s.colorIndex) < colors_.size() && colors_[s.colorIndex])
            a.color = colors_[s.colorIndex];
        return a;
    }

    void emit(char32_t cp)
    {
        if (state_.destination == Destination::fontTable) {
            if (cp == ';')
                finishFontEntry();
            else if (fontName_.size() < 256)
                appendUTF8(fontName_, cp);
            return;
        }
        if (state_.destination == Destination::colorTable) {
            if (cp == ';') {
                if (colors_.size() < 4096)
                    colors_.push_back(pendingColorSet_ ? std::optional<RtfColor>(pendingColor_) : std::nullopt);
                pendingColor_ = {};
                pendingColorSet_ = false;
            }
            return;
        }
        if (state_.destination != Destination::text)
            return;
        if (!firstAttributes_ && cp != '\n')
            firstAttributes_ = attributesOf(state_);
        appendUTF8(text_, cp);
    }

    void emitUnit(long value)
    {
        auto unit = static_cast<char32_t>(value < 0 ? value + 65536 : value);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            flushHighSurrogate();
            highSurrogate_ = unit;
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (highSurrogate_) {
                char32_t cp = 0x10000 + ((*highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
                highSurrogate_.reset();
                emit(cp);
            } else {
                emit(0xFFFD);
            }
            return;
        }
        flushHighSurrogate();
        emit(unit);
    }

    void flushHighSurrogate()
    {
        if (highSurrogate_) {
            highSurrogate_.reset();
            emit(0xFFFD);
        }
    }

    void character(unsigned char byte, bool hex)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        (void)hex;
        flushHighSurrogate();
        emit(fromCp1252(byte));
    }

    // At a backslash. False on input the reader refuses.
    bool controlWord()
    {
        ++pos_;
        if (pos_ >= data_.size())
            return true;
        const char c = data_[pos_];
        auto isLetter = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
        if (!isLetter(c)) {
            ++pos_;
            switch (c) {
            case '\\':
            case '{':
            case '}': character(static_cast<unsigned char>(c), false); break;
            case '~': symbol(0x00A0); break;
            case '_': symbol(0x2011); break;
            case '-': break;
            case '*': starred_ = true; break;
            case '\'': {
                if (pos_ + 2 > data_.size())
                    return true;
                int value = 0;
                for (int k = 0; k < 2; ++k) {
                    const char h = data_[pos_ + k];
                    int digit = (h >= '0' && h <= '9') ? h - '0'
                              : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                              : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                       : -1;
                    if (digit < 0)
                        return true;
                    value = value * 16 + digit;
                }
                pos_ += 2;
                character(static_cast<unsigned char>(value), true);
                break;
            }
            case '\r':
            case '\n': symbol('\n'); break;
            default: break;
            }
            return true;
        }
        size_t start = pos_;
        while (pos_ < data_.size() && isLetter(data_[pos_]) && pos_ - start < 32)
            ++pos_;
        std::string_view word = data_.substr(start, pos_ - start);
        std::optional<long> parameter;
        if (pos_ < data_.size() && (data_[pos_] == '-' || (data_[pos_] >= '0' && data_[pos_] <= '9'))) {
            bool negative = data_[pos_] == '-';
            if (negative)
                ++pos_;
            long value = 0;
            size_t digits = 0;
            while (pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '9') {
                if (digits < 10)
                    value = value * 10 + (data_[pos_] - '0');
                ++digits;
                ++pos_;
            }
            if (value > 2147483647L)
                value = 2147483647L;
            parameter = negative ? -value : value;
        }
        if (pos_ < data_.size() && data_[pos_] == ' ')
            ++pos_;
        return apply(word, parameter);
    }

    void symbol(char32_t cp)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        flushHighSurrogate();
        emit(cp);
    }

    bool apply(std::string_view word, std::optional<long> parameter)
    {
        const long p = parameter.value_or(0);
        const bool wasStarred = starred_;
        starred_ = false;
        if (word == "bin") {
            // Binary data: skip its bytes.
            const size_t count = p > 0 ? static_cast<size_t>(p) : 0;
            pos_ = count > data_.size() - pos_ ? data_.size() : pos_ + count;
            return true;
        }
        if (word == "fonttbl") {
            state_.destination = Destination::fontTable;
            return true;
        }
        if (word == "colortbl") {
            state_.destination = Destination::colorTable;
            return true;
        }
        static const std::string_view skipped[] = {"stylesheet", "info",    "pict",    "header",  "footer",
                                                   "headerl",    "headerr", "footerl", "footerr", "footnote",
                                                   "object",     "themedata", "listtable", "listoverridetable",
                                                   "rsidtbl",    "generator", "xmlnstbl", "field", "fldinst"};
        for (auto name : skipped)
            if (word == name) {
                state_.destination = Destination::skip;
                return true;
            }
        if (wasStarred) {
            // An optional destination we do not know: skip the group.
            state_.destination = Destination::skip;
            return true;
        }
        if (state_.destination == Destination::colorTable) {
            auto component = [&](double& target) {
                target = std::min(std::max(p, 0L), 255L) / 255.0;
                pendingColorSet_ = true;
            };
            if (word == "red")
                component(pendingColor_.red);
            else if (word == "green")
                component(pendingColor_.green);
            else if (word == "blue")
                component(pendingColor_.blue);
            return true;
        }
        if (word == "f") {
            if (state_.destination == Destination::fontTable) {
                if (!fontName_.empty())
                    finishFontEntry();
                currentFont_ = static_cast<int>(p);
            } else {
                state_.font = static_cast<int>(p);
            }
        } else if (word == "fs") {
            if (p > 0)
                state_.fontSize = static_cast<int>(std::min(p, 100000L));
        } else if (word == "expndtw") {
            state_.expandTwips = std::max(std::min(p, 100000L), -100000L);
        } else if (word == "expnd") {
            state_.expandTwips = std::max(std::min(p, 100000L), -100000L) * 5; // quarter points
        } else if (word == "sa") {
            state_.spaceAfter = std::max(std::min(p, 100000L), -100000L);
        } else if (word == "fi") {
            state_.firstIndent = std::max(std::min(p, 100000L), -100000L);
        } else if (word == "sl") {
            state_.lineSpacing = std::max(std::min(p, 100000L), -100000L);
        } else if (word == "slmult") {
            state_.lineMultiple = p != 0;
        } else if (word == "ql") {
            state_.alignment = RtfAlignment::left;
        } else if (word == "qc") {
            state_.alignment = RtfAlignment::center;
        } else if (word == "qr") {
            state_.alignment = RtfAlignment::right;
        } else if (word == "qj") {
            state_.alignment = RtfAlignment::justified;
        } else if (word == "pard") {
            state_.alignment = RtfAlignment::natural;
            state_.spaceAfter = 0;
            state_.firstIndent = 0;
            state_.lineSpacing = 0;
            state_.lineMultiple = false;
        } else if (word == "plain") {
            state_.fontSize = 24;
            state_.expandTwips.reset();
            state_.colorIndex = 0;
        } else if (word == "cf") {
            state_.colorIndex = static_cast<int>(std::max(std::min(p, 4096L), 0L));
        } else if (word == "uc") {
            state_.unicodeSkip = static_cast<int>(std::max(std::min(p, 16L), 0L));
        } else if (word == "u") {
            if (pendingSkip_ > 0) {
                --pendingSkip_;
                return true;
            }
            emitUnit(std::max(std::min(p, 65535L), -32768L));
            pendingSkip_ = state_.unicodeSkip;
        } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
            symbol('\n');
        } else if (word == "tab") {
            symbol('\t');
        } else if (word == "emdash") {
            symbol(0x2014);
        } else if (word == "endash") {
            symbol(0x2013);
        } else if (word == "lquote") {
            symbol(0x2018);
        } else if (word == "rquote") {
            symbol(0x2019);
        } else if (word == "ldblquote") {
            symbol(0x201C);
        } else if (word == "rdblquote") {
            symbol(0x201D);
        } else if (word == "bullet") {
            symbol(0x2022);
        }
        return true;
    }

    std::string_view data_;
    size_t pos_ = 0;
    GroupState state_;
    std::vector<GroupState> stack_;
    std::string text_;
    std::optional<RtfAttributes> firstAttributes_;
    std::vector<std::pair<int, std::string>> fonts_;
    int currentFont_ = 0;
    std::string fontName_;
    std::vector<std::optional<RtfColor>> colors_;
    RtfColor pendingColor_;
    bool pendingColorSet_ = false;
    bool starred_ = false;
    int pendingSkip_ = 0;
    std::optional<char32_t> highSurrogate_;
};

} // namespace

std::optional<RtfDocument> readRtf(std::string_view data)
{
    return RtfReader(data).read();
}

} // namespace glyphora
