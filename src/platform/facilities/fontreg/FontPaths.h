#pragma once
// Path rules of the font registry: every decision about a path is taken on
// its absolute, canonical form and on whole components, never on a prefix of
// characters. Only platform/facilities/fontreg includes this header.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace glyphora::fontpaths {

// The absolute path with every link followed and "." and ".." resolved; for a
// path that does not exist, as far as it exists, then resolved by its text.
std::filesystem::path canonical(const std::filesystem::path& path);

// Whether path lies below folder (at any depth), component by component.
// Both are taken as they are: callers pass canonical paths.
bool isBelow(const std::filesystem::path& path, const std::filesystem::path& folder);

// Whether the user of this process may change the folder: the mount is
// writable and the permission bits grant writing to the process's user (as
// owner, through one of its groups, or as anyone). A superuser is judged by
// the bits too, so read-only system folders stay read-only to it.
bool userCanWrite(const std::filesystem::path& folder);

// The folders among `folders` that the system's package manager owns, so
// that nobody, a superuser included, changes their fonts through us: those
// dpkg's database (the *.list files of `dpkgInfo`) lists as a path of an
// installed package. Without a dpkg database, those below /usr, which the
// file system hierarchy gives to the distribution. Never a folder below
// /usr/local, the local administrator's. Each folder is looked up once per
// process and database; the database is read only for folders not known yet,
// and only until they are all found.
std::vector<std::filesystem::path> packageManagedFolders(const std::vector<std::filesystem::path>& folders,
                                                         const std::filesystem::path& dpkgInfo);

// Whether fontconfig's configuration can hold the text: valid UTF-8 without
// the control characters XML refuses.
bool fitsConfiguration(std::string_view text);

// A 64-bit FNV-1a hash, the same in every run and on every machine.
std::uint64_t stableHash(std::string_view text);

} // namespace glyphora::fontpaths
