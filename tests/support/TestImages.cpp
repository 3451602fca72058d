/*
 * Makes PNG test images in a temporary folder of the object's own, which the destructor removes
 * with everything in it. Barcodes are drawn by zint and blank images by cairo, and each file gets
 * a fresh number in its name.
 */
#include "tests/support/TestImages.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <zint.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

namespace scan_test {

TestImages::TestImages() {
    // mkdtemp fills in the XXXXXX of this buffer in place.
    std::string pattern = (std::filesystem::temp_directory_path() / "scan-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
    folder_ = pattern;
}

TestImages::~TestImages() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::filesystem::path TestImages::barcode(Code code, const std::string& text, bool transparent) {
    // One counter serves both makers, so names never repeat in the folder: for example code1.png,
    // then blank2.png.
    const auto path = folder_ / ("code" + std::to_string(++counter_) + ".png");
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    // Any code other than Code128 is drawn as interleaved 2 of 5.
    symbol->symbology = code == Code::Code128 ? BARCODE_CODE128 : BARCODE_C25INTER;
    symbol->scale = 2;
    symbol->height = 40;
    symbol->whitespace_width = 10;  // the quiet zone a decoder needs either side
    // The last two digits are the alpha, so the background is fully clear.
    if (transparent) std::strcpy(symbol->bgcolour, "ffffff00");
    std::strncpy(symbol->outfile, path.c_str(), sizeof symbol->outfile - 1);
    const int rc = ZBarcode_Encode_and_Print(
        symbol.get(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), 0);
    // Results below ZINT_ERROR are only warnings, so they still pass.
    EXPECT_LT(rc, ZINT_ERROR) << symbol->errtxt;
    return path;
}

std::filesystem::path TestImages::blank(int width, int height) {
    const auto path = folder_ / ("blank" + std::to_string(++counter_) + ".png");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    return path;
}

}  // namespace scan_test
