/* The "Driver" key of a stored data source: the client-interface driver file, which is what the
 * Driver Manager loads for it. */
#ifndef TALSETUP_DRIVER_KEY_H
#define TALSETUP_DRIVER_KEY_H

#include <windows.h>

/* File names of the engine-interface driver (this library's driver) and the client-interface
 * driver, as the Windows installer stores them. GetFullPathNameA tells the files they are here. */
#define ENGINE_DRIVER_FILE "talengdr.dll"
#define CLIENT_DRIVER_FILE "talclidr.dll"

/* Turns the "Driver" value that the installer wrote for a data source (in a 513-byte buffer)
 * into the path of the client-interface driver file. `lpszDriverDescription` is the driver's
 * entry in the installer's list of drivers. */
void RewriteDriverKey(LPSTR lpszDriver, LPCSTR lpszDriverDescription);

#endif
