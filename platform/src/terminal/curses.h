// ncurses with its wide-character interface; only the terminal front end's files include it.
#pragma once

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <ncursesw/curses.h>

// ncurses' macros that collide with names of the C++ library and of our code.
#undef timeout
#undef clear
#undef erase
#undef move
#undef refresh
#undef border
#undef box
#undef scroll
#undef instr
