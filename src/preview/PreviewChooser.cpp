#include "preview/PreviewChooser.h"

#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/TextHelpers.h"
#include "library/LanguageLocalizer.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace glyphora {

namespace {

struct PangramRow {
    const char* code;
    const char* text;
};

// Rows 2, 3, 14 and 21 are texts of their kind chosen for this program.
const PangramRow pangramRows[] = {
    {"ar", "اصبر على حفظ خضر واستشر فطنا، وزج همك في بغداذ منثملا"},
    {"zh-Hans", "春风得意马蹄疾 一日看尽长安花"},
    {"zh-Hant", "春風得意馬蹄疾 一日看盡長安花"},
    {"da", "Quizdeltagerne spiste jordbær med fløde, mens cirkusklovnen Walther spillede på xylofon"},
    {"nl", "Pa\u2019s wijze lynx bezag vroom het fikse aquaduct"},
    {"en", "A quick brown fox jumps over the lazy dog"},
    {"fi", "Ruskea ja vikkelä kettu hyppää myös laiskan dingon yli"},
    {"fr", "Voix ambiguë d\u2019un cœur qui au zéphyr préfère les jattes de kiwis"},
    {"de", "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich"},
    {"el", "Ο καλύμνιος σφουγγαράς ψιθύρισε πως θα βουτήξει χωρίς να διστάζει"},
    {"he", "דג סקרן שט לו בים זך אך לפתע פגש חבורה נחמדה שצצה כך"},
    {"hu", "Árvíztűrő tükörfúrógép"},
    {"it", "Ma la volpe, col suo balzo, ha raggiunto il quieto Fido"},
    {"ja", "いろはにほへと ちりぬるを わかよたれそ つねならむ うゐのおくや まけふこえて あさきゆめみし ゑひもせす"},
    {"no", "Høvdingens kjære squaw får litt pizza i Mexico by"},
    {"pl", "Pchnąć w tę łódź jeża lub ośm skrzyń fig"},
    {"pt", "O próximo vôo à noite sobre o Atlântico, põe freqüentemente o único médico"},
    {"ru", "Съешь ещё этих мягких французских булок да выпей же чаю"},
    {"es", "El veloz murciélago hindú comía feliz cardillo y kiwi. La cigüeña tocaba el saxofón detrás del palenque "
           "de paja"},
    {"sv", "Flygande bäckasiner söka hwila på mjuka tuvor"},
    {"th", "เป็นมนุษย์สุดประเสริฐเลิศคุณค่า กว่าบรรดาฝูงสัตว์เดรัจฉาน จงฝ่าฟันพัฒนาวิชาการ "
           "อย่าล้างผลาญฤๅเข่นฆ่าบีฑาใคร ไม่ถือโทษโกรธแช่งซัดฮึดฮัดด่า หัดอภัยเหมือนกีฬาอัชฌาสัย"},
    {"tr", "Pijamalı hasta, yağız şoföre çabucak güvendi"},
};

PreviewChooser::Item separatorItem()
{
    PreviewChooser::Item item;
    item.kind = PreviewChooser::Item::Kind::separator;
    return item;
}

} // namespace

std::string PreviewChooser::adjustPreviewTitle()
{
    static const std::string title = tr("tools.preview.tooltip", "Adjust Preview...", "Toggle preview input tooltip");
    return title;
}

std::string PreviewChooser::contextPreviewTitle()
{
    static const std::string title = tr("context.preview", "Preview", "Preview presets item in context menu");
    return title;
}

std::string PreviewChooser::shortenedName(const std::string& text)
{
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters)
        return text;
    characters->setText(unicode);
    int32_t count = 0;
    int32_t cut17 = 0;
    for (int32_t boundary = characters->next(); boundary != icu::BreakIterator::DONE; boundary = characters->next()) {
        ++count;
        if (count == 17)
            cut17 = boundary;
        if (count > 20)
            break;
    }
    if (count <= 20)
        return text;
    std::string prefix;
    unicode.tempSubString(0, cut17).toUTF8String(prefix);
    return prefix + "...";
}

PreviewChooser::PreviewChooser(Preferences& prefs, std::function<void(const DisplayContent&)> callback,
                               std::optional<DisplayContent> content, bool showRate)
    : currentContent(std::move(content)), prefs_(prefs), callback_(std::move(callback)), showRate_(showRate)
{
    using S = DisplayContent::Size;
    dynamic_ = {{tr("preview.dynamic.short", "Short"), DisplayContent::dynamic(S::small)},
                {tr("preview.dynamic.medium", "Medium"), DisplayContent::dynamic(S::medium)},
                {tr("preview.dynamic.long", "Long"), DisplayContent::dynamic(S::large)}};
    latin_ = {{tr("preview.names", "Font Names"), DisplayContent::text("")},
              {"Hamburgefonstiv", DisplayContent::text("Hamburgefonstiv")},
              {tr("preview.lowercase", "Lowercase"), DisplayContent::text("abcdefghijklmnopqrstuvwxyz")},
              {tr("preview.uppercase", "Uppercase"), DisplayContent::text("ABCDEFGHIJKLMNOPQRSTUVWXYZ")},
              {tr("preview.accented", "Accented"), DisplayContent::text("àáâãäåçèéêëìíîïñòóôõöøùúûüýÿ")}};
    specials_ = {{tr("preview.numbers", "Numbers"), DisplayContent::text("0123456789")},
                 {tr("preview.punctuation", "Punctuation"),
                  DisplayContent::text(". , : ; ! ? @ # % & \u00a7 ` ' \" \u201c \u201d \u2018 \u2019 [] {} ()")},
                 {tr("preview.currencies", "Currencies"), DisplayContent::text("$€¥¢£₽")}};
    rate_ = {"\u2605\u2605\u2605\u2605\u2605", DisplayContent::text("\u2605\u2605\u2605\u2605\u2605")};
}

