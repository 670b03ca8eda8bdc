#include "preview/TextLayout.h"

#include "foundation/Localization.h"

#include <nlohmann/json.hpp>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

double clampSize(double v)
{
    if (std::isnan(v))
        return 8;
    return std::min(std::max(v, 8.0), 600.0);
}

double clampLineHeight(double v)
{
    if (v == 0)
        return 1.0;
    if (std::isnan(v))
        return 0.1;
    return std::min(std::max(v, 0.1), 3.0);
}

double clampRange(double v, double low, double high)
{
    if (std::isnan(v) || v < low)
        return low;
    return v > high ? high : v;
}

} // namespace

const TextBlock& TextBlock::defaultBlock()
{
    static const TextBlock block{};
    return block;
}

TextBlock TextBlock::make(const Values& values)
{
    const TextBlock& d = defaultBlock();
    TextBlock block;
    block.content = values.content.value_or(d.content);
    block.size = values.size.value_or(d.size);
    block.lineHeight = values.lineHeight.value_or(d.lineHeight);
    block.tracking = values.tracking.value_or(d.tracking);
    block.paragraphSpacing = values.paragraphSpacing.value_or(d.paragraphSpacing);
    block.firstLineIndent = values.firstLineIndent.value_or(d.firstLineIndent);
    block.columns = values.columns.value_or(d.columns);
    block.align = values.align.value_or(d.align);
    block.lineBreak = values.lineBreak.value_or(d.lineBreak);
    return block.clamped();
}

TextBlock TextBlock::clamped() const
{
    TextBlock block = *this;
    block.size = clampSize(size);
    block.lineHeight = clampLineHeight(lineHeight);
    block.tracking = clampRange(tracking, -10, 50);
    block.paragraphSpacing = clampRange(paragraphSpacing, 0, 100);
    block.firstLineIndent = clampRange(firstLineIndent, 0, 100);
    block.columns = std::min<std::int64_t>(std::max<std::int64_t>(columns, 1), 3);
    return block;
}

std::string_view rawValue(TextBlock::Alignment align)
{
    switch (align) {
    case TextBlock::Alignment::natural: return "natural";
    case TextBlock::Alignment::left: return "left";
    case TextBlock::Alignment::center: return "center";
    case TextBlock::Alignment::right: return "right";
    case TextBlock::Alignment::justified: return "justified";
    }
    return "natural";
}

std::string_view rawValue(TextBlock::LineBreak lineBreak)
{
    return lineBreak == TextBlock::LineBreak::clip ? "clip" : "wrap";
}

const std::vector<TextBlock::Alignment>& allAlignments()
{
    static const std::vector<TextBlock::Alignment> all{TextBlock::Alignment::natural, TextBlock::Alignment::left,
                                                       TextBlock::Alignment::center, TextBlock::Alignment::right,
                                                       TextBlock::Alignment::justified};
    return all;
}

std::optional<TextBlock::Alignment> alignmentFromRaw(std::string_view raw)
{
    for (auto align : allAlignments())
        if (rawValue(align) == raw)
            return align;
    return std::nullopt;
}

std::optional<TextBlock::LineBreak> lineBreakFromRaw(std::string_view raw)
{
    if (raw == "wrap")
        return TextBlock::LineBreak::wrap;
    if (raw == "clip")
        return TextBlock::LineBreak::clip;
    return std::nullopt;
}

std::string alignmentTitle(TextBlock::Alignment align)
{
    switch (align) {
    case TextBlock::Alignment::natural:
        return tr("view.alignment.natural", "Natural", "Natural text alignment, based on the used script (left or right)");
    case TextBlock::Alignment::left: return tr("view.alignment.left", "Left", "View menu left alignment");
    case TextBlock::Alignment::center: return tr("view.alignment.center", "Center", "View menu center alignment");
    case TextBlock::Alignment::right: return tr("view.alignment.right", "Right", "View menu right alignment");
    case TextBlock::Alignment::justified: return tr("view.alignment.justified", "Justified", "Justified text alignment");
    }
    return {};
}

