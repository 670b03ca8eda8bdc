#include "integration/qt/QtSwitchClipboard.h"

#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace glyphora {

namespace {

// Hands its data over only when asked, and says so the first time.
class LazyMimeData final : public QMimeData {
public:
    LazyMimeData(ClipboardContents contents, std::function<void()> onRead)
        : contents_(std::move(contents)), onRead_(std::move(onRead))
    {
    }

    QStringList formats() const override
    {
        QStringList list;
        for (const auto& [format, data] : contents_)
            list << QString::fromStdString(format);
        return list;
    }

    bool hasFormat(const QString& mimeType) const override { return contents_.contains(mimeType.toStdString()); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        const auto found = contents_.find(mimeType.toStdString());
        if (found == contents_.end())
            return {};
        if (onRead_) {
            // Told after the clipboard machinery has answered the reader.
            QTimer::singleShot(0, [onRead = std::move(onRead_)] { onRead(); });
            onRead_ = nullptr;
        }
        return QByteArray::fromStdString(found->second);
    }

private:
    ClipboardContents contents_;
    mutable std::function<void()> onRead_;
};

} // namespace

QtSwitchClipboard::QtSwitchClipboard(QClipboard* clipboard) : clipboard_(clipboard)
{
    connect(clipboard_, &QClipboard::dataChanged, this, [this] { ++changes_; });
}

ClipboardContents QtSwitchClipboard::contents() const
{
    ClipboardContents contents;
    const QMimeData* data = clipboard_->mimeData();
    if (!data)
        return contents;
    qsizetype total = 0;
    int taken = 0;
    for (const QString& format : data->formats()) {
        // The X11 selection's own bookkeeping targets are not contents.
        if (format.isEmpty() || format.front().isUpper() || taken >= maxFormats)
            continue;
        const QByteArray bytes = data->data(format);
        if (total + bytes.size() > maxBytes)
            continue;
        total += bytes.size();
        ++taken;
        contents[format.toStdString()] = bytes.toStdString();
    }
    return contents;
}

void QtSwitchClipboard::offer(const ClipboardContents& contents, std::function<void()> onRead)
{
    clipboard_->setMimeData(new LazyMimeData(contents, std::move(onRead)));
}

void QtSwitchClipboard::restore(const ClipboardContents& contents)
{
    if (contents.empty()) {
        clipboard_->clear();
        return;
    }
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : contents)
        data->setData(QString::fromStdString(format), QByteArray::fromStdString(bytes));
    clipboard_->setMimeData(data);
}

} // namespace glyphora
