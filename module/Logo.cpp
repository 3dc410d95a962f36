#include "KyvaneExtension.h"

void CKyvaneExtension::LoadLogo() {}
