#pragma once
// The texts that several views share: the generic edit actions, the list
// separator and the labels of a font's facts. Each is looked up through the
// localisation function once, on first use from any thread, and kept for the
// rest of the process (a language change shows at the next start).
//
// listSeparator carries its own trailing space: join lists with it and add
// no spacing of your own.

#include <string>

namespace glyphora::sharedtexts {

const std::string& actionsEdit();
const std::string& actionsDelete();
const std::string& actionsDuplicate();
const std::string& actionsCut();
const std::string& actionsCopy();
const std::string& actionsPaste();
const std::string& listSeparator();
const std::string& fontFamily();
const std::string& fontStyle();
const std::string& fontName();
const std::string& contextInfoName();
const std::string& fontPostscript();
const std::string& fontLocation();
const std::string& fontKind();
const std::string& fontVersion();
const std::string& fontGlyphs();
const std::string& fontWeight();
const std::string& fontDesigner();
const std::string& fontManufacturer();
const std::string& fontDescription();
const std::string& fontCopyright();
const std::string& fontEmbedding();
const std::string& fontLicense();
const std::string& fontLanguages();
const std::string& contextInfoImported();
const std::string& fontActivated();
const std::string& fontActivatedBefore();
const std::string& fontActivatedBeforeShort();
const std::string& fontActivatedSystem();
const std::string& fontNotes();
const std::string& contextInfoFile();
const std::string& fontPath();

} // namespace glyphora::sharedtexts
