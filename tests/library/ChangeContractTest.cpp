// Every font list reports its changes so that a view can follow them row by
// row: applying each delivered change to a copy of the rows shown before it
// gives exactly the rows shown after it. Random sequences of insertions,
// deletions, edits and family moves run through the family list, its
// in-memory orders and the list that hides fonts; every layer is checked at
// every delivery. A hiding list also follows a parent that changes while it
// recomputes, and hides a family with its representative font.

#include "LibraryTestSupport.h"
#include "ScriptedContainer.h"

#include "library/GroupingContainer.h"
#include "library/HidingContainer.h"
#include "library/OrderingContainer.h"
#include "base/dispatch/MainQueue.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>

namespace glyphora {
namespace {

using namespace std::chrono_literals;
using Index = CollectionChange::Index;

// A row as a view would show it: the ids of all its fonts, sorted.
std::string shownRow(const Container& container, std::size_t row)
{
    auto fonts = container.managedList(row);
    std::vector<std::string> ids;
    for (const auto& font : fonts)
        ids.push_back(font.id);
    std::sort(ids.begin(), ids.end());
    std::string joined;
    for (const auto& id : ids)
        joined += id + ",";
    return joined;
}

std::vector<std::string> shownRows(const Container& container)
{
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < container.count(); ++row)
        rows.push_back(shownRow(container, row));
    return rows;
}

bool strictlyAscending(const std::vector<Index>& rows)
{
    return std::adjacent_find(rows.begin(), rows.end(), [](Index a, Index b) { return a >= b; }) == rows.end();
}

// Follows one list as a view would and records where the delivered changes
// and the list's own rows part.
struct ContractMirror {
    std::string name;
    std::shared_ptr<Container> container;
    std::vector<std::string> rows;
    std::size_t deliveries = 0;
    std::vector<std::string> faults;
    Notifier::SubscriptionPtr subscription;

    ContractMirror(std::string label, std::shared_ptr<Container> list) : name(std::move(label)), container(std::move(list))
    {
        subscription = container->notifier()->subscribe([this](const CollectionChange& change) { follow(change); });
    }

    void fault(const std::string& what) { faults.push_back(name + " delivery " + std::to_string(deliveries) + ": " + what); }

    void follow(const CollectionChange& change)
    {
        ++deliveries;
        const auto actual = shownRows(*container);
        if (change.isInitial()) {
            rows = actual;
            return;
        }
        const auto* update = change.asUpdate();
        if (!update)
            return;
        for (const auto* list : {&update->deletions, &update->insertions, &update->modifications})
            if (!strictlyAscending(*list))
                return fault("a list is not strictly ascending");
        // Old rows: modified ones are to be read again; deleted ones go.
        struct Slot {
            std::optional<std::string> shown; // none: read it from the list
        };
        std::vector<Slot> slots;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const auto r = static_cast<Index>(row);
            if (std::binary_search(update->deletions.begin(), update->deletions.end(), r)) {
                if (std::binary_search(update->modifications.begin(), update->modifications.end(), r))
                    fault("row " + std::to_string(row) + " is both deleted and modified");
                continue;
            }
            const bool modified = std::binary_search(update->modifications.begin(), update->modifications.end(), r);
            slots.push_back({modified ? std::nullopt : std::optional(rows[row])});
        }
        if (update->modifications.size() && update->modifications.back() >= static_cast<Index>(rows.size()))
            return fault("a modified row beyond the old rows");
        if (update->deletions.size() && update->deletions.back() >= static_cast<Index>(rows.size()))
            return fault("a deleted row beyond the old rows");
        for (auto inserted : update->insertions) {
            if (inserted > static_cast<Index>(slots.size()))
                return fault("an insertion beyond the end");
            slots.insert(slots.begin() + inserted, Slot{});
        }
        if (slots.size() != actual.size())
            return fault("the change leads to " + std::to_string(slots.size()) + " rows, the list shows " +
                         std::to_string(actual.size()));
        for (std::size_t row = 0; row < slots.size(); ++row)
            if (slots[row].shown && *slots[row].shown != actual[row])
                return fault("row " + std::to_string(row) + " shows " + actual[row] + ", the change leaves " +
                             *slots[row].shown);
        rows = actual;
    }
};

struct ContractFixture : testing::LibraryFixture {
    std::vector<ObjectKey> families;
    std::shared_ptr<GroupingContainer> base;
    TagChecker noTags = [](const ManagedFont&, const Tag&) { return false; };
    std::mt19937 random;
    int nextID = 0;

