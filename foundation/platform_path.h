// Inside the platform layer: a name as the standard library's file system
// calls take it (platform_names.cpp), made the way each system's own calls
// open the file (platform_posix.cpp, platform_windows.cpp).
#ifndef ZELVORINK_FOUNDATION_PLATFORM_PATH_H
#define ZELVORINK_FOUNDATION_PLATFORM_PATH_H

#include <filesystem>
#include <string>

/// The library's path of `name`: its bytes as they are on POSIX; on Windows
/// its wide form, from UTF-8 where it is UTF-8, else from the ANSI code page
/// (a byte of an old code page in a scene's file name), as files are opened.
std::filesystem::path Native_path(const std::string& name);

#endif
