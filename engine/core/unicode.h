#pragma once
// UTF-8 / UTF-16 / UTF-32 conversions. Only the Basic Multilingual Plane is kept: characters
// above U+FFFF, surrogate code points and malformed input all become U+FFFD, so one UTF-16
// unit always holds one character.
#include "platform/types.h"

static const UTF32 kReplacementChar = 0xFFFD;

/// Decodes one character; *bytesUsed gets the bytes consumed (at least 1 unless at a NUL,
/// which decodes to 0 with 1 byte used).
UTF32 oneUTF8toUTF32(const UTF8* text, U32* bytesUsed = nullptr);
/// Decodes one character from UTF-16; *unitsUsed gets 1 or 2.
UTF32 oneUTF16toUTF32(const UTF16* text, U32* unitsUsed = nullptr);
/// Encodes one character (surrogates and values above U+FFFF become U+FFFD) into out[3];
/// returns the bytes written (1-3).
U32   oneUTF32toUTF8(UTF32 codePoint, UTF8* out);
/// The unit a code point is stored as: surrogates, values above U+FFFF give U+FFFD.
UTF16 oneUTF32toUTF16(UTF32 codePoint);

/// Converts into out (outLength units, terminator included); returns units written before
/// the terminator. outLength 0 writes nothing.
U32 convertUTF8toUTF16(const UTF8* in, UTF16* out, U32 outLength);
/// Converts into out (outLength bytes, terminator included); stops while fewer than 4 bytes
/// would remain; returns bytes written before the terminator.
U32 convertUTF16toUTF8(const UTF16* in, UTF8* out, U32 outLength);
/// New heap results (new[]; free with delete[]). Null input gives an empty text.
UTF16* convertUTF8toUTF16_create(const UTF8* in);
UTF8*  convertUTF16toUTF8_create(const UTF16* in);

U32          strlenUTF16(const UTF16* s);
/// First / last unit equal to c (the terminator itself can be found from the start); null when none.
const UTF16* strchrUTF16(const UTF16* s, UTF16 c);
const UTF16* strrchrUTF16(const UTF16* s, UTF16 c);
/// Pointer to character n (0-based) or to the terminator.
const UTF8*  skipUTF8Chars(const UTF8* s, U32 n);
/// Number of characters in a UTF-8 text.
U32          strlenUTF8(const UTF8* s);
