#pragma once
// What a character dragged out of the characters panel carries while the
// drag goes on. The formats follow the export types of the place under the
// pointer (PreviewExporter): text/rtf for rtf; application/pdf for pdf;
// image/svg+xml and a text/uri-list naming the SVG file for svgPromise and
// svgFile; text/plain with the character always, for receivers that take
// only text. Each is made when a receiver first asks for it, the SVG file
// included: it is written into the private export folder only once a
// receiver outside the program asks for the URI list. Over the program's
// own windows the drag carries nothing at all, so a drop there gets nothing.
//
// A window system may announce a drag's formats once, as it starts (X11
// does): formats() names every format the character can be given in, and
// hasFormat() and the data answer for the current types only. A format
// that cannot be made (no outline, as for a space; an unreadable font) is
// left out. Main thread.

#include "fileops/PreviewExporter.h"
#include "fileops/qt/CharacterExporter.h"

#include <QMimeData>

#include <optional>
#include <vector>

namespace glyphora {

class CharacterDragData final : public QMimeData {
    Q_OBJECT

public:
    CharacterDragData(CharacterExportRequest request, std::vector<PreviewExporter::ExportType> types);
    ~CharacterDragData() override;

    // What the drag carries from now on. True when that changed.
    bool follow(std::vector<PreviewExporter::ExportType> types, bool takesDrop);
    const std::vector<PreviewExporter::ExportType>& exportTypes() const { return types_; }
    bool takesDrop() const { return takesDrop_; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QStringList formatsFor(const std::vector<PreviewExporter::ExportType>& types) const;
    const CharacterFormats& made() const;

    CharacterExportRequest request_;
    std::vector<PreviewExporter::ExportType> types_;
    bool takesDrop_ = true;
    mutable std::optional<CharacterFormats> made_;
    mutable std::optional<QByteArray> written_;
};

} // namespace glyphora
