/*
 * Sends bytes with one send call, refusing a negative count before the cast would make it huge.
 */
#include "platform/socket.h"

#include <sys/socket.h>

namespace platform {

int32_t SocketSend(int socket, const void* buffer, int32_t count, int flags) {
  if (count < 0) return -1;
  ssize_t sent = ::send(socket, buffer, static_cast<size_t>(count), flags | MSG_NOSIGNAL);
  return sent < 0 ? -1 : static_cast<int32_t>(sent);
}

}  // namespace platform
