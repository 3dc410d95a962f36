#include "KyvaneExtension.h"

void CKyvaneExtension::Serialize(CArchive&) {}