nlohmann::ordered_json encodeTextBlock(const TextBlock& block)
{
    // The keys in the block's own order, as other writers of blocks put them.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["content"] = block.content;
    object["size"] = block.size;
    object["lineHeight"] = block.lineHeight;
    object["tracking"] = block.tracking;
    object["paragraphSpacing"] = block.paragraphSpacing;
    object["firstLineIndent"] = block.firstLineIndent;
    object["columns"] = block.columns;
    object["align"] = std::string(rawValue(block.align));
    object["lineBreak"] = std::string(rawValue(block.lineBreak));
    return object;
}

std::optional<TextBlock> decodeTextBlock(const nlohmann::json& object)
{
    if (!object.is_object())
        return std::nullopt;
    auto number = [&](const char* key) -> std::optional<double> {
        auto it = object.find(key);
        if (it == object.end() || !it->is_number())
            return std::nullopt;
        return it->get<double>();
    };
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = object.find(key);
        if (it == object.end() || !it->is_string())
            return std::nullopt;
        return it->get<std::string>();
    };
    auto content = text("content");
    auto size = number("size");
    auto lineHeight = number("lineHeight");
    auto tracking = number("tracking");
    auto paragraphSpacing = number("paragraphSpacing");
    auto firstLineIndent = number("firstLineIndent");
    auto columnsIt = object.find("columns");
    auto align = text("align");
    auto lineBreak = text("lineBreak");
    if (!content || !size || !lineHeight || !tracking || !paragraphSpacing || !firstLineIndent || !align || !lineBreak)
        return std::nullopt;
    if (columnsIt == object.end() || !columnsIt->is_number_integer())
        return std::nullopt;
    auto alignValue = alignmentFromRaw(*align);
    auto lineBreakValue = lineBreakFromRaw(*lineBreak);
    if (!alignValue || !lineBreakValue)
        return std::nullopt;
    TextBlock block;
    block.content = *content;
    block.size = *size;
    block.lineHeight = *lineHeight;
    block.tracking = *tracking;
    block.paragraphSpacing = *paragraphSpacing;
    block.firstLineIndent = *firstLineIndent;
    if (columnsIt->is_number_unsigned()) {
        auto value = columnsIt->get<std::uint64_t>();
        block.columns = value > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(value);
    } else {
        block.columns = columnsIt->get<std::int64_t>();
    }
    block.align = *alignValue;
    block.lineBreak = *lineBreakValue;
    return block;
}

// ---------------------------------------------------------------------------
// Built-in layouts. The prose is our own, written for these layouts.

