// Sending bytes over a POSIX socket descriptor.
#pragma once

#include "zor_export.h"

#include <cstdint>

namespace platform {

// Sends `count` bytes with one send call (flags as given, plus
// MSG_NOSIGNAL so a closed peer gives an error rather than SIGPIPE).
// Returns the number of bytes sent, or -1 on a socket error.
ZOR_EXPORT int32_t SocketSend(int socket, const void* buffer, int32_t count, int flags = 0);

}  // namespace platform
