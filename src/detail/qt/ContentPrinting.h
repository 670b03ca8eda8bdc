#pragma once
// Printing the main content's top screen. A screen that can print offers a
// print coordinator: the view to print, the display settings the print
// panel's options start from (the coordinator hears their changes), and
// the job's title. The print dialog shows copies, page range and paper; the
// pages have 20-point margins; the printed view is scaled to the page width
// and cut into pages. Main thread only.

#include "preview/DisplayConfig.h"
#include "ui/qt/PrintPanelAccessoryViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace glyphora {

class Router;

class PrintCoordinator : public PrintPanelDelegate {
public:
    // Laid out at the width it prints at.
    virtual QWidget& printView() = 0;
    virtual DisplayConfig displayConfig() const = 0;
    // None leaves the job untitled.
    virtual std::optional<std::string> printTitle() const = 0;
    // A coordinator that paginates its own sections prints them here and
    // answers the number of pages; the default (-1) has printView() drawn.
    virtual int printPages(QPrinter&) { return -1; }
};

// Implemented by the screens (routes) that print.
class PrintCoordinatorProvider {
public:
    virtual ~PrintCoordinatorProvider() = default;
    virtual std::shared_ptr<PrintCoordinator> printCoordinator() = 0;
};

namespace contentprinting {

inline constexpr double pageMargin = 20; // points, on every side

// Whether the router's top screen prints.
bool canPrint(const Router& router);
// Sets the margins and the job's title.
void configure(QPrinter& printer, const PrintCoordinator& coordinator);
// Draws the coordinator's view onto the printer's pages; false when the
// printer (or the file it writes) refused them.
bool printTo(QPrinter& printer, PrintCoordinator& coordinator);
// On a machine without printers the printer starts as a PDF file in the
// documents folder, named after the job.
void offerFileOutput(QPrinter& printer, const PrintCoordinator& coordinator);

// Shows the print dialog, window-modal on `window` when there is one, with
// output to a PDF file among its printers, and prints when it is accepted;
// a print that fails is reported in an alert on the window. Logs "Not printable" and shows nothing when
// the top screen does not print. `openDialog` stands in for showing the
// dialog (tests accept it at once); it gets the dialog and what to run on
// acceptance.
using DialogOpener = std::function<void(QPrintDialog& dialog, std::function<void()> accepted)>;
void print(const Router& router, QWidget* window, const DialogOpener& openDialog = {});

} // namespace contentprinting
} // namespace glyphora
