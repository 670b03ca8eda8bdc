#include "window/qt/MainWindowController.h"

#include "window/SheetPlacement.h"
#include "window/qt/MainWindow.h"
#include "window/qt/TitlebarManager.h"

#include <QDialog>

namespace glyphora {

MainWindowController::MainWindowController(std::shared_ptr<UserDefaults> defaults)
    : window_(std::make_unique<MainWindow>(std::move(defaults))),
      titlebarManager_(std::make_unique<TitlebarManager>(*window_))
{
    // The window's questions and progress sheets hang from its toolbar.
    window_->setSheetPresenter([this](QDialog& dialog) { presentSheet(dialog); });
}

MainWindowController::~MainWindowController() = default;

Rect MainWindowController::sheetRect(const Rect& proposed) const
{
    QWidget* content = window_->centralWidget();
    const std::optional<double> height = content ? std::optional<double>(content->height()) : std::nullopt;
    return SheetPlacement::sheetRect(proposed, height, getSheetTopOffset ? getSheetTopOffset() : 0);
}

QRect MainWindowController::sheetFrame(const QSize& size) const
{
    QWidget* content = window_->centralWidget();
    const QWidget& reference = content ? *content : static_cast<const QWidget&>(*window_);
    const Rect proposed{{0, 0}, {double(reference.width()), double(size.height())}};
    const Rect attachment = sheetRect(proposed);
    // Back from upward coordinates to the content's own top-down ones.
    const double top = content ? reference.height() - attachment.origin.y : 0;
    const QPoint origin = reference.mapToGlobal(QPoint((reference.width() - size.width()) / 2, qRound(top)));
    return QRect(origin, size);
}

void MainWindowController::presentSheet(QDialog& dialog)
{
    if (dialog.parentWidget() != window_.get())
        dialog.setParent(window_.get(), dialog.windowFlags() | Qt::Dialog);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.adjustSize();
    dialog.setGeometry(sheetFrame(dialog.size()));
    dialog.open();
}

} // namespace glyphora
