#pragma once
// A font file new to the library, as the importer hands it to the import
// store: the file, whether it belongs to the library only through a linked
// folder, and one new, unsaved face record per face with what it links to.

#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"
#include "storage/StorableFontProps.h"
#include "storage/StorableFontRelations.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

struct StorableFont {
    struct Instance {
        // A new face record with this id and bookmark and the props copied on.
        // The record is not stored.
        Instance(std::string id, std::shared_ptr<ManagedBookmark> bookmark, const StorableFontProps& props,
                 StorableFontRelations relations);

        ManagedFont managed;
        // The bookmark of the file, one object shared by the faces of the file.
        // It may be unsaved: the import store then stores it with the faces, in
        // the same transaction.
        std::shared_ptr<ManagedBookmark> bookmark;
        StorableFontRelations relations;
    };

    std::filesystem::path url;
    // Set for a file found inside a chosen folder: it is stored only when a
    // linked folder contains it.
    bool needsImportedLocation = false;
    // One per face, in the order of the faces in the file.
    std::vector<Instance> instances;

    // The PostScript names of the faces, in face order, repeats included.
    std::vector<std::string> postScriptNames() const;
};

} // namespace glyphora
