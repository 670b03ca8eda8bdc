#include "preview/SampleCatalog.h"

#include "foundation/UnicodeScalars.h"
#include "platform/facilities/fonts/FontFace.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace glyphora {

namespace {

struct Run {
    char32_t first;
    char32_t last;
};

// The characters of the runs in order; `spaced` puts one space between
// consecutive characters.
std::string fromRuns(std::initializer_list<Run> runs, bool spaced = false)
{
    std::string text;
    for (const Run& run : runs) {
        for (char32_t c = run.first; c <= run.last; ++c) {
            if (spaced && !text.empty())
                text += ' ';
            appendUTF8(text, c);
        }
    }
    return text;
}

Run one(char32_t c) { return {c, c}; }

struct Probe {
    char32_t codePoint;
    std::string_view key;
};

constexpr std::array<Probe, 5> probes{{
    {0x1F600, "emoji"},
    {0x2701, "dingbats"},
    {0x2801, "braille"},
    {0xF030, "ornaments"},
    {0x0626, "ar"},
}};

const std::map<std::string, std::string, std::less<>>& languageAliases()
{
    static const std::map<std::string, std::string, std::less<>> aliases{
        {"bg", "ru"}, {"da", "en"}, {"de", "en"}, {"es", "en"}, {"fi", "en"}, {"fr", "en"}, {"hu", "cs"},
        {"it", "en"}, {"nb", "en"}, {"nl", "en"}, {"nn", "en"}, {"no", "en"}, {"pl", "cs"}, {"pt", "en"},
        {"sit", "bo"}, {"sk", "cs"}, {"sv", "en"}, {"tib", "bo"}, {"uk", "ru"}, {"yi", "he"},
    };
    return aliases;
}

const std::map<std::string, std::string, std::less<>>& fontSamples()
{
    static const std::map<std::string, std::string, std::less<>> byName{
        {"AppleColorEmoji", "emoji"},      {"AppleSymbols", "applesymbols"}, {"HoeflerText-Ornaments", "ornaments"},
        {"NotoColorEmoji", "emoji"},       {"Symbol", "symbol"},             {"Webdings", "webdings"},
        {"Wingdings", "webdings"},         {"Wingdings-Regular", "webdings"}, {"Wingdings2", "webdings"},
        {"Wingdings3", "webdings"},
    };
    return byName;
}

Sample large(std::string text) { return Sample{std::nullopt, std::nullopt, std::move(text)}; }
Sample smallLarge(std::string small, std::string text) { return Sample{std::move(small), std::nullopt, std::move(text)}; }

const std::map<std::string, Sample, std::less<>>& samples()
{
    static const std::map<std::string, Sample, std::less<>> all{
        {"Buhd", large(fromRuns({{0x1740, 0x1753}}))},
        {"Hano", large(fromRuns({{0x1720, 0x1734}}))},
        {"Runr", large(fromRuns({{0x16A0, 0x16F0}}))},
        {"Tagb", large(fromRuns({{0x1760, 0x176C}, {0x176E, 0x1770}, {0x1772, 0x1773}}))},
        {"ar", smallLarge("ض خ", fromRuns({{0x0621, 0x063A}, {0x0641, 0x0648}, one(0x064A), one(0x0649),
                                             {0x0661, 0x0669}, one(0x0660)},
                                            true))},
        {"bn", large(fromRuns({{0x0985, 0x098B}, {0x098F, 0x0990}, {0x0993, 0x09A8}, {0x09AA, 0x09B0}, one(0x09B2),
                               {0x09B6, 0x09B9}, {0x09E6, 0x09EF}}))},
        {"bo", smallLarge("ཀགུ", "༄༅། །ཀ་ཁི་གུ་ངེ། ཅོ་ཆ་ཇ་ཉ༏ཏ་ཐ་ད་ན། པ་ཕ་བ་མ། ཙ་ཚ་ཛ་ཝ༐ཞ་ཟ་འ་ཡ། རྃ་ལ་ཤ་ས། "
                                 "ཧ་ཨོཾ༔ཊ་ཋ་ཌ་ཎ༈ ཥ་ཀྵ། གྷ་བྷ་ཛྷ༑ ༓༼ཀ༽༡༢༣༤༥༦༧༨༩༠ ྿")},
        {"chr", smallLarge("ᎣᏰ", fromRuns({{0x13A0, 0x13F4}}))},
        {"cs", Sample{"AgG", "AąBbCčORS", "ABCDEFGHIJKąbčdėfghijk1234"}},
        {"el", Sample{"ΩφΓ", "ΑαΒβΓγΔΣΩ", "ΑΒΓΔΕΖΗΘΙΚΛαβγδεζηθικλ1234"}},
        {"en", Sample{"AgG", "AaBbGgORS", "ABCDEFGHIJKabcdefghijk1234"}},
        {"fa", smallLarge("ض ۴", fromRuns({{0x0627, 0x0628}, one(0x067E), {0x062A, 0x062C}, one(0x0686),
                                             {0x062D, 0x0632}, one(0x0698), {0x0633, 0x063A}, {0x0641, 0x0642},
                                             one(0x06A9), one(0x06AF), {0x0644, 0x0646}, one(0x0648), one(0x0647),
                                             one(0x06CC), {0x06F1, 0x06F9}, one(0x06F0)},
                                            true))},
        {"gez", large(fromRuns({{0x1200, 0x123F}, {0x1380, 0x138F}}))},
        {"gu", smallLarge("અઇ", fromRuns({one(0x0A85), one(0x0A83), {0x0A86, 0x0A8B}, {0x0A8F, 0x0A90},
                                           {0x0A93, 0x0A94}, one(0x0A85), one(0x0A82), {0x0A95, 0x0AA8},
                                           {0x0AAA, 0x0AB0}, {0x0AB2, 0x0AB3}, {0x0AB5, 0x0AB9}, one(0x0AD0),
                                           one(0x002E), {0x0AE6, 0x0AEF}}))},
        {"he", smallLarge("אק", "אבגדהוזחטיכלמנסעפצקרשתףךץןם")},
        {"hi", smallLarge("अई", fromRuns({{0x0905, 0x090B}, {0x090F, 0x0910}, {0x0913, 0x0914}, one(0x0905),
                                           one(0x0902), one(0x0905), one(0x0903), {0x0915, 0x0923}, one(0x0964),
                                           {0x0924, 0x0928}, {0x092A, 0x0930}, one(0x0932), {0x0935, 0x0939},
                                           one(0x0950), one(0x093D), one(0x0933), one(0x0965), {0x0967, 0x096F},
                                           one(0x0966)}))},
        {"hy", smallLarge("ԹՃ", fromRuns({{0x0531, 0x0556}, {0x0561, 0x0587}}))},
        {"iu", smallLarge("ᕞᖢ", "ᐁᐃᐅᐊᐯᐱᐳᐸᑌᑎᑐᑕᑫᑭᑯᑲᒉᒋᒍᒐᒣᒥᒧᒪᓀᓂᓄᓇᓓᓕᓗᓚᓬᓭᓯᓱᓴᔐᔑᔓᔕᔦᔨᔪᔭᕂᕃᕄᕆᕈᕊᕋᕍᕓᕕᕗᕙᕞᕟᕠᕡᕤᕦᕫᕬᕭᕮᕰᕱᕲᕳᕴᕵᕷᕹᕼᖆᖇᖈᖉᖊᖋᖌᖍ"
                                  "ᖗᖘᖙᖚᖠᖢᖧᖨᖪᖬᖯᖰᖱᖲᖳᖴᖵᖶᖷᖸᖹᖺᖻᖼᖽᖾᖿᗀᗁᗂᗃ")},
        {"ja", smallLarge("あ夏", "あのイーハトーヴォのすきとおった風、夏でも底に冷たさをもつ青いそら、うつくしい森で飾られたモリーオ市、"
                                  "郊外のぎらぎらひかる草の波。祇辻飴葛蛸鯖鰯噌庖箸")},
        {"ka", smallLarge("დე", fromRuns({{0x10A0, 0x10C5}, {0x10D0, 0x10FB}}))},
        {"km", large(fromRuns({{0x1780, 0x17B5}, one(0x17DB), {0x17E0, 0x17E9}, {0x17F0, 0x17F9}}))},
        {"kn", smallLarge("ಕಖ", fromRuns({{0x0C85, 0x0C8C}, {0x0C8E, 0x0C90}, {0x0C92, 0x0CA8}, {0x0CAA, 0x0CB3},
                                           {0x0CB5, 0x0CB9}, one(0x0CDE), {0x0CE0, 0x0CE1}, {0x0CE6, 0x0CEF}}))},
        {"ko", large("동해물과백두산이마르고닳도록하느님이보우하사天地玄黃宇宙洪荒日月盈仄")},
        {"lo", smallLarge("໓໔", "ກຂຄງຈສຊຍດກິກີກຶກຸກູກ່ກ້ກ໊ກ໋໑໒໓໔໕")},
        {"ml", smallLarge("അഖ", fromRuns({{0x0D05, 0x0D0C}, {0x0D0E, 0x0D10}, {0x0D12, 0x0D28}, {0x0D2A, 0x0D39},
                                           one(0x0D57), {0x0D60, 0x0D61}, {0x0D66, 0x0D6F}}))},
        {"my", large(fromRuns({{0x1000, 0x1021}, {0x1023, 0x1027}, {0x1029, 0x102A}, {0x1040, 0x1049},
                               {0x104C, 0x1055}}))},
        {"or", smallLarge("ଳଶ", fromRuns({{0x0B05, 0x0B0C}, {0x0B0F, 0x0B10}, {0x0B13, 0x0B28}, {0x0B2A, 0x0B30},
                                           {0x0B32, 0x0B33}, {0x0B35, 0x0B39}, one(0x0B56), {0x0B5C, 0x0B5D},
                                           {0x0B5F, 0x0B61}, {0x0B66, 0x0B71}}))},
        {"pa", smallLarge("ਅਆ", fromRuns({{0x0A05, 0x0A0A}, {0x0A0F, 0x0A10}, {0x0A13, 0x0A14}, one(0x007D),
                                           {0x0A15, 0x0A1A}, {0x0A1C, 0x0A28}, {0x0A2A, 0x0A30}, one(0x0A32),
                                           {0x0A35, 0x0A36}, {0x0A38, 0x0A39}, one(0x0964), {0x0A66, 0x0A6F}}))},
        {"ru", Sample{"Яц", "АаБбЙй", "АБВГДЕЁЖЗИЙабвгдеёжзий1234"}},
        {"si", large(fromRuns({{0x0D85, 0x0D96}, {0x0D9A, 0x0DB1}, {0x0DB3, 0x0DBB}, one(0x0DBD), {0x0DC0, 0x0DC6},
                               one(0x0DF4)}))},
        {"ta", smallLarge("தல", fromRuns({{0x0B85, 0x0B86}, {0x0B88, 0x0B8A}, {0x0B8E, 0x0B90}, {0x0B92, 0x0B95},
                                           {0x0B99, 0x0B9A}, one(0x0B9C), {0x0B9E, 0x0B9F}, {0x0BA3, 0x0BA4},
                                           {0x0BA8, 0x0BAA}, {0x0BAE, 0x0BB5}, {0x0BB7, 0x0BB9}, {0x0BE7, 0x0BF2}}))},
        {"te", smallLarge("కఖ", fromRuns({{0x0C05, 0x0C0C}, {0x0C0E, 0x0C10}, {0x0C12, 0x0C28}, {0x0C2A, 0x0C33},
                                           {0x0C35, 0x0C39}, {0x0C60, 0x0C61}, {0x0C66, 0x0C6F}}))},
        {"th", smallLarge("คฎ", "กขคฎฏญฐปฟกิกีกึกุกูกฺก่ก้ก๊ก์๑๒๓๔๕")},
        {"tl", large(fromRuns({{0x1700, 0x170C}, {0x170E, 0x1714}}))},
        {"ur", smallLarge("ٹ گ", fromRuns({{0x0627, 0x0628}, one(0x067E), one(0x062A), one(0x0679), {0x062B, 0x062C},
                                             one(0x0686), {0x062D, 0x062F}, one(0x0688), {0x0630, 0x0631},
                                             one(0x0691), one(0x0632), one(0x0698), {0x0633, 0x063A},
                                             {0x0641, 0x0642}, one(0x06A9), one(0x06AF), {0x0644, 0x0646},
                                             one(0x0648), one(0x0647), one(0x06BE), one(0x0621), one(0x06CC),
                                             one(0x06D2), {0x06F0, 0x06F9}},
                                            true))},
        {"zh-Hans", large("汉体书写信息技术标准相容档案下载使用界面简单支援服务升级资讯专业制作创意空间快速无线上网"
                          "㈠㈡㈢㈣㈤㈥㈦㈧㈨㈩AaBbCc ＡａＢｂＣｃ")},
        {"zh-Hant", large("壹貳參肆伍陸柒捌玖拾一二三四五六七八九十卄卅ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣ"
                          "ㄤㄥㄦㄧㄨㄩ兙兛兞兝兡兣嗧瓩糎AaBbCc ＡａＢｂＣｃ")},
        {"applesymbols", Sample{"☀♫", "☀☮♔♫♲∅", "☀☂☃☮♁♂♔♠⚄♫♯♲♳∀∃∅∏∑√∞∫⊆⑀⑃⑇⑈"}},
        {"braille", smallLarge("⠅⡾", "⠁⠂⠃⠄⠅⠆⠇⠈⠉⠝⠞⠲⠳⠴⠾⠽⠳⠴⢢⢗⢪⣈⣆⣌⡾⡫⢠")},
        {"dingbats", smallLarge("✎✷", "✂✆✈✉✌✎❤❦✓✗✙✛✝✠✡✣✩✱✺✻❀❄❶❷❸❹❺➅➆➇➈➉")},
        {"emoji", large("😃😇😍😜🦊🙈🐺🐰👽🐉💰🏡🎅🍪🍕🚀🚻💩📷📦")},
        {"ornaments", large(fromRuns({{0xF030, 0xF034}, {0xF038, 0xF039}, {0xF041, 0xF053}, {0xF071, 0xF073},
                                      {0xF061, 0xF070}, {0xF074, 0xF076}, {0xF078, 0xF07A}}))},
        {"symbol", Sample{"Φγ", "αβγδ∑∏", "ΑΒΓαβγ1234567890μ∂∑∏π∫Ω√≈Δ"}},
        {"webdings", large(fromRuns({{0xF021, 0xF04E}, {0xF045, 0xF07E}}))},
    };
    return all;
}

bool contains(const std::vector<std::string>& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The identifier in ICU's form and back, as a language tag; none when ICU
// cannot read it.
std::optional<std::string> icuLocale(const std::string& tag)
{
    std::array<char, ULOC_FULLNAME_CAPACITY> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    int32_t parsed = 0;
    uloc_forLanguageTag(tag.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), &parsed, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || parsed != static_cast<int32_t>(tag.size()))
        return std::nullopt;
    return std::string(buffer.data());
}

std::optional<std::string> languageTag(const char* locale)
{
    std::array<char, ULOC_FULLNAME_CAPACITY> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    uloc_toLanguageTag(locale, buffer.data(), static_cast<int32_t>(buffer.size()), false, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    return std::string(buffer.data());
}

} // namespace

const std::string& Sample::text(DisplayContent::Size size) const
{
    switch (size) {
    case DisplayContent::Size::small:
        if (small)
            return *small;
        [[fallthrough]];
    case DisplayContent::Size::medium:
        if (medium)
            return *medium;
        [[fallthrough]];
    case DisplayContent::Size::large:
        break;
    }
    return large;
}

SampleCatalog::SampleCatalog(std::vector<std::string> preferredLanguages)
    : preferredLanguages_(std::move(preferredLanguages)), languages_(expandLanguages(preferredLanguages_))
{
}

const SampleCatalog& SampleCatalog::shared()
{
    static const SampleCatalog catalog(FontFace::userLanguages());
    return catalog;
}

const Sample* SampleCatalog::sampleForKey(const std::string& key) const
{
    auto found = samples().find(key);
    return found == samples().end() ? nullptr : &found->second;
}

const Sample* SampleCatalog::acceptable(const std::string& language, const CharacterSet& characters) const
{
    auto alias = languageAliases().find(language);
    const Sample* sample = sampleForKey(alias == languageAliases().end() ? language : alias->second);
    if (!sample || sample->large.empty())
        return sample;
    std::size_t offset = 0;
    return characters.contains(nextScalar(sample->large, offset)) ? sample : nullptr;
}

const Sample* SampleCatalog::sample(const std::string& postScriptName, const std::vector<std::string>& fontLanguages,
                                    const CharacterSet& characters) const
{
    if (auto named = fontSamples().find(postScriptName); named != fontSamples().end())
        if (const Sample* sample = sampleForKey(named->second))
            return sample;
    for (const std::string& language : languages_)
        if (contains(fontLanguages, language))
            if (const Sample* sample = acceptable(language, characters))
                return sample;
    for (const std::string& language : fontLanguages)
        if (const Sample* sample = acceptable(language, characters))
            return sample;
    for (const Probe& probe : probes) {
        if (characters.contains(probe.codePoint)) {
            if (const Sample* sample = sampleForKey(std::string(probe.key)))
                return sample;
            break;
        }
    }
    for (const std::string& language : preferredLanguages_)
        if (const Sample* sample = acceptable(language, characters))
            return sample;
    return nullptr;
}

std::vector<std::string> SampleCatalog::expandLanguages(const std::vector<std::string>& identifiers)
{
    std::vector<std::string> expanded;
    for (const std::string& identifier : identifiers)
        for (std::string& variant : languageVariants(identifier))
            expanded.push_back(std::move(variant));
    if (!contains(expanded, "en"))
        expanded.emplace_back("en");
    return expanded;
}

std::vector<std::string> SampleCatalog::languageVariants(const std::string& identifier)
{
    if (std::optional<std::string> locale = icuLocale(identifier)) {
        std::array<char, ULOC_LANG_CAPACITY> language{};
        std::array<char, ULOC_SCRIPT_CAPACITY> script{};
        std::array<char, ULOC_FULLNAME_CAPACITY> minimal{};
        UErrorCode status = U_ZERO_ERROR;
        uloc_getLanguage(locale->c_str(), language.data(), static_cast<int32_t>(language.size()), &status);
        uloc_getScript(locale->c_str(), script.data(), static_cast<int32_t>(script.size()), &status);
        uloc_minimizeSubtags(locale->c_str(), minimal.data(), static_cast<int32_t>(minimal.size()), &status);
        if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING && language[0] != '\0') {
            std::string base = language.data();
            if (script[0] != '\0')
                base += std::string("_") + script.data();
            std::optional<std::string> first = languageTag(base.c_str());
            std::optional<std::string> second = languageTag(minimal.data());
            if (first && second) {
                std::vector<std::string> variants{*first};
                if (*second != *first)
                    variants.push_back(*second);
                return variants;
            }
        }
    }
    // Not a tag ICU reads: the identifier, then its language code when that differs.
    std::string code = identifier.substr(0, identifier.find_first_of("-_"));
    if (code != identifier && !code.empty())
        return {identifier, code};
    return {identifier};
}

std::vector<std::string> SampleCatalog::fontLanguages(const std::optional<std::vector<std::string>>& declared)
{
    std::vector<std::string> languages = declared.value_or(std::vector<std::string>{});
    const bool chinese = std::any_of(languages.begin(), languages.end(),
                                     [](const std::string& language) { return language == "zh" || language.starts_with("zh-"); });
    if (chinese) {
        for (const char* script : {"zh-Hans", "zh-Hant"})
            if (!contains(languages, script))
                languages.emplace_back(script);
    }
    return languages;
}

} // namespace glyphora
