// The 21 entries of the services component, exported by their plain names. Each is declared
// by its type in entry_types.h, so callers that bind an entry by name use the same type.
#pragma once

#include "entry_types.h"

extern "C" {
#pragma GCC visibility push(default)

kstr::services::FreeAsciizFn scmFreeASCIIZ;
kstr::services::FreeVerQueryInfoFn scmFreeVerQueryInfo;
kstr::services::GetFileVerByCompIdFn scmGetFileVerByCompID;
kstr::services::GetFileVerByHandleFn scmGetFileVerByHandle;
kstr::services::GetFileVerByNameFn scmGetFileVerByName;
kstr::services::GetFileVerSizeByCompIdFn scmGetFileVerSizeByCompID;
kstr::services::GetFileVerSizeByHandleFn scmGetFileVerSizeByHandle;
kstr::services::GetFileVerSizeByNameFn scmGetFileVerSizeByName;
kstr::services::StopFn scmStop;
kstr::services::ModLocateFileFn scmModLocateFile;
kstr::services::StartFn scmStart;
kstr::services::VerQueryInfoFn scmVerQueryInfo;
kstr::services::VerQueryValueFn scmVerQueryValue;
kstr::services::EventLogInstallFn scmEventLogInstall;
kstr::services::EventLogUninstallFn scmEventLogUninstall;
kstr::services::EventLogOpenFn scmEventLogOpen;
kstr::services::EventLogCloseFn scmEventLogClose;
kstr::services::EventLogWriteFn scmEventLogWriteV;
kstr::services::EventLogWriteFn scmEventLogWriteTextV;
kstr::services::EventLogGetLastErrorFn scmEventLogGetLastError;

#pragma GCC visibility pop
}
