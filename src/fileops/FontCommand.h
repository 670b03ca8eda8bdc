#pragma once
// The command names of the font menus' rows (ui/menus/MenuEntry.h): the menus
// (FontMenus) name them; the font delegate answers the first group
// (FontDelegate::perform), the view that showed the menu the second.

namespace glyphora {

namespace FontCommand {
inline constexpr const char* reveal = "finderAction:";
inline constexpr const char* copy = "copyAction:";
inline constexpr const char* compare = "compareAction:";
inline constexpr const char* attachTag = "onAttachTag:";
inline constexpr const char* detachTag = "onDetachTag:";
inline constexpr const char* trash = "trashAction:";
inline constexpr const char* forget = "forgetAction:";
inline constexpr const char* setMainPreview = "onSetPrimaryPreview:";
inline constexpr const char* resetMainPreview = "onResetPrimaryPreview:";
inline constexpr const char* togglePin = "onTogglePinTag:";
// Answered by the view that shows the fonts.
inline constexpr const char* quickAttach = "quickAttach:";
inline constexpr const char* quickAttachGeneric = "quickAttachGeneric:";
inline constexpr const char* editFamilies = "editFamilies:";
inline constexpr const char* showFontDetails = "showFontDetails:";
inline constexpr const char* selectFonts = "selectFonts:";
inline constexpr const char* pairFonts = "pairFonts:";
inline constexpr const char* showPreviewOptions = "showPreviewOptions:";
// A sample text of the Preview submenu, by its number in previewEntries.
inline constexpr const char* choosePreview = "setOption:";
} // namespace FontCommand

} // namespace glyphora
