#include "ui/base/SharedTexts.h"

#include "foundation/Localization.h"

namespace glyphora::sharedtexts {

// Each function keeps its text in a function-local static: C++ makes that
// first lookup thread-safe.
#define GLYPHORA_SHARED_TEXT(name, key, english, comment) \
    const std::string& name() \
    { \
        static const std::string text = glyphora::tr(key, english, comment); \
        return text; \
    }

GLYPHORA_SHARED_TEXT(actionsEdit, "actions.edit", "Edit...",
                     "Generic edit action")
GLYPHORA_SHARED_TEXT(actionsDelete, "actions.delete", "Delete",
                     "Generic delete action")
GLYPHORA_SHARED_TEXT(actionsDuplicate, "actions.duplicate", "Duplicate",
                     "Generic duplicate action")
GLYPHORA_SHARED_TEXT(actionsCut, "actions.cut", "Cut",
                     "Generic cut to clipboard action")
GLYPHORA_SHARED_TEXT(actionsCopy, "actions.copy", "Copy",
                     "Generic copy to clipboard action")
GLYPHORA_SHARED_TEXT(actionsPaste, "actions.paste", "Paste",
                     "Generic paste from clipboard action")
GLYPHORA_SHARED_TEXT(listSeparator, "list.separator", ", ",
                     "Generic comma used for separating items in a list. For example: red, green, blue. Should include spacing if used, e.g. comma + space.")
GLYPHORA_SHARED_TEXT(fontFamily, "font.family", "Family",
                     "Label for the family name of a font, e.g. 'Helvetica Neue'")
GLYPHORA_SHARED_TEXT(fontStyle, "font.style", "Style",
                     "Label for the style name (variant) of a font, e.g. 'Bold'")
GLYPHORA_SHARED_TEXT(fontName, "font.name", "Full Name",
                     "Label for the full name of a font, e.g. 'Helvetica Neue Bold'")
GLYPHORA_SHARED_TEXT(contextInfoName, "context.info.name", "Name",
                     "Info name context menu item")
GLYPHORA_SHARED_TEXT(fontPostscript, "font.postscript", "PostScript Name",
                     "Label for the PostScript name of a font, 'HelveticaNeue-Bold'")
GLYPHORA_SHARED_TEXT(fontLocation, "font.location", "Location",
                     "Label for the location of a font file")
GLYPHORA_SHARED_TEXT(fontKind, "font.kind", "Kind",
                     "Label for the font kind, e.g. OpenType, TrueType, PostScript Type 1")
GLYPHORA_SHARED_TEXT(fontVersion, "font.version", "Version",
                     "Label for the version of a font, e.g. v1.0")
GLYPHORA_SHARED_TEXT(fontGlyphs, "font.glyphs", "Glyphs",
                     "Label for number of glyphs in a font")
GLYPHORA_SHARED_TEXT(fontWeight, "font.weight", "Weight",
                     "Label for weight value of a font")
GLYPHORA_SHARED_TEXT(fontDesigner, "font.designer", "Designer",
                     "Label for the designer of a font")
GLYPHORA_SHARED_TEXT(fontManufacturer, "font.manufacturer", "Manufacturer",
                     "Label for the manufacturer of a font/font foundry")
GLYPHORA_SHARED_TEXT(fontDescription, "font.description", "Description",
                     "Label for font description. See Font Book Info Panel")
GLYPHORA_SHARED_TEXT(fontCopyright, "font.copyright", "Copyright",
                     "Label for font copyright. See Font Book Info Panel")
GLYPHORA_SHARED_TEXT(fontEmbedding, "font.embedding", "Embedding",
                     "Label for font embedding restrictions. See Font Book Info Panel")
GLYPHORA_SHARED_TEXT(fontLicense, "font.license", "License",
                     "Label for font license")
GLYPHORA_SHARED_TEXT(fontLanguages, "font.languages", "Languages",
                     "Label for the languages supported by a font")
GLYPHORA_SHARED_TEXT(contextInfoImported, "context.info.imported", "Imported",
                     "Label for the import date of a font")
GLYPHORA_SHARED_TEXT(fontActivated, "font.activated", "Last Activated",
                     "Label for the last activation date of a font")
GLYPHORA_SHARED_TEXT(fontActivatedBefore, "font.activated.before", "Last Activated Before",
                     "Tooltip for an approximate last activation date of a font. Gets appended by date, e.g. 'Last Activated Before 22 Jul 2026'")
GLYPHORA_SHARED_TEXT(fontActivatedBeforeShort, "font.activated.before.short", "Before",
                     "Short label for an approximate last activation date of a font. Gets appended by date, e.g. 'Before 22 Jul 2026'")
GLYPHORA_SHARED_TEXT(fontActivatedSystem, "font.activated.system", "Activated by System",
                     "Tooltip for the last activation date of a system font")
GLYPHORA_SHARED_TEXT(fontNotes, "font.notes", "Notes",
                     "Label for custom notes attached to a font")
GLYPHORA_SHARED_TEXT(contextInfoFile, "context.info.file", "File",
                     "Label for the file name of a font")
GLYPHORA_SHARED_TEXT(fontPath, "font.path", "Path",
                     "Label for the file path of a font file")

#undef GLYPHORA_SHARED_TEXT

} // namespace glyphora::sharedtexts
