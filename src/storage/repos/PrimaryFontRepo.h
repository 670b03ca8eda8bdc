#pragma once
// The primary face of a family, the one that stands for the family in
// previews and comes first among its styles. The choice is kept in the face's
// `neutral` value: marking a face subtracts primaryShift, which puts its
// value below zero and so below every unmarked face, whose values are never
// negative and stay below primaryShift. Whatever orders faces by `neutral`
// then puts the primary face first without knowing of the mark;
// neutralValue() reads a face's own ranking.
//
// Each write is one transaction of the repository's instance, so none may be
// called inside another write of the same thread.

#include "storage/live/LiveResults.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"

#include <functional>
#include <memory>

namespace glyphora {

class Database;

class PrimaryFontRepo {
public:
    static constexpr double primaryShift = 2'000'000'000;

    // This thread's instance of the default configuration; its open error passes on.
    PrimaryFontRepo();
    explicit PrimaryFontRepo(std::shared_ptr<Database> db);

    const std::shared_ptr<Database>& db() const { return db_; }

    // The marked faces, live, in the database's order.
    std::shared_ptr<LiveResults<ManagedFont>> primaryFonts();
    // Marks the face as its family's only primary face; a face without a family
    // is marked alone; a deleted face is left alone.
    void setPrimary(const ManagedFont& font);
    // Clears the marks of the family's faces; a deleted family is left alone.
    void resetPrimary(const ManagedFamily& family);
    // Stores `neutral(face)` as the new own value of every face, or only of
    // the marked ones, which stay marked.
    void recomputeNeutral(bool onlyPrimaries, const std::function<double(const ManagedFont&)>& neutral);

    // The face's own ranking: its stored value, without the mark.
    static double neutralValue(const ManagedFont& font);
    static bool isPrimary(const ManagedFont& font) { return font.neutral < 0; }
    // Inside a write: clears the mark of every marked face of the family.
    static void clearMarks(Database& db, ObjectKey family);
    // Inside a write: marks the stored face as its family's only primary face.
    static void mark(Database& db, const ManagedFont& font);

private:
    std::shared_ptr<Database> db_;
};

} // namespace glyphora
