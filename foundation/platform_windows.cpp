// The platform layer on Windows: the C library's file descriptors in binary
// mode, wide file names and arguments, and the console's code page. Ctrl-C is
// not held back here: the console ends the process.
#include "foundation/platform.h"

#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <string>
#include <sys/stat.h>

#include "foundation/platform_path.h"

static int Fault;  // errno of the last call that failed

static int Failed() {
  Fault = errno;
  return NO_FILE;
}

static bool Failed_call() {
  Fault = errno;
  return false;
}

// A name's wide form: UTF-8 where it is UTF-8, else the ANSI code page.
static std::wstring Wide_name(const char* name) {
  UINT page = CP_UTF8;
  int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
  if (n <= 0) {
    page = CP_ACP;
    n = MultiByteToWideChar(page, 0, name, -1, nullptr, 0);
  }
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(page, 0, name, -1, &wide[0], n);
  wide.resize(static_cast<std::size_t>(n - 1));
  return wide;
}

std::filesystem::path Native_path(const std::string& name) { return std::filesystem::path(Wide_name(name.c_str())); }

static int Open_wide(const char* name, int flags) {
  std::wstring wide = Wide_name(name);
  if (wide.empty()) {
    Fault = ENOENT;
    return NO_FILE;
  }
  int fd = -1;
  if (_wsopen_s(&fd, wide.c_str(), flags | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                _S_IREAD | _S_IWRITE) != 0)
    return Failed();
  return fd;
}

int Open_file_read(const char* name) {
  int fd = Open_wide(name, _O_RDONLY);
  if (fd != NO_FILE || Fault != EACCES) return fd;
  // A folder opens for reading as on POSIX, so that its kind can be asked.
  std::wstring wide = Wide_name(name);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return NO_FILE;
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return NO_FILE;
  fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return Failed();
  }
  return fd;
}

int Open_file_read_waiting(const char* name) { return Open_file_read(name); }

int Open_file_write(const char* name, bool update) {
  return Open_wide(name, (update ? _O_RDWR : _O_WRONLY) | _O_CREAT);
}

static bool File_information(int fd, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(h, info);
}

File_kind Kind_of_file(int fd) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) {
    Fault = EBADF;
    return KIND_NONE;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!File_information(fd, &info)) return KIND_OTHER;  // a pipe, a console, a device
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? KIND_FOLDER : KIND_REGULAR;
}

bool Same_file(int fd1, int fd2) {
  BY_HANDLE_FILE_INFORMATION a, b;
  return File_information(fd1, &a) && File_information(fd2, &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

long long File_size(int fd) {
  if (Kind_of_file(fd) != KIND_REGULAR) return -1;
  long long size = _filelengthi64(fd);
  if (size < 0) Failed();
  return size;
}

bool Truncate_file(int fd) {
  errno_t fault = _chsize_s(fd, 0);
  if (fault == 0) return true;
  Fault = fault;
  return false;
}

long Read_file(int fd, void* buffer, std::size_t n) {
  unsigned count = n > 0x40000000u ? 0x40000000u : static_cast<unsigned>(n);
  int got = _read(fd, buffer, count);
  if (got < 0) Failed();
  return got;
}

long Write_file(int fd, const void* buffer, std::size_t n) {
  unsigned count = n > 0x40000000u ? 0x40000000u : static_cast<unsigned>(n);
  int put = _write(fd, buffer, count);
  if (put < 0) Failed();
  return put;
}

bool Rewind_file(int fd) { return _lseeki64(fd, 0, SEEK_SET) == 0 || Failed_call(); }

bool Close_file(int fd) { return _close(fd) == 0 || Failed_call(); }

bool Remove_file(const char* name) {
  std::wstring wide = Wide_name(name);
  return (!wide.empty() && _wremove(wide.c_str()) == 0) || Failed_call();
}

int Open_file_new(const char* folder, const char* prefix, std::string* name) {
  static unsigned serial;
  for (int attempt = 0; attempt < 1000; attempt++) {
    *name = std::string(folder) + "/" + prefix + std::to_string(_getpid()) + "-" + std::to_string(serial++) + ".tmp";
    std::wstring wide = Wide_name(name->c_str());
    if (wide.empty()) {
      Fault = ENOENT;
      return NO_FILE;
    }
    int fd = -1;
    if (_wsopen_s(&fd, wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                  _S_IREAD | _S_IWRITE) == 0)
      return fd;
    if (errno != EEXIST) return Failed();
  }
  return Failed();  // EEXIST: every name tried is taken
}

// The C library's errno for the system's last error, for the faults of the
// calls made straight to the system.
static int Fault_of_system() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      return EIO;
  }
}

