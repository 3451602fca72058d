#pragma once
// The bar-code decoder behind the reader screen: a ZBar image scanner with its library defaults, which
// screens adjust per symbology (the home and waybill screens switch Interleaved 2 of 5 off).

#include <memory>
#include <vector>

#include "platform/scan/GrayFrame.h"
#include "platform/scan/Symbol.h"

namespace plat {

// The symbologies a screen configures; All addresses every symbology at once.
enum class Symbology { All, I25 };
// The settings a screen changes; Enable takes 1 (on) or 0 (off).
enum class ScannerConfig { Enable };

class BarcodeScanner {
  public:
    BarcodeScanner();
    ~BarcodeScanner();
    BarcodeScanner(const BarcodeScanner&) = delete;
    BarcodeScanner& operator=(const BarcodeScanner&) = delete;

    // False when the decoder refuses the setting.
    bool setConfig(Symbology symbology, ScannerConfig config, int value);

    // Every code found in the frame, in the decoder's order; nothing for a malformed frame.
    std::vector<Symbol> scan(const GrayFrame& frame);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
