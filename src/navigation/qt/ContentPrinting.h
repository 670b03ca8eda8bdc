#pragma once
// Printing the main content's top screen (and a pairing window's text). A
// screen that can print offers a print coordinator: the document to print,
// the display settings the print panel's options start from (the
// coordinator hears their changes), and the job's title. The print dialog
// shows copies, page range and paper; the pages have the coordinator's
// margins (20 points unless it says otherwise); a view that does not
// paginate itself is scaled to the page width and cut into pages. Main
// thread only.

#include "preview/DisplayConfig.h"
#include "preview/qt/PrintView.h"
#include "ui/panels/qt/PrintPanelAccessoryViewController.h"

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
    // Whether the print dialog offers the font options (size, tracking and
    // the display switches); a text layout keeps its blocks' own settings.
    virtual bool offersFontOptions() const { return true; }
    // The page margins on every side, in points.
    virtual double pageMargin() const { return 20; }
    // A coordinator that paginates its own sections prints them in
    // printPages(), which answers as PrintView::print() does; the others
    // have printView() drawn.
    virtual bool paginates() const { return false; }
    virtual int printPages(QPrinter&, const PrintView::Progress& = {}) { return 0; }
};

// Implemented by the screens (routes) that print.
class PrintCoordinatorProvider {
public:
    virtual ~PrintCoordinatorProvider() = default;
    virtual std::shared_ptr<PrintCoordinator> printCoordinator() = 0;
};

namespace contentprinting {

// Whether the router's top screen prints.
bool canPrint(const Router& router);
// Sets the margins and the job's title.
void configure(QPrinter& printer, const PrintCoordinator& coordinator);
enum class Outcome { printed, cancelled, failed };
// Prints the coordinator's document onto the printer's pages. A document
// of more than a few pages shows its progress in a dialog, window-modal on
// `window` when there is one, whose Cancel stops the print and removes the
// file it was writing. `failed` when the printer (or the file it writes)
// refused the pages.
Outcome printTo(QPrinter& printer, PrintCoordinator& coordinator, QWidget* window = nullptr);
// Pages from this many on show the progress dialog.
inline constexpr int progressPages = 4;
// On a machine without printers the printer starts as a PDF file in the
// documents folder, named after the job.
void offerFileOutput(QPrinter& printer, const PrintCoordinator& coordinator);

// Shows the print dialog, window-modal on `window` when there is one, with
// output to a PDF file among its printers, and prints when it is accepted;
// a print that fails is reported in an alert on the window. The router's
// form logs "Not printable" and shows nothing when the top screen does not
// print. `openDialog` stands in for showing the dialog (tests accept it at
// once); it gets the dialog and what to run on acceptance. Answers the
// dialog (null when nothing prints); it deletes itself when closed.
using DialogOpener = std::function<void(QPrintDialog& dialog, std::function<void()> accepted)>;
QPrintDialog* print(const Router& router, QWidget* window, const DialogOpener& openDialog = {});
QPrintDialog* print(std::shared_ptr<PrintCoordinator> coordinator, QWidget* window,
                    const DialogOpener& openDialog = {});

} // namespace contentprinting
} // namespace glyphora