bool Rename_file(const char* from, const char* to) {
  std::wstring wide_from = Wide_name(from), wide_to = Wide_name(to);
  if (wide_from.empty() || wide_to.empty()) {
    Fault = ENOENT;
    return false;
  }
  if (MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  Fault = Fault_of_system();
  return false;
}

bool Name_in_other_case(const char*, char*, std::size_t) {
  return false;  // Windows file systems fold case: such a file would have been opened
}

const char* Last_fault_text() { return std::strerror(Fault); }

std::wstring Quoted_argument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring text = L"\"";
  for (std::size_t i = 0;; i++) {
    std::size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') {
      i++;
      backslashes++;
    }
    if (i == arg.size()) {
      text.append(backslashes * 2, L'\\');
      break;
    }
    text.append(arg[i] == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    text += arg[i];
  }
  return text + L"\"";
}

int Run_and_wait(const std::vector<std::string>& argv, int in, int out, int err) {
  std::vector<std::wstring> quoted;
  for (const std::string& a : argv) quoted.push_back(Quoted_argument(Wide_name(a.c_str())));
  std::vector<const wchar_t*> args;
  for (const std::wstring& a : quoted) args.push_back(a.c_str());
  args.push_back(nullptr);
  std::wstring program = Wide_name(argv[0].c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  const int child[3] = {in, out, err};
  int saved[3];
  for (int fd = 0; fd < 3; fd++) {
    saved[fd] = _dup(fd);
    _dup2(child[fd], fd);
  }
  errno = 0;
  intptr_t status = _wspawnvp(_P_WAIT, program.c_str(), args.data());
  int spawn_error = errno;
  for (int fd = 0; fd < 3; fd++) {
    _dup2(saved[fd], fd);
    _close(saved[fd]);
  }
  if (status == -1) return spawn_error == ENOENT ? RUN_NOT_FOUND : RUN_ABNORMAL;
  return static_cast<int>(status);
}

void Hold_signals() {}

bool Stop_requested() { return false; }

void Allow_signals() {}

void Prepare_console() {
  _setmode(STDOUT_FILE, _O_BINARY);  // the streams write CR LF themselves
  _setmode(STDERR_FILE, _O_BINARY);
}

bool Console_is_terminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool Errors_are_terminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool Console_shows_utf8() { return GetConsoleOutputCP() == CP_UTF8; }

char** Program_arguments(int* argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return argv;
  char** args = new char*[static_cast<std::size_t>(count) + 1];
  for (int i = 0; i < count; i++) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    args[i] = new char[n > 0 ? n : 1];
    args[i][0] = '\0';
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, args[i], n, nullptr, nullptr);
  }
  args[count] = nullptr;
  LocalFree(wide);
  *argc = count;
  return args;
}

bool Program_file(char* path, std::size_t size) {
  std::wstring wide(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, &wide[0], static_cast<DWORD>(wide.size()));
  if (n == 0 || n >= wide.size()) return false;
  wide.resize(n);
  int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0 || static_cast<std::size_t>(bytes) > size) return false;
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, path, bytes, nullptr, nullptr);
  return true;
}
