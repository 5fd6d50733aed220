/* CTL3D32's calls: Ctl3dRegister, Ctl3dUnregister, Ctl3dDlgFramePaint and Ctl3dColorChange.
 * The layer declares them with the rest of its calls in windows.h; code that uses them includes
 * this header, as it must where the system's headers are the real ones. */
#ifndef TALWIN_CTL3D_H
#define TALWIN_CTL3D_H

#include <windows.h>

#endif
