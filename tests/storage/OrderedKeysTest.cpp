// The keys of a filtered query in a sort order. When many rows match, the
// store finds them in any order and then walks the order's index to keep
// them; when few match it sorts them; an order without an index is sorted in
// one query. Each way must give exactly what a plain sorted query gives,
// ties in key order.

#include "ScratchStore.h"
#include "foundation/StorePredicate.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/Sqlite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyphora {
namespace {

using Op = StorePredicate::Operator;
using Keys = std::vector<ObjectKey>;

constexpr int fontCount = 2000;

struct Library {
    std::shared_ptr<Database> db = testing::scratchDatabase();
    ObjectKey clients = 0;

    Library()
    {
        db->write([&] {
            ManagedTag tag("Clients", true, std::nullopt);
            ManagedTag acme("Clients/Acme", true, std::nullopt);
            ManagedTag small("Small", true, std::nullopt);
            ManagedTag smaller("Smaller", true, std::nullopt);
            for (ManagedTag* made : {&tag, &acme, &small, &smaller})
                db->add(*made);
            clients = tag.key;
            for (int n = 0; n < fontCount; ++n) {
                ManagedFont font;
                font.id = "font-" + std::to_string(n);
                // About three fonts to a name, so that ties are common; a few are rare.
                font.name = (n % 100 == 0 ? "Rare " : "Face ") + std::to_string((n * 7) % 700);
                font.displayName = font.name;
                font.weight = n % 200 == 0 ? 0.45 : (n % 10) / 10.0 - 0.5;
                if (n % 4 != 0)
                    font.designer = "Designer " + std::to_string(n % 13);
                db->add(font);
                // Some fonts in two tags of one filter: each is listed once.
                if (n % 3 == 0)
                    db->appendToList(ManagedFont::tags, font.key, tag.key);
                if (n % 6 == 0)
                    db->appendToList(ManagedFont::tags, font.key, acme.key);
                if (n % 250 == 0)
                    db->appendToList(ManagedFont::tags, font.key, small.key);
                if (n % 500 == 0)
                    db->appendToList(ManagedFont::tags, font.key, smaller.key);
            }
        });
    }

    // The plain sorted query, written by hand.
    Keys reference(const std::string& where, const std::string& order)
    {
        sqlite::Connection raw(db->file(), sqlite::Connection::Mode::readOnly);
        auto statement = raw.prepare("SELECT \"_key\" FROM \"font\" WHERE " + where + " ORDER BY " + order);
        Keys keys;
        while (statement.step())
            keys.push_back(statement.columnInt(0));
        return keys;
    }
};

TEST(OrderedKeys, EveryWayOfReadingGivesThePlainSortedOrder)
{
    Library library;
    struct Filter {
        const char* what;
        StorePredicate predicate;
        std::string where;
        std::size_t count;
    };
    const Filter filters[] = {
        {"many, by a trait", StorePredicate::compare("weight", Op::greater, 0.1), "weight > 0.1", 610},
        {"few, by a trait", StorePredicate::compare("weight", Op::equal, 0.45), "weight = 0.45", 10},
        {"none", StorePredicate::compare("weight", Op::greater, 5.0), "weight > 5", 0},
        {"a word in every name", StorePredicate::compare("name", Op::containsCaseInsensitive, std::string("face")),
         "instr(lower(name), 'face') > 0", 1980},
        {"a word in few names", StorePredicate::compare("name", Op::containsCaseInsensitive, std::string("RARE")),
         "instr(lower(name), 'rare') > 0", 20},
        {"a tag", StorePredicate::any("tags.name", Op::equal, std::string("Clients")),
         "\"_key\" IN (SELECT font FROM font_tag WHERE tag = " + std::to_string(library.clients) + ")", 667},
        {"either of two tags, many fonts in both",
         StorePredicate::anyOf({StorePredicate::any("tags.name", Op::equal, std::string("Clients")),
                                StorePredicate::any("tags.name", Op::equal, std::string("Clients/Acme"))}),
         "\"_key\" IN (SELECT font FROM font_tag JOIN tag ON tag._key = font_tag.tag WHERE tag.name IN "
         "('Clients', 'Clients/Acme'))",
         667},
        {"either of two small tags",
         StorePredicate::anyOf({StorePredicate::any("tags.name", Op::equal, std::string("Small")),
                                StorePredicate::any("tags.name", Op::equal, std::string("Smaller"))}),
         "\"_key\" IN (SELECT font FROM font_tag JOIN tag ON tag._key = font_tag.tag WHERE tag.name IN "
         "('Small', 'Smaller'))",
         8},
        {"a tag and a trait",
         StorePredicate::allOf({StorePredicate::any("tags.name", Op::equal, std::string("Clients")),
                                StorePredicate::compare("weight", Op::less, 0.0)}),
         "\"_key\" IN (SELECT font FROM font_tag WHERE tag = " + std::to_string(library.clients) + ") AND weight < 0",
         329},
    };
    struct Order {
        const char* what;
        std::vector<SortDescriptor> sort;
        std::string sql;
    };
    const Order orders[] = {
        {"by name", {{"name", true}}, "name ASC, \"_key\" ASC"},
        {"by name, descending", {{"name", false}}, "name DESC, \"_key\" ASC"},
        // No index keeps this order: one sorted query.
        {"by designer, then name", {{"designer", true}, {"name", true}}, "designer ASC, name ASC, \"_key\" ASC"},
    };
    for (const Filter& filter : filters) {
        for (const Order& order : orders) {
            SCOPED_TRACE(std::string(filter.what) + ", " + order.what);
            const Keys expected = library.reference(filter.where, order.sql);
            EXPECT_EQ(expected.size(), filter.count);
            EXPECT_EQ(library.db->keys<ManagedFont>({filter.predicate, order.sort}), expected);
            // Inside a write, whose transaction is the snapshot.
            library.db->write(
                [&] { EXPECT_EQ(library.db->keys<ManagedFont>({filter.predicate, order.sort}), expected); });
        }
    }
}

} // namespace
} // namespace glyphora
