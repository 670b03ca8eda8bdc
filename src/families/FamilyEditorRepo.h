#pragma once
// The family editor's view of the stored families: the groups of its three
// workflows (the families of some fonts, the user's edited families, and
// suggested merges and splits), the rows of the family table, and the
// writes that group fonts, apply and revert groups and choose the font that
// stands for a family; plus the family edits that backups keep.
//
// Keeps nothing between calls: each operation opens the store on the calling
// thread, reads afresh and lets go, so a read after a write sees the write.
// The store's own family repository is Storage::FamilyRepo; this one works
// over it and PrimaryFontRepo.

#include "families/FontGroup.h"
#include "foundation/FamilyDescriptor.h"
#include "foundation/FontDescriptor.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Database;

class FamilyEditorRepo {
public:
    // Opens this thread's store; throws when it cannot.
    using StoreOpener = std::function<std::shared_ptr<Database>()>;

    // Over the default store.
    FamilyEditorRepo();
    explicit FamilyEditorRepo(StoreOpener openStore);
    virtual ~FamilyEditorRepo() = default;

    // The families of the fonts, each once in the order first reached (every
    // family for no ids); with includeRelated also the edited families that
    // took fonts from them and the families the edited ones took fonts from.
    virtual std::vector<FontGroup> families(const std::vector<std::string>& fontIDs, bool includeRelated);
    // The edited families of the fonts (every one for no ids).
    virtual std::vector<FontGroup> customFamilies(const std::vector<std::string>& fontIDs);
    // Proposed splits, then proposed merges, for the fonts' families that were
    // not edited (every such family for no ids); `filter` keeps one kind.
    virtual std::vector<FontGroup> suggestions(const std::vector<std::string>& fontIDs,
                                               std::optional<FontGroup::Action> filter);

    // The table rows: groups by sort name, each followed by its fonts and,
    // for a split, a divider and the dimmed fonts that stay.
    static FamilyRows rows(std::vector<FontGroup> groups);

    // Moves the fonts of each group (not its otherFonts) into the family of
    // its name, in one write. An empty name stores nothing of the call.
    virtual void apply(const std::vector<FontGroup>& groups);
    // Moves the fonts into the family of the name, trimmed of spaces and tabs,
    // in one write. A name that is empty after trimming throws and stores nothing.
    virtual void group(const std::vector<std::string>& fontIDs, const std::string& name);
    // The text without the spaces and tabs around it, as names are stored.
    static std::string trimmedName(const std::string& text);
    // The ids of the fonts of the stored family of exactly this name; none
    // when there is no such family or the store cannot be opened.
    virtual std::optional<std::vector<std::string>> familyFontIDs(const std::string& name);
    // The font that stands for the family when none was chosen: its first by
    // style ranking. None for an unknown family or an unreadable store.
    virtual std::optional<std::string> defaultPrimaryFontID(const std::string& familyName);
    // Puts every font of these families whose file names another family back
    // into that one; no write when there is none.
    virtual void revert(const std::vector<FontGroup>& groups);
    // Puts one font back into the family its own file names; the family it
    // leaves is deleted when empty. Throws for an unknown font.
    virtual void revertFont(const std::string& fontID);
    // Makes the font its family's main preview font; a deleted font is left alone.
    virtual void setPrimary(const std::string& fontID);
    // Clears the family's main preview choice; a deleted family is left alone.
    virtual void resetPrimary(const std::string& familyName);

    // The stored font of the id; none when there is no such font or the
    // store cannot be opened.
    virtual std::optional<ManagedFont> storedFont(const std::string& fontID);

    // Every edited family with its fonts; empty (after logging) when the store cannot be opened.
    std::vector<FamilyDescriptor> exportCustomFamilies();
    // Every font chosen as main preview; empty (after logging) when the store cannot be opened.
    std::vector<FontDescriptor> exportExplicitPrimaryFonts();

private:
    StoreOpener openStore_;
};

} // namespace glyphora
