// The host's loader: the module by file name, its five functions and the non-virtual members
// called through their mangled names.
#include "ModuleLoader.h"
#include "HostError.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Checks the loader against the built module. The first test looks up the symbol table with plain
// dlopen and dlsym, without constructing the loader; the second creates an object and passes it
// back to the module's members; the third checks that failed loads arrive as CHostError.
std::string ModuleFile() {
    return std::string(LUMIFROST_BIN_DIR) + "/" + kModuleFileName;
}

TEST(ModuleLoader, EveryNonVirtualMemberResolves) {
    // RTLD_NOW resolves the module's own undefined functions at once, so a missing one fails here
    // and not at a later call.
    void* handle = dlopen(ModuleFile().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    int count = 0;
    const CPlayerModule::CMemberSymbol* symbols = CPlayerModule::MemberSymbols(count);
    // A lower bound lets the table grow, yet an empty table cannot pass through the loop
    // unnoticed.
    EXPECT_GE(count, 13);
    for (int i = 0; i < count; ++i) {
        EXPECT_NE(dlsym(handle, symbols[i].symbol), nullptr) << symbols[i].member << " " << symbols[i].symbol;
    }
    dlclose(handle);
}

TEST(ModuleLoader, MembersAreCalledWithTheObjectAndTheirArguments) {
    CPlayerModule module(ModuleFile());
    EXPECT_EQ(module.GetToolbarText(), CString(u"Lumifrost Player"));
    CExtensionPtr object = module.CreateObject();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetVersion(), 11);

    // Spoiled on purpose, so the values read afterwards must come from SetDefaults.
    object->fontSize = 99;
    object->tracks.RemoveAll();
    module.SetDefaults(*object);
    EXPECT_EQ(object->fontSize, 10);
    EXPECT_EQ(object->tracks.GetSize(), 5); // appended to the emptied list

    module.ApplyPreset(*object, 4);
    EXPECT_EQ(object->glassColor, 0x121012u);

    object->LoadBreakpointData(6, 0);
    // The changed 123 must come back as the last field of the text stored under key 6.
    object->coverSize = 123;
    module.StoreBreakpointData(*object);
    CString filed;
    ASSERT_TRUE(object->breakpointData.Lookup(u"6", filed));
    EXPECT_EQ(filed, CString(u"10|30|15|15|40|123"));

    CStringArray rules;
    // The rule's MP3 matches .mp3 and its folder Media comes back as media.
    rules.Add(u"MP3|Media");
    object->SetPublishFolders(rules);
    EXPECT_EQ(module.GetPublishSubFolder(*object, u"C:\\x\\song.mp3"), CString(u"media"));
    object->SetSharedFolder(u"shared/");
    EXPECT_EQ(module.GetSharedFolder(*object), CString(u"shared/"));
    EXPECT_EQ(module.GetPublishRoot(*object, u"out/"), CString(u"out/"));

    // The icon-font members take text and write into a caller's list.
    CStringArray map;
    module.GetIconFontMap(*object, u"no such font", map);
    (void)module.GetIconFontGlyph(*object, u"no such font", u"x");
    (void)module.GetFamilyName(*object, u"no such font");
}

TEST(ModuleLoader, AMissingOrForeignFileIsAHostError) {
    try {
        CPlayerModule module("/nonexistent/lumifrost-player.kvx64");
        // Reached when the constructor does not throw; FAIL then leaves the test.
        FAIL();
    } catch (const CHostError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/lumifrost-player.kvx64"), std::string::npos);
    }
    // A real shared object that is not a player module.
    std::string platform = std::string(LUMIFROST_BIN_DIR) + "/liblumifrost-platform.so";
    try {
        CPlayerModule module(platform);
        FAIL();
    } catch (const CHostError& e) {
        EXPECT_NE(std::string(e.what()).find("not a player module"), std::string::npos) << e.what();
    }
}

} // namespace
