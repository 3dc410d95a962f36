/*
 * Checks what the extension object answers and stores, how its logo is loaded, and the resource
 * and bitmap calls that such loading uses. The object tests each build their own object. The
 * resource tests work on registrations shared by the whole process, so the one that adds modules
 * takes them out again before it ends.
 */
#include "Bitmap.h"
#include "KyvaneExtension.h"
#include "ModuleState.h"

#include <gtest/gtest.h>

TEST(ExtensionObject, MinimumSizeFollowsLayoutAndCover) {
    struct Case {
        int layout, cover, width, height;
    };
    // A cover of 280 gives a height of 280 + 160 = 440 in layout 0 and 280 + 260 = 540 in layout
    // 1. With small covers the height stops at a floor: a cover of 100 gives 360 and 420, not 260
    // and 360, and a negative cover gives the same 360. Layout 2 answers like layout 0.
    const Case cases[] = {{0, 280, 640, 440}, {1, 280, 360, 540},  {1, 100, 360, 420},
                          {0, 100, 640, 360}, {0, -500, 640, 360}, {2, 280, 640, 440}};
    for (const Case& c : cases) {
        CKyvaneExtension o;
        o.layout = c.layout;
        o.coverSize = c.cover;
        int w = 0, h = 0;
        o.GetMinimumSize(w, h);
        EXPECT_EQ(w, c.width) << c.layout << "/" << c.cover;
        EXPECT_EQ(h, c.height) << c.layout << "/" << c.cover;
    }
}

TEST(ExtensionObject, DisplayModeMapsOneToThree) {
    CKyvaneExtension o;
    // Only a stored 1 is translated, so stored 1 and 3 both answer 3. Values outside the range,
    // such as -7, come back unchanged.
    for (auto [stored, answer] : {std::pair{1, 3}, {0, 0}, {2, 2}, {3, 3}, {-7, -7}}) {
        o.displayMode = stored;
        EXPECT_EQ(o.GetDisplayMode(), answer);
    }
}

TEST(ExtensionObject, SettersCopyWhatTheyKeep) {
    CKyvaneExtension o;
    CStringArray first, second, empty;
    first.Add(u"mp3|media");
    first.Add(u"jpg|images");
    second.Add(u"js|scripts");
    o.SetPublishFolders(first);
    // Changing the caller's array after the call must not reach the object, which holds its own
    // copy.
    first.SetAt(0, u"changed");
    EXPECT_EQ(o.publishFolders.GetSize(), 2);
    EXPECT_EQ(o.publishFolders[0], CString(u"mp3|media"));
    // A second call replaces the list: the count goes from 2 to 1, not to 3.
    o.SetPublishFolders(second);
    ASSERT_EQ(o.publishFolders.GetSize(), 1);
    EXPECT_EQ(o.publishFolders[0], CString(u"js|scripts"));
    o.SetPublishFolders(empty);
    EXPECT_TRUE(o.publishFolders.IsEmpty());

    o.SetID(42);
    o.SetRootFolder(u"C:\\Site\\");
    o.SetSharedFolder(u"media/");
    o.SetFontLibraryFolder(u"/fonts/", u"/fa/");
    EXPECT_EQ(o.id, 42);
    EXPECT_EQ(o.rootFolder, CString(u"C:\\Site\\"));
    EXPECT_EQ(o.sharedFolder, CString(u"media/"));
    EXPECT_EQ(o.iconFontFolder, CString(u"/fonts/"));
    EXPECT_EQ(o.fontAwesomeFolder, CString(u"/fa/"));

    RECT r{1, 2, 3, 4};
    o.Move(&r);
    EXPECT_EQ(o.bounds.right, 3);
    // A null rectangle is accepted and keeps the bounds of the previous move.
    o.Move(nullptr);
    EXPECT_EQ(o.bounds.bottom, 4);
}

TEST(ExtensionObject, IgnoredNotificationsLeaveArgumentsAlone) {
    CKyvaneExtension o;
    CStringArray list;
    list.Add(u"a");
    o.IncludeFonts(list);
    o.IncludeResource(list);
    o.SetSiteStructure(u"x");
    o.SetStyleSheet(u"x");
    o.SetURL(0, u"x");
    o.SetUniqueName(u"x");
    EXPECT_EQ(list.GetSize(), 1);
    // Nothing in this test adds tracks, so the five are there from construction.
    EXPECT_EQ(o.tracks.GetSize(), 5);
}

TEST(Logo, LoadsThirtyTwoSquareWithTheGreyMaskTransparent) {
    CKyvaneExtension o;
    ASSERT_EQ(o.logoImages.GetImageCount(), 1);
    // 33 is ILC_COLOR32 (0x20) together with ILC_MASK (0x01).
    EXPECT_EQ(o.logoImages.GetFlags(), 33u);
    EXPECT_EQ(o.logoImages.GetImageWidth(), 32);
    // The shift leaves only the alpha byte, so the colour under a masked pixel does not matter.
    EXPECT_EQ(o.logoImages.GetPixel(0, 0, 0) >> 24, 0u);    // light-grey corner is masked out
    EXPECT_EQ(o.logoImages.GetPixel(0, 2, 2), 0xFF404040u); // the frame is opaque dark grey
    // Reloading replaces the list instead of adding to it.
    o.LoadLogo();
    EXPECT_EQ(o.logoImages.GetImageCount(), 1);

    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(IDB_LOGO), RT_BITMAP);
    HBITMAP logo = LoadBitmapW(module, MAKEINTRESOURCEW(IDB_LOGO));
    BITMAP info;
    ASSERT_TRUE(GetObjectW(logo, sizeof info, &info));
    // The stored bitmap has 8 bits per pixel, although the image list built for the logo is
    // 32-bit.
    EXPECT_EQ(info.bmBitsPixel, 8);
    DeleteObject(logo);
}

