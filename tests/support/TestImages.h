#pragma once
// Pictures for the reader tests: bar codes drawn by libzint and plain sheets, written as PNG files into
// a fresh temporary folder that goes away with the object.

#include <filesystem>
#include <string>

namespace scan_test {

enum class Code { Code128, Interleaved2of5 };

class TestImages {
  public:
    TestImages();
    ~TestImages();
    TestImages(const TestImages&) = delete;
    TestImages& operator=(const TestImages&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // A code of that text; a transparent background when asked, else white.
    std::filesystem::path barcode(Code code, const std::string& text, bool transparent = false);
    // A sheet of one grey level, no code on it.
    std::filesystem::path blank(int width = 300, int height = 120);

  private:
    std::filesystem::path folder_;
    int counter_ = 0;
};

}  // namespace scan_test
