// The program's settings, each declared once: its kind, its accessor, the
// name it is stored under and its default. Everything else is made from this
// list: the accessors Preferences::<accessor>() (see Preferences.h), the
// registered defaults, Preferences::allKeys() and the keys that
// Preferences::setDynamic() takes. A settings pane or any other reader uses
// the accessor and never spells the name or the default again.
//
// No include guard: a user defines one or both of the macros, includes this
// file, and gets them undefined again.
//
//   GLYPHORA_SETTING(Type, accessor, "stored name", default)
//     Type is one of the kinds Preferences::Key takes. The default is any
//     expression that Type can be made from; an absent optional default
//     registers nothing. The stored name is what the preferences file holds:
//     never change it, or the users' choices under the old name are lost
//     (move them in PreferenceMigrator instead).
//   GLYPHORA_SETTABLE_BY_NAME(accessor)
//     The settings that setDynamic() takes (user scripts and other programs
//     set them by name), in the order dynamicKeys() lists them.
//   GLYPHORA_SETTING_ON_PANE(accessor)
//     The settings that the settings window's General and Library panes
//     show, which the program's own pages may set too (support/AppLink);
//     each is a Boolean, an integer or a text.
//
// A new setting takes one row here (and a line in the sections below when it
// is settable by name or shown on a pane), and a line where it is used or
// shown, e.g. a toggle in a settings pane:
//     preferenceBinding(prefs, Preferences::accessor(), model)

#ifndef GLYPHORA_SETTING
#define GLYPHORA_SETTING(Type, accessor, storedName, ...)
#endif
#ifndef GLYPHORA_SETTABLE_BY_NAME
#define GLYPHORA_SETTABLE_BY_NAME(accessor)
#endif
#ifndef GLYPHORA_SETTING_ON_PANE
#define GLYPHORA_SETTING_ON_PANE(accessor)
#endif

// ---- Start-up, logging and diagnostics ----
GLYPHORA_SETTING(bool, debug, "debug", false)
GLYPHORA_SETTING(bool, trackIssues, "trackIssues", true)
GLYPHORA_SETTING(std::optional<std::string>, userId, "userId", std::nullopt)
GLYPHORA_SETTING(std::optional<std::string>, userName, "userName", std::nullopt)
GLYPHORA_SETTING(std::optional<std::string>, userMail, "userMail", std::nullopt)
GLYPHORA_SETTING(std::int64_t, launchCount, "launchCount", 0)
GLYPHORA_SETTING(std::int64_t, errorCount, "errorCount", 0)
GLYPHORA_SETTING(std::optional<Date>, errorLast, "errorLast", std::nullopt)
GLYPHORA_SETTING(std::int64_t, lastRateRequestVersion, "lastRateRequestVersion", 0)
// The build number seen at the previous launch; kept by the update check.
GLYPHORA_SETTING(std::int64_t, version, "version", 0)
GLYPHORA_SETTING(bool, rated, "rated", false)
// Keep running in the system tray when every window is closed.
GLYPHORA_SETTING(bool, backgroundMode, "backgroundMode", false)
// The questions the user asked not to be asked again.
GLYPHORA_SETTING(StringArray, suppressed, "suppressed", StringArray())

// ---- Where reports, feedback, pages and the update feed go ----
// Every address and credential is empty until configured: nothing is sent
// without them.
// The feedback service's base address (https, ending with "/").
GLYPHORA_SETTING(std::string, feedbackServiceURL, "feedbackServiceURL", "")
GLYPHORA_SETTING(std::string, feedbackToken, "feedbackToken", "")
// The crash reports' host and project key.
GLYPHORA_SETTING(std::string, crashReportHost, "crashReportHost", "")
GLYPHORA_SETTING(std::string, crashReportKey, "crashReportKey", "")
// The maker's content server (welcome page) and update server (appcast).
GLYPHORA_SETTING(std::string, contentServerURL, "contentServerURL", "")
GLYPHORA_SETTING(std::string, updateServerURL, "updateServerURL", "")
// Whether the update feed is checked by itself at launch.
GLYPHORA_SETTING(bool, checkForUpdates, "checkForUpdates", true)