const std::vector<PreviewChooser::Option>& PreviewChooser::pangrams()
{
    if (!pangrams_) {
        LanguageLocalizer localizer(icu::Locale::getDefault().getName());
        pangrams_.emplace();
        for (const auto& row : pangramRows)
            pangrams_->push_back(
                {localizer.localizedName(row.code).value_or(row.code), DisplayContent::text(row.text)});
    }
    return *pangrams_;
}

std::vector<PreviewChooser::Option> PreviewChooser::readRemembered() const
{
    std::vector<Option> options;
    for (const auto& text : prefs_.stringArray(Preferences::favoritePreviews())) {
        Option option{shortenedName(text), DisplayContent::text(text)};
        if (std::find(options.begin(), options.end(), option) == options.end())
            options.push_back(std::move(option));
    }
    return options;
}

const std::vector<PreviewChooser::Option>& PreviewChooser::remembered()
{
    if (!remembered_)
        remembered_ = readRemembered();
    return *remembered_;
}

void PreviewChooser::persist(const std::vector<Option>& options)
{
    Preferences::StringArray texts;
    for (const auto& option : options)
        if (const auto* text = std::get_if<DisplayContent::Text>(&option.preview.value))
            texts.push_back(text->text);
    prefs_.set(texts, Preferences::favoritePreviews());
}

std::vector<PreviewChooser::Option> PreviewChooser::sortedByName(std::vector<Option> options) const
{
    std::stable_sort(options.begin(), options.end(), [](const Option& a, const Option& b) {
        return localizedStandardCompare(a.name, b.name) < 0;
    });
    return options;
}

PreviewChooser::Item PreviewChooser::makeItem(const Option& option) const
{
    Item item;
    item.title = option.name;
    item.action = Action::setOption;
    item.option = option;
    item.checked = currentContent && *currentContent == option.preview;
    return item;
}

std::optional<PreviewChooser::Item> PreviewChooser::makeRememberItem(const DisplayContent& content)
{
    const auto* text = std::get_if<DisplayContent::Text>(&content.value);
    if (!text || text->text.empty())
        return std::nullopt;
    Option candidate{shortenedName(text->text), content};
    const auto& stored = remembered();
    if (std::find(stored.begin(), stored.end(), candidate) != stored.end())
        return std::nullopt;
    for (const std::vector<Option>* list : std::initializer_list<const std::vector<Option>*>{&dynamic_, &latin_, &specials_, &pangrams()})
        if (std::find(list->begin(), list->end(), candidate) != list->end())
            return std::nullopt;
    Item item;
    item.title = formatLocalized(tr("context.preview.remember", "Remember \"%@\"",
                                    "Context menu for remembering a preview text preset"),
                                 {candidate.name});
    item.action = Action::rememberOption;
    item.option = candidate;
    return item;
}

std::vector<PreviewChooser::Item> PreviewChooser::makeMenu(bool withOwnerAction, const std::string& keyEquivalent)
{
    std::vector<Item> menu;
    if (withOwnerAction) {
        Item adjust;
        adjust.title = adjustPreviewTitle();
        adjust.action = Action::ownerAction;
        adjust.keyEquivalent = keyEquivalent;
        menu.push_back(adjust);
        menu.push_back(separatorItem());
    }
    if (currentContent) {
        if (auto remember = makeRememberItem(*currentContent)) {
            menu.push_back(*remember);
            menu.push_back(separatorItem());
        }
    }
    remembered_ = readRemembered();
    if (!remembered_->empty()) {
        for (const auto& option : sortedByName(*remembered_)) {
            menu.push_back(makeItem(option));
            Item remove;
            remove.title = formatLocalized(tr("context.preview.remove", "Remove \"%@\"",
                                              "Context menu for removing a saved preview text preset"),
                                           {option.name});
            remove.action = Action::rememberOption;
            remove.option = option;
            remove.alternate = true;
            menu.push_back(remove);
        }
        menu.push_back(separatorItem());
    }
    auto submenu = [this](std::string title, const std::vector<Option>& options) {
        Item item;
        item.kind = Item::Kind::submenu;
        item.title = std::move(title);
        for (const auto& option : options)
            item.submenu.push_back(makeItem(option));
        return item;
    };
    menu.push_back(submenu(tr("context.preview.dynamic", "Dynamic", "Context menu for dynamic presets."), dynamic_));
    for (const auto& option : latin_)
        menu.push_back(makeItem(option));
    menu.push_back(separatorItem());
    for (const auto& option : specials_)
        menu.push_back(makeItem(option));
    if (showRate_)
        menu.push_back(makeItem(rate_));
    menu.push_back(separatorItem());
    menu.push_back(submenu(tr("context.preview.languages", "Languages", "Context menu for language presets (pangrams)."),
                           sortedByName(pangrams())));
    return menu;
}

void PreviewChooser::perform(const Item& item)
{
    if (!item.action || *item.action == Action::ownerAction)
        return;
    if (!item.option) {
        Logger::error({"Could not unwrap option"});
        return;
    }
    if (*item.action == Action::setOption) {
        if (callback_)
            callback_(item.option->preview);
        return;
    }
    std::vector<Option> options = remembered();
    auto found = std::find(options.begin(), options.end(), *item.option);
    if (found == options.end())
        options.push_back(*item.option);
    else
        options.erase(found);
    persist(options);
    remembered_ = std::move(options);
}

} // namespace glyphora
