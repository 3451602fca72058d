#pragma once
// A new file for the owner alone (0600), written before it has a name and named only once whole, so that
// a run stopped on the way leaves nothing behind. Where the file system keeps no unnamed files, or /proc
// is not there to name one, a temporary name beside stands in (which a run stopped meanwhile does leave);
// it is removed again unless the file took a name.

#include <filesystem>
#include <string_view>

namespace plat {

class UnnamedFile {
  public:
    // A file in the folder of `beside`; a stand-in name is made from beside's name.
    explicit UnnamedFile(const std::filesystem::path& beside);
    ~UnnamedFile();
    UnnamedFile(const UnnamedFile&) = delete;
    UnnamedFile& operator=(const UnnamedFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Appends every byte; false on a failure.
    bool write(std::string_view bytes);
    // Flushes what was written to the disk.
    bool sync();
    // Gives the file the name where no file has it, which a rename would replace. False when it could
    // not, with errno EEXIST where another file has the name.
    bool linkAs(const std::filesystem::path& name);
    // Gives the file the name in place of any file that has it, in one step.
    bool replace(const std::filesystem::path& name);

  private:
    int fd_ = -1;
    std::filesystem::path temp_;  // the stand-in name, where the file has one
};

}  // namespace plat
