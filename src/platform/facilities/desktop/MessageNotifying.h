#pragma once
// Tells the user of something that failed while another program was in
// front (a font that could not be switched), through the desktop's
// notifications. A notification with the same identifier as an earlier one
// replaces it. Callable from any thread; nothing is reported back.

#include <string>

namespace glyphora {

class MessageNotifying {
public:
    virtual ~MessageNotifying() = default;
    virtual void notify(const std::string& title, const std::string& message, const std::string& identifier) = 0;
};

} // namespace glyphora
