#include "ui/base/qt/PlainToolTip.h"

#include <QTextDocument>

namespace glyphora {

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace glyphora
