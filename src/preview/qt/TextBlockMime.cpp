#include "preview/qt/TextBlockMime.h"

namespace glyphora::TextBlockMime {

namespace {

QString mimeName(std::string_view type) { return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())); }

} // namespace

std::unique_ptr<QMimeData> write(const std::vector<Source>& blocks)
{
    auto data = std::make_unique<QMimeData>();
    if (blocks.empty())
        return data;
    std::vector<TextBlockPasteboard::Payload> payloads;
    std::string plain;
    for (size_t i = 0; i < blocks.size(); ++i) {
        payloads.push_back(blocks[i].payload);
        plain += (i ? "\n" : "") + blocks[i].payload.block.content;
    }
    data->setData(mimeName(TextBlockPasteboard::kPrivateType),
                  QByteArray::fromStdString(TextBlockPasteboard::writePrivateList(payloads)));
    // Other programs take one clipboard entry: one rich text in which every
    // block keeps its own font and settings.
    std::vector<TextBlockPasteboard::StyledBlock> styled;
    for (const Source& source : blocks)
        styled.push_back({source.payload.block, source.fontName, source.color});
    data->setData(mimeName(TextBlockPasteboard::kRtfType),
                  QByteArray::fromStdString(TextBlockPasteboard::writeRtf(styled)));
    data->setText(QString::fromStdString(plain));
    return data;
}

std::vector<TextBlockPasteboard::Payload> read(const QMimeData& data)
{
    const QString privateType = mimeName(TextBlockPasteboard::kPrivateType);
    if (data.hasFormat(privateType)) {
        const QByteArray bytes = data.data(privateType);
        if (auto payloads = TextBlockPasteboard::readPrivateList(std::string_view(bytes.constData(), bytes.size())))
            return *payloads;
        return {};
    }
    const QString rtfType = mimeName(TextBlockPasteboard::kRtfType);
    for (const QString& type : {rtfType, QStringLiteral("application/rtf")}) {
        if (data.hasFormat(type)) {
            const QByteArray bytes = data.data(type);
            if (auto payload = TextBlockPasteboard::readRtf(std::string_view(bytes.constData(), bytes.size())))
                return {*payload};
        }
    }
    if (data.hasText()) {
        const QByteArray text = data.text().toUtf8();
        if (text.size() > static_cast<qsizetype>(TextBlockPasteboard::kMaxPayloadBytes))
            return {};
        return {TextBlockPasteboard::readPlain(std::string_view(text.constData(), text.size()))};
    }
    return {};
}

} // namespace glyphora::TextBlockMime