// ---- Library and import ----
GLYPHORA_SETTING(bool, importDuplicates, "importDuplicates", true)
// Import files whose names start with a dot.
GLYPHORA_SETTING(bool, importHidden, "importHidden", false)
// Whether the system's fonts are a source of the library.
GLYPHORA_SETTING(bool, importSystemFonts, "importSystemFonts", true)
// Classify new fonts with style tags.
GLYPHORA_SETTING(bool, importClassificationTags, "importClassificationTags", true)
// The server of the remote catalogue of free fonts (https), to which the
// catalogue's path is added, or its whole endpoint; empty: none configured.
GLYPHORA_SETTING(std::string, remoteCatalogueURL, "remoteCatalogueURL", "")
// Remove fonts whose files are gone; off, they stay as missing.
GLYPHORA_SETTING(bool, removeMissing, "removeMissing", true)
GLYPHORA_SETTING(bool, localizeFontStyleNames, "localizeFontStyleNames", true)
GLYPHORA_SETTING(bool, allowMaterializingDataless, "allowMaterializingDataless", false)
GLYPHORA_SETTING(bool, hasImportedSystemCollections, "hasImportedSystemCollections", false)
GLYPHORA_SETTING(std::optional<std::string>, directoryPath, "directoryPath", std::nullopt)
GLYPHORA_SETTING(std::optional<std::string>, lastBackupSaveDirectory, "lastBackupSaveDirectory", std::nullopt)
GLYPHORA_SETTING(bool, prettyTagExport, "prettyTagExport", false)

// ---- Activation and other applications ----
GLYPHORA_SETTING(bool, preferTemporaryActivation, "preferTemporaryActivation", false)
GLYPHORA_SETTING(bool, deactivateTemporaryOnQuit, "deactivateTemporaryOnQuit", true)
// Fonts that lost their activation: 0 ask, 1 activate again, 2 leave them.
GLYPHORA_SETTING(std::int64_t, restoreActivations, "restoreActivations", 0)
GLYPHORA_SETTING(StringArray, autoActivation, "autoActivation", StringArray())
GLYPHORA_SETTING(StringDictionary, customApps, "customApps", StringDictionary())

// ---- Window, sidebar and interface ----
// "system", "day", "night", "systemLight" or "systemDark".
GLYPHORA_SETTING(std::string, displayTheme, "displayTheme", "system")
GLYPHORA_SETTING(bool, displayInterfaceTinting, "displayInterfaceTinting", true)
// The preview colours, encoded; none follows the theme.
GLYPHORA_SETTING(std::optional<Data>, displayForeground, "displayForeground", std::nullopt)
GLYPHORA_SETTING(std::optional<Data>, displayBackground, "displayBackground", std::nullopt)
// What a click on a font does: 0 selects, 1 opens its details, 2 collects.
GLYPHORA_SETTING(std::int64_t, cellActionPrimary, "cellActionPrimary", 0)
// Seconds a press is held before it counts as a long press.
GLYPHORA_SETTING(double, longPressDelay, "longPressDelay", 0.5)
// Dragging fonts out of the window exports them; off, it switches fonts.
GLYPHORA_SETTING(bool, dragToExport, "dragToExport", true)
GLYPHORA_SETTING(std::optional<std::string>, dragSinkTargetTag, "dragSinkTargetTag", std::nullopt)
GLYPHORA_SETTING(StringArray, hiddenScrollbars, "hiddenScrollbars", StringArray())
GLYPHORA_SETTING(bool, gestureExpandSidebar, "gestureExpandSidebar", true)
GLYPHORA_SETTING(bool, autoExpandSidebar, "autoExpandSidebar", false)
GLYPHORA_SETTING(bool, sidebarCollapsed, "sidebarCollapsed", false)
// The width of the main window's sidebar.
GLYPHORA_SETTING(float, sidebarSize, "sidebarSize", 160.0f)
// The size of the sidebar's rows: 1 small, 2 medium, 3 large.
GLYPHORA_SETTING(std::int64_t, sidebarSizeMode, "NSTableViewDefaultSizeMode", 2)
GLYPHORA_SETTING(bool, collapseSidebarLocations, "collapseSidebarLocations", false)
GLYPHORA_SETTING(bool, collapseSidebarTags, "collapseSidebarTags", false)
GLYPHORA_SETTING(StringArray, collapsedTags, "collapsedTags", StringArray())
GLYPHORA_SETTING(StringArray, expandedLocations, "expandedLocations", StringArray())
// The sidebar's hidden tags, each "#" and the tag's id ("#!" and the id for
// an inverted tag): the temporarily active fonts, the quick collection and
// the inactive fonts.
GLYPHORA_SETTING(StringArray, hiddenTags, "hiddenTags",
                 StringArray{"#glyphora/active/temporary", "#quick-collection", "#!glyphora/active"})