TEST(Resources, WebFilesAreFoundWithoutRegardToCase) {
    HINSTANCE self = LumifrostModuleInstance();
    ASSERT_NE(self, nullptr);
    for (auto [name, type] : {std::pair{u"LUMIFROST-PLAYER.CSS", u"CSS"},
                              {u"lumifrost-player.css", u"css"},
                              {u"Lumifrost-Player.Min.Js", u"JS"},
                              {u"lumifrost-player-durations.min.js", u"JS"},
                              {u"lumifrost-player-waveform.min.js", u"JS"},
                              {u"lumifrost-player-session.min.js", u"JS"},
                              {u"lumifrost-player-states.min.js", u"JS"},
                              {u"lumifrost-player-link.min.js", u"JS"}}) {
        HRSRC res = FindResourceW(self, name, type);
        ASSERT_NE(res, nullptr) << CString(name).ToUtf8();
        EXPECT_GT(SizeofResource(self, res), 0u);
        EXPECT_NE(LockResource(LoadResource(self, res)), nullptr);
    }
    // The type is part of the key: this name exists under CSS, so asking for it as JS finds
    // nothing.
    EXPECT_EQ(FindResourceW(self, u"LUMIFROST-PLAYER.CSS", u"JS"), nullptr);
    // A name of "#" and decimal digits stands for the integer id, so both forms must give the same
    // handle.
    EXPECT_EQ(FindResourceW(self, u"#31933", RT_BITMAP),
              FindResourceW(self, MAKEINTRESOURCEW(31933), RT_BITMAP));
    EXPECT_EQ(AfxFindResourceHandle(u"NO-SUCH", u"CSS"), nullptr);
}

TEST(Resources, ChainFindsTheMostRecentlyLinkedModuleFirst) {
    static const unsigned char a[] = "first", b[] = "second";
    // Made-up handles are enough here, as the lookups only have to tell the two modules apart.
    auto* fakeA = reinterpret_cast<HINSTANCE>(0x1000);
    auto* fakeB = reinterpret_cast<HINSTANCE>(0x2000);
    const CResourceEntry ea[] = {{u"TXT", u"SHARED", a, sizeof a}};
    const CResourceEntry eb[] = {{u"TXT", u"SHARED", b, sizeof b}};
    RegisterModuleResources(fakeA, ea, 1);
    RegisterModuleResources(fakeB, eb, 1);
    AFX_EXTENSION_MODULE ma, mb;
    ASSERT_TRUE(AfxInitExtensionModule(ma, fakeA));
    ASSERT_TRUE(AfxInitExtensionModule(mb, fakeB));
    EXPECT_FALSE(AfxInitExtensionModule(ma, nullptr));
    {
        CDynLinkLibrary la(ma);
        CDynLinkLibrary lb(mb);
        EXPECT_EQ(AfxFindResourceHandle(u"shared", u"txt"), fakeB);
        // Terminating the module takes it out of the search while its link object still exists, so
        // the lookup falls back to the module linked before it.
        AfxTermExtensionModule(mb);
        EXPECT_EQ(AfxFindResourceHandle(u"shared", u"txt"), fakeA);
    }
    // Both link objects are gone but the resources are still registered: a lookup goes by the
    // linked modules, not by registration alone.
    EXPECT_EQ(AfxFindResourceHandle(u"shared", u"txt"), nullptr);
    UnregisterModuleResources(fakeA);
    UnregisterModuleResources(fakeB);
}

TEST(Resources, ModuleFileNameIsAbsolute) {
    CString name = GetModuleFileName(LumifrostModuleInstance());
    ASSERT_FALSE(name.IsEmpty());
    EXPECT_EQ(name[0], u'/');
    EXPECT_NE(name.Find(u"tests_module"), -1);
    char16_t buf[8];
    // A name that does not fit is cut to 7 characters and a terminator, and the return value
    // equals the buffer size, which tells the caller of the cut.
    EXPECT_EQ(GetModuleFileNameW(LumifrostModuleInstance(), buf, 8), 8u);
    EXPECT_EQ(CString(buf).GetLength(), 7);
}

TEST(Bitmaps, BrokenDataGivesNoBitmap) {
    // The signature is right but the other 58 bytes are zero, so the refusal has to come from the
    // header fields.
    const unsigned char junk[60] = {'B', 'M'};
    EXPECT_EQ(CreateBitmapFromBmp(junk, sizeof junk), nullptr);
    EXPECT_EQ(CreateBitmapFromBmp(nullptr, 0), nullptr);
    EXPECT_EQ(LoadBitmapW(LumifrostModuleInstance(), MAKEINTRESOURCEW(1)), nullptr);
    CImageList list;
    EXPECT_FALSE(list.Create(0, 0, ILC_COLOR32 | ILC_MASK, 0, 1));
    EXPECT_EQ(list.Add(nullptr, 0), -1);
    EXPECT_FALSE(DeleteObject(nullptr));
}
