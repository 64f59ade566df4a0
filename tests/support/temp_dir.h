/*
 * Makes a unique directory from a mkdtemp pattern under the system temp directory, throwing if it
 * cannot. Its helpers read, write, test and count files there, and the destructor deletes the
 * whole tree, ignoring errors.
 */
#pragma once
// A fresh directory under /tmp for one test, removed with its files after.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace kilovue::testing {

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's in place, so the pattern lives in a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "kilovue-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // Giving the owner full rights on the top directory keeps a test that made it read-only or
        // unreadable from blocking remove_all.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // Copies are forbidden: two objects would each delete the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory with a trailing "/", as AppDir has it.
    std::string Dir() const { return path_.string() + "/"; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    void Write(const std::string& name, const std::string& bytes) const {
        WritePath(File(name), bytes);
    }
    static void WritePath(const std::string& path, const std::string& bytes) {
        // trunc replaces any earlier contents. A failed open or write leaves the stream failed,
        // and then it throws.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    std::string Read(const std::string& name) const { return ReadPath(File(name)); }
    static std::string ReadPath(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        // Reads every byte in binary mode, so zero bytes and line ends come back unchanged.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    // How many entries the directory holds (to find left-over temp files).
    std::size_t EntryCount() const {
        std::size_t count = 0;
        // directory_iterator lists neither "." nor "..", so an empty directory counts 0. It throws
        // if the directory is gone.
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_))
            ++count;
        return count;
    }

private:
    std::filesystem::path path_;
};

}  // namespace kilovue::testing
