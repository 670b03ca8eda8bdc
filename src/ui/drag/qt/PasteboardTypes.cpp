#include "ui/drag/qt/PasteboardTypes.h"

#include "ui/base/qt/QtConversions.h"

#include <QClipboard>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace glyphora {

namespace PasteboardType {

const QString& fontItem()
{
    static const QString type = QStringLiteral("com.tallowmere.glyphora.FontItem");
    return type;
}

const QString& tag()
{
    static const QString type = QStringLiteral("com.tallowmere.glyphora.Tag");
    return type;
}

const QString& exportMarker()
{
    static const QString type = QStringLiteral("com.tallowmere.glyphora.export");
    return type;
}

const QString& uriList()
{
    static const QString type = QStringLiteral("text/uri-list");
    return type;
}

} // namespace PasteboardType

std::vector<std::filesystem::path> fileURLs(const QMimeData* data)
{
    return fileURLEntries(data).files;
}

FileURLEntries fileURLEntries(const QMimeData* data)
{
    FileURLEntries entries;
    if (!data || !data->hasUrls())
        return entries;
    for (const QUrl& url : data->urls()) {
        // isLocalFile() is true only for the file scheme; a URL of another
        // host is someone else's file.
        if (!url.isValid() || !url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) {
            ++entries.notFiles;
            continue;
        }
        // toLocalFile() keeps "localhost" as if it were a share's host.
        const QString local = url.host().isEmpty() ? url.toLocalFile() : url.path();
        // "%00" decodes to a NUL, which would end the path early for the
        // system: another file than the one named.
        if (local.isEmpty() || local.contains(QChar(0))) {
            ++entries.notFiles;
            continue;
        }
        entries.files.push_back(pathFromQString(local));
    }
    return entries;
}

std::unique_ptr<QMimeData> PasteboardItem::toMimeData() const
{
    auto data = std::make_unique<QMimeData>();
    for (const auto& [format, bytes] : entries)
        data->setData(format, bytes);
    return data;
}

std::vector<PasteboardItem> copiedItems(const QMimeData* data)
{
    if (!data)
        return {};
    const QStringList formats = data->formats();
    if (formats.isEmpty())
        return {};
    PasteboardItem item;
    for (const QString& format : formats) {
        QByteArray bytes = data->data(format);
        if (bytes.isEmpty())
            continue;
        item.entries.emplace_back(format, std::move(bytes));
    }
    return {std::move(item)};
}

void waitForChange(QClipboard* clipboard, int maxTicks, ChangeCompletion completion, QObject* context)
{
    // A clipboard has no change count: its change signal counts for it.
    struct State {
        QPointer<QClipboard> clipboard;
        bool changed = false;
        int ticks = 0;
        ChangeCompletion completion;
    };
    auto state = std::make_shared<State>();
    state->clipboard = clipboard;
    state->completion = std::move(completion);

    auto* timer = new QTimer(context);
    timer->setInterval(timerTickMilliseconds);
    if (clipboard)
        QObject::connect(clipboard, &QClipboard::changed, timer, [state](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                state->changed = true;
        });
    QObject::connect(timer, &QTimer::timeout, timer, [state, timer, maxTicks] {
        std::optional<std::optional<TimerError>> outcome;
        if (!state->clipboard || state->changed)
            outcome.emplace(std::nullopt);
        else if (state->ticks >= maxTicks)
            outcome.emplace(TimerError::timeout);
        else
            ++state->ticks;
        if (!outcome)
            return;
        timer->stop();
        timer->deleteLater();
        if (auto done = std::exchange(state->completion, nullptr))
            done(*outcome);
    });
    timer->start();
}

} // namespace glyphora
