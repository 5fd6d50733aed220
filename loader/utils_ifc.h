/* UtilsIfc: the engine's utility library, bound on the first call of a forwarder (in practice
 * DBUStart at process attach) and released by the successful DBUStop that brings its use count
 * to 0. The forwarders themselves are declared with the utility library's calls, in
 * engine/utility_ifc.h. */
#ifndef TALSETUP_UTILS_IFC_H
#define TALSETUP_UTILS_IFC_H

#include "loader/loader.h"

extern IfcRecord gUtilsRecord;
extern IfcEntry gUtilsEntries[8];
extern LONG ghUtilsScm;
extern LONG gnUtilsUses;
extern BOOL gfUtilsBound;

WORD BindUtilsIfc(void);
WORD UnbindUtilsIfc(void);

#endif
