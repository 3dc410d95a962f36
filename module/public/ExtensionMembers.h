/*
 * Gives two lists in X-macro form: the caller passes a macro as X, and the list expands it once
 * per entry, so an entry added here reaches each expansion of that list. Nothing is declared until
 * then, and the types named in the entries must be known where the list is expanded, not where
 * this header is included. KyvaneExtension.h expands the function list inside an extern "C" block
 * to declare the exports. Parameter types, parameters and arguments sit in their own parentheses
 * so that their commas don't split them into extra macro arguments.
 */
#pragma once
// The one list of what a host reaches in the module by name: the five exported functions and
// the non-virtual public members of CKyvaneExtension with their mangled names.
//
// LUMIFROST_EXPORTED_FUNCTIONS(X): X(name, result, parameter types)
// LUMIFROST_EXTENSION_MEMBERS(X):  X(name, result, parameter types, parameters, arguments, symbol)
// where parameters are those of a host's call, the object first.

#define LUMIFROST_EXPORTED_FUNCTIONS(X)                                                                      \
    X(GetToolbarBitmap, HBITMAP, ())                                                                         \
    X(GetToolbarText, int, (LPWSTR, UINT))                                                                   \
    X(CreateExtensionObject, CKyvaneExtension*, ())                                                          \
    X(DeleteExtensionObject, void, (CKyvaneExtension*))                                                      \
    X(GetDescription, int, (LPWSTR, UINT))

// The symbols follow the Itanium C++ mangling and must match the class declaration exactly. In
// _ZN16CKyvaneExtension11ApplyPresetEi, 16 and 11 are the lengths of the two names and i is the
// int parameter; v stands for no parameters, PKDs for a pointer to const char16_t, and S1_ repeats
// that pointer type. Renaming a member, changing a parameter or making it const changes its
// symbol, so the string has to change too. The result type isn't part of the symbol, so a changed
// result leaves the string valid and must be corrected in the result column by hand.
#define LUMIFROST_EXTENSION_MEMBERS(X)                                                                       \
    X(SetDefaults, void, (), (CKyvaneExtension & object), (), "_ZN16CKyvaneExtension11SetDefaultsEv")        \
    X(ApplyPreset, void, (int), (CKyvaneExtension & object, int presetIndex), (presetIndex),                 \
      "_ZN16CKyvaneExtension11ApplyPresetEi")                                                                \
    X(StoreBreakpointData, void, (), (CKyvaneExtension & object), (),                                        \
      "_ZN16CKyvaneExtension19StoreBreakpointDataEv")                                                        \
    X(GetPublishRoot, CString, (LPCWSTR), (CKyvaneExtension & object, LPCWSTR folder), (folder),             \
      "_ZN16CKyvaneExtension14GetPublishRootEPKDs")                                                          \
    X(GetPublishSubFolder, CString, (LPCWSTR), (CKyvaneExtension & object, LPCWSTR path), (path),            \
      "_ZN16CKyvaneExtension19GetPublishSubFolderEPKDs")                                                     \
    X(GetSharedFolder, CString, (), (CKyvaneExtension & object), (),                                         \
      "_ZN16CKyvaneExtension15GetSharedFolderEv")                                                            \
    X(GetFamilyName, CString, (LPCWSTR), (CKyvaneExtension & object, LPCWSTR iconFontName), (iconFontName),  \
      "_ZN16CKyvaneExtension13GetFamilyNameEPKDs")                                                           \
    X(GetFontAwesomeFileName, CString, (), (CKyvaneExtension & object), (),                                  \
      "_ZN16CKyvaneExtension22GetFontAwesomeFileNameEv")                                                     \
    X(GetIconFontFileName, CString, (LPCWSTR), (CKyvaneExtension & object, LPCWSTR iconFontName),            \
      (iconFontName), "_ZN16CKyvaneExtension19GetIconFontFileNameEPKDs")                                     \
    X(GetIconFontGlyph, CString, (LPCWSTR, LPCWSTR),                                                         \
      (CKyvaneExtension & object, LPCWSTR iconFontName, LPCWSTR glyphName), (iconFontName, glyphName),       \
      "_ZN16CKyvaneExtension16GetIconFontGlyphEPKDsS1_")                                                     \
    X(GetIconFontMap, void, (LPCWSTR, CStringArray&),                                                        \
      (CKyvaneExtension & object, LPCWSTR iconFontName, CStringArray & map), (iconFontName, map),            \
      "_ZN16CKyvaneExtension14GetIconFontMapEPKDsR12CStringArray")                                           \
    X(GetIconSVG, CString, (LPCWSTR), (CKyvaneExtension & object, LPCWSTR glyphName), (glyphName),           \
      "_ZN16CKyvaneExtension10GetIconSVGEPKDs")                                                              \
    X(OpenHelpFile, void, (), (CKyvaneExtension & object), (), "_ZN16CKyvaneExtension12OpenHelpFileEv")
