// The process helper on Windows, through the C runtime: the child started by
// _wspawnvpe with standard input the NUL device and standard output and error
// in temporary files (the test's own descriptors 0, 1 and 2 are pointed there
// while it runs). A timeout is not kept here: the run is waited for. A start
// that the system refused is tried again a few times.
#include "tests/process.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <io.h>
#include <map>
#include <process.h>
#include <share.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "foundation/platform.h"

namespace {

std::wstring Wide(const std::string& utf8) { return std::filesystem::u8path(utf8).wstring(); }

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The test's environment with the options' changes, NAME=value each (names
// compared without case).
std::vector<std::wstring> Environment(const Process_options& options) {
  std::map<std::wstring, std::wstring> vars;  // upper-case name -> NAME=value
  _wgetenv(L"PATH");  // makes the runtime build its wide environment
  for (wchar_t** entry = _wenviron; entry && *entry; entry++) {
    std::wstring text = *entry;
    std::size_t eq = text.find(L'=', 1);  // "=C:=C:\..." names begin with "="
    vars[Upper(text.substr(0, eq))] = text;
  }
  for (const std::string& name : options.unset_env) vars.erase(Upper(Wide(name)));
  for (const auto& set : options.set_env) vars[Upper(Wide(set.first))] = Wide(set.first + "=" + set.second);
  std::vector<std::wstring> env;
  for (const auto& var : vars) env.push_back(var.second);
  return env;
}

std::string Read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int Open(const std::wstring& path, int flags) {
  int fd = -1;
  if (_wsopen_s(&fd, path.c_str(), flags | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) return -1;
  return fd;
}

std::vector<wchar_t*> Pointers(std::vector<std::wstring>& texts) {
  std::vector<wchar_t*> pointers;
  for (std::wstring& text : texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Process_result Run_process(const std::vector<std::string>& argv, const Process_options& options) {
  Process_result result{-1, std::string(), std::string()};
  if (argv.empty()) return result;
  static unsigned serial;
  const std::filesystem::path base = std::filesystem::temp_directory_path() /
      ("zelvorink-process-" + std::to_string(_getpid()) + "-" + std::to_string(serial++));
  const std::filesystem::path out_path = base.wstring() + L".out", err_path = base.wstring() + L".err";

  std::vector<std::wstring> args, env = Environment(options);
  for (const std::string& arg : argv) args.push_back(Quoted_argument(Wide(arg)));
  std::vector<wchar_t*> arg_pointers = Pointers(args), env_pointers = Pointers(env);

  const int child[3] = {Open(L"NUL", _O_RDONLY), Open(out_path.wstring(), _O_WRONLY | _O_CREAT | _O_TRUNC),
                        Open(err_path.wstring(), _O_WRONLY | _O_CREAT | _O_TRUNC)};
  bool ready = child[0] >= 0 && child[1] >= 0 && child[2] >= 0;
  int spawn_error = 0;
  if (ready) {
    std::fflush(stdout);
    std::fflush(stderr);
    int saved[3];
    for (int fd = 0; fd < 3; fd++) {
      saved[fd] = _dup(fd);
      _dup2(child[fd], fd);
    }
    // Wine now and then refuses a start (EINVAL, EAGAIN) on a busy machine;
    // a start that failed is tried again a few times. A child that ran and
    // exited with -1 leaves errno as it was.
    intptr_t status = -1;
    for (int attempt = 0; attempt < 5; attempt++) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
      errno = 0;
      status = _wspawnvpe(_P_WAIT, Wide(argv[0]).c_str(), arg_pointers.data(), env_pointers.data());
      spawn_error = status == -1 ? errno : 0;
      if (spawn_error == 0 || spawn_error == ENOENT || spawn_error == ENOEXEC) break;
    }
    for (int fd = 0; fd < 3; fd++) {
      _dup2(saved[fd], fd);
      _close(saved[fd]);
    }
    if (status != -1) result.status = static_cast<int>(status);
  }
  for (int fd : child)
    if (fd >= 0) _close(fd);
  result.output = Read_all(out_path);
  if (!ready || spawn_error)
    result.errors = "cannot start " + argv[0] + ": " + std::strerror(ready ? spawn_error : errno);
  else
    result.errors = Read_all(err_path);
  std::error_code ignored;
  std::filesystem::remove(out_path, ignored);
  std::filesystem::remove(err_path, ignored);
  return result;
}
