/*
 * Ties the extension module's set-up to the loading of its image. Attach initialises the module
 * record, registers the embedded bitmaps, stylesheet and scripts under the module's handle, then
 * creates the library object; detach undoes this. Both check gModule.bInitialized, so a repeated
 * call does nothing, and the extension object's constructor can call attach whether or not the
 * load already did.
 */
#include "ModuleState.h"

#include "Resources.h"

#include <cstddef>
#include <iterator>

extern const unsigned char kToolbarBmp[];
extern const std::size_t kToolbarBmp_size;
extern const unsigned char kLogoBmp[];
extern const std::size_t kLogoBmp_size;
extern const unsigned char kPlayerCss[];
extern const std::size_t kPlayerCss_size;
extern const unsigned char kPlayerJs[];
extern const std::size_t kPlayerJs_size;
extern const unsigned char kPlayerDurationsJs[];
extern const std::size_t kPlayerDurationsJs_size;
extern const unsigned char kPlayerWaveformJs[];
extern const std::size_t kPlayerWaveformJs_size;
extern const unsigned char kPlayerSessionJs[];
extern const std::size_t kPlayerSessionJs_size;
extern const unsigned char kPlayerStatesJs[];
extern const std::size_t kPlayerStatesJs_size;
extern const unsigned char kPlayerLinkJs[];
extern const std::size_t kPlayerLinkJs_size;

namespace {
AFX_EXTENSION_MODULE gModule;
CDynLinkLibrary* gLibrary = nullptr;

void RegisterResources(HINSTANCE module) {
    const CResourceEntry entries[] = {
        {RT_BITMAP, MAKEINTRESOURCEW(IDB_TOOLBAR), kToolbarBmp, kToolbarBmp_size},
        {RT_BITMAP, MAKEINTRESOURCEW(IDB_LOGO), kLogoBmp, kLogoBmp_size},
        {u"CSS", u"LUMIFROST-PLAYER.CSS", kPlayerCss, kPlayerCss_size},
        {u"JS", u"LUMIFROST-PLAYER.MIN.JS", kPlayerJs, kPlayerJs_size},
        {u"JS", u"LUMIFROST-PLAYER-DURATIONS.MIN.JS", kPlayerDurationsJs, kPlayerDurationsJs_size},
        {u"JS", u"LUMIFROST-PLAYER-WAVEFORM.MIN.JS", kPlayerWaveformJs, kPlayerWaveformJs_size},
        {u"JS", u"LUMIFROST-PLAYER-SESSION.MIN.JS", kPlayerSessionJs, kPlayerSessionJs_size},
        {u"JS", u"LUMIFROST-PLAYER-STATES.MIN.JS", kPlayerStatesJs, kPlayerStatesJs_size},
        {u"JS", u"LUMIFROST-PLAYER-LINK.MIN.JS", kPlayerLinkJs, kPlayerLinkJs_size},
    };
    RegisterModuleResources(module, entries, std::size(entries));
}

// The entry point: the loader runs these when the module is mapped and unmapped.
__attribute__((constructor)) void OnLoad() {
    LumifrostModuleAttach();
}
__attribute__((destructor)) void OnUnload() {
    LumifrostModuleDetach();
}
} // namespace

HINSTANCE LumifrostModuleInstance() {
    // OnLoad serves only as an address inside this image. If the code is linked into a program,
    // the handle is therefore that program's.
    return ModuleHandleFromAddress(reinterpret_cast<const void*>(&OnLoad));
}

bool LumifrostModuleAttach() {
    if (gModule.bInitialized) {
        return true;
    }
    HINSTANCE self = LumifrostModuleInstance();
    // On failure nothing has been registered yet, so there is nothing to undo.
    if (!AfxInitExtensionModule(gModule, self)) {
        return false;
    }
    RegisterResources(self);
    gLibrary = new CDynLinkLibrary(gModule);
    return true;
}

void LumifrostModuleDetach() {
    if (!gModule.bInitialized) {
        return;
    }
    // The library object was built from gModule, and unregistering still reads its handle, so the
    // record itself is terminated last.
    delete gLibrary;
    gLibrary = nullptr;
    UnregisterModuleResources(gModule.hModule);
    AfxTermExtensionModule(gModule);
}
