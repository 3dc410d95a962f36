/*
 * Builds the object's logo image list from the module's bitmap resource, replacing any earlier
 * list.
 */
#include "Bitmap.h"
#include "KyvaneExtension.h"
#include "ModuleState.h"

void CKyvaneExtension::LoadLogo() {
    if (logoImages.IsCreated()) {
        logoImages.DeleteImageList();
    }
    LPCWSTR name = MAKEINTRESOURCEW(IDB_LOGO);
    HBITMAP bitmap = LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name);
    BITMAP info;
    if (!GetObjectW(bitmap, sizeof info, &info)) {
        info = BITMAP{};
    }
    logoWidth = info.bmWidth;
    logoHeight = info.bmHeight;
    logoImages.Create(logoWidth, logoHeight, ILC_COLOR32 | ILC_MASK, 0, 1);
    // Pixels of RGB(192, 192, 192) become the transparent mask. The list keeps its own copy, so
    // the bitmap can be deleted next.
    logoImages.Add(bitmap, RGB(192, 192, 192));
    DeleteObject(bitmap);
}
