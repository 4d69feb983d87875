// The byte streams that the file formats read and write through. A stream for
// writing never touches the file of its name until it is complete: it writes
// a temporary file beside it and renames that into place on commit, so a
// failed write leaves an existing file exactly as it was. A stream for reading
// serves its reads from the file's bytes held in memory, so the moves of a
// reader cost no system call.
//
// Tests reach every writer through one seam: set_byte_stream_opener replaces
// the function that opens streams, so a test can hand out streams that fail
// after N bytes or at commit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

constexpr int16_t BYTE_STREAM_READ = 0;
constexpr int16_t BYTE_STREAM_WRITE = 1;
constexpr uint64_t BYTE_STREAM_NO_POSITION = UINT64_MAX;

class byte_stream {
public:
    virtual ~byte_stream() = default;

    // Up to size bytes into buffer; the number read, fewer at the end of the
    // file or on a failure.
    virtual size_t read(void* buffer, size_t size) = 0;
    // The number of bytes stored; fewer means the write failed.
    virtual size_t write(const void* data, size_t size) = 0;
    // Moves to offset bytes from the start; false when the move failed. A
    // position past the end is allowed and shows as a short read after it.
    virtual bool seek(uint64_t offset) = 0;
    // The position, or BYTE_STREAM_NO_POSITION when it cannot be told.
    virtual uint64_t tell() = 0;
    // Writing: flushes, syncs and closes the temporary file and renames it
    // over the target. false when any of that failed; the target is then
    // untouched and the temporary file is gone. Reading: closes, true.
    virtual bool commit() = 0;
    // Writing: hands the bytes written so far to the system and has it start
    // putting them on disk without waiting, so that a commit that follows
    // later, once other work is done, waits less. Nothing is written after
    // it but the commit; a failure here is the commit's. Other streams, and
    // a stream that is not asked, do nothing here.
    virtual void start_commit() {}
    // Writing: the commit that follows leaves the sync of the folder, which
    // makes the rename itself durable, to sync_folder_of once several files
    // are in place, so that one sync covers all their renames. Other streams
    // sync as they always do.
    virtual void leave_folder_sync() {}
    // Closes without putting anything in place and removes the temporary
    // file. Destroying a stream that was not committed does the same.
    virtual void discard() = 0;
};

// A stream on the file at path: mode BYTE_STREAM_READ opens it for reading,
// BYTE_STREAM_WRITE prepares to create or replace it. None when it cannot be
// opened (for reading: it is missing, unreadable or not a regular file; for
// writing: the temporary file cannot be made, or an existing file of that
// name is not a writable regular file).
std::unique_ptr<byte_stream> open_file_stream(const char* path, int16_t mode);

// Asked when a file is to be replaced in a folder where no new file can be
// made beside it, so that it can only be written in place: true lets the
// write go on that way. Nothing is written to the file before the commit,
// and a commit that fails puts the old bytes back, but a crash during the
// commit can leave the file part old, part new, and every hard link of the
// file sees the new bytes. Without an installed consent such a file is
// refused, as every other file that cannot be written beside itself.
using in_place_consent = bool (*)(const char* path);
// Installs consent (none: refuse) and returns the one it replaces.
in_place_consent set_in_place_consent(in_place_consent consent);

// Syncs the folder that holds the file at path, making the renames into it
// durable. The files are in place already, so a failure here changes
// nothing a caller could act on.
void sync_folder_of(const std::string& path);

using byte_stream_opener = std::unique_ptr<byte_stream> (*)(const char* path, int16_t mode);

// Opens through the installed opener (open_file_stream unless a test has
// installed another).
std::unique_ptr<byte_stream> open_byte_stream(const char* path, int16_t mode);

// Installs opener (none restores open_file_stream) and returns the one it
// replaces.
byte_stream_opener set_byte_stream_opener(byte_stream_opener opener);
