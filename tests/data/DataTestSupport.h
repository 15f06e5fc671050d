#pragma once
// Helpers for the data tests: a scratch folder, whole-file reads and writes, hex fixtures, and a
// child process for steps that change process limits or the user id.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace datatest {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using support::TempDir;

inline void WriteFile(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

inline Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "c8 e2e0ed" -> {0xC8, 0xE2, 0xE0, 0xED}; blanks are ignored.
inline Bytes Hex(std::string_view text) {
    Bytes out;
    int high = -1;
    for (const char c : text) {
        if (c == ' ')
            continue;
        const int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (v < 0)
            throw std::invalid_argument("bad hex");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd hex");
    return out;
}

// Copies `bytes` into `record` at `offset`.
template <typename Record> void Patch(Record& record, std::size_t offset, const Bytes& bytes) {
    if (offset + bytes.size() > record.size())
        throw std::out_of_range("patch beyond record");
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
}

using support::RunInChild;

} // namespace datatest
