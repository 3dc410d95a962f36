/*
 * Runs the built program in a child process for the host tests and supplies the files they work
 * on. A run gets temporary files as its three standard streams; once the child has ended, the
 * parent rewinds the two output files, reads them back and deletes all three. Scratch folders get
 * unique names from mkdtemp, so tests running side by side do not meet. Setup failures throw,
 * whereas failures of the program itself are reported through the status.
 */
#include "HostRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
// Reads from the descriptor's current position, so the caller has to rewind first. A read error
// ends the text just as the end of the file does.
std::string Drain(int fd) {
    std::string text;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}
} // namespace

CRunResult RunLumifrost(const std::vector<std::string>& args, const std::string& input,
                        const std::string& folder) {
    // Output goes to files, so large outputs never block on a pipe.
    char outName[] = "/tmp/lumifrost-out-XXXXXX";
    char errName[] = "/tmp/lumifrost-err-XXXXXX";
    char inName[] = "/tmp/lumifrost-in-XXXXXX";
    int outFd = mkstemp(outName);
    int errFd = mkstemp(errName);
    int inFd = mkstemp(inName);
    if (outFd < 0 || errFd < 0 || inFd < 0) {
        throw std::runtime_error("mkstemp");
    }
    if (!input.empty() && ::write(inFd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        throw std::runtime_error("write");
    }
    ::lseek(inFd, 0, SEEK_SET);
    std::string program = std::string(LUMIFROST_BIN_DIR) + "/lumifrost";
    std::vector<char*> argv;
    argv.push_back(program.data());
    // execv wants writable char pointers, so argv points into these copies, which must stay alive
    // and unchanged until the fork.
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(inFd, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
            // _exit skips the exit handlers and stream buffers inherited from the test process.
            // 126 stands for a failed chdir and 127 for a failed exec.
            _exit(126);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    CRunResult result;
    // Death by a signal becomes 128 plus its number, so SIGKILL (9) gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::lseek(outFd, 0, SEEK_SET);
    ::lseek(errFd, 0, SEEK_SET);
    result.out = Drain(outFd);
    result.err = Drain(errFd);
    ::close(outFd);
    ::close(errFd);
    ::close(inFd);
    ::unlink(outName);
    ::unlink(errName);
    ::unlink(inName);
    return result;
}

CScratchFolder::CScratchFolder() {
    char name[] = "/tmp/lumifrost-host-XXXXXX";
    if (!mkdtemp(name)) {
        throw std::runtime_error("mkdtemp");
    }
    m_path = name;
}

CScratchFolder::~CScratchFolder() {
    std::error_code error;
    // The error_code form does not throw on a file system error, which matters inside a
    // destructor.
    std::filesystem::remove_all(m_path, error);
}

std::string WavBytes(double seconds) {
    const uint32_t samples = static_cast<uint32_t>(seconds * 8000);
    std::string bytes = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>(v >> (8 * i));
        }
    };
    auto u16 = [&](uint16_t v) {
        bytes += static_cast<char>(v);
        bytes += static_cast<char>(v >> 8);
    };
    // The RIFF size leaves out its own 8-byte header: one second has 8000 samples, so the field is
    // 8036 and the file 8044 bytes.
    u32(36 + samples);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);    // PCM
    u16(1);    // mono
    u32(8000); // samples per second
    u32(8000); // bytes per second
    u16(1);
    u16(8);
    bytes += "data";
    u32(samples);
    for (uint32_t i = 0; i < samples; ++i) {
        bytes += static_cast<char>(128 + ((i / 9) % 2 ? 20 : -20)); // a square wave near 440 Hz
    }
    return bytes;
}

// A file that cannot be opened reads as empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
