// The program's settings: name, kind and default of each.

#include "foundation/Preferences.h"

namespace glyphora {

namespace {
using Data = Preferences::Data;
using Date = Preferences::Date;
using StringArray = Preferences::StringArray;
using StringDictionary = Preferences::StringDictionary;

// Stored ids of the collection tags that the defaults name ("#" + id; an
// inverted tag's id is "!" + the tag's id).
constexpr const char* allFontsTagId = "glyphora/all";
constexpr const char* activeTagId = "glyphora/active";
constexpr const char* temporaryActiveTagId = "glyphora/active/temporary";
constexpr const char* quickCollectionTagId = "quick-collection";
} // namespace

#define GLYPHORA_PREFERENCE(type, name, ...)                                   \
    const Preferences::Key<type>& Preferences::name()                          \
    {                                                                          \
        static const Key<type> key(#name, __VA_ARGS__);                        \
        return key;                                                            \
    }

GLYPHORA_PREFERENCE(bool, debug, false)
GLYPHORA_PREFERENCE(bool, trackIssues, true)
GLYPHORA_PREFERENCE(std::optional<std::string>, userId, std::optional<std::string>())
GLYPHORA_PREFERENCE(std::optional<std::string>, userName, std::optional<std::string>())
GLYPHORA_PREFERENCE(std::optional<std::string>, userMail, std::optional<std::string>())
GLYPHORA_PREFERENCE(std::int64_t, launchCount, std::int64_t{0})
GLYPHORA_PREFERENCE(std::int64_t, errorCount, std::int64_t{0})
GLYPHORA_PREFERENCE(std::optional<Date>, errorLast, std::optional<Date>())
GLYPHORA_PREFERENCE(std::int64_t, lastRateRequestVersion, std::int64_t{0})
GLYPHORA_PREFERENCE(std::int64_t, version, std::int64_t{0})
GLYPHORA_PREFERENCE(bool, rated, false)
GLYPHORA_PREFERENCE(bool, backgroundMode, false)
GLYPHORA_PREFERENCE(StringArray, suppressed, StringArray{})
GLYPHORA_PREFERENCE(std::string, feedbackServiceURL, std::string())
GLYPHORA_PREFERENCE(std::string, feedbackToken, std::string())
GLYPHORA_PREFERENCE(std::string, crashReportHost, std::string())
GLYPHORA_PREFERENCE(std::string, crashReportKey, std::string())
GLYPHORA_PREFERENCE(std::string, contentServerURL, std::string())
GLYPHORA_PREFERENCE(std::string, updateServerURL, std::string())
GLYPHORA_PREFERENCE(bool, checkForUpdates, true)
GLYPHORA_PREFERENCE(bool, importDuplicates, true)
GLYPHORA_PREFERENCE(bool, importHidden, false)
GLYPHORA_PREFERENCE(bool, importSystemFonts, true)
GLYPHORA_PREFERENCE(bool, importClassificationTags, true)
GLYPHORA_PREFERENCE(std::string, remoteCatalogueURL, std::string())
GLYPHORA_PREFERENCE(bool, removeMissing, true)
GLYPHORA_PREFERENCE(bool, localizeFontStyleNames, true)
GLYPHORA_PREFERENCE(bool, allowMaterializingDataless, false)
GLYPHORA_PREFERENCE(bool, hasImportedSystemCollections, false)
GLYPHORA_PREFERENCE(std::optional<std::string>, directoryPath, std::optional<std::string>())
GLYPHORA_PREFERENCE(std::optional<std::string>, lastBackupSaveDirectory, std::optional<std::string>())
GLYPHORA_PREFERENCE(bool, prettyTagExport, false)
GLYPHORA_PREFERENCE(bool, preferTemporaryActivation, false)
GLYPHORA_PREFERENCE(bool, deactivateTemporaryOnQuit, true)
GLYPHORA_PREFERENCE(std::int64_t, restoreActivations, std::int64_t{0})
GLYPHORA_PREFERENCE(StringArray, autoActivation, StringArray{})
GLYPHORA_PREFERENCE(StringDictionary, customApps, StringDictionary{})
GLYPHORA_PREFERENCE(std::string, displayTheme, std::string("system"))
GLYPHORA_PREFERENCE(bool, displayInterfaceTinting, true)
GLYPHORA_PREFERENCE(std::optional<Data>, displayForeground, std::optional<Data>())
GLYPHORA_PREFERENCE(std::optional<Data>, displayBackground, std::optional<Data>())
GLYPHORA_PREFERENCE(std::int64_t, cellActionPrimary, std::int64_t{0})
GLYPHORA_PREFERENCE(double, longPressDelay, 0.5)
GLYPHORA_PREFERENCE(bool, dragToExport, true)
GLYPHORA_PREFERENCE(std::optional<std::string>, dragSinkTargetTag, std::optional<std::string>())
GLYPHORA_PREFERENCE(StringArray, hiddenScrollbars, StringArray{})
GLYPHORA_PREFERENCE(bool, gestureExpandSidebar, true)
GLYPHORA_PREFERENCE(bool, autoExpandSidebar, false)
GLYPHORA_PREFERENCE(bool, sidebarCollapsed, false)
GLYPHORA_PREFERENCE(float, sidebarSize, 160.0f)
GLYPHORA_PREFERENCE(bool, collapseSidebarLocations, false)
GLYPHORA_PREFERENCE(bool, collapseSidebarTags, false)
GLYPHORA_PREFERENCE(StringArray, collapsedTags, StringArray{})
GLYPHORA_PREFERENCE(StringArray, expandedLocations, StringArray{})
GLYPHORA_PREFERENCE(StringArray, hiddenTags, StringArray{"#" + std::string(temporaryActiveTagId), "#" + std::string(quickCollectionTagId), "#!" + std::string(activeTagId)})
GLYPHORA_PREFERENCE(bool, rememberLastSelectedTag, true)
GLYPHORA_PREFERENCE(std::string, lastSelectedTag, std::string("#" + std::string(allFontsTagId)))
GLYPHORA_PREFERENCE(std::int64_t, restoreQuickCollection, std::int64_t{1})
GLYPHORA_PREFERENCE(bool, collapseFamilies, true)
GLYPHORA_PREFERENCE(bool, hideMissingGlyphs, false)
GLYPHORA_PREFERENCE(StringArray, searchOptions, StringArray{"name", "notes"})
GLYPHORA_PREFERENCE(std::string, ordering, std::string("name"))
GLYPHORA_PREFERENCE(bool, orderingAscending, true)
GLYPHORA_PREFERENCE(bool, showList, false)
GLYPHORA_PREFERENCE(bool, overviewTable, false)
GLYPHORA_PREFERENCE(Data, overviewTableColumns, Data{})
GLYPHORA_PREFERENCE(bool, overviewTableFit, true)
GLYPHORA_PREFERENCE(std::int64_t, displayOptions, std::int64_t{256})
GLYPHORA_PREFERENCE(std::string, previewAlignment, std::string("center"))
GLYPHORA_PREFERENCE(std::int64_t, previewTracking, std::int64_t{0})
GLYPHORA_PREFERENCE(std::int64_t, previewSize, std::int64_t{44})
GLYPHORA_PREFERENCE(std::int64_t, previewSizeMin, std::int64_t{8})
GLYPHORA_PREFERENCE(std::int64_t, previewSizeMax, std::int64_t{200})
GLYPHORA_PREFERENCE(std::string, previewText, std::string(" dynm"))
GLYPHORA_PREFERENCE(StringArray, favoritePreviews, StringArray{})
GLYPHORA_PREFERENCE(bool, targetFamilyInDetail, false)
GLYPHORA_PREFERENCE(std::int64_t, preferredDetailContentView, std::int64_t{-1})
GLYPHORA_PREFERENCE(std::int64_t, lastDetailView, std::int64_t{2})
GLYPHORA_PREFERENCE(std::int64_t, lastDetailContentView, std::int64_t{2})
GLYPHORA_PREFERENCE(std::string, lastDetailTextLayout, std::string("_glBook"))
GLYPHORA_PREFERENCE(std::int64_t, detailTextWidth, std::int64_t{660})
GLYPHORA_PREFERENCE(std::int64_t, previewSizeDetailFamily, std::int64_t{44})
GLYPHORA_PREFERENCE(std::int64_t, previewSizeDetailCharacters, std::int64_t{30})
GLYPHORA_PREFERENCE(std::int64_t, detailCharacterOrder, std::int64_t{0})
GLYPHORA_PREFERENCE(bool, variationsPreviewOnHover, true)
GLYPHORA_PREFERENCE(bool, variationsShowHiddenAxis, true)
GLYPHORA_PREFERENCE(Data, detailListStyleColumns, Data{})
GLYPHORA_PREFERENCE(bool, detailListStyleTableFit, false)
GLYPHORA_PREFERENCE(bool, detailListStyleTableGrouping, true)
GLYPHORA_PREFERENCE(std::string, pairingStudioLayout, std::string("_glManifesto"))
GLYPHORA_PREFERENCE(std::int64_t, pairingStudioSidebarSize, std::int64_t{140})

#undef GLYPHORA_PREFERENCE

} // namespace glyphora
