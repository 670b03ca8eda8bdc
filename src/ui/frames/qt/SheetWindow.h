#pragma once
// A window that carries sheets: window-modal dialogs whose top edge hangs
// from the bottom of the window's toolbar, centred over its content. The
// alert service opens its questions and progress sheets through it when the
// window they belong to is one. Main thread only.

class QDialog;

namespace glyphora {

class SheetWindow {
public:
    virtual ~SheetWindow() = default;
    // Places the dialog under the toolbar and opens it window-modal, without
    // a nested event loop. Answers false, having opened nothing, when the
    // window cannot carry a sheet now.
    virtual bool presentSheet(QDialog& dialog) = 0;
};

} // namespace glyphora
