/*
 * Returns the password that the build setting compiles into the program.
 */
#include "shell/ArchivePassword.h"

const char* ArchivePassword() { return HUEDROP_ARCHIVE_PASSWORD; }
