#pragma once
// The outline files that travel with a classic PostScript font suitcase:
// found beside the suitcase by the shortened PostScript names of its stored
// fonts, listed under it in confirmations, and moved to the Trash after it.
// The classic file types that mark suitcases and outline files live in
// attributes that Linux file systems do not have, so by default nothing is
// a suitcase and no file has companions; the type test can be given.
//
// A name made from a PostScript name (font data) is used only when it is one
// plain file name: it can never reach outside the suitcase's folder.
//
// One manager serves one operation, on one thread.

#include "import/LWFNFinder.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FileRelationManager {
public:
    enum class ClassicFileType { outlineFile, suitcase };
    using ClassicTypeReader = std::function<std::optional<ClassicFileType>(const std::filesystem::path&)>;
    // Moves a file to the Trash; throws when it cannot.
    using Trasher = std::function<void(const std::filesystem::path&)>;

    // Without a reader, the platform's: none on Linux. Without a trasher, the
    // user's Trash.
    explicit FileRelationManager(ClassicTypeReader classicType = nullptr, Trasher trash = nullptr);
    virtual ~FileRelationManager() = default;

    // Finds and records the companions of each bookmark's file.
    virtual void relatedFiles(const std::vector<ManagedBookmark>& bookmarks);
    // The companions of a font file, by the fonts of its stored bookmark
    // (read from the library on the calling thread).
    virtual std::vector<std::filesystem::path> companionFiles(const std::filesystem::path& url,
                                                              const std::string& bookmarkID);
    // Each bookmark's path, each followed by its recorded companions after the prefix.
    virtual std::vector<std::string> paths(const std::vector<ManagedBookmark>& bookmarks,
                                           const std::string& relatedPrefix);
    // Moves the recorded companions of a trashed font file to the Trash, or
    // deletes them when that fails and forceDelete is set.
    void removeRelations(const std::filesystem::path& url, bool forceDelete);
    // The outline files of the fonts beside the suitcase, in font order.
    std::vector<std::filesystem::path> outlineFiles(const std::filesystem::path& suitcase,
                                                    const std::vector<ManagedFont>& fonts);

    const std::map<std::string, std::vector<std::filesystem::path>>& relations() const { return relations_; }
    const std::vector<std::filesystem::path>& removed() const { return removed_; }

    // The platform's reader: Linux has no classic file types.
    static std::optional<ClassicFileType> classicFontFileType(const std::filesystem::path& url);

private:
    LWFNFinder lwfnFinder_;
    std::map<std::string, std::vector<std::filesystem::path>> relations_;
    std::vector<std::filesystem::path> removed_;
    ClassicTypeReader classicType_;
    Trasher trash_;
};

} // namespace glyphora
