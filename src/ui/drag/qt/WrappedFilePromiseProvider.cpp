#include "ui/drag/qt/WrappedFilePromiseProvider.h"

#include "ui/drag/qt/PasteboardTypes.h"
#include "ui/base/qt/QtConversions.h"

#include <QByteArray>
#include <QUrl>

namespace glyphora {

WrappedFilePromiseProvider::WrappedFilePromiseProvider(std::shared_ptr<const PasteboardWriting> wrapped,
                                                       QString fileType,
                                                       std::weak_ptr<FilePromiseProviderDelegate> delegate)
    : wrapped_(std::move(wrapped)), fileType_(std::move(fileType)), delegate_(std::move(delegate))
{
}

QStringList WrappedFilePromiseProvider::promiseTypes()
{
    return {PasteboardType::uriList()};
}

QStringList WrappedFilePromiseProvider::formats() const
{
    QStringList wrappedTypes;
    if (wrapped_)
        for (const std::string& type : wrapped_->writableTypes())
            if (const QString name = toQString(type); !wrappedTypes.contains(name))
                wrappedTypes.push_back(name);
    wrappedTypes_ = wrappedTypes;

    QStringList all = promiseTypes();
    for (const QString& type : wrappedTypes_)
        if (!all.contains(type))
            all.push_back(type);
    // Formats set on the object directly stay listed after ours.
    for (const QString& type : QMimeData::formats())
        if (!all.contains(type))
            all.push_back(type);
    return all;
}

bool WrappedFilePromiseProvider::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant WrappedFilePromiseProvider::retrieveData(const QString& mimeType, QMetaType type) const
{
    // A reader that asks for data before listing the formats still gets
    // the wrapped writer's payload.
    if (wrapped_ && wrappedTypes_.isEmpty())
        formats();
    if (wrapped_ && wrappedTypes_.contains(mimeType)) {
        if (const auto payload = wrapped_->pasteboardPropertyList(toUtf8(mimeType)))
            return QByteArray(reinterpret_cast<const char*>(payload->data()), static_cast<qsizetype>(payload->size()));
    }
    // The X11 drag machinery offers the URIs also as plain text (and as
    // "text/x-moz-url", which it makes from the URIs itself); a receiver
    // that asks for the text gets the same list.
    if (mimeType == PasteboardType::uriList() || mimeType == QLatin1String("text/plain")) {
        // Asked at every request: whether the receiver may have the files
        // depends on where the drag is; the delegate keeps what it wrote.
        const std::shared_ptr<FilePromiseProviderDelegate> delegate = delegate_.lock();
        files_ = delegate ? delegate->writePromisedFiles(*this) : std::vector<std::filesystem::path>{};
        QByteArray list;
        if (files_)
            for (const std::filesystem::path& file : *files_) {
                list += QUrl::fromLocalFile(pathToQString(file)).toEncoded();
                list += "\r\n";
            }
        if (list.isEmpty())
            return {};
        return list;
    }
    return QMimeData::retrieveData(mimeType, type);
}

} // namespace glyphora
