#include "ImageList.h"

struct CImageList::Impl {};

CImageList::CImageList() = default;
CImageList::~CImageList() = default;
BOOL CImageList::Create(int, int, UINT, int, int) { return FALSE; }
int CImageList::Add(HBITMAP, COLORREF) { return -1; }
BOOL CImageList::DeleteImageList() { return FALSE; }
bool CImageList::IsCreated() const { return false; }
int CImageList::GetImageCount() const { return 0; }
int CImageList::GetImageWidth() const { return 0; }
int CImageList::GetImageHeight() const { return 0; }
UINT CImageList::GetFlags() const { return 0; }
std::uint32_t CImageList::GetPixel(int, int, int) const { return 0; }
