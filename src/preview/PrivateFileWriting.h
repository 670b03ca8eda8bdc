#pragma once
// Writing a whole buffer to a file descriptor, as the layout store and the
// character export do when they create their files themselves.

#include <string_view>

namespace glyphora {

// Writes every byte (retrying after interrupts) and syncs the file; false
// with errno set when either fails.
bool writeAllAndSync(int fd, std::string_view data);

} // namespace glyphora
