#pragma once
// The system's side of scoped file access: the call that opens access to a
// file or folder for this process and the call that closes it again.
// FileAccessor decides when to make them; tests put a recording backend in.

#include <filesystem>
#include <memory>

namespace glyphora {

// What a holder means to do with a file: read it, or also change it.
enum class FileAccessScope { read, readWrite };

class FileAccessBackend {
public:
    virtual ~FileAccessBackend() = default;
    // True when the process may use the file as the scope asks.
    virtual bool startAccessing(const std::filesystem::path& path, FileAccessScope scope) = 0;
    virtual void stopAccessing(const std::filesystem::path& path) = 0;
};

// Linux has no per-process sandbox to open, so starting access asks whether
// the file can be read (or written, for readWrite) with access(2): a missing
// or unreadable file is refused, which keeps the callers' "not accessible"
// branch real. There is nothing to close.
class SystemFileAccessBackend final : public FileAccessBackend {
public:
    bool startAccessing(const std::filesystem::path& path, FileAccessScope scope) override;
    void stopAccessing(const std::filesystem::path& path) override;
};

} // namespace glyphora
