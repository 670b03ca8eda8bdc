#include "lists/Overview.h"

#include "foundation/Preferences.h"

namespace glyphora {

ContainerRequest Overview::Source::request() const
{
    ContainerRequest request;
    request.sources = tags;
    request.filters = filters;
    request.groupsByFamily = groupByFamily;
    request.ordering = ordering;
    request.subordering = subordering;
    request.hidingText = filterMissingGlyphs.value_or(std::string());
    return request;
}

Overview::Display Overview::display(const Preferences& prefs)
{
    if (prefs.boolValue(Preferences::overviewTable()))
        return Display::list;
    return prefs.boolValue(Preferences::showList()) ? Display::column : Display::grid;
}

void Overview::save(Display display, Preferences& prefs)
{
    switch (display) {
    case Display::grid:
        prefs.set(false, Preferences::overviewTable());
        prefs.set(false, Preferences::showList());
        break;
    case Display::column:
        prefs.set(false, Preferences::overviewTable());
        prefs.set(true, Preferences::showList());
        break;
    case Display::list:
        prefs.set(true, Preferences::overviewTable());
        break;
    }
}

} // namespace glyphora
