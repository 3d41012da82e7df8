#pragma once
// The password of the packed resource archive: the build setting HUEDROP_ARCHIVE_PASSWORD
// (cmake/ArchivePassword.cmake), which the resource generator builds the archive with.
const char* ArchivePassword();
