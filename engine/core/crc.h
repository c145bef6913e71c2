#pragma once
// The engine's CRC-32: reflected, polynomial 0xEDB88320, started from the caller's value and
// never inverted at the end, so from 0xFFFFFFFF the result is the complement of the common
// CRC-32 check value ("abc" gives 0xCADBBE3D).
#include "platform/types.h"

class Stream;

U32 computeCrc32(const void* data, U32 length, U32 initial = 0xFFFFFFFF);
/// Rewinds the stream, runs its whole size through the CRC in pieces of 4,096 bytes and
/// rewinds it again.
U32 computeCrc32OfStream(Stream* stream, U32 initial = 0xFFFFFFFF);
