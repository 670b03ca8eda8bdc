#include "preview/TextBlockPasteboard.h"

#include "foundation/BoundedJson.h"

#include <nlohmann/json.hpp>

namespace glyphora::TextBlockPasteboard {

namespace {

// A payload is {"fontID", "block": {nine keys}}, a list one level more; a
// few levels spare. Twelve values per block are needed, the rest is spare
// for keys a later version adds.
constexpr JsonBounds kBounds{kMaxPayloadBytes, 6, kMaxBlocks * 64};

std::optional<Payload> payloadOf(const nlohmann::json& root)
{
    if (!root.is_object())
        return std::nullopt;
    Payload payload;
    if (auto it = root.find("fontID"); it != root.end()) {
        if (!it->is_string())
            return std::nullopt;
        payload.fontID = it->get<std::string>();
    }
    auto blockIt = root.find("block");
    if (blockIt == root.end())
        return std::nullopt;
    auto block = decodeTextBlock(*blockIt);
    if (!block)
        return std::nullopt;
    // Every number is finite here: the JSON reader refuses one beyond a
    // double's range ("1e999"), so clamping is the only bound left to apply.
    payload.block = block->clamped();
    return payload;
}

} // namespace

std::string writePrivate(const Payload& payload)
{
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    if (payload.fontID)
        root["fontID"] = *payload.fontID;
    root["block"] = encodeTextBlock(payload.block);
    // Invalid UTF-8 in a block's text is replaced rather than refused.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<Payload> readPrivate(std::string_view data)
{
    const JsonReadResult read = readBoundedJson(data, kBounds);
    if (!read)
        return std::nullopt;
    return payloadOf(read.document);
}

std::string writePrivateList(const std::vector<Payload>& payloads)
{
    std::string text = "[";
    for (size_t i = 0; i < payloads.size(); ++i)
        text += (i ? "," : "") + writePrivate(payloads[i]);
    return text + "]";
}

std::optional<std::vector<Payload>> readPrivateList(std::string_view data)
{
    const JsonReadResult read = readBoundedJson(data, kBounds);
    if (!read || !read.document.is_array() || read.document.size() > kMaxBlocks)
        return std::nullopt;
    std::vector<Payload> payloads;
    payloads.reserve(read.document.size());
    for (const auto& element : read.document) {
        auto payload = payloadOf(element);
        if (!payload)
            return std::nullopt;
        payloads.push_back(std::move(*payload));
    }
    return payloads;
}

namespace {

RtfAttributes rtfAttributes(const TextBlock& block, const std::string& fontName, const std::optional<RtfColor>& color)
{
    RtfAttributes attributes;
    attributes.fontName = fontName;
    attributes.fontSize = block.size;
    attributes.kerning = block.tracking;
    RtfParagraphStyle paragraph;
    paragraph.lineHeightMultiple = block.lineHeight;
    paragraph.paragraphSpacing = block.paragraphSpacing;
    paragraph.firstLineHeadIndent = block.firstLineIndent;
    switch (block.align) {
    case TextBlock::Alignment::natural: paragraph.alignment = RtfAlignment::natural; break;
    case TextBlock::Alignment::left: paragraph.alignment = RtfAlignment::left; break;
    case TextBlock::Alignment::center: paragraph.alignment = RtfAlignment::center; break;
    case TextBlock::Alignment::right: paragraph.alignment = RtfAlignment::right; break;
    case TextBlock::Alignment::justified: paragraph.alignment = RtfAlignment::justified; break;
    }
    attributes.paragraph = paragraph;
    attributes.color = color;
    return attributes;
}

} // namespace

std::string writeRtf(const TextBlock& block, const std::string& fontName, const std::optional<RtfColor>& color)
{
    return glyphora::writeRtf(block.content, rtfAttributes(block, fontName, color));
}

std::string writeRtf(const std::vector<StyledBlock>& blocks)
{
    std::vector<RtfRun> runs;
    runs.reserve(blocks.size());
    for (const StyledBlock& styled : blocks)
        runs.push_back({styled.block.content, rtfAttributes(styled.block, styled.fontName, styled.color)});
    return glyphora::writeRtf(runs);
}

std::optional<Payload> readRtf(std::string_view data)
{
    auto document = glyphora::readRtf(data);
    if (!document)
        return std::nullopt;
    TextBlock::Values values;
    values.content = document->text;
    const RtfAttributes& first = document->first;
    if (first.fontSize)
        values.size = *first.fontSize;
    if (first.paragraph) {
        // No multiple set reads as 0, which the limits make 1.
        values.lineHeight = first.paragraph->lineHeightMultiple;
        values.paragraphSpacing = first.paragraph->paragraphSpacing;
        values.firstLineIndent = first.paragraph->firstLineHeadIndent;
        switch (first.paragraph->alignment) {
        case RtfAlignment::natural: values.align = TextBlock::Alignment::natural; break;
        case RtfAlignment::left: values.align = TextBlock::Alignment::left; break;
        case RtfAlignment::center: values.align = TextBlock::Alignment::center; break;
        case RtfAlignment::right: values.align = TextBlock::Alignment::right; break;
        case RtfAlignment::justified: values.align = TextBlock::Alignment::justified; break;
        }
    }
    if (first.kerning)
        values.tracking = static_cast<double>(static_cast<float>(*first.kerning));
    values.columns = 1;
    values.lineBreak = TextBlock::LineBreak::wrap;
    return Payload{std::nullopt, TextBlock::make(values)};
}

Payload readPlain(std::string_view text)
{
    return Payload{std::nullopt, TextBlock::make({.content = std::string(text)})};
}

} // namespace glyphora::TextBlockPasteboard