    explicit ContractFixture(unsigned seed) : random(seed)
    {
        database->write([&] {
            for (const char* name : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}) {
                ManagedFamily family;
                family.name = name;
                family.sortName = name;
                families.push_back(database->add(family));
            }
        });
        base = testing::familyListOfAllFonts(database, {}, {Tag::all()});
    }

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }

    void fill(ManagedFont& font)
    {
        static const char* designers[] = {"Ann", "Bob", "", "Cleo", "ann"};
        static const char* versions[] = {"Version 1.9", "Version 1.10", "2.0", "Version 1.9; build 3"};
        font.designer = pick(6) == 0 ? std::nullopt : std::optional<std::string>(designers[pick(5)]);
        font.version = versions[pick(4)];
        font.weight = -0.4 + 0.2 * pick(6);
        // Hidden by the hiding lists below when the notes say so.
        font.notes = pick(3) == 0 ? "hide" : "";
        font.family = pick(8) == 0 ? Link<ManagedFamily>() : Link<ManagedFamily>(families[std::size_t(pick(5))]);
    }

    // Inside a write.
    void addNew()
    {
        ManagedFont font;
        font.id = "f" + std::to_string(nextID++);
        font.name = font.id;
        fill(font);
        database->add(font);
    }
    void insertFont()
    {
        database->write([&] { addNew(); });
    }
    std::vector<ManagedFont> stored() { return database->objects<ManagedFont>(); }

    // One random write: insertions, a deletion, an edit, a family move, or several at once.
    void step()
    {
        auto fonts = stored();
        const int kind = fonts.empty() ? 0 : pick(5);
        database->write([&] {
            if (kind == 0) {
                for (int n = pick(3) + 1; n > 0; --n)
                    addNew();
                return;
            }
            const ManagedFont& chosen = fonts[std::size_t(pick(int(fonts.size())))];
            switch (kind) {
            case 1: database->remove<ManagedFont>(chosen.key); break;
            case 2: // an edit of the sorted and judged properties
                database->modify<ManagedFont>(chosen.key, [&](ManagedFont& font) {
                    const auto family = font.family;
                    fill(font);
                    font.family = family;
                    font.displayName = "edit " + std::to_string(nextID++); // always a change
                });
                break;
            case 3: // a family move, always to another family
                database->modify<ManagedFont>(chosen.key, [&](ManagedFont& font) {
                    const auto now = std::find(families.begin(), families.end(), font.family ? *font.family : -1);
                    const auto from = now == families.end() ? 0 : std::size_t(now - families.begin()) + 1;
                    font.family = families[(from + std::size_t(pick(4))) % families.size()];
                });
                break;
            default: // several at once
                database->remove<ManagedFont>(chosen.key);
                for (int n = pick(2) + 1; n > 0; --n)
                    addNew();
                if (fonts.size() > 2) // a verdict turned, noticed only at a recompute
                    database->modify<ManagedFont>(fonts[std::size_t(pick(int(fonts.size())))].key,
                                                  [&](ManagedFont& font) { font.notes = font.notes == "hide" ? "" : "hide"; });
                break;
            }
        });
    }
};

std::string report(const std::vector<ContractMirror*>& mirrors)
{
    std::ostringstream out;
    // The first fault of each list: the rows part ways after it.
    for (const auto* mirror : mirrors)
        if (!mirror->faults.empty())
            out << mirror->faults.front() << "\n";
    return out.str();
}

} // namespace

TEST(ChangeContract, RandomChangesThroughGroupingOrderingAndHiding)
{
    const Ordering::Key keys[] = {Ordering::Key::designer, Ordering::Key::version, Ordering::Key::weight,
                                  Ordering::Key::random, Ordering::Key::fontVariant};
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ContractFixture f(seed);
        for (int n = 0; n < 12; ++n)
            f.insertFont();

        std::vector<std::unique_ptr<ContractMirror>> mirrors;
        mirrors.push_back(std::make_unique<ContractMirror>("grouping", f.base));
        auto visible = [](const ManagedFont& font) { return font.notes != "hide"; };
        mirrors.push_back(std::make_unique<ContractMirror>(
            "hiding over grouping", HidingContainer::make(f.base, nullptr, visible, f.database)));
        for (auto key : keys) {
            for (bool ascending : {true, false}) {
                auto ordered = makeOrderedContainer(f.base, {key, ascending}, f.database, f.noTags);
                const std::string name = std::string(Ordering::rawValue(key)) + (ascending ? " up" : " down");
                mirrors.push_back(std::make_unique<ContractMirror>(name, ordered));
                mirrors.push_back(std::make_unique<ContractMirror>(
                    "hiding over " + name, HidingContainer::make(ordered, nullptr, visible, f.database)));
            }
        }
        GroupingContainer::observe(f.base);
        auto& top = *mirrors.back();
        drainMainQueue([&] { return top.deliveries > 0; }, 10s);
        ASSERT_EQ(top.deliveries, 1u);

        for (int step = 0; step < 60; ++step) {
            const auto before = top.deliveries;
            f.step();
            drainMainQueue([&] { return top.deliveries > before; }, 10s);
            ASSERT_EQ(top.deliveries, before + 1) << "step " << step;
        }
        std::vector<ContractMirror*> all;
        for (auto& mirror : mirrors) {
            all.push_back(mirror.get());
            EXPECT_EQ(mirror->deliveries, top.deliveries) << mirror->name;
            EXPECT_EQ(mirror->rows, shownRows(*mirror->container)) << mirror->name;
        }
        EXPECT_EQ(report(all), "");
        // The sequences did exercise the lists.
        EXPECT_GT(f.base->count(), 0u);
    }
}


