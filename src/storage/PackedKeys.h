#pragma once
// The elements of a packed list (ListLayout::packed): the target keys of one
// owner's list, in list order, as one value of unsigned LEB128 numbers (seven
// bits a byte, the high bit set on every byte but a number's last). A face's
// 45 languages take some 90 bytes in one row, where a row per element cost an
// import more than the rest of its write.
//
// The bytes come from the library file, which may be damaged or changed by
// another program: decoding checks every number's length and range and
// reports a malformed value rather than reading past it.

#include "storage/StoredObject.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct sqlite3;

namespace glyphora {

namespace packedkeys {

// Keys are positive (AUTOINCREMENT); a negative key throws std::invalid_argument.
Bytes pack(const std::vector<ObjectKey>& keys);

// The keys in their order; nothing when the bytes are not a packed list
// (a number longer than ten bytes, above INT64_MAX, or cut off at the end).
std::optional<std::vector<ObjectKey>> unpack(const std::uint8_t* bytes, std::size_t size);
inline std::optional<std::vector<ObjectKey>> unpack(const Bytes& bytes) { return unpack(bytes.data(), bytes.size()); }

// The SQL functions over packed lists, for the store's queries and its
// migrations, on one connection; SQLite's result code.
//   glyphora_keys_contain(packed, key)  1 when the list holds the key
//   glyphora_keys_meet(packed, keys)    1 when it holds any key of a JSON array
//                                       of keys (json_group_array of the
//                                       matching targets' keys)
//   glyphora_keys_count(packed)         its number of elements
//   glyphora_pack_keys(order, tie, key) an aggregate: the keys packed in the
//                                       order of (order, tie)
// A NULL list is empty. A malformed list or array fails the statement.
int registerFunctions(sqlite3* db);

inline constexpr const char* containFunction = "glyphora_keys_contain";
inline constexpr const char* meetFunction = "glyphora_keys_meet";
inline constexpr const char* countFunction = "glyphora_keys_count";
inline constexpr const char* packFunction = "glyphora_pack_keys";

} // namespace packedkeys

} // namespace glyphora
