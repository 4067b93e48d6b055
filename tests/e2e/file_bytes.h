// Whole files as bytes, for the runners that lay out a case and read its results.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// An empty text when the file does not exist.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}
