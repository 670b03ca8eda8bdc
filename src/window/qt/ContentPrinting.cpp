#include "window/qt/ContentPrinting.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "window/Router.h"

#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace glyphora::contentprinting {

namespace {

std::shared_ptr<PrintCoordinator> coordinatorOf(const Router& router)
{
    auto* provider = dynamic_cast<PrintCoordinatorProvider*>(router.top().get());
    return provider ? provider->printCoordinator() : nullptr;
}

} // namespace

bool canPrint(const Router& router)
{
    return dynamic_cast<PrintCoordinatorProvider*>(router.top().get()) != nullptr;
}

void configure(QPrinter& printer, const PrintCoordinator& coordinator)
{
    printer.setPageMargins(QMarginsF(pageMargin, pageMargin, pageMargin, pageMargin), QPageLayout::Point);
    printer.setDocName(QString::fromStdString(coordinator.printTitle().value_or(std::string())));
}

void printTo(QPrinter& printer, PrintCoordinator& coordinator)
{
    if (coordinator.printPages(printer) >= 0)
        return;
    QWidget& view = coordinator.printView();
    const QSize size = view.size().isEmpty() ? view.sizeHint() : view.size();
    if (size.isEmpty())
        return;
    // Recorded as drawing commands first: a widget rendered straight onto a
    // printer goes through a bitmap of the printer's resolution.
    QPicture picture;
    QPainter recorder(&picture);
    view.render(&recorder, QPoint(), QRegion(QRect(QPoint(), size)));
    recorder.end();

    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const double scale = page.width() / size.width();
    const double pageHeight = page.height() / scale;
    const int pages = std::max(1, static_cast<int>(std::ceil(size.height() / pageHeight)));
    for (int index = 0; index < pages; ++index) {
        if (index > 0)
            printer.newPage();
        painter.save();
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(0, 0, size.width(), pageHeight));
        painter.translate(0, -index * pageHeight);
        painter.drawPicture(0, 0, picture);
        painter.restore();
    }
    painter.end();
}

void print(const Router& router, QWidget* window, const DialogOpener& openDialog)
{
    std::shared_ptr<PrintCoordinator> coordinator = coordinatorOf(router);
    if (!coordinator) {
        Support::logger().warning({"Not printable"});
        return;
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    configure(*printer, *coordinator);
    auto* dialog = new QPrintDialog(printer.get(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize |
                       QAbstractPrintDialog::PrintCollateCopies);
    const DisplayConfig config = coordinator->displayConfig();
    auto* accessory = new PrintPanelAccessoryViewController(config.options.rawValue, config.pointSize, config.tracking);
    accessory->delegate = coordinator;
    accessory->addTo(*dialog);
    auto accepted = [printer, coordinator] { printTo(*printer, *coordinator); };
    if (openDialog) {
        openDialog(*dialog, accepted);
        return;
    }
    QObject::connect(dialog, &QDialog::accepted, dialog, accepted);
    if (window) {
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
    } else {
        dialog->setModal(true);
        dialog->show();
    }
}

} // namespace glyphora::contentprinting
