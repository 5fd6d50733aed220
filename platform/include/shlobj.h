/* The shell's folder browser: BROWSEINFOA, SHBrowseForFolderA, SHGetPathFromIDListA and ILFree.
 * The layer declares them with the rest of its calls in windows.h; code that uses them includes
 * this header, as it must where the system's headers are the real ones. */
#ifndef TALWIN_SHLOBJ_H
#define TALWIN_SHLOBJ_H

#include <windows.h>

#endif
