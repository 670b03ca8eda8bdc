#include "ui/qt/VibrantViews.h"

namespace glyphora {

VibrantTextField::VibrantTextField(QWidget* parent) : QLabel(parent)
{
    // Its texts come from fonts and tags: plain text.
    setTextFormat(Qt::PlainText);
}

VibrantImageView::VibrantImageView(QWidget* parent) : QLabel(parent) {}

} // namespace glyphora
