// The process helper on Windows: CreateProcessW, standard output and error
// into temporary files, standard input the NUL device.
#include "tests/process.h"

#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
  return wide;
}

// One argument as the C runtime's command line parser reads it back.
std::wstring Quoted(const std::wstring& arg) {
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
    if (arg[i] == L'"') {
      text.append(backslashes * 2 + 1, L'\\');
    } else {
      text.append(backslashes, L'\\');
    }
    text += arg[i];
  }
  return text + L"\"";
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The parent's environment with the options' changes, as a block for
// CREATE_UNICODE_ENVIRONMENT (names compared without case).
std::wstring Environment_block(const Process_options& options) {
  std::map<std::wstring, std::wstring> vars;  // upper-case name -> NAME=value
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
      std::wstring text = entry;
      std::size_t eq = text.find(L'=', 1);  // "=C:=C:\..." names begin with "="
      vars[Upper(text.substr(0, eq))] = text;
    }
    FreeEnvironmentStringsW(block);
  }
  for (const std::string& name : options.unset_env) vars.erase(Upper(Wide(name)));
  for (const auto& set : options.set_env) vars[Upper(Wide(set.first))] = Wide(set.first + "=" + set.second);
  std::wstring block;
  for (const auto& var : vars) block += var.second + L'\0';
  return block + L'\0';
}

std::string Read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

HANDLE Inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     disposition, FILE_ATTRIBUTE_TEMPORARY, nullptr);
}

}  // namespace

Process_result Run_process(const std::vector<std::string>& argv, const Process_options& options) {
  Process_result result{-1, std::string(), std::string()};
  if (argv.empty()) return result;
  static unsigned serial;
  const std::filesystem::path base = std::filesystem::temp_directory_path() /
      ("zelvorink-process-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++));
  const std::filesystem::path out_path = base.wstring() + L".out", err_path = base.wstring() + L".err";

  HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = Inheritable(out_path.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = Inheritable(err_path.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  std::wstring command;
  for (const std::string& arg : argv) command += (command.empty() ? L"" : L" ") + Quoted(Wide(arg));
  std::wstring env = Environment_block(options);

  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process;
  BOOL started = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                 CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                &env[0], nullptr, &startup, &process);
  const DWORD start_error = started ? 0 : GetLastError();
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  if (started) {
    DWORD wait = options.timeout_seconds > 0 ? static_cast<DWORD>(options.timeout_seconds) * 1000 : INFINITE;
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, wait) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
    } else if (GetExitCodeProcess(process.hProcess, &code)) {
      result.status = static_cast<int>(code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  result.output = Read_all(out_path);
  result.errors = started ? Read_all(err_path) : "cannot start " + argv[0] + ": error " + std::to_string(start_error);
  std::error_code ignored;
  std::filesystem::remove(out_path, ignored);
  std::filesystem::remove(err_path, ignored);
  return result;
}
