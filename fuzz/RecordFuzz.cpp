// Feeds arbitrary bytes to the settings record reader. Loading either succeeds or raises a
// framework exception; a loaded record must store and load back to the same bytes.

#include "Archive.h"
#include "KyvaneExtension.h"

#include <cstdint>
#include <cstdlib>

namespace {
std::vector<BYTE> Store(CKyvaneExtension& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return file.Detach();
}

bool Load(CKyvaneExtension& object, const BYTE* data, size_t size) {
    CMemFile file(data, size);
    try {
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
        return true;
    } catch (const CArchiveException&) {
    } catch (const CMemoryException&) {
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CKyvaneExtension object;
    if (!Load(object, data, size)) {
        return 0;
    }
    std::vector<BYTE> stored = Store(object);
    CKyvaneExtension again;
    again.breakpointData.RemoveAll();
    if (!Load(again, stored.data(), stored.size()) || Store(again) != stored) {
        std::abort();
    }
    return 0;
}
