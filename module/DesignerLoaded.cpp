// The designer part of the loaded module: lumifrost-player-designer.so beside the module
// file, loaded on the first Draw or Properties.
#include "Designer.h"

#include "ModuleState.h"
#include "Resources.h"

#include <dlfcn.h>

const CDesignerPart* DesignerPart() {
    static const CDesignerPart* part = []() -> const CDesignerPart* {
        std::string path = GetModuleFileName(LumifrostModuleInstance()).ToUtf8();
        path = path.substr(0, path.find_last_of('/') + 1) + kDesignerFileName;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            return nullptr;
        }
        auto entry = reinterpret_cast<const CDesignerPart* (*)()>(dlsym(handle, "LumifrostDesignerPart"));
        return entry ? entry() : nullptr;
    }();
    return part;
}
