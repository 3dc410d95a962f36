#include "KyvaneExtension.h"

void CKyvaneExtension::Draw(HDC, const RECT*) {}
