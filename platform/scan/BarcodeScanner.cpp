/*
 * Wraps a ZBar image scanner. Impl owns the scanner handle for the BarcodeScanner's lifetime;
 * setConfig() maps the symbology and setting enums to ZBar's; scan() wraps a GrayFrame in a
 * temporary ZBar image, scans it and copies every symbol found into Symbol values. If creating the
 * scanner failed, every call returns false or nothing.
 */
#include "platform/scan/BarcodeScanner.h"

#include <zbar.h>

namespace plat {
// The C++ build of the header puts its C interface in a namespace of its own.
using namespace zbar;

namespace {

zbar_symbol_type_t toZbar(Symbology symbology) {
    switch (symbology) {
        case Symbology::I25:
            return ZBAR_I25;
        case Symbology::All:
            break;
    }
    return ZBAR_NONE;  // ZBar reads "no symbology" as "all of them"
}

zbar_config_t toZbar(ScannerConfig config) {
    switch (config) {
        case ScannerConfig::Enable:
            break;
    }
    // Enable is the only setting, so every value maps to ZBAR_CFG_ENABLE.
    return ZBAR_CFG_ENABLE;
}

struct ImageDeleter {
    void operator()(zbar_image_t* image) const { zbar_image_destroy(image); }
};

}  // namespace

struct BarcodeScanner::Impl {
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    ~Impl() {
        if (scanner != nullptr) zbar_image_scanner_destroy(scanner);
    }
};

BarcodeScanner::BarcodeScanner() : impl_(std::make_unique<Impl>()) {}
BarcodeScanner::~BarcodeScanner() = default;

bool BarcodeScanner::setConfig(Symbology symbology, ScannerConfig config, int value) {
    if (impl_->scanner == nullptr) return false;
    return zbar_image_scanner_set_config(impl_->scanner, toZbar(symbology), toZbar(config), value) == 0;
}

std::vector<Symbol> BarcodeScanner::scan(const GrayFrame& frame) {
    std::vector<Symbol> found;
    // A malformed frame is turned away before ZBar sees it, so the length passed below never
    // exceeds the bytes the frame holds.
    if (impl_->scanner == nullptr || !frame.isWellFormed()) return found;

    std::unique_ptr<zbar_image_t, ImageDeleter> image(zbar_image_create());
    if (!image) return found;
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    // A 640 x 480 frame passes 307200 bytes; any bytes beyond width * height are ignored.
    zbar_image_set_size(image.get(), static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height));
    // The frame outlives the image, so ZBar borrows the bytes and must not free them.
    zbar_image_set_data(image.get(), frame.bytes.data(),
                        static_cast<unsigned long>(frame.width) * static_cast<unsigned long>(frame.height),
                        nullptr);
    // zbar_scan_image gives the number of symbols found, or a negative value on error; zero and
    // errors both yield an empty list.
    if (zbar_scan_image(impl_->scanner, image.get()) <= 0) return found;

    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image.get()); symbol != nullptr;
         symbol = zbar_symbol_next(symbol)) {
        const char* name = zbar_get_symbol_name(zbar_symbol_get_type(symbol));
        const char* data = zbar_symbol_get_data(symbol);
        // The data is copied by its reported length, so NUL bytes inside a code are kept; a
        // missing name or missing data becomes an empty string.
        found.push_back(
            Symbol{name != nullptr ? name : "",
                   data != nullptr ? std::string(data, zbar_symbol_get_data_length(symbol)) : std::string()});
    }
    return found;
}

}  // namespace plat