TEST(HidingContainerChanges, ChangeDuringARecomputeIsQueuedAndHandledAfterIt)
{
    testing::LibraryFixture f;
    auto storedFont = [&](const std::string& id) {
        ManagedFont font;
        font.id = id;
        f.database->write([&] { f.database->add(font); });
        return font;
    };
    auto parent = std::make_shared<testing::ScriptedContainer>();
    parent->rows = {storedFont("a"), storedFont("x-hidden"), storedFont("b")};
    const ManagedFont late = storedFont("c");

    bool delivered = false;
    std::shared_ptr<HidingContainer> hiding;
    auto predicate = [&](const ManagedFont& font) {
        if (!delivered) { // the parent changes while the rows are judged
            delivered = true;
            parent->rows.insert(parent->rows.begin(), late);
            parent->deliver(CollectionChange::update({{}, {0}, {}}));
        }
        return !font.id.starts_with("x");
    };
    hiding = HidingContainer::make(parent, nullptr, predicate, f.database);
    std::vector<CollectionChange> seen;
    std::vector<std::size_t> countsSeen;
    auto recording = hiding->notifier()->subscribe([&](const CollectionChange& change) {
        seen.push_back(change);
        countsSeen.push_back(hiding->count());
    });

    parent->deliver(CollectionChange::initial());
    EXPECT_TRUE(delivered);
    // The initial delivery first, for the rows judged; then the queued insertion.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].isInitial());
    EXPECT_EQ(*seen[1].asUpdate(), (CollectionChange::Update{{}, {0}, {}}));
    EXPECT_EQ(countsSeen, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(shownRows(*hiding), (std::vector<std::string>{"c,", "a,", "b,"}));
    EXPECT_EQ(hiding->hidden(), (std::vector<std::size_t>{2}));
}

TEST(HidingContainerChanges, ModificationsDoNotRehideUntilRowsComeOrGo)
{
    testing::LibraryFixture f;
    auto parent = std::make_shared<testing::ScriptedContainer>();
    for (const char* id : {"a", "b", "c"}) {
        ManagedFont font;
        font.id = id;
        font.notes = "";
        f.database->write([&] { f.database->add(font); });
        parent->rows.push_back(font);
    }
    auto hiding = HidingContainer::make(parent, nullptr, [](const ManagedFont& font) { return font.notes != "hide"; },
                                        f.database);
    ContractMirror mirror("hiding", hiding);
    std::vector<CollectionChange> seen;
    auto recording = hiding->notifier()->subscribe([&](const CollectionChange& change) { seen.push_back(change); });
    parent->deliver(CollectionChange::initial());
    ASSERT_EQ(hiding->count(), 3u);

    // "b" now fails the predicate: it stays shown, reported modified.
    parent->rows[1].notes = "hide";
    parent->deliver(CollectionChange::update({{}, {}, {1}}));
    EXPECT_EQ(*seen.back().asUpdate(), (CollectionChange::Update{{}, {}, {1}}));
    EXPECT_EQ(hiding->count(), 3u);

    // A new row makes the list recompute: "b" leaves with it.
    ManagedFont d;
    d.id = "d";
    f.database->write([&] { f.database->add(d); });
    parent->rows.push_back(d);
    parent->deliver(CollectionChange::update({{}, {3}, {}}));
    EXPECT_EQ(*seen.back().asUpdate(), (CollectionChange::Update{{1}, {2}, {}}));
    EXPECT_EQ(shownRows(*hiding), (std::vector<std::string>{"a,", "c,", "d,"}));
    EXPECT_EQ(mirror.faults, std::vector<std::string>{});
}

TEST(HidingContainerChanges, FamilyHidesWithItsRepresentativeFont)
{
    ContractFixture f(7);
    f.database->write([&] {
        // The store lists fonts by id: the family's first, its representative, fails; the other passes.
        for (const char* id : {"a-rep", "b-other"}) {
            ManagedFont font;
            font.id = id;
            font.name = id;
            font.notes = std::string(id) == "a-rep" ? "hide" : "";
            font.family = f.families[0];
            f.database->add(font);
        }
        ManagedFont single;
        single.id = "single";
        single.name = "single";
        single.family = f.families[1];
        f.database->add(single);
    });
    auto hiding = HidingContainer::make(f.base, nullptr, [](const ManagedFont& font) { return font.notes != "hide"; },
                                        f.database);
    ContractMirror mirror("hiding", hiding);
    GroupingContainer::observe(f.base);
    drainMainQueue([&] { return mirror.deliveries > 0; }, 10s);
    ASSERT_EQ(f.base->count(), 2u);
    ASSERT_EQ(f.base->managed(0).id, "a-rep");
    EXPECT_EQ(shownRows(*hiding), (std::vector<std::string>{"single,"}));
    EXPECT_FALSE(hiding->index("b-other"));
    EXPECT_EQ(hiding->managedFonts().size(), 1u);
}

} // namespace glyphora
