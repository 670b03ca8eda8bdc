#pragma once
// A desktop folder handler on PATH for a test: it records what it was given
// and ends with the exit code, as xdg-open does (3: nothing to open it with).

#include "ImportFixtures.h"

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <string>

namespace glyphora::testing {

struct FolderHandler {
    explicit FolderHandler(int exitCode) : folder(scratchFolder("handler"))
    {
        const std::filesystem::path script = folder / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (folder / "asked").string()
                              << "'\nexit " << exitCode << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        path = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(folder.string()) + ":" + path);
    }
    ~FolderHandler() { qputenv("PATH", path); }
    std::string asked() const
    {
        std::ifstream in(folder / "asked");
        std::string line;
        std::getline(in, line);
        return line;
    }
    std::filesystem::path folder;
    QByteArray path;
};

} // namespace glyphora::testing
