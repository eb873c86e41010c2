// Writing output files whole or not at all, and making the folders they go
// in, with errors that name the path and the reason in plain words.
#pragma once

#include <filesystem>
#include <string_view>

namespace simhost {

// Makes folder and its missing parents. Throws std::runtime_error
// 'cannot create folder "FOLDER": REASON'.
void makeFolder(const std::filesystem::path &folder);

// Makes the folder a file will go in, when the path names one.
void makeParentFolder(const std::filesystem::path &file);

// Refuses a path that cannot name a file to write before anything is made
// for it: an empty one, one that ends in a folder separator, one where a
// folder stands. Throws std::runtime_error "PATH: cannot write the file: REASON".
void refuseFolderTarget(const std::filesystem::path &path);

// Writes bytes to path so that a failure leaves path as it was and nothing
// half-written behind. A regular file, or a path where nothing stands, gets
// a temporary of a unique name beside it, renamed over it once whole; a
// symbolic link is followed and its target replaced so; a device or a FIFO
// is written directly, as it must stay what it is; "-" is standard output.
// A pipe or FIFO whose reader has left is a write error ("Broken pipe"),
// not the end of the program. Throws std::runtime_error
// "PATH: cannot write the file: REASON", also for what refuseFolderTarget refuses.
void writeWholeFile(const std::filesystem::path &path, std::string_view bytes);

}  // namespace simhost
