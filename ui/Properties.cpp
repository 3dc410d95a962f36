#include "KyvaneExtension.h"

void CKyvaneExtension::Properties(HWND) {}
void CKyvaneExtension::OpenHelpFile() {}
