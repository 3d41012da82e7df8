# Password of the packed resource archive Resources.zip. The game opens the archive
# with it and tools/assets builds the archive with it, so both read it from here.
set(HUEDROP_ARCHIVE_PASSWORD "kmv406!%&" CACHE STRING "Password of the packed resource archive (Resources.zip)")
