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

} // namespace glyphora::testing
