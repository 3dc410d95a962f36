#pragma once
// Runs the built `lumifrost` with arguments (no shell) and collects what it printed.

#include <string>
#include <vector>

struct CRunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// `folder`, when not empty, is the working folder of the run.
CRunResult RunLumifrost(const std::vector<std::string>& args, const std::string& input = std::string(),
                        const std::string& folder = std::string());

// A fresh folder, removed with the object.
class CScratchFolder {
public:
    CScratchFolder();
    ~CScratchFolder();
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path);
// A playable WAV file: 8-bit mono PCM at 8000 Hz, a quiet tone of the given length.
std::string WavBytes(double seconds = 1.0);
void WriteFile(const std::string& path, const std::string& bytes);