namespace {

using A = TextBlock::Alignment;
using L = TextBlock::LineBreak;

TextBlock blk(std::string content, double size, double lineHeight, double tracking, double spacing, double indent,
              std::int64_t columns, A align, L lineBreak)
{
    return TextBlock::make({std::move(content), size, lineHeight, tracking, spacing, indent, columns, align, lineBreak});
}

std::string upperInLocale(const std::string& text)
{
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toUpper();
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

TextLayout::ID builtInID(const char* name, std::string title, std::optional<std::string> icon)
{
    return TextLayout::ID{name, std::move(title), std::move(icon)};
}

const char* const bookFables =
    "A Hare who lived at the edge of a barley field boasted each morning that no creature in the valley could "
    "match his speed. A Snail, tired of hearing it, offered to race him to the old mill. The Hare laughed so hard "
    "that he lay down in the clover to rest his sides, and there he fell asleep. When he woke, the Snail was "
    "sitting on the millstone, drying its shell in the sun. \u201cSpeed is a fine thing,\u201d said the Snail, "
    "\u201cbut it is no use to one who never sets out.\u201d The Hare never raced again, but he was seen each "
    "autumn at the mill, asking the Snail the way, and listening to the answer with more care than he had ever "
    "given to anything.\nA Crow found a piece of cheese on a windowsill and flew with it to the top of a pine. A "
    "Fox below, who wanted the cheese, praised the Crow\u2019s feathers, then her eyes, and at last begged to hear "
    "her voice, which he said must surely be the sweetest in the wood. The Crow, who had been warned about foxes, "
    "put the cheese under her foot before she opened her beak. \u201cYou may have the song,\u201d she said when "
    "she had finished, \u201cfor it cost me nothing.\u201d The Fox went home hungry and told the other foxes that "
    "crows had grown rude; the crows told one another that foxes had grown old, and each side was quite content "
    "with its own story of the day. A song, she said afterwards, is a gift only when the singer chooses the moment "
    "to give it.\nTwo Pots were carried down a river by a flood, one of brass and one of clay. The brass Pot "
    "called to the clay Pot to keep close beside it, so that it might protect it from the rocks. \u201cThank "
    "you,\u201d said the clay Pot, \u201cbut I would rather keep my distance. Whether the rocks strike me or you "
    "strike me, it is I who will break.\u201d Friends who are too unequal in strength are a danger to the weaker "
    "one, however kind they mean to be. The brass Pot floated on alone and was found at the river mouth, dented "
    "and green, by a fisherman who could not think what it was for, and who used it in the end to keep his "
    "bait.\nAn Ant spent the whole summer carrying grains of wheat into her store, while a Grasshopper sat on a "
    "stalk and sang to the passing clouds. When the frost came, the Grasshopper knocked at the Ant\u2019s door and "
    "asked for a little grain. \u201cWhat did you do all summer?\u201d asked the Ant. \u201cI sang,\u201d said the "
    "Grasshopper. \u201cThen you have given the valley its music,\u201d said the Ant, and she shared her store, "
    "because the summer had been pleasant to work through with a song in the air. In spring the Grasshopper sat at "
    "the door of the store and sang while the Ant worked, and both agreed that the work went quicker for it and "
    "that the song sounded better for the work.\nA Lion caught a Mouse that had run across his paw while he slept. "
    "The Mouse pleaded to be let go and promised that one day it would repay the favour. The Lion, amused at the "
    "idea, opened his paw. Some weeks later he was caught in a hunter\u2019s net and roared until the hills shook. "
    "The Mouse heard him, came running and gnawed through the ropes one by one. \u201cYou laughed at me,\u201d it "
    "said, \u201cbut small friends have sharp teeth.\u201d From that day the Lion let the Mouse sleep in the shade "
    "of his mane, and no cat in the forest dared to come near it, for every cat knew whose friend the little Mouse "
    "had become.";

const char* const bookCredit =
    "\nFables retold for this sample by the Glyphora authors after the old tradition of beast tales.";

const char* const loremIpsum =
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore "
    "magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea "
    "commodo consequat. Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat "
    "nulla pariatur. Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia deserunt mollit "
    "anim id est laborum. Nam libero tempore, cum soluta nobis est eligendi optio cumque nihil impedit quo minus "
    "id quod maxime placeat facere possimus.\nCurabitur pretium tincidunt lacus. Nulla gravida orci a odio. Nullam "
    "varius, turpis et commodo pharetra, est eros bibendum elit, nec luctus magna felis sollicitudin mauris. "
    "Integer in mauris eu nibh euismod gravida. Duis ac tellus et risus vulputate vehicula. Donec lobortis risus a "
    "elit. Etiam tempor. Ut ullamcorper, ligula eu tempor congue, eros est euismod turpis, id tincidunt sapien "
    "risus a quam. Maecenas fermentum consequat mi. Donec fermentum. Pellentesque malesuada nulla a mi. Vestibulum "
    "ante ipsum primis in faucibus orci luctus et ultrices posuere cubilia curae; Sed aliquam, nisi quis porttitor "
    "congue, elit erat euismod orci, ac placerat dolor lectus quis orci.\nDuis sapien sem, aliquet nec, commodo "
    "eget, consequat quis, neque. Aliquam faucibus, elit ut dictum aliquet, felis nisl adipiscing sapien, sed "
    "malesuada diam lacus eget erat. Cras mollis scelerisque nunc. Nullam arcu. Aliquam consequat. Curabitur augue "
    "lorem, dapibus quis, laoreet et, pretium ac, nisi. Aenean magna nisl, mollis quis, molestie eu, feugiat in, "
    "orci. In hac habitasse platea dictumst. Phasellus consectetuer vestibulum elit. Aenean tellus metus, bibendum "
    "sed, posuere ac, mattis non, nunc. Vestibulum fringilla pede sit amet augue.\nFusce convallis, mauris "
    "imperdiet gravida bibendum, nisl turpis suscipit mauris, sed placerat ipsum urna sed risus. In convallis "
    "tellus a mauris. Curabitur non elit ut libero tristique sodales. Mauris a lacus. Donec mattis semper leo. In "
    "hac habitasse platea dictumst. Vivamus facilisis diam at odio. Mauris dictum, nisi eget consequat elementum, "
    "lacus ligula molestie metus, non feugiat orci magna ac sem. Donec turpis. Donec vitae metus. Morbi tristique "
    "neque eu mauris. Quisque gravida ipsum non sapien. Proin turpis lacus, scelerisque vitae, elementum at, "
    "lobortis ac, quam. Aliquam dictum eleifend risus.\nIn hac habitasse platea dictumst. Etiam sit amet diam. "
    "Suspendisse odio. Suspendisse nunc. In semper bibendum libero. Proin nonummy, lacus eget pulvinar lacinia, "
    "pede felis dignissim leo, vitae tristique magna lacus sit amet eros. Nullam ornare. Praesent odio ligula, "
    "dapibus sed, tincidunt eget, dictum ac, nibh. Nam quis lacus. Nunc eleifend molestie velit. Morbi lobortis "
    "quam eu velit. Donec euismod vestibulum massa. Donec non lectus. Aliquam commodo lacus sit amet nulla. Cras "
    "dignissim elit et augue. Nullam non diam. Pellentesque metus. Aenean leo ligula, porttitor eu, consequat "
    "vitae, eleifend ac, enim. Aliquam lorem ante, dapibus in, viverra quis, feugiat a, tellus. Phasellus viverra "
    "nulla ut metus varius laoreet. Aenean imperdiet. Etiam ultricies nisi vel augue.";

const char* const magazineLead =
    "A compositor who means to set a good page begins with the way he stands. He keeps his weight on both feet, the "
    "case level with his elbows and the stick held steady in the left hand, so that the right hand travels the "
    "shortest road between the boxes and the line. Nothing in the craft is faster than a body that does not have to "
    "correct itself.";

const char* const magazineBody =
    "Every movement at the case should be the same movement each time. The hand that reaches for a letter should "
    "already know where the nick of the type will face, and the thumb in the stick should be ready to receive it "
    "without looking. A beginner watches his fingers; a journeyman watches his copy. The apprentice who learns "
    "this early is spared a year of bad habits, and the master who sees it knows that the boy will stay.\nThe "
    "light falls on the case from the left, never from behind, so that no shadow of the arm hides the boxes. A "
    "stool is a poor friend: a compositor who sits will soon lean, and a compositor who leans will soon set "
    "crooked lines and blame the type for it. A case that stands too high tires the shoulder before noon; one that "
    "stands too low bends the back, and a bent back sets a bent page. The frame is set to suit the man.\nCopy is "
    "read a phrase at a time and held in the memory while the phrase is set. Reading a single word, setting it and "
    "looking back wastes more time than any slowness of the hand, and it breeds the errors that a proof reader "
    "will later mark in the margin with little patience. The good compositor therefore reads ahead, and his hand "
    "is already in the box for the next word while his eye is on the one after it. In this way the copy flows from "
    "the page to the stick as water runs from one vessel to another, without stopping and without spilling.\nWhen "
    "the stick is full, the line is justified at once, with spaces taken from the same box and changed only where "
    "the measure requires it. A line that is forced tight with a shaving of brass, or left loose in the hope that "
    "the forme will hold it, will rise in the press and print as a smudge. He tests the line with a light touch of "
    "the thumb before it goes to the galley: it should stand upright in the stick of its own accord, neither "
    "falling forward nor springing out when the stick is tilted.\nAt the end of the day the case is returned in "
    "order, the stick cleaned and the dead matter distributed, so that the next morning begins with every letter "
    "in its place. A tidy case is not a matter of pride but of speed, for the hand trusts only the box it has "
    "found full a thousand times before. Distribution is done with the same care as composition. Each letter is "
    "dropped into its own box and no other, for one wrong letter returned to the case today is a wrong letter set "
    "in tomorrow\u2019s proof.";

const char* const magazineSpacing =
    "Good spacing is not seen; poor spacing is seen at once. The reader does not count the gaps between words, but "
    "his eye stumbles over a wide one and hurries over a narrow one, and after a page of such stumbling he is tired "
    "without knowing why. The compositor therefore aims for an even colour across the whole line and from line to "
    "line down the page. He prefers a thin space after a comma and a middling one between words, widens all the "
    "spaces of a line by the same small amount when it must be filled, and never lets a single gap carry the whole "
    "of the excess. Where a line cannot be spaced evenly, he goes back and breaks a word differently in the line "
    "above, for the even page is worth more than the time it costs.";

const char* const magazineQuote =
    "\u201cThe best type is the type the reader never notices, because the compositor has noticed every part of it "
    "for him, from the first letter to the last.\u201d";

const char* const magazineCredit = "A Handbook for the Apprentice Compositor\nwritten by the Glyphora authors";

const char* const quoteText =
    "\u201cYou learn type the way you learn a language: first by copying the good sentences of others, then by "
    "making your own bad ones, and at last, after a long while, by hearing at once when a line sounds wrong. There "
    "is no other road, and none of it can be skipped.\u201d";

const char* const quoteAttribution = "\u2014 A Compositor";

const char* const manifestoOpening = "Type isn\u2019t decoration.";
const char* const manifestoLine = "It speaks. It carries. It stays with you.";
const char* const manifestoBody =
    "Every letter we choose is a promise to the reader that the words will arrive intact, in the right tone and at "
    "the right pace. We choose faces that are honest about what they are. We give them room to breathe, we set them "
    "at sizes that respect the eye, and we never ask a display face to do the work of a text face. We test them on "
    "the page and on the screen, at noon and at midnight. And when the work is done, we step aside and let the "
    "words speak for themselves.";

const char* const articleIntro =
    "Light is the messenger of the heavens. All that we know of the stars, their places, their colours and their "
    "distances, has reached us along a ray that set out long before we were born, and the first duty of the "
    "astronomer is to understand the messenger before he trusts its message, for the instrument of every "
    "observation is light itself.";

const char* const articleAuthor = "BY T. H. WARBECK, M.A.";

const char* const articleBody1 =
    "When the sun has gone down and the last colour has left the western sky, a curtain of darkness seems to fall "
    "over the world. Yet this curtain is not drawn across the heavens at all; it is only the absence of the one "
    "great lamp that outshines every other. As soon as it is gone the smaller lamps appear, first the planets, "
    "then the brighter stars, and at length the faint multitude that fills the whole vault. So the darkness of "
    "night is a kind of revelation, and the hours we give to sleep are the only hours in which the universe shows "
    "itself.\nThe observer who would study them must first let his eye grow used to the dark. For a quarter of an "
    "hour after he leaves a lighted room the fainter stars remain hidden from him; then, little by little, they "
    "come forward, until the sky that seemed thinly sown is seen to be crowded in every part. No telescope will "
    "help a dazzled eye, and many a careless beginner has blamed his glass for what was the fault of his candle. "
    "Patience is the first instrument of the watcher.\nIt is well also to choose the night with care. A sky that "
    "looks clear to the passer-by may be troubled high above by currents of warm and cold air, which make the "
    "stars twinkle prettily and make them useless for the telescope. The steady nights, when the stars shine with "
    "a calm light, are the nights of the astronomer. A little practice soon teaches him to know such nights from "
    "the colour of the sunset.";

const char* const articleBody2 =
    "The stars are so far away that their light, travelling faster than anything we know, takes years to reach us. "
    "When we look at them we do not see them as they are, but as they were when the light left them, so that the "
    "sky above us is not a single picture but a great album of pictures taken at many different times. It follows "
    "that a star we see tonight may have ceased to shine long ago, and that its last light is still on the road to "
    "us. No message from the heavens is quite up to date.\nSome of these distant luminaries are far larger and "
    "brighter than our sun, and appear faint only because of their distance; others are small and near. To tell "
    "one kind from the other the astronomer measures how much each star seems to move as the earth travels round "
    "its orbit, and from that small shift, which for the nearest star is less than the breadth of a hair seen "
    "across a field, he reckons how far away it lies. The measurement is among the most delicate in all of "
    "science, and it was not achieved until the present century, after many able men had tried and failed.";

std::string rotations(char first)
{
    std::string out;
    for (int k = 0; k < 26; ++k) {
        if (k)
            out += '\n';
        for (int i = 0; i < 26; ++i)
            out += static_cast<char>(first + (k + i) % 26);
    }
    return out;
}

} // namespace

const std::string& textLayoutPangram()
{
    static const std::string text =
        "A quick brown fox jumps over the lazy dog. Just keep examining every low bid quoted for zinc etchings. "
        "Grumpy wizards make a toxic brew for the jovial queen. How razorback-jumping frogs can level six piqued "
        "gymnasts.";
    return text;
}

const TextLayout& TextLayout::book()
{
    static const TextLayout layout{
        builtInID("_glBook", tr("detail.text.book", "Book", "Book text layout tooltip"), "textBookTemplate"),
        {blk(bookFables, 15, 1.3, 0, 10, 0, 1, A::natural, L::wrap),
         blk(bookCredit, 10, 1.2, 0, 10, 0, 1, A::natural, L::wrap)}};
    return layout;
}

const TextLayout& TextLayout::columns()
{
    static const TextLayout layout{
        builtInID("_glTwoCol", tr("detail.text.columns", "Columns", "Columns text layout tooltip"),
                  "textTwoColTemplate"),
        {blk(loremIpsum, 15, 1.2, 0, 0, 20, 2, A::justified, L::wrap)}};
    return layout;
}

const TextLayout& TextLayout::magazine()
{
    static const TextLayout layout{
        builtInID("_glMagazine", tr("detail.text.magazine", "Magazine", "Magazine text layout tooltip"),
                  "textMagazineTemplate"),
        {blk("The Art of Composition", 44, 1.1, 0, 10, 0, 1, A::natural, L::wrap),
         blk(magazineLead, 22, 1.3, 0, 10, 0, 1, A::natural, L::wrap),
         blk(magazineBody, 15, 1.3, 0, 7, 0, 2, A::natural, L::wrap),
         blk("Precise and Consistent Spacing", 27, 1.4, 0, 10, 0, 1, A::natural, L::wrap),
         blk(magazineSpacing, 15, 1.3, 0, 7, 0, 2, A::natural, L::wrap),
         blk("", 8, 1.2, 0, 10, 0, 1, A::natural, L::wrap),
         blk(magazineQuote, 22, 1.1, 0, 10, 0, 1, A::center, L::wrap),
         blk("", 8, 1.2, 0, 10, 0, 1, A::natural, L::wrap),
         blk(magazineCredit, 12, 1.2, 0, 0, 0, 1, A::center, L::wrap)}};
    return layout;
}

const TextLayout& TextLayout::quote()
{
    static const TextLayout layout{
        builtInID("_glQuote", tr("detail.text.quote", "Quote", "Quote text layout tooltip"), "textQuoteTemplate"),
        {blk("", 18, 1.2, 0, 10, 0, 1, A::natural, L::wrap), blk(quoteText, 26, 1.2, 0, 10, 0, 1, A::center, L::wrap),
         blk(quoteAttribution, 18, 1.2, 0, 10, 0, 1, A::center, L::wrap)}};
    return layout;
}

const TextLayout& TextLayout::characters()
{
    static const TextLayout layout = [] {
        const std::string comment = "Section title for characters body text layout";
        auto title = [&](std::string text) {
            return blk(upperInLocale(text), 11, 3, 0, 10, 0, 1, A::center, L::wrap);
        };
        auto set = [](std::string text) { return blk(std::move(text), 24, 1.2, 5, 0, 0, 1, A::center, L::wrap); };
        const std::string upper =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
            "ÁÀĂÂÅÄÃĄĀȀÆĆĈČĊÇĎĐÐÉÈĔÊĚËĖĘĒȄĞĠĢĤĦÍÌĬÎÏĨİĮĪȈĶĹĽĻŁĿŃŇÑŅŊÓÒŎÔÖŐÕØŌȌŒŔŘŖȒŚŜŠŞȘẞŤŢȚŦÚÙŬÛŮÜŰŨŲŪȔŴÝŶŸŹŽŻÞ";
        const std::string lower =
            "abcdefghijklmnopqrstuvwxyz\n"
            "áàăâåäãąāȁæćĉčċçďđðéèĕêěëėęēȅğġģĥħíìĭîïĩįīȉıķĺľļłŀńňñņŋóòŏôöőõøōȍœĸŕřŗȓśŝšşșßťţțŧúùŭûůüűũųūȕŵýŷÿźžżþ";
        const std::string numbers = "0123456789\n"
                                    ".,:;!¡?¿@#%&§«»„`'\"“”‘’[]{}()\n"
                                    "$€¥£¢₽₹₩\u2014*/\\=><+-";
        return TextLayout{
            builtInID("_glCharacters",
                      tr("detail.text.characters", "Characters", "Character sheet text layout tooltip"),
                      "textCharactersTemplate"),
            {title(tr("detail.text.layout.uppercase", "Uppercase", comment)), set(upper),
             title(tr("detail.text.layout.lowercase", "Lowercase", comment)), set(lower),
             title(tr("detail.text.layout.numbers", "Numerals & Punctuation", comment)), set(numbers),
             title(tr("detail.text.layout.color", "Color",
                      "Typographic color: the visual weight or tonal density of characters, the overall shade of gray "
                      "perceived by the eye. NOT color as in hue red/green/blue. Section title for characters body "
                      "text layout.")),
             blk(rotations('a'), 18, 1, 10, 0, 0, 1, A::center, L::clip),
             blk(rotations('A'), 18, 1, 10, 0, 0, 1, A::center, L::clip)}};
    }();
    return layout;
}

const TextLayout& TextLayout::waterfall()
{
    static const TextLayout layout = [] {
        TextLayout result{builtInID("_glWaterfall", tr("detail.text.waterfall", "Waterfall", "Waterfall text layout tooltip"),
                                    "textWaterfallTemplate"),
                          {}};
        for (double size : {144, 96, 72, 60, 48, 36, 24, 18, 14, 12, 11})
            result.blocks.push_back(blk(textLayoutPangram(), size, 1, 0, 0, 0, 1, A::natural, L::clip));
        return result;
    }();
    return layout;
}

const TextLayout& TextLayout::logo()
{
    static const TextLayout layout{
        builtInID("_glLogo", tr("detail.text.logo", "Logo", "Logo text layout tooltip"), std::nullopt),
        {blk("Pairing Studio", 50, 1, 0, 10, 0, 1, A::center, L::wrap),
         blk("Design \u2022 Type \u2022\u00a0Print", 23, 1, 0, 10, 0, 1, A::center, L::wrap)}};
    return layout;
}

const TextLayout& TextLayout::manifesto()
{
    static const TextLayout layout{
        builtInID("_glManifesto", tr("detail.text.manifesto", "Manifesto", "Manifesto text layout tooltip"),
                  std::nullopt),
        {blk(manifestoOpening, 76, 1, 0, 10, 0, 1, A::natural, L::wrap),
         blk(manifestoLine, 42, 1, 0, 10, 0, 1, A::natural, L::wrap),
         blk(manifestoBody, 18, 1.2, 0, 10, 0, 1, A::natural, L::wrap)}};
    return layout;
}

const TextLayout& TextLayout::article()
{
    static const TextLayout layout{
        builtInID("_glArticle", tr("detail.text.article", "Article", "Article text layout tooltip"), std::nullopt),
        {blk("THE PRACTICAL ASTRONOMER, 1845", 15, 1.2, 0, 10, 0, 1, A::center, L::wrap),
         blk("On Light", 72, 1, 0, 10, 0, 1, A::center, L::wrap),
         blk(articleIntro, 26, 1.1, 0, 10, 0, 1, A::center, L::wrap),
         blk(articleAuthor, 15, 1.2, 0, 10, 0, 1, A::center, L::wrap),
         blk("", 10, 1.2, 0, 10, 0, 1, A::natural, L::wrap),
         blk("A Curtain of Darkness", 30, 1.2, 0, 10, 0, 1, A::natural, L::wrap),
         blk(articleBody1, 16, 1.2, 0, 10, 0, 1, A::natural, L::wrap),
         blk("Distant Luminaries", 23, 1.2, 0, 10, 0, 1, A::natural, L::wrap),
         blk(articleBody2, 16, 1.2, 0, 10, 0, 1, A::natural, L::wrap)}};
    return layout;
}

const TextLayout& TextLayout::hierarchy()
{
    static const TextLayout layout = [] {
        auto h = [](const char* text, double size, double lineHeight) {
            return blk(text, size, lineHeight, 0, 10, 0, 1, A::natural, L::wrap);
        };
        const std::string& p = textLayoutPangram();
        return TextLayout{
            builtInID("_glHierarchy",
                      tr("detail.text.typesystem", "Hierarchy",
                         "Text layout name for a type scale sheet, showing multiple headings + body paragraphs at "
                         "different sizes."),
                      std::nullopt),
            {h("Heading 1", 92, 1), h("Heading 2", 64, 1), h("Heading 3", 45, 1), h("Heading 4", 32, 1),
             h("Heading 5", 22, 1), h("Heading 6", 16, 1), h("", 8, 1.2), h("CAPS HEADING 1", 19, 1),
             h("CAPS HEADING 2", 16, 1), h("", 8, 1.2), h(("Lead. " + p).c_str(), 19, 1.2),
             h(("Body. " + p).c_str(), 16, 1.2), h(("Caption. " + p).c_str(), 11, 1.2)}};
    }();
    return layout;
}

const TextLayout& TextLayout::newLayoutTemplate()
{
    static const TextLayout layout{
        ID{tr("detail.text.custom.new", "My Layout", "Name for a new layout"), std::nullopt, std::nullopt},
        {TextBlock::make({.content = "A quick brown fox jumps over the lazy dog."})}};
    return layout;
}

const TextLayout& TextLayout::empty()
{
    static const TextLayout layout{};
    return layout;
}

const std::vector<TextLayout>& TextLayout::primaryLayouts()
{
    static const std::vector<TextLayout> list{book(), columns(), magazine(), quote(), characters(), waterfall()};
    return list;
}

const std::vector<TextLayout>& TextLayout::secondaryLayouts()
{
    static const std::vector<TextLayout> list{logo(), manifesto(), article(), hierarchy()};
    return list;
}

const std::vector<TextLayout>& TextLayout::builtInLayouts()
{
    static const std::vector<TextLayout> list = [] {
        std::vector<TextLayout> all = primaryLayouts();
        all.insert(all.end(), secondaryLayouts().begin(), secondaryLayouts().end());
        return all;
    }();
    return list;
}

namespace {
std::vector<TextLayout::ID> idsOf(const std::vector<TextLayout>& layouts)
{
    std::vector<TextLayout::ID> ids;
    for (const auto& layout : layouts)
        ids.push_back(layout.id);
    return ids;
}
} // namespace

std::vector<TextLayout::ID> TextLayout::primaryLayoutIDs() { return idsOf(primaryLayouts()); }
std::vector<TextLayout::ID> TextLayout::secondaryLayoutIDs() { return idsOf(secondaryLayouts()); }

} // namespace glyphora
