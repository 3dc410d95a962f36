/*
 * Starts xdg-open for the "open" verb and answers as ShellExecute does, 42 for started and 2 or 31
 * for failed. A launcher given to SetShellLauncher sits in one function-local static and takes the
 * place of Spawn in later calls until an empty one is set.
 */
#include "Shell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace {

CShellLauncher& Launcher() {
    static CShellLauncher launcher;
    return launcher;
}

bool Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    // posix_spawnp reads the vector up to a null pointer. The entries borrow the text of argv,
    // which must stay alive until the call returns; the thread below captures only the pid.
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return false;
    }
    // xdg-open returns once the viewer is started; reap it without blocking the caller.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace

void SetShellLauncher(CShellLauncher launcher) {
    Launcher() = std::move(launcher);
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, int) {
    const auto fail = reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(2)); // SE_ERR_FNF
    if (!file || !*file) {
        return fail;
    }
    const CString v(verb ? verb : u"open");
    if (v.CompareNoCase(u"open") != 0) {
        return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(31)); // SE_ERR_NOASSOC
    }
    std::string path = CString(file).ToUtf8();
    const std::vector<std::string> argv{"xdg-open", path};
    const bool ok = Launcher() ? Launcher()(argv) : Spawn(argv);
    return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(ok ? 42 : 2));
}