GLYPHORA_SETTING(bool, rememberLastSelectedTag, "rememberLastSelectedTag", true)
// "#" and the tag's id; by default All Fonts.
GLYPHORA_SETTING(std::string, lastSelectedTag, "lastSelectedTag", "#glyphora/all")
// At launch the quick collection is 0 restored, 1 saved to a tag, 2 cleared.
GLYPHORA_SETTING(std::int64_t, restoreQuickCollection, "restoreQuickCollection", 1)

// ---- Font lists and previews ----
GLYPHORA_SETTING(bool, collapseFamilies, "collapseFamilies", true)
GLYPHORA_SETTING(bool, hideMissingGlyphs, "hideMissingGlyphs", false)
// What the search field looks in.
GLYPHORA_SETTING(StringArray, searchOptions, "searchOptions", StringArray{"name", "notes"})
GLYPHORA_SETTING(std::string, ordering, "ordering", "name")
GLYPHORA_SETTING(bool, orderingAscending, "orderingAscending", true)
GLYPHORA_SETTING(bool, showList, "showList", false)
GLYPHORA_SETTING(bool, overviewTable, "overviewTable", false)
GLYPHORA_SETTING(Data, overviewTableColumns, "overviewTableColumns", Data())
GLYPHORA_SETTING(bool, overviewTableFit, "overviewTableFit", true)
// The previews' option bits.
GLYPHORA_SETTING(std::int64_t, displayOptions, "displayOptions", 256)
GLYPHORA_SETTING(std::string, previewAlignment, "previewAlignment", "center")
GLYPHORA_SETTING(std::int64_t, previewTracking, "previewTracking", 0)
GLYPHORA_SETTING(std::int64_t, previewSize, "previewSize", 44)
GLYPHORA_SETTING(std::int64_t, previewSizeMin, "previewSizeMin", 8)
GLYPHORA_SETTING(std::int64_t, previewSizeMax, "previewSizeMax", 200)
GLYPHORA_SETTING(std::string, previewText, "previewText", " dynm")
GLYPHORA_SETTING(StringArray, favoritePreviews, "favoritePreviews", StringArray())

// ---- Detail pane, panels and pairing ----
GLYPHORA_SETTING(bool, targetFamilyInDetail, "targetFamilyInDetail", false)
// The detail tab shown first (its stored raw value); -1 the last one shown.
GLYPHORA_SETTING(std::int64_t, preferredDetailContentView, "preferredDetailContentView", -1)
GLYPHORA_SETTING(std::int64_t, lastDetailView, "lastDetailView", 2)
GLYPHORA_SETTING(std::int64_t, lastDetailContentView, "lastDetailContentView", 2)
GLYPHORA_SETTING(std::string, lastDetailTextLayout, "lastDetailTextLayout", "_glBook")
GLYPHORA_SETTING(std::int64_t, detailTextWidth, "detailTextWidth", 660)
GLYPHORA_SETTING(std::int64_t, previewSizeDetailFamily, "previewSizeDetailFamily", 44)
GLYPHORA_SETTING(std::int64_t, previewSizeDetailCharacters, "previewSizeDetailCharacters", 30)
GLYPHORA_SETTING(std::int64_t, detailCharacterOrder, "detailCharacterOrder", 0)
GLYPHORA_SETTING(bool, variationsPreviewOnHover, "variationsPreviewOnHover", true)
GLYPHORA_SETTING(bool, variationsShowHiddenAxis, "variationsShowHiddenAxis", true)
GLYPHORA_SETTING(Data, detailListStyleColumns, "detailListStyleColumns", Data())
GLYPHORA_SETTING(bool, detailListStyleTableFit, "detailListStyleTableFit", false)
GLYPHORA_SETTING(bool, detailListStyleTableGrouping, "detailListStyleTableGrouping", true)
GLYPHORA_SETTING(std::string, pairingStudioLayout, "pairingStudioLayout", "_glManifesto")
GLYPHORA_SETTING(std::int64_t, pairingStudioSidebarSize, "pairingStudioSidebarSize", 140)

