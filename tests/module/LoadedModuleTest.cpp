// The module as a host sees it: loaded by file name, reached through dlsym and virtual calls.
#include "Bitmap.h"
#include "KyvaneExtension.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Opens the module before each test and closes it afterwards. The function pointers, and the code
// behind a created object's virtual calls, must not be used after TearDown, since dlclose may
// unmap them.
class LoadedModule : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = std::string(LUMIFROST_BIN_DIR) + "/lumifrost-player.kvx64";
        // RTLD_NOW makes an unresolved symbol fail here, where dlerror names it, and not at some
        // later call. RTLD_LOCAL keeps the module's symbols out of the global scope, so the tests
        // look them up through the handle.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        getToolbarBitmap = reinterpret_cast<HBITMAP (*)()>(dlsym(handle, "GetToolbarBitmap"));
        getToolbarText = reinterpret_cast<int (*)(LPWSTR, UINT)>(dlsym(handle, "GetToolbarText"));
        create = reinterpret_cast<CKyvaneExtension* (*)()>(dlsym(handle, "CreateExtensionObject"));
        destroy = reinterpret_cast<void (*)(CKyvaneExtension*)>(dlsym(handle, "DeleteExtensionObject"));
        getDescription = reinterpret_cast<int (*)(LPWSTR, UINT)>(dlsym(handle, "GetDescription"));
        // A missing export stops here; otherwise a test would call through a null pointer. A fatal
        // failure in SetUp skips the test body but still runs TearDown, which is why that checks
        // the handle.
        ASSERT_TRUE(getToolbarBitmap && getToolbarText && create && destroy && getDescription);
    }
    void TearDown() override {
        if (handle) {
            dlclose(handle);
        }
    }

    void* handle = nullptr;
    HBITMAP (*getToolbarBitmap)() = nullptr;
    int (*getToolbarText)(LPWSTR, UINT) = nullptr;
    CKyvaneExtension* (*create)() = nullptr;
    void (*destroy)(CKyvaneExtension*) = nullptr;
    int (*getDescription)(LPWSTR, UINT) = nullptr;
};

TEST_F(LoadedModule, OnlyTheFiveFunctionsAreExportedAsCSymbols) {
    // Internal helpers stay hidden; the class members are reached by their mangled names.
    EXPECT_EQ(dlsym(handle, "LumifrostModuleAttach"), nullptr);
    // The same helper under its C++ name: had it been exported without C linkage, the plain lookup
    // above would miss it.
    EXPECT_EQ(dlsym(handle, "_Z21LumifrostModuleAttachv"), nullptr);
    EXPECT_NE(dlsym(handle, "_ZN16CKyvaneExtension11SetDefaultsEv"), nullptr);
}

TEST_F(LoadedModule, CaptionAndDescriptionFollowTheBoundedCopyRule) {
    // At most capacity - 1 units are stored, then a terminator, and the result is the smaller of
    // the capacity and the full length. The caption has 16 units: capacity 16 stores 15 and
    // returns 16, capacity 17 stores 16 and also returns 16, so the result alone does not tell
    // whether the text was cut.
    struct Case {
        bool caption;
        UINT capacity;
        int result;
        const char16_t* stored; // null: buffer untouched
    };
    const Case cases[] = {
        {true, 100, 16, u"Lumifrost Player"},
        {true, 8, 8, u"Lumifro"},
        {true, 16, 16, u"Lumifrost Playe"},
        {true, 17, 16, u"Lumifrost Player"},
        {true, 0, 0, nullptr},
        {false, 0, 0, nullptr},
        {false, 100, 72, u"Lumifrost Player is a configurable two-panel audio player with playlist."},
        {false, 1, 1, u""},
    };
    for (const Case& c : cases) {
        char16_t buffer[128];
        // The filler shows up a zero capacity that wrote something, and a missing terminator,
        // since the text read back would then run on into it.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        int got = (c.caption ? getToolbarText : getDescription)(buffer, c.capacity);
        EXPECT_EQ(got, c.result) << c.capacity;
        if (c.stored) {
            EXPECT_EQ(CString(buffer), CString(c.stored)) << c.capacity;
        } else {
            EXPECT_EQ(buffer[0], u'#');
        }
    }
}

TEST_F(LoadedModule, ToolbarBitmapIsSixteenSquareAndTheCallersToDelete) {
    HBITMAP bitmap = getToolbarBitmap();
    ASSERT_NE(bitmap, nullptr);
    BITMAP info;
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    EXPECT_EQ(info.bmBitsPixel, 24);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(LoadedModule, ObjectsAreCreatedAndDeletedThroughTheModule) {
    destroy(nullptr); // does nothing
    CKyvaneExtension* o = create();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetVersion(), 11);
    EXPECT_EQ(o->UseDIV(), 1);
    EXPECT_EQ(o->GetDisplayMode(), 3);
    EXPECT_EQ(o->GetURLCount(), 0);
    EXPECT_EQ(o->IncludePngFix(), 0);
    CString empties[] = {o->GetTheme(),           o->GetDocumentReadyScript(),
                         o->GetBeginOfBodyHTML(), o->GetBkColor(),
                         o->GetBkImage(),         o->GetEndOfBodyHTML(),
                         o->GetFontLibrary(),     o->GetStartofPageHTML(),
                         o->GetUniqueName(),      o->GetURL(3)};
    for (const CString& e : empties) {
        EXPECT_TRUE(e.IsEmpty());
    }
    int w = 0, h = 0;
    o->GetMinimumSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 440);
    EXPECT_EQ(o->logoWidth, 32);
    EXPECT_EQ(o->logoHeight, 32);
    EXPECT_EQ(o->logoImages.GetImageCount(), 1);
    // Deletion goes back through the module that created the object, and must come before TearDown
    // closes it.
    destroy(o);
}

} // namespace
