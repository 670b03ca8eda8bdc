#pragma once
// Qt 6.4's text editors crash on X11 when they paste from a clipboard that
// nobody owns (no formats at all: a fresh session, or the owner quit): the
// editor reads text the clipboard never made. Installed on the application,
// this filter lets such a paste (the Paste keys, or a middle click that
// pastes the selection) fall on the floor, as there is nothing to paste.
// Every other event passes. Main thread.

#include <QObject>

namespace glyphora {

class EmptyPasteGuard final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace glyphora
