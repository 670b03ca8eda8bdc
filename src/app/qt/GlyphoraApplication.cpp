#include "app/qt/GlyphoraApplication.h"

#include "app/qt/ApplicationTheme.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "ui/base/qt/AccessibleNames.h"
#include "ui/theme/qt/LegibleIndicatorStyle.h"

#include <nlohmann/json.hpp>

#include <QEvent>

#include <exception>

namespace glyphora {

namespace {

void reportException(const std::string& description, const std::string& what)
{
    LogWrapper& logger = Support::logger();
    logger.error({"Exception in event handler", what, description}, /*isReportable*/ true);
    // Without an issue tracker the logger reports nothing: the crash
    // reporter records it directly.
    if (!logger.reporter())
        LogWrapper::capture("Exception in event handler: " + description, {{"event", what}});
}

} // namespace

GlyphoraApplication::GlyphoraApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every window's controls are named for screen readers from their tool tips.
    accessiblenames::install();
}

GlyphoraApplication::~GlyphoraApplication() = default;

void GlyphoraApplication::startTheme(Preferences& prefs)
{
    if (theme_)
        return;
    // The style first: setting a style resets the palette the theme then sets.
    installLegibleIndicatorStyle();
    theme_ = std::make_unique<ApplicationTheme>(prefs);
}

bool GlyphoraApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded([&] { return QApplication::notify(receiver, event); },
                          "event " + std::to_string(event ? static_cast<int>(event->type()) : -1));
}

bool GlyphoraApplication::deliverGuarded(const std::function<bool()>& delivery, const std::string& what)
{
    try {
        return delivery();
    } catch (const std::exception& error) {
        reportException(error.what(), what);
    } catch (...) {
        reportException("unknown exception", what);
    }
    return false;
}

} // namespace glyphora
