#include "qt/SaveShot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <stdexcept>

namespace glyphora::testing {

QString saveShot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("GLYPHORA_TEST_SHOTS");
    if (folder.isEmpty())
        return {};
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the folder of test shots");
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(file, "PNG"))
        throw std::runtime_error("cannot write the test shot " + file.toStdString());
    return file;
}

QImage shownInWindow(QWidget& widget)
{
    // The whole window, then the widget's part of it: a grab of the part
    // alone draws the widget from its own origin, as a grab of the widget does.
    QWidget& window = *widget.window();
    const QImage whole = window.grab().toImage();
    const qreal ratio = whole.devicePixelRatio();
    const QRect part(widget.mapTo(&window, QPoint()) * ratio, widget.size() * ratio);
    QImage shown = whole.copy(part);
    shown.setDevicePixelRatio(ratio);
    return shown;
}

} // namespace glyphora::testing
