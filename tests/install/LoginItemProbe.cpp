// Writes the autostart entry exactly as "Launch at login" in Settings does,
// from the XDG folders of its environment, and prints the entry's path: the
// install test then starts what that entry starts.
#include "platform/facilities/desktop/LoginItem.h"

#include <cstdio>
#include <exception>

int main()
{
    try {
        glyphora::desktop::LoginItem item;
        item.registerItem();
        std::printf("%s\n", item.entryFile().c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
