#pragma once
// The data of a font drag that leaves the program: a promise of files,
// offered as "text/uri-list" and made only when a receiver asks for it,
// that also carries the formats of another writer (the fonts' descriptors),
// so that the program's own drop targets still recognise the drag.
//
// The formats are the promise's own ("text/uri-list") followed by the
// wrapped writer's, as that writer offered them at the last listing. A
// request for the URIs (or for plain text, which the X11 drag offers
// beside them) asks the delegate to write the files; once it wrote some,
// its answer is kept for every later request of the same drag, while a
// refusal is asked again at the next request. Data of a
// wrapped format comes from the wrapped writer; any other format is
// answered as by a plain QMimeData (nothing unless set).
//
// Main thread only (Qt asks for drag data on the main thread).

#include "ui/drag/PasteboardWriting.h"

#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

class WrappedFilePromiseProvider;

class FilePromiseProviderDelegate {
public:
    virtual ~FilePromiseProviderDelegate() = default;
    // Writes the files the provider promises and answers them (absolute
    // paths); none when nothing could be written or the receiver may not
    // have them. Called on the main thread at every request of a receiver.
    virtual std::vector<std::filesystem::path> writePromisedFiles(const WrappedFilePromiseProvider& provider) = 0;
};

class WrappedFilePromiseProvider final : public QMimeData {
public:
    // `fileType` is the MIME type of the promised files ("inode/directory"
    // for folders). The delegate is held weakly: once it is gone the promise
    // gives no files.
    WrappedFilePromiseProvider(std::shared_ptr<const PasteboardWriting> wrapped, QString fileType,
                               std::weak_ptr<FilePromiseProviderDelegate> delegate);

    const PasteboardWriting& wrapped() const { return *wrapped_; }
    const QString& fileType() const { return fileType_; }
    // What the delegate needs to tell its providers apart; unused here.
    QVariant userInfo;

    // The formats of the promise itself.
    static QStringList promiseTypes();
    // The wrapped formats listed at the last formats() call; none before.
    const QStringList& wrappedTypes() const { return wrappedTypes_; }
    // The files of the last request; none before one.
    const std::optional<std::vector<std::filesystem::path>>& promisedFiles() const { return files_; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const PasteboardWriting> wrapped_;
    QString fileType_;
    std::weak_ptr<FilePromiseProviderDelegate> delegate_;
    mutable QStringList wrappedTypes_;
    mutable std::optional<std::vector<std::filesystem::path>> files_;
};

} // namespace glyphora
