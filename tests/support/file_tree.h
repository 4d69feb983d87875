// Builds the directory trees that the directory search and the catalogue are
// tested on: files with fixed modification times, sparse files of any size,
// pipes, sockets, links and directories that cannot be read.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace file_tree {

// A local time as "YYYY-MM-DD HH:MM:SS".
time_t local_time(const char* text);

// Each makes the parent directories it needs; false when it cannot.
bool make_file(const std::string& path, const std::string& bytes, const char* local_mtime = nullptr);
bool make_sparse(const std::string& path, uint64_t size, const char* local_mtime = nullptr);
bool make_dir(const std::string& path);
bool make_fifo(const std::string& path);
bool make_socket(const std::string& path);
bool make_symlink(const std::string& path, const std::string& target);
// The modification time of a file, a directory or a link itself.
bool set_mtime(const std::string& path, const char* local_mtime);

// A directory that this process cannot list. The superuser passes
// permissions, so while one exists the process leaves the capabilities that
// let it do so out of its effective set; restore_access puts them back and
// makes the directory readable again, so that it can be removed.
bool make_unreadable_dir(const std::string& path);
// An existing directory in which this process can make no new file, though
// the files in it stay as writable as they were; the same capabilities go
// as for make_unreadable_dir, and restore_access brings them back.
bool make_closed_dir(const std::string& path);
void restore_access(const std::string& path);

}  // namespace file_tree
