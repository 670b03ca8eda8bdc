#pragma once
// A full disk for the files under one folder, made without a small file
// system: SQLite's default VFS is wrapped by one that passes every call on to
// the system's, except writes that would make a file under the folder grow.
// Those fail as writes on a full disk do (SQLITE_FULL), while writes inside a
// file's present size still succeed, as they do on a real full disk.

#include <filesystem>

namespace glyphora::testing {

class FullDisk {
public:
    // The disk is full from now on for files under the folder.
    explicit FullDisk(const std::filesystem::path& folder);
    // Space is back.
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

} // namespace glyphora::testing
