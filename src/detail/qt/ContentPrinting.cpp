#include "detail/qt/ContentPrinting.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "detail/Router.h"

#include "ui/qt/Alerter.h"
#include "ui/qt/UiText.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QStandardPaths>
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

bool printTo(QPrinter& printer, PrintCoordinator& coordinator)
{
    if (coordinator.printPages(printer) >= 0)
        return printer.printerState() != QPrinter::Error;
    QWidget& view = coordinator.printView();
    const QSize size = view.size().isEmpty() ? view.sizeHint() : view.size();
    if (size.isEmpty())
        return false;
    // Recorded as drawing commands first: a widget rendered straight onto a
    // printer goes through a bitmap of the printer's resolution.
    QPicture picture;
    QPainter recorder(&picture);
    view.render(&recorder, QPoint(), QRegion(QRect(QPoint(), size)));
    recorder.end();

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const double scale = page.width() / size.width();
    const double pageHeight = page.height() / scale;
    const int pages = std::max(1, static_cast<int>(std::ceil(size.height() / pageHeight)));
    for (int index = 0; index < pages; ++index) {
        if (index > 0 && !printer.newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(0, 0, size.width(), pageHeight));
        painter.translate(0, -index * pageHeight);
        painter.drawPicture(0, 0, picture);
        painter.restore();
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

void offerFileOutput(QPrinter& printer, const PrintCoordinator& coordinator)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return;
    // No printer on this machine: the dialog starts on a PDF file named
    // after the job, in the documents folder.
    QString name = QString::fromStdString(coordinator.printTitle().value_or(std::string()));
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Glyphora");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(folder).filePath(name + QStringLiteral(".pdf")));
}

namespace {

void reportFailure(QWidget* window, const QPrinter& printer)
{
    Alert alert;
    alert.messageText = uiText("print.failed", "The document could not be printed.", "Alert title after a failed print")
                            .toStdString();
    alert.informativeText =
        printer.outputFileName().isEmpty()
            ? uiText("print.failed.printer", "The printer did not accept it. Choose another printer, or print to a PDF file.",
                     "Alert text after a failed print on a printer")
                  .toStdString()
            : uiText("print.failed.file", "The file %1 could not be written.",
                     "Alert text after a failed print to a file; %1 is the file's path")
                  .arg(printer.outputFileName())
                  .toStdString();
    QPointer<QWidget> shownOn(window);
    Alerter([shownOn]() -> QWidget* { return shownOn; }).show(alert, std::nullopt, [](AlertResponse) {});
}

} // namespace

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
    offerFileOutput(*printer, *coordinator);
    dialog->setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize |
                       QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintToFile);
    const DisplayConfig config = coordinator->displayConfig();
    auto* accessory = new PrintPanelAccessoryViewController(config.options.rawValue, config.pointSize, config.tracking);
    accessory->delegate = coordinator;
    accessory->addTo(*dialog);
    QPointer<QWidget> shownOn(window);
    auto accepted = [printer, coordinator, shownOn] {
        if (printTo(*printer, *coordinator))
            return;
        Support::logger().warning({"Printing failed", printer->outputFileName().toStdString()});
        reportFailure(shownOn, *printer);
    };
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
