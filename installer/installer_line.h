/* How unixODBC's installer reads its ini files: through a line buffer of INSTALLER_LINE_MAX bytes.
 * A line of at most INSTALLER_LINE_WHOLE characters is read whole (its line end may then read as
 * an empty line of its own, which changes nothing); the rest of a longer one is read as a line of
 * its own, and so could be a "[section]" or a key of its own. No key name and no value the
 * installer gives back is longer, and a longer line does not survive its rewrite.
 * Plain C: the library and the tools both read it. */
#ifndef TALSETUP_INSTALLER_LINE_H
#define TALSETUP_INSTALLER_LINE_H

#define INSTALLER_LINE_MAX 1000
#define INSTALLER_LINE_WHOLE (INSTALLER_LINE_MAX - 1)

#endif
