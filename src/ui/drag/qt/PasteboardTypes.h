#pragma once
// The program's own clipboard and drag formats, and the helpers that read
// and watch clipboards and drags. A pasteboard of the program is a QMimeData:
// its formats are the type names below beside the standard "text/uri-list".
//
// - fontItem: fonts dragged or copied (FontItemDescriptor payload).
// - tag: a dragged tag (DraggableTag payload).
// - exportMarker: the empty payload that marks an item as an export of
//   this program, beside the files of a drag out of it.
//
// Everything here reads data that may come from any program: a payload that
// does not read gives an empty answer, never a crash. Main thread only.

#include "ui/timing/TimerError.h"

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QClipboard;
class QMimeData;

namespace glyphora {

namespace PasteboardType {
// "com.tallowmere.glyphora.FontItem"
const QString& fontItem();
// "com.tallowmere.glyphora.Tag"
const QString& tag();
// "com.tallowmere.glyphora.export"
const QString& exportMarker();
// "text/uri-list"
const QString& uriList();
} // namespace PasteboardType

// The local files among the URLs of the data, in order: web URLs, files of
// other hosts and paths holding a NUL ("%00") are left out; no URLs (or no
// data) gives none. Every drop of files reads them through here.
std::vector<std::filesystem::path> fileURLs(const QMimeData* data);

// fileURLs() with a count of the URLs it left out: entries that name no
// local file (another scheme or host, a NUL, an entry that is no URL).
struct FileURLEntries {
    std::vector<std::filesystem::path> files;
    std::size_t notFiles = 0;
};
FileURLEntries fileURLEntries(const QMimeData* data);

// One item of a pasteboard snapshot: its formats in order, each with its data.
struct PasteboardItem {
    std::vector<std::pair<QString, QByteArray>> entries;

    // A new QMimeData holding the entries, to write the snapshot back.
    std::unique_ptr<QMimeData> toMimeData() const;
    friend bool operator==(const PasteboardItem&, const PasteboardItem&) = default;
};

// A snapshot of the data as new items (a clipboard of this desktop holds one
// item): every format the data lists, in order, with its data copied; a
// format whose data cannot be read (empty) is left out. No data, or data
// with no formats, gives an empty list.
std::vector<PasteboardItem> copiedItems(const QMimeData* data);

// Waits, without blocking, until the clipboard's contents change after the
// call, and calls `completion` exactly once: with no error when a change was
// seen (or the clipboard is gone), with TimerError::timeout when the ticks
// ran out. Ticks come every `tickInterval` (0.1 s); with `maxTicks` 10 the
// timeout comes on the eleventh tick. The wait stops early, without calling
// the completion, only when `context` is destroyed; a null context never
// stops it. Runs on the calling (main) thread's event loop.
using ChangeCompletion = std::function<void(std::optional<TimerError>)>;
void waitForChange(QClipboard* clipboard, int maxTicks, ChangeCompletion completion, QObject* context = nullptr);

// The tick of the timer-based waits.
inline constexpr int timerTickMilliseconds = 100;

} // namespace glyphora
