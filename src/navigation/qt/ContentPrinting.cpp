#include "navigation/qt/ContentPrinting.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "navigation/Router.h"

#include "ui/alerts/qt/Alerter.h"
#include "ui/base/qt/UiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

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
    const double margin = coordinator.pageMargin();
    printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
    printer.setDocName(QString::fromStdString(coordinator.printTitle().value_or(std::string())));
}

namespace {

// The progress of a long print: a dialog with the page being printed and
// Cancel, shown from the first page of a document of progressPages pages
// or more. The pages are drawn on the main thread; the dialog lets the
// window repaint between them.
class PrintProgress {
public:
    PrintProgress(QWidget* window, QString title) : window_(window), title_(std::move(title)) {}

    bool operator()(int done, int count)
    {
        if (count < progressPages)
            return true;
        if (!dialog_) {
            const QString label =
                title_.isEmpty()
                    ? uiText("print.progress.untitled", "Printing…", "Progress of a long print without a title")
                    : uiText("print.progress", "Printing “%1”…", "Progress of a long print; %1 is the job's title")
                          .arg(title_);
            dialog_ = std::make_unique<QProgressDialog>(
                label, uiText("print.progress.cancel", "Cancel", "Button stopping a long print"), 0, count,
                window_);
            dialog_->setObjectName(QStringLiteral("printProgress"));
            dialog_->setWindowTitle(uiText("print.progress.title", "Printing", "Title of the print progress dialog"));
            dialog_->setWindowModality(window_ ? Qt::WindowModal : Qt::ApplicationModal);
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
            dialog_->setMinimumDuration(0);
            dialog_->show();
        }
        dialog_->setLabelText(dialog_->labelText().section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n') +
                              uiText("print.progress.page", "Page %1 of %2",
                                     "Progress of a long print; the page being printed and the page count")
                                  .arg(std::min(done + 1, count))
                                  .arg(count));
        dialog_->setValue(done);
        QCoreApplication::processEvents();
        return !dialog_->wasCanceled();
    }

private:
    QPointer<QWidget> window_;
    QString title_;
    std::unique_ptr<QProgressDialog> dialog_;
};

bool drawView(QPrinter& printer, PrintCoordinator& coordinator)
{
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

} // namespace

Outcome printTo(QPrinter& printer, PrintCoordinator& coordinator, QWidget* window)
{
    if (!coordinator.paginates())
        return drawView(printer, coordinator) ? Outcome::printed : Outcome::failed;
    PrintProgress progress(window, QString::fromStdString(coordinator.printTitle().value_or(std::string())));
    const int pages = coordinator.printPages(printer, std::ref(progress));
    if (pages < 0) {
        // Stopped: what was written of the file is no document.
        printer.abort();
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
        return Outcome::cancelled;
    }
    return pages > 0 && printer.printerState() != QPrinter::Error ? Outcome::printed : Outcome::failed;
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

QPrintDialog* print(const Router& router, QWidget* window, const DialogOpener& openDialog)
{
    std::shared_ptr<PrintCoordinator> coordinator = coordinatorOf(router);
    if (!coordinator) {
        Support::logger().warning({"Not printable"});
        return nullptr;
    }
    return print(std::move(coordinator), window, openDialog);
}

QPrintDialog* print(std::shared_ptr<PrintCoordinator> coordinator, QWidget* window, const DialogOpener& openDialog)
{
    if (!coordinator)
        return nullptr;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    configure(*printer, *coordinator);
    auto* dialog = new QPrintDialog(printer.get(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    offerFileOutput(*printer, *coordinator);
    dialog->setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize |
                       QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintToFile);
    if (coordinator->offersFontOptions()) {
        const DisplayConfig config = coordinator->displayConfig();
        auto* accessory =
            new PrintPanelAccessoryViewController(config.options.rawValue, config.pointSize, config.tracking);
        accessory->delegate = coordinator;
        accessory->addTo(*dialog);
    }
    QPointer<QWidget> shownOn(window);
    auto accepted = [printer, coordinator, shownOn] {
        if (printTo(*printer, *coordinator, shownOn) != Outcome::failed)
            return;
        Support::logger().warning({"Printing failed", printer->outputFileName().toStdString()});
        reportFailure(shownOn, *printer);
    };
    if (openDialog) {
        openDialog(*dialog, accepted);
        return dialog;
    }
    QObject::connect(dialog, &QDialog::accepted, dialog, accepted);
    if (window) {
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
    } else {
        dialog->setModal(true);
        dialog->show();
    }
    return dialog;
}

} // namespace glyphora::contentprinting
