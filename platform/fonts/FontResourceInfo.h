#pragma once
// Stand-in for gdi32's GetFontResourceInfoW: query type 1 answers the family name of the
// font file's first face, read through FreeType.

#include "Types.h"

constexpr DWORD FontResourceInfoDescription = 1;

// Copies the zero-terminated name into buffer (bufferSize bytes in, bytes written out).
// FALSE when the file is no font, the type is not 1, or the buffer is too small (bufferSize
// then holds the size needed).
LUMIFROST_API BOOL GetFontResourceInfoW(LPCWSTR fileName, DWORD* bufferSize, void* buffer, DWORD queryType);
