/*
 * Binds a throwaway socket to port 0, so the system picks an unused port, then reads that number
 * back with getsockname and closes the socket.
 */
#pragma once
// A UDP port free on 127.0.0.1 right now.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/types.h"

inline U16 freeLoopbackUdpPort()
{
   const int probe = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in a{};
   a.sin_family = AF_INET;
   a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   bind(probe, reinterpret_cast<sockaddr *>(&a), sizeof(a));
   socklen_t len = sizeof(a);
   getsockname(probe, reinterpret_cast<sockaddr *>(&a), &len);
   close(probe);
   return ntohs(a.sin_port);
}