// ---- Set by name ----
GLYPHORA_SETTABLE_BY_NAME(importDuplicates)
GLYPHORA_SETTABLE_BY_NAME(importHidden)
GLYPHORA_SETTABLE_BY_NAME(importSystemFonts)
GLYPHORA_SETTABLE_BY_NAME(importClassificationTags)
GLYPHORA_SETTABLE_BY_NAME(removeMissing)
GLYPHORA_SETTABLE_BY_NAME(cellActionPrimary)
GLYPHORA_SETTABLE_BY_NAME(gestureExpandSidebar)
GLYPHORA_SETTABLE_BY_NAME(autoExpandSidebar)
GLYPHORA_SETTABLE_BY_NAME(preferTemporaryActivation)
GLYPHORA_SETTABLE_BY_NAME(deactivateTemporaryOnQuit)
GLYPHORA_SETTABLE_BY_NAME(autoActivation)
GLYPHORA_SETTABLE_BY_NAME(collapseFamilies)
GLYPHORA_SETTABLE_BY_NAME(hideMissingGlyphs)
GLYPHORA_SETTABLE_BY_NAME(showList)
GLYPHORA_SETTABLE_BY_NAME(displayOptions)
GLYPHORA_SETTABLE_BY_NAME(previewAlignment)
GLYPHORA_SETTABLE_BY_NAME(previewTracking)
GLYPHORA_SETTABLE_BY_NAME(previewSize)
GLYPHORA_SETTABLE_BY_NAME(previewSizeMin)
GLYPHORA_SETTABLE_BY_NAME(previewSizeMax)
GLYPHORA_SETTABLE_BY_NAME(previewText)
GLYPHORA_SETTABLE_BY_NAME(displayTheme)
GLYPHORA_SETTABLE_BY_NAME(sidebarCollapsed)
GLYPHORA_SETTABLE_BY_NAME(sidebarSize)
GLYPHORA_SETTABLE_BY_NAME(directoryPath)
GLYPHORA_SETTABLE_BY_NAME(restoreQuickCollection)
GLYPHORA_SETTABLE_BY_NAME(hasImportedSystemCollections)
GLYPHORA_SETTABLE_BY_NAME(rated)
GLYPHORA_SETTABLE_BY_NAME(collapseSidebarLocations)
GLYPHORA_SETTABLE_BY_NAME(collapseSidebarTags)
GLYPHORA_SETTABLE_BY_NAME(collapsedTags)
GLYPHORA_SETTABLE_BY_NAME(favoritePreviews)
GLYPHORA_SETTABLE_BY_NAME(lastDetailContentView)
GLYPHORA_SETTABLE_BY_NAME(rememberLastSelectedTag)
GLYPHORA_SETTABLE_BY_NAME(lastSelectedTag)
GLYPHORA_SETTABLE_BY_NAME(prettyTagExport)
GLYPHORA_SETTABLE_BY_NAME(backgroundMode)

// ---- Shown on the General and Library panes ----
GLYPHORA_SETTING_ON_PANE(cellActionPrimary)
GLYPHORA_SETTING_ON_PANE(gestureExpandSidebar)
GLYPHORA_SETTING_ON_PANE(autoExpandSidebar)
GLYPHORA_SETTING_ON_PANE(preferredDetailContentView)
GLYPHORA_SETTING_ON_PANE(dragToExport)
GLYPHORA_SETTING_ON_PANE(backgroundMode)
GLYPHORA_SETTING_ON_PANE(restoreQuickCollection)
GLYPHORA_SETTING_ON_PANE(rememberLastSelectedTag)
GLYPHORA_SETTING_ON_PANE(checkForUpdates)
GLYPHORA_SETTING_ON_PANE(displayTheme)
GLYPHORA_SETTING_ON_PANE(displayInterfaceTinting)
GLYPHORA_SETTING_ON_PANE(importDuplicates)
GLYPHORA_SETTING_ON_PANE(importHidden)
GLYPHORA_SETTING_ON_PANE(importClassificationTags)
GLYPHORA_SETTING_ON_PANE(removeMissing)
GLYPHORA_SETTING_ON_PANE(localizeFontStyleNames)

#undef GLYPHORA_SETTING
#undef GLYPHORA_SETTABLE_BY_NAME
#undef GLYPHORA_SETTING_ON_PANE
