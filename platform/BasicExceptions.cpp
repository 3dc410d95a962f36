/*
 * Throws the plain framework exceptions by value as fresh temporary objects.
 */
#include "BasicExceptions.h"

void AfxThrowInvalidArgException() {
    throw CInvalidArgException();
}
void AfxThrowMemoryException() {
    throw CMemoryException();
}
