#include "FullDisk.h"

#include "storage/Sqlite.h"

#include <sqlite3.h>

#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

namespace glyphora::testing {

namespace {

std::mutex fullMutex;
std::string fullFolder; // "" while there is space

bool isFull(const std::string& path)
{
    std::lock_guard lock(fullMutex);
    return !fullFolder.empty() && path.starts_with(fullFolder);
}

sqlite3_vfs* systemVfs()
{
    static sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    return vfs;
}

// A file of ours: the system's file follows it in the same allocation.
struct File {
    sqlite3_file base;
    std::string* path; // owned; null for a file without a name
};

sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(file) + 1); }
const sqlite3_io_methods& methods(sqlite3_file* file) { return *real(file)->pMethods; }

int fileClose(sqlite3_file* file)
{
    int rc = methods(file).xClose(real(file));
    delete reinterpret_cast<File*>(file)->path;
    return rc;
}
int fileRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
    return methods(file).xRead(real(file), data, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    const std::string* path = reinterpret_cast<File*>(file)->path;
    if (path && isFull(*path)) {
        sqlite3_int64 size = 0;
        if (methods(file).xFileSize(real(file), &size) != SQLITE_OK || offset + amount > size)
            return SQLITE_FULL;
    }
    return methods(file).xWrite(real(file), data, amount, offset);
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) { return methods(file).xTruncate(real(file), size); }
int fileSync(sqlite3_file* file, int flags) { return methods(file).xSync(real(file), flags); }
int fileSize(sqlite3_file* file, sqlite3_int64* size) { return methods(file).xFileSize(real(file), size); }
int fileLock(sqlite3_file* file, int level) { return methods(file).xLock(real(file), level); }
int fileUnlock(sqlite3_file* file, int level) { return methods(file).xUnlock(real(file), level); }
int fileCheckReservedLock(sqlite3_file* file, int* out) { return methods(file).xCheckReservedLock(real(file), out); }
int fileControl(sqlite3_file* file, int op, void* argument)
{
    return methods(file).xFileControl(real(file), op, argument);
}
int fileSectorSize(sqlite3_file* file) { return methods(file).xSectorSize(real(file)); }
int fileDeviceCharacteristics(sqlite3_file* file) { return methods(file).xDeviceCharacteristics(real(file)); }
int fileShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** memory)
{
    return methods(file).iVersion >= 2 ? methods(file).xShmMap(real(file), page, pageSize, extend, memory)
                                       : SQLITE_IOERR;
}
int fileShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    return methods(file).iVersion >= 2 ? methods(file).xShmLock(real(file), offset, count, flags) : SQLITE_IOERR;
}
void fileShmBarrier(sqlite3_file* file)
{
    if (methods(file).iVersion >= 2)
        methods(file).xShmBarrier(real(file));
}
int fileShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return methods(file).iVersion >= 2 ? methods(file).xShmUnmap(real(file), deleteFlag) : SQLITE_OK;
}
int fileFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page)
{
    if (methods(file).iVersion >= 3)
        return methods(file).xFetch(real(file), offset, amount, page);
    *page = nullptr;
    return SQLITE_OK;
}
int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    return methods(file).iVersion >= 3 ? methods(file).xUnfetch(real(file), offset, page) : SQLITE_OK;
}

const sqlite3_io_methods fileMethods = {
    3,           fileClose,      fileRead,       fileWrite,          fileTruncate,     fileSync,
    fileSize,    fileLock,       fileUnlock,     fileCheckReservedLock, fileControl, fileSectorSize,
    fileDeviceCharacteristics, fileShmMap, fileShmLock, fileShmBarrier, fileShmUnmap, fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* ours = reinterpret_cast<File*>(file);
    ours->base.pMethods = nullptr;
    ours->path = nullptr;
    int rc = systemVfs()->xOpen(systemVfs(), name, real(file), flags, outFlags);
    // SQLite closes a file whose methods are set, even when opening it failed.
    if (real(file)->pMethods) {
        ours->base.pMethods = &fileMethods;
        if (name)
            ours->path = new std::string(name);
    }
    return rc;
}

sqlite3_vfs& fullDiskVfs()
{
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs copy = *systemVfs();
        copy.pNext = nullptr;
        copy.zName = "glyphora-full-disk";
        copy.szOsFile = static_cast<int>(sizeof(File)) + systemVfs()->szOsFile;
        copy.xOpen = vfsOpen;
        return copy;
    }();
    return vfs;
}

} // namespace

FullDisk::FullDisk(const std::filesystem::path& folder)
{
    // SQLite takes our configuration (its log) only before it first initialises:
    // a connection of ours makes sure it has, before registering initialises it.
    sqlite::Connection(":memory:", sqlite::Connection::Mode::readWriteCreate);
    if (sqlite3_vfs_register(&fullDiskVfs(), 1) != SQLITE_OK)
        throw std::runtime_error("cannot register the full disk");
    std::lock_guard lock(fullMutex);
    fullFolder = (folder / "").string();
}

FullDisk::~FullDisk()
{
    {
        std::lock_guard lock(fullMutex);
        fullFolder.clear();
    }
    // Files opened meanwhile keep our methods, which now pass everything on.
    sqlite3_vfs_register(systemVfs(), 1);
}

} // namespace glyphora::testing
